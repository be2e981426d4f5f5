/*
 * Turns the JSON bytes of a package asset into a SceneData object. Decode parses the text, creates
 * the object and lets Fill set it field by field through small typed readers. Those readers treat
 * an absent key and an explicit null alike, as "use the default", and throw through Refuse on
 * anything malformed. Failure therefore has two routes: unparsable text or a non-object root comes
 * back in the error string, while bad contents leave as an exception after the half-filled object
 * is destroyed.
 */
#include "res/scene_data.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "kiln/assets/asset_decoder.h"
#include "kiln/assets/cubemap.h"
#include "kiln/engine.h"
#include "kiln/packages/bounded_json.h"
#include "kiln/type_registry.h"

namespace vorn {
namespace {

using nlohmann::json;

// Being noreturn lets Mode end on this call without a return value. A bad fog mode of 9 reads
// "SceneData: FogMode names no known mode (9)".
[[noreturn]] void Refuse(std::string_view key, std::string_view why) {
  throw std::invalid_argument(fmt::format("SceneData: {} {}", key, why));
}

// Returns null for an absent or null key and throws when the kind differs. The pointer leads into
// `doc`, so it is good only while that document lives unchanged.
const json* Field(const json& doc, std::string_view key, json::value_t kind) {
  auto it = doc.find(key);
  if (it == doc.end() || it->is_null()) return nullptr;
  // number_float stands for any number here: the parser stores 3 as an integer and 3.0 as a float,
  // and an exact type match would refuse the first.
  const bool number = kind == json::value_t::number_float;
  if (number ? !it->is_number() : it->type() != kind) Refuse(key, "has the wrong kind of value");
  return &*it;
}

float Number(const json& doc, std::string_view key, float fallback) {
  const json* v = Field(doc, key, json::value_t::number_float);
  return v ? v->get<float>() : fallback;
}

bool Flag(const json& doc, std::string_view key, bool fallback) {
  const json* v = Field(doc, key, json::value_t::boolean);
  return v ? v->get<bool>() : fallback;
}

std::string Text(const json& doc, std::string_view key) {
  const json* v = Field(doc, key, json::value_t::string);
  return v ? v->get<std::string>() : std::string();
}

// Does not go through Field, because the JSON library keeps signed and unsigned integers as
// separate types and is_number_integer accepts both. A value written as 3.0 is a float and is
// refused.
int Integer(const json& doc, std::string_view key, int fallback) {
  auto it = doc.find(key);
  if (it == doc.end() || it->is_null()) return fallback;
  if (!it->is_number_integer()) Refuse(key, "is not a whole number");
  // Read into 64 bits first so that the range can be checked before narrowing: 3000000000 is
  // refused instead of turning into a negative int.
  const auto value = it->get<int64_t>();
  if (value < INT32_MIN || value > INT32_MAX) Refuse(key, "is out of range");
  return static_cast<int>(value);
}

// Four numbers at most, the rest taken from `fallback`.
kiln::Vector4 Numbers(const json& doc, std::string_view key, kiln::Vector4 fallback) {
  const json* v = Field(doc, key, json::value_t::array);
  if (!v) return fallback;
  if (v->empty() || v->size() > 4) Refuse(key, "needs one to four numbers");
  // Starts from the fallback and overwrites from the front, so a short list keeps the tail: [2]
  // over {1, 1, 0, 0} gives {2, 1, 0, 0}.
  float out[4] = {fallback.x, fallback.y, fallback.z, fallback.w};
  for (size_t i = 0; i < v->size(); ++i) {
    if (!(*v)[i].is_number()) Refuse(key, "needs one to four numbers");
    out[i] = (*v)[i].get<float>();
  }
  return {out[0], out[1], out[2], out[3]};
}

// The fallback is all zero, alpha included, so a colour given as three numbers ends with alpha 0.
kiln::Color Colour(const json& doc, std::string_view key) {
  return kiln::Color(Numbers(doc, key, {0, 0, 0, 0}));
}

// Modes are stored as numbers. The fallback passes through the same check as a stored value, so it
// has to be in `allowed` too, or a file without the key would be refused.
template <class Enum>
Enum Mode(const json& doc, std::string_view key, Enum fallback, std::initializer_list<Enum> allowed) {
  const int value = Integer(doc, key, static_cast<int>(fallback));
  for (Enum e : allowed)
    if (static_cast<int>(e) == value) return e;
  Refuse(key, fmt::format("names no known mode ({})", value));
}

const json& List(const json& doc, std::string_view key, size_t limit) {
  // Static because the function returns a reference, which must outlive the call when the key is
  // absent. A list of exactly `limit` entries still passes.
  static const json kEmpty = json::array();
  const json* v = Field(doc, key, json::value_t::array);
  if (!v) return kEmpty;
  if (v->size() > limit) Refuse(key, fmt::format("holds {} entries, over the limit of {}", v->size(), limit));
  return *v;
}

// `type` is the name given to the package lookup, while T is checked by the cast. No lookup
// function, no such asset and an asset of another class all end in the same refusal, so the result
// is never null.
template <class T>
T* Asset(const kiln::AssetSource& s, const json& name, std::string_view key, std::string_view type) {
  if (!name.is_string()) Refuse(key, "names an asset with something that is not text");
  kiln::Object* found = s.lookup ? s.lookup(name.get<std::string>(), type) : nullptr;
  auto* asset = dynamic_cast<T*>(found);
  if (!asset) Refuse(key, fmt::format("names '{}', which the package holds no {} of", name.get<std::string>(), type));
  return asset;
}

std::vector<kiln::Ref<kiln::Texture2D>> Textures(const kiln::AssetSource& s, const json& doc, std::string_view key,
                                                 bool allowNone) {
  std::vector<kiln::Ref<kiln::Texture2D>> out;
  for (const json& name : List(doc, key, SceneData::kMaxLightmaps)) {
    if (allowNone && name.is_null()) {
      // A null entry becomes an empty reference instead of being skipped, so the textures after it
      // keep their index.
      out.emplace_back();
    } else {
      out.emplace_back(Asset<kiln::Texture2D>(s, name, key, "Texture2D"));
    }
  }
  return out;
}

kiln::LightProbes Probes(const json& list) {
  kiln::LightProbes probes;
  for (const json& p : list) {
    if (!p.is_object()) Refuse("LightProbes", "holds an entry that is not an object");
    kiln::LightProbes::Probe probe;
    // Only x, y and z are used; a fourth number is accepted and ignored.
    const kiln::Vector4 at = Numbers(p, "position", {0, 0, 0, 0});
    probe.position = {at.x, at.y, at.z};
    // Without "sh" the probe keeps its default coefficients; when given, the array must be
    // complete.
    const json* sh = Field(p, "sh", json::value_t::array);
    if (sh) {
      if (sh->size() != 27) Refuse("LightProbes", "needs 27 coefficients per probe");
      for (size_t i = 0; i < 27; ++i) {
        if (!(*sh)[i].is_number()) Refuse("LightProbes", "has a coefficient that is not a number");
        // The flat list is three runs of nine: entry 13 goes to coefficients[1][4].
        probe.sh.coefficients[i / 9][i % 9] = (*sh)[i].get<float>();
      }
    }
    probes.probes.push_back(probe);
  }
  return probes;
}

std::vector<RendererRef> Refs(const json& list) {
  std::vector<RendererRef> refs;
  refs.reserve(list.size());
  for (const json& r : list) {
    if (!r.is_object()) Refuse("RendererRefs", "holds an entry that is not an object");
    RendererRef ref;
    ref.RendererIndex = Integer(r, "RendererIndex", 0);
    // The defaults match those of RendererRef, so an entry without a lightmap index counts as
    // using none.
    ref.LightmapIndex = Integer(r, "LightmapIndex", -1);
    ref.LightmapOffsetScale = Numbers(r, "LightmapOffsetScale", {1, 1, 0, 0});
    ref.RendererName = Text(r, "RendererName");
    ref.RendererPath = Text(r, "RendererPath");
    refs.push_back(std::move(ref));
  }
  return refs;
}

// Writes straight into the object and may throw part way, leaving it half set; the caller has to
// discard it then. Each default repeats the field's initial value in the class.
void Fill(SceneData& d, const kiln::AssetSource& s, const json& doc) {
  if (const json* sky = Field(doc, "Skybox", json::value_t::string)) d.Skybox = Asset<kiln::Material>(s, *sky, "Skybox", "Material");
  if (const json* cube = Field(doc, "CustomReflection", json::value_t::string))
    d.CustomReflection = Asset<kiln::Texture>(s, *cube, "CustomReflection", "Texture");
  d.Fog = Flag(doc, "Fog", false);
  d.FogColor = Colour(doc, "FogColor");
  using kiln::AmbientMode;
  d.AmbientMode = Mode(doc, "AmbientMode", AmbientMode::Flat,
                       {AmbientMode::Skybox, AmbientMode::Trilight, AmbientMode::Flat, AmbientMode::Custom});
  d.AmbientLight = Colour(doc, "AmbientLight");
  d.AmbientEquatorColor = Colour(doc, "AmbientEquatorColor");
  d.AmbientGroundColor = Colour(doc, "AmbientGroundColor");
  d.AmbientIntensity = Number(doc, "AmbientIntensity", 1);
  using kiln::DefaultReflectionMode;
  d.DefaultReflectionMode = Mode(doc, "DefaultReflectionMode", DefaultReflectionMode::Skybox,
                                 {DefaultReflectionMode::Skybox, DefaultReflectionMode::Custom});
  d.ReflectionIntensity = Number(doc, "ReflectionIntensity", 1);
  d.FogDensity = Number(doc, "FogDensity", 0);
  using kiln::FogMode;
  d.FogMode = Mode(doc, "FogMode", FogMode::Linear, {FogMode::Linear, FogMode::Exponential, FogMode::ExponentialSquared});
  d.FogStartDistance = Number(doc, "FogStartDistance", 0);
  d.FogEndDistance = Number(doc, "FogEndDistance", 0);
  d.UseLoadScene = Flag(doc, "UseLoadScene", false);
  // Null entries are allowed for shadow masks only; a null among the lightmaps refuses the asset.
  d.LightmapColors = Textures(s, doc, "LightmapColors", false);
  d.ShadowMasks = Textures(s, doc, "ShadowMasks", true);
  // Tested first so that the optional stays empty when the key is absent. An empty array in the
  // file gives a set value with no probes instead.
  if (Field(doc, "LightProbes", json::value_t::array))
    d.LightProbes = Probes(List(doc, "LightProbes", SceneData::kMaxLightProbes));
  d.RendererRefs = Refs(List(doc, "RendererRefs", SceneData::kMaxRendererRefs));
}

std::vector<kiln::Object*> Decode(kiln::Engine& engine, const kiln::AssetSource& s, std::string& error) {
  auto doc = kiln::ParseBoundedJson(kiln::AsText(s.bytes), kiln::kAssetJsonDepth, "SceneData");
  if (!doc) {
    error = doc.error();
    return {};
  }
  if (!doc->is_object()) {
    error = "SceneData: the file is not an object";
    return {};
  }
  // From here the engine knows the object, so an early exit must destroy it explicitly.
  SceneData& made = engine.CreateObject<SceneData>(kiln::AssetObjectName(s.name));
  try {
    Fill(made, s, *doc);
  } catch (...) {
    // Destroyed before rethrowing, so a refused asset leaves no partly filled SceneData in the
    // engine.
    engine.DestroyImmediate(&made);
    throw;
  }
  return {&made};
}

}  // namespace

// The sky material, the reflection texture and the plain settings stay. LightProbes goes back to
// having no value, not to an empty set.
void SceneData::Release() {
  LightmapColors.clear();
  LightProbes.reset();
  RendererRefs.clear();
  ShadowMasks.clear();
}

void SceneData::RegisterAssetType(kiln::Engine& engine) {
  engine.types().RegisterOnce<SceneData>(std::string(kAssetType));
  auto& decoders = kiln::Decoders(engine);
  // The decoder table belongs to the engine, and the check makes a repeated call for the same
  // engine harmless.
  if (!decoders.Knows(kAssetType)) decoders.Register(std::string(kAssetType), Decode);
}

}  // namespace vorn
