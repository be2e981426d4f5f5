/*
 * Turns the bytes of an asset file into engine objects. AssetDecoders maps a type name to a
 * decoder function; Decode looks it up, runs it and turns its exceptions into an error text, which
 * lets the decoders use throwing JSON accessors freely. A decoder returns the object asked for
 * first, followed by any objects made along with it, or an empty list on failure. Engine objects
 * outlive a failed call unless they are destroyed, so decoders parse and check before creating
 * where they can, and otherwise clean up through FillOrDestroy or WithCleanup.
 */
#include "kiln/assets/asset_decoder.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <new>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "kiln/animation.h"
#include "kiln/assets/asset_types.h"
#include "kiln/assets/image_codec.h"
#include "kiln/engine.h"
#include "kiln/packages/asset_bundle_manifest.h"
#include "kiln/packages/bounded_json.h"
#include "kiln/render_pipeline.h"
#include "kiln/text.h"

namespace kiln {
using nlohmann::json;

namespace {

// Options that are missing or not an object read as an empty object, because value() throws on
// other JSON types. The empty object is static so that the returned reference stays valid.
const json& Options(const AssetSource& s) {
  static const json kEmpty = json::object();
  return s.options && s.options->is_object() ? *s.options : kEmpty;
}

// Runs `fill` on a freshly made object; a throw destroys the object, so a
// failed decode leaves nothing behind.
template <class T, class Fill>
T& FillOrDestroy(Engine& engine, T& object, Fill fill) {
  // Rethrowing keeps the original message for Decode to report.
  try {
    fill(object);
  } catch (...) {
    engine.DestroyImmediate(&object);
    throw;
  }
  return object;
}

// Throws, like the JSON library, so the decoders' one catch reports it.
json ParseJson(const AssetSource& s) {
  auto doc = ParseBoundedJson(AsText(s.bytes), kAssetJsonDepth, "the file");
  if (!doc) throw std::runtime_error(doc.error());
  return std::move(*doc);
}

Texture2D* DecodeTexture(Engine& engine, const AssetSource& s, std::string& error) {
  // The header says how big the pixels will be; refuse before decoding.
  if (auto size = image_codec::Measure(s.bytes)) {
    // Widened before multiplying: 65536 x 65536 x 4 is 17179869184, which would wrap to 0 in 32
    // bits. The 4 is the bytes per pixel of RGBA32.
    const uint64_t pixel_bytes = uint64_t(size->width) * uint64_t(size->height) * 4;
    if (pixel_bytes > s.max_decoded_bytes) {
      error = fmt::format("picture of {}x{} needs {} bytes, over the limit of {}", size->width, size->height,
                          pixel_bytes, s.max_decoded_bytes);
      return nullptr;
    }
  }
  std::string why;
  // The decoded image serves only as a check, made before any texture exists, so a bad picture
  // leaves no object behind. LoadImage is given the original bytes.
  auto image = image_codec::Decode(s.bytes, &why);
  if (!image) {
    error = why;
    return nullptr;
  }
  const json& o = Options(s);
  Texture2D& t =
      engine.CreateObject<Texture2D>(AssetObjectName(s.name), 0, 0, TextureFormat::RGBA32, o.value("mipmap", false));
  t.LoadImage(s.bytes);
  t.filterMode = static_cast<FilterMode>(o.value("filterMode", 1));
  t.wrapMode = static_cast<TextureWrapMode>(o.value("wrapMode", 0));
  return &t;
}

Sprite& MakeSprite(Engine& engine, Texture2D& texture, const json& spec, std::string name) {
  // Without a rect the sprite covers the whole texture. A given rect lists x, y, width and height;
  // at() throws when the list is too short, and the callers' cleanup then destroys the texture.
  Rect rect(0, 0, static_cast<float>(texture.width()), static_cast<float>(texture.height()));
  if (spec.contains("rect")) {
    const json& r = spec["rect"];
    rect = Rect(r.at(0).get<float>(), r.at(1).get<float>(), r.at(2).get<float>(), r.at(3).get<float>());
  }
  Vector2 pivot{0.5f, 0.5f};
  if (spec.contains("pivot")) pivot = {spec["pivot"].at(0).get<float>(), spec["pivot"].at(1).get<float>()};
  return engine.CreateObject<Sprite>(spec.value("name", name), &texture, rect, pivot,
                                     spec.value("pixelsPerUnit", 100.0f));
}

// A bad sprite spec destroys everything made for the entry.
template <class Fn>
std::vector<Object*> WithCleanup(Engine& engine, std::vector<Object*>& made, Fn fn) {
  // The callback appends to the same list that is destroyed here. Each object must therefore be
  // added as soon as it is created, and objects made before the call must already be in the list,
  // or a throw would leave them behind.
  try {
    fn();
  } catch (...) {
    for (Object* o : made) engine.DestroyImmediate(o);
    throw;
  }
  return made;
}

// Returns the texture first, then one sprite for each entry of the "sprites" option in their
// order. A sprite without a name takes the texture's name.
std::vector<Object*> Texture2DDecoder(Engine& engine, const AssetSource& s, std::string& error) {
  Texture2D* texture = DecodeTexture(engine, s, error);
  if (!texture) return {};
  std::vector<Object*> out{texture};
  return WithCleanup(engine, out, [&] {
    const json& o = Options(s);
    if (o.contains("sprites"))
      for (const json& spec : o["sprites"]) out.push_back(&MakeSprite(engine, *texture, spec, texture->name()));
  });
}

std::vector<Object*> SpriteDecoder(Engine& engine, const AssetSource& s, std::string& error) {
  Texture2D* texture = DecodeTexture(engine, s, error);
  if (!texture) return {};
  // The texture goes in first so that a failing sprite destroys it too. The sprite is then
  // inserted in front, since it is the object asked for. Here the options as a whole are the
  // sprite's spec.
  std::vector<Object*> made{texture};
  WithCleanup(engine, made,
              [&] { made.insert(made.begin(), &MakeSprite(engine, *texture, Options(s), texture->name())); });
  return made;
}

// Takes three or four numbers; a missing alpha becomes 1, so [1, 0, 0] is opaque red. Fewer than
// three throws.
Color ReadColor(const json& v) {
  return {v.at(0).get<float>(), v.at(1).get<float>(), v.at(2).get<float>(), v.size() > 3 ? v[3].get<float>() : 1.0f};
}

std::vector<Object*> MaterialDecoder(Engine& engine, const AssetSource& s, std::string&) {
  json doc = ParseJson(s);
  Shader* shader = nullptr;
  if (doc.contains("shader")) {
    std::string shader_name = doc["shader"].get<std::string>();
    // The engine's own shaders are tried before the caller's lookup. The cast turns an asset of
    // another type into null. A shader that is not found only logs a warning, and the material is
    // still made with a null shader.
    shader = Shader::Find(engine, shader_name);
    if (!shader && s.lookup) shader = dynamic_cast<Shader*>(s.lookup(shader_name, "Shader"));
    if (!shader) engine.debug().LogWarning(fmt::format("Material '{}': shader '{}' not found", s.name, shader_name));
  }
  Material& material = engine.CreateObject<Material>(AssetObjectName(s.name), shader);
  // The material exists before its values are read, so a value of the wrong type, such as text
  // under "floats", has to destroy it on the way out.
  FillOrDestroy(engine, material, [&](Material& m) {
    if (doc.contains("renderQueue")) m.set_renderQueue(doc["renderQueue"].get<int>());
    // Named locals: items() of a temporary would dangle.
    const json floats = doc.value("floats", json::object()), ints = doc.value("ints", json::object()),
               colors = doc.value("colors", json::object()), vectors = doc.value("vectors", json::object()),
               textures = doc.value("textures", json::object());
    for (auto& [k, v] : floats.items()) m.SetFloat(k, v.get<float>());
    for (auto& [k, v] : ints.items()) m.SetInt(k, v.get<int>());
    for (auto& [k, v] : colors.items()) m.SetColor(k, ReadColor(v));
    for (auto& [k, v] : vectors.items()) {
      Color c = ReadColor(v);
      // ReadColor fills a missing fourth number with 1, which suits an alpha but not a vector: [1,
      // 2, 3] must become (1, 2, 3, 0).
      m.SetVector(k, {c.r, c.g, c.b, v.size() > 3 ? c.a : 0.0f});
    }
    for (auto& [k, v] : textures.items()) {
      Texture* t = nullptr;
      if (v.is_string() && s.lookup) t = dynamic_cast<Texture*>(s.lookup(v.get<std::string>(), "Texture"));
      if (!t && v.is_string())
        engine.debug().LogWarning(fmt::format("Material '{}': texture '{}' not found", s.name, v.get<std::string>()));
      // The property is set even when no texture was found, so it then holds null. A value that is
      // not a string, such as JSON null, gives the same result without a warning.
      m.SetTexture(k, t);
    }
    for (const json& k : doc.value("keywords", json::array())) m.EnableKeyword(k.get<std::string>());
  });
  return {&material};
}

std::vector<Object*> ShaderDecoder(Engine& engine, const AssetSource& s, std::string&) {
  json doc = ParseJson(s);
  std::vector<std::string> properties;
  for (const json& p : doc.value("properties", json::array())) properties.push_back(p.get<std::string>());
  // The name comes from inside the file, not from the asset's name, and is required: at() throws
  // before the shader is created.
  Shader& shader = engine.CreateObject<Shader>(doc.at("name").get<std::string>(), doc.value("renderQueue", 2000),
                                               std::move(properties));
  Shaders(engine).Track(shader);
  return {&shader};
}

std::vector<Object*> MeshDecoder(Engine& engine, const AssetSource& s, std::string& error) {
  json doc = ParseJson(s);
  auto v3 = [](const json& v) { return Vector3{v.at(0).get<float>(), v.at(1).get<float>(), v.at(2).get<float>()}; };
  // All lists are read into locals first, so malformed numbers throw while there is no mesh to
  // destroy.
  std::vector<Vector3> vertices, normals;
  std::vector<Vector2> uv;
  for (const json& v : doc.value("vertices", json::array())) vertices.push_back(v3(v));
  for (const json& v : doc.value("normals", json::array())) normals.push_back(v3(v));
  for (const json& v : doc.value("uv", json::array())) uv.push_back({v.at(0).get<float>(), v.at(1).get<float>()});
  std::vector<std::vector<int>> subs;
  // "subMeshes" wins over "triangles" when both are present. With neither, the mesh gets one empty
  // sub-mesh.
  if (doc.contains("subMeshes"))
    for (const json& sm : doc["subMeshes"]) subs.push_back(sm.get<std::vector<int>>());
  else
    subs.push_back(doc.value("triangles", std::vector<int>{}));
  Mesh& mesh = engine.CreateObject<Mesh>(AssetObjectName(s.name));
  mesh.vertices = std::move(vertices);
  mesh.normals = std::move(normals);
  mesh.uv = std::move(uv);
  // Vertices and the sub-mesh count are set before the triangles, because SetTriangles checks
  // indices against the vertices and is given a sub-mesh index. It reports failure by returning
  // false, not by throwing, so the mesh is destroyed by hand.
  mesh.set_subMeshCount(static_cast<int>(subs.size()));
  for (size_t i = 0; i < subs.size(); ++i)
    if (!mesh.SetTriangles(subs[i], static_cast<int>(i))) {
      engine.DestroyImmediate(&mesh);
      error = fmt::format("sub-mesh {}: triangle list is not a multiple of 3 or names a missing vertex", i);
      return {};
    }
  mesh.RecalculateBounds();
  return {&mesh};
}

std::vector<Object*> AnimationClipDecoder(Engine& engine, const AssetSource& s, std::string&) {
  json doc = ParseJson(s);
  AnimationClip& made = engine.CreateObject<AnimationClip>(AssetObjectName(s.name));
  FillOrDestroy(engine, made, [&](AnimationClip& clip) {
    clip.length = doc.value("length", 0.0f);
    clip.frameRate = doc.value("frameRate", 30.0f);
    clip.legacy = doc.value("legacy", false);
    clip.wrapMode = static_cast<WrapMode>(doc.value("wrapMode", 0));
    // The file may list events in any order, as AddEvent sorts them. Only functionName is
    // required; without it the throw destroys the clip.
    for (const json& e : doc.value("events", json::array()))
      clip.AddEvent({e.value("time", 0.0f), e.at("functionName").get<std::string>(), e.value("stringParameter", ""),
                     e.value("floatParameter", 0.0f), e.value("intParameter", 0)});
  });
  return {&made};
}

// Headless, a controller is only something to hand to an animator: its
// states are not run, so the file is just checked to be a JSON object.
std::vector<Object*> AnimatorControllerDecoder(Engine& engine, const AssetSource& s, std::string& error) {
  if (!ParseJson(s).is_object()) {
    error = "an animator controller is a JSON object";
    return {};
  }
  return {&engine.CreateObject<RuntimeAnimatorController>(AssetObjectName(s.name))};
}

std::vector<Object*> AudioClipDecoder(Engine& engine, const AssetSource& s, std::string& error) {
  auto info = ReadWavHeader(s.bytes, &error);
  if (!info) return {};
  // Only the figures from the header are passed to the clip, not the sample data.
  return {&engine.CreateObject<AudioClip>(AssetObjectName(s.name), info->samples, info->channels, info->frequency)};
}

// Moves the caller's buffer out when one is offered and copies otherwise. A decoder may call this
// only once per source, since the moved buffer is left empty.
std::vector<uint8_t> TakeBytes(const AssetSource& s) {
  if (s.movable_bytes) return std::move(*s.movable_bytes);
  return {s.bytes.begin(), s.bytes.end()};
}

std::vector<Object*> TextAssetDecoder(Engine& engine, const AssetSource& s, std::string&) {
  return {&engine.CreateObject<TextAsset>(AssetObjectName(s.name), TakeBytes(s))};
}

std::vector<Object*> FontDecoder(Engine& engine, const AssetSource& s, std::string&) {
  // Read before the font is created, so a size of the wrong type throws while the bytes are still
  // in place.
  const int size = Options(s).value("fontSize", 16);
  Font& font = engine.CreateObject<Font>(AssetObjectName(s.name), TakeBytes(s), size);
  font.fontNames.push_back(AssetObjectName(s.name));
  return {&font};
}

std::vector<Object*> TemplateDecoder(Engine& engine, const AssetSource& s, std::string& error) {
  json doc = ParseJson(s);
  // An empty text means the template is valid. Only then are asset references resolved, inside the
  // document itself, which has to happen before the prototype is built from it.
  error = ValidateTemplate(doc);
  if (!error.empty()) return {};
  ResolveAssetRefs(doc, s.lookup);
  return {&BuildTemplatePrototype(engine, doc, AssetObjectName(s.name))};
}

std::vector<Object*> ManifestDecoder(Engine& engine, const AssetSource& s, std::string& error) {
  auto manifest = AssetBundleManifest::Parse(AsText(s.bytes));
  if (!manifest) {
    error = manifest.error();
    return {};
  }
  // The object has this fixed name whatever the source is called.
  return {&engine.CreateObject<AssetBundleManifest>("AssetBundleManifest", std::move(*manifest))};
}

std::vector<Object*> PostProcessDataDecoder(Engine& engine, const AssetSource& s, std::string&) {
  ParseJson(s);  // its settings belong to the passes; the file must still be well formed
  return {&engine.CreateObject<PostProcessData>(AssetObjectName(s.name))};
}

// {"renderers": [{"type": "ForwardRendererData" | "RendererData", "name": ...} | null, ...]}:
// the pipeline first, then its renderer data as sub-assets.
std::vector<Object*> RenderPipelineDecoder(Engine& engine, const AssetSource& s, std::string& error) {
  json doc = ParseJson(s);
  // A document that is not an object becomes JSON null here and fails the list check below, while
  // an object without "renderers" gives an empty list and a pipeline with no renderer data.
  const json renderers = doc.is_object() ? doc.value("renderers", json::array()) : json();
  if (!renderers.is_array()) {
    error = "\"renderers\" is not a list";
    return {};
  }
  if (renderers.size() > kMaxRendererData) {
    error = fmt::format("{} renderers, more than the {} a pipeline holds", renderers.size(), kMaxRendererData);
    return {};
  }
  auto& pipeline = engine.CreateObject<RenderPipelineAsset>(AssetObjectName(s.name));
  std::vector<Object*> made{&pipeline};
  return WithCleanup(engine, made, [&] {
    for (const json& entry : renderers) {
      if (entry.is_null()) {
        // A null entry still takes a slot, so later renderers keep their index: in [null, A], A
        // stays at 1.
        pipeline.rendererDataList.emplace_back();
        continue;
      }
      const std::string type = entry.at("type").get<std::string>();
      const std::string name = entry.value("name", type);
      ScriptableRendererData* data = nullptr;
      if (type == "ForwardRendererData")
        data = &engine.CreateObject<ForwardRendererData>(name);
      else if (type == "RendererData")
        data = &engine.CreateObject<ScriptableRendererData>(name);
      else
        throw std::runtime_error(fmt::format("unknown renderer type '{}'", type));
      // Recorded before the next entry is read, so an unknown type further on destroys this one
      // and the pipeline as well.
      made.push_back(data);
      pipeline.rendererDataList.emplace_back(data);
    }
  });
}

}  // namespace

// Each engine has its own registry, filled with the built-in decoders when it is first asked for.
AssetDecoders& Decoders(Engine& engine) { return engine.instances().GetOrCreate<AssetDecoders>(); }

AssetDecoders::AssetDecoders() {
  Register("Texture2D", Texture2DDecoder);
  Register("Sprite", SpriteDecoder);
  Register("Material", MaterialDecoder);
  Register("Shader", ShaderDecoder);
  Register("Mesh", MeshDecoder);
  Register("AnimationClip", AnimationClipDecoder);
  Register("RuntimeAnimatorController", AnimatorControllerDecoder);
  Register("AudioClip", AudioClipDecoder);
  Register("TextAsset", TextAssetDecoder);
  Register("Font", FontDecoder);
  Register("GameObject", TemplateDecoder);
  Register("AssetBundleManifest", ManifestDecoder);
  Register("PostProcessData", PostProcessDataDecoder);
  Register("RenderPipelineAsset", RenderPipelineDecoder);
}

// Registering a type again replaces its decoder, so a built-in one can be overridden.
void AssetDecoders::Register(std::string type, AssetDecoder decoder) {
  decoders_[std::move(type)] = std::move(decoder);
}

bool AssetDecoders::Knows(std::string_view type) const { return decoders_.count(std::string(type)) != 0; }

std::vector<Object*> AssetDecoders::Decode(Engine& engine, const AssetSource& source, std::string& error) const {
  auto it = decoders_.find(source.type);
  if (it == decoders_.end()) {
    error = fmt::format("unknown asset type '{}'", source.type);
    return {};
  }
  // bad_alloc derives from std::exception, so its handler has to come first to give its own
  // message.
  try {
    auto objects = it->second(engine, source, error);
    // An empty result always comes with a reason, even when the decoder gave none.
    if (objects.empty() && error.empty()) error = "decoder produced nothing";
    return objects;
  } catch (const std::bad_alloc&) {
    error = "not enough memory to decode it";
    return {};
  } catch (const std::exception& e) {
    error = e.what();
    return {};
  }
}

// Goes by the text after the last dot, ignoring case: "Hero.PNG" is a Texture2D. A name with no
// dot or an unlisted extension counts as a TextAsset.
std::string AssetTypeForFile(std::string_view file_name) {
  auto dot = file_name.rfind('.');
  const std::string ext = dot == std::string_view::npos ? "" : ToLowerAscii(file_name.substr(dot + 1));
  static const std::unordered_map<std::string, std::string> kByExtension = {
      {"png", "Texture2D"}, {"jpg", "Texture2D"}, {"jpeg", "Texture2D"},     {"mat", "Material"},
      {"shader", "Shader"}, {"mesh", "Mesh"},     {"anim", "AnimationClip"}, {"wav", "AudioClip"},
      {"ttf", "Font"},      {"otf", "Font"},      {"prefab", "GameObject"},  {"scene", "Scene"},
      {"controller", "RuntimeAnimatorController"},
  };
  auto it = kByExtension.find(ext);
  return it == kByExtension.end() ? "TextAsset" : it->second;
}

// Drops the folders and the last extension: "ui/star.v2.png" becomes "star.v2". A dot in first
// place does not start an extension, so ".config" keeps its whole name instead of becoming empty.
std::string AssetObjectName(std::string_view asset_name) {
  auto slash = asset_name.find_last_of('/');
  std::string_view file = slash == std::string_view::npos ? asset_name : asset_name.substr(slash + 1);
  auto dot = file.rfind('.');
  return std::string(dot == std::string_view::npos || dot == 0 ? file : file.substr(0, dot));
}

}  // namespace kiln
