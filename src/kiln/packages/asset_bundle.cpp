#include "kiln/packages/asset_bundle.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

#include "kiln/assets/asset_decoder.h"
#include "kiln/assets/object_template.h"
#include "kiln/engine.h"
#include "kiln/packages/package_index.h"
#include "kiln/packages/zip_archive.h"

namespace kiln {
using nlohmann::json;

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

bool IsScene(const PackageEntry& e) { return e.type == "Scene"; }

// The packages open in one engine, by package name.
struct BundleRegistry {
  std::unordered_map<std::string, Ref<AssetBundle>> open;
  bool scene_source_added = false;
};

BundleRegistry& Registry(Engine& engine) { return engine.instances().GetOrCreate<BundleRegistry>(); }

bool IsOfType(Engine& engine, const Object& o, std::type_index type) {
  if (type == typeid(Object)) return true;
  if (const TypeInfo* info = engine.types().FindByType(type)) return info->is_instance(o);
  return std::type_index(typeid(o)) == type;
}

bool IsOfTypeName(Engine& engine, const Object& o, std::string_view type_name) {
  if (type_name.empty()) return true;
  const TypeInfo* info = engine.types().FindByName(type_name);
  return info && info->is_instance(o);
}

void AddSceneSource(Engine& engine) {
  BundleRegistry& registry = Registry(engine);
  if (registry.scene_source_added) return;
  registry.scene_source_added = true;
  engine.scenes().AddSource([&engine](std::string_view name_or_path) -> SceneManager::Builder {
    for (AssetBundle* bundle : AssetBundle::GetAllLoadedAssetBundles(engine))
      if (auto builder = bundle->SceneBuilder(name_or_path)) return builder;
    return {};
  });
}

// "jar:file:///app.apk!/assets/x.bytes" -> the bytes of that entry.
std::optional<std::vector<uint8_t>> ReadJarEntry(std::string_view path, std::string& error) {
  path.remove_prefix(4);
  if (path.starts_with("file://")) path.remove_prefix(7);
  auto bang = path.find("!/");
  if (bang == std::string_view::npos) {
    error = "jar path without \"!/\"";
    return std::nullopt;
  }
  auto outer = ZipArchive::OpenFile(std::string(path.substr(0, bang)), error);
  if (!outer) return std::nullopt;
  return outer->Read(path.substr(bang + 2), error);
}

}  // namespace

struct AssetBundle::State {
  std::unique_ptr<ZipArchive> zip;
  PackageIndex index;
  std::string origin;
  using NameMap = std::unordered_map<std::string, size_t, StringViewHash, std::equal_to<>>;
  NameMap by_name;                               // lower-cased full name
  NameMap by_stem;                               // lower-cased file stem, first wins
  std::vector<std::vector<Ref<Object>>> loaded;  // per entry, main object first
  std::vector<bool> decoding;                    // breaks reference cycles

  std::optional<size_t> Find(std::string_view name) const {
    // Names are usually lower-case already: try without a copy first.
    if (auto it = by_name.find(name); it != by_name.end()) return it->second;
    std::string key = Lower(name);
    if (auto it = by_name.find(key); it != by_name.end()) return it->second;
    if (auto it = by_stem.find(key); it != by_stem.end()) return it->second;
    return std::nullopt;
  }
};

AssetBundle::AssetBundle() = default;
AssetBundle::~AssetBundle() = default;

AssetBundle* AssetBundle::Open(Engine& engine, const std::string& origin, std::vector<uint8_t>* bytes,
                               std::string* error_out) {
  std::string error;
  auto fail = [&](std::string text) -> AssetBundle* {
    engine.debug().LogError(text);
    if (error_out) *error_out = std::move(text);
    return nullptr;
  };
  std::unique_ptr<ZipArchive> zip;
  if (bytes) {
    zip = ZipArchive::OpenBytes(std::move(*bytes), error);
  } else if (origin.starts_with("jar:")) {
    auto inner = ReadJarEntry(origin, error);
    if (inner) zip = ZipArchive::OpenBytes(std::move(*inner), error);
  } else {
    zip = ZipArchive::OpenFile(origin, error);
  }
  if (!zip) return fail("Unable to open archive file: " + origin + " (" + error + ")");
  auto index_bytes = zip->Read(kPackageIndexFile, error);
  if (!index_bytes) return fail("AssetBundle '" + origin + "' is damaged: " + error);
  auto index = PackageIndex::Parse(std::string(index_bytes->begin(), index_bytes->end()), error);
  if (!index) return fail("AssetBundle '" + origin + "' is damaged: " + error);
  for (const PackageEntry& e : index->assets)
    if (!zip->Contains(e.file))
      return fail("AssetBundle '" + origin + "' is damaged: asset '" + e.name + "' names missing file '" + e.file +
                  "'");

  BundleRegistry& registry = Registry(engine);
  if (auto it = registry.open.find(index->name); it != registry.open.end() && it->second)
    return fail("The AssetBundle '" + origin +
                "' can't be loaded because another AssetBundle with the same files is already loaded.");

  AssetBundle& bundle = engine.CreateObject<AssetBundle>(index->name);
  auto state = std::make_unique<State>();
  state->zip = std::move(zip);
  state->origin = origin;
  state->index = std::move(*index);
  const size_t n = state->index.assets.size();
  state->loaded.resize(n);
  state->decoding.assign(n, false);
  for (size_t i = 0; i < n; ++i) {
    const PackageEntry& e = state->index.assets[i];
    state->by_name.emplace(Lower(e.name), i);
    state->by_stem.emplace(Lower(AssetObjectName(e.name)), i);
  }
  bundle.state_ = std::move(state);
  registry.open[bundle.packageName()] = &bundle;
  AddSceneSource(engine);
  return &bundle;
}

AssetBundle* AssetBundle::LoadFromFile(Engine& engine, const std::string& path, std::string* error) {
  return Open(engine, path, nullptr, error);
}

AssetBundle* AssetBundle::LoadFromMemory(Engine& engine, std::vector<uint8_t> bytes, std::string* error) {
  return Open(engine, "<memory>", &bytes, error);
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(Engine& engine, std::string path) {
  auto request = std::make_shared<AssetBundleCreateRequest>();
  PendingOperation::Begin(engine, request, [&engine, req = request.get(), path = std::move(path)] {
    std::string error;
    req->bundle_ = Open(engine, path, nullptr, &error);
    return error;
  });
  return request;
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromMemoryAsync(Engine& engine, std::vector<uint8_t> bytes) {
  auto request = std::make_shared<AssetBundleCreateRequest>();
  PendingOperation::Begin(engine, request, [&engine, req = request.get(), bytes = std::move(bytes)]() mutable {
    std::string error;
    req->bundle_ = Open(engine, "<memory>", &bytes, &error);
    return error;
  });
  return request;
}

std::vector<AssetBundle*> AssetBundle::GetAllLoadedAssetBundles(Engine& engine) {
  std::vector<AssetBundle*> out;
  for (auto& [name, ref] : Registry(engine).open)
    if (ref) out.push_back(ref.get());
  std::sort(out.begin(), out.end(),
            [](AssetBundle* a, AssetBundle* b) { return a->GetInstanceID() < b->GetInstanceID(); });
  return out;
}

const std::string& AssetBundle::packageName() const {
  static const std::string kClosed;
  return state_ ? state_->index.name : kClosed;
}

Object* AssetBundle::Lookup(std::string_view name, std::string_view type_name) {
  auto pick = [&](const std::vector<Object*>& objects) -> Object* {
    for (Object* o : objects)
      if (IsOfTypeName(engine(), *o, type_name)) return o;
    return nullptr;
  };
  // Shaders are named by their own name, not their file's.
  auto shader_named = [&](AssetBundle& b) -> Object* {
    for (size_t i = 0; i < b.state_->index.assets.size(); ++i)
      if (b.state_->index.assets[i].type == "Shader")
        for (Object* o : b.LoadEntry(i, typeid(Object), false))
          if (o->name() == name) return o;
    return nullptr;
  };
  auto find_in = [&](AssetBundle& b) -> Object* {
    if (auto i = b.state_->Find(name))
      if (Object* o = pick(b.LoadEntry(*i, typeid(Object), true))) return o;
    return type_name == "Shader" ? shader_named(b) : nullptr;
  };
  if (Object* o = find_in(*this)) return o;
  // References across packages resolve in the packages already open
  // (the dependencies the manifest names).
  for (AssetBundle* other : GetAllLoadedAssetBundles(engine()))
    if (other != this && other->state_)
      if (Object* o = find_in(*other)) return o;
  return nullptr;
}

std::vector<Object*> AssetBundle::LoadEntry(size_t entry, std::type_index type, bool with_sub_assets) {
  State& s = *state_;
  const PackageEntry& e = s.index.assets[entry];
  std::vector<Object*> out;
  if (IsScene(e)) return out;
  auto& loaded = s.loaded[entry];
  // Reload when someone destroyed the objects (an unloaded single asset).
  bool alive = !loaded.empty() && std::all_of(loaded.begin(), loaded.end(), [](auto& r) { return bool(r); });
  if (!alive) {
    if (s.decoding[entry]) return out;
    std::string error;
    auto bytes = s.zip->Read(e.file, error);
    std::vector<Object*> objects;
    if (bytes) {
      s.decoding[entry] = true;
      AssetSource source{
          e.name, e.type, *bytes, &e.options, [this](std::string_view n, std::string_view t) { return Lookup(n, t); },
          &*bytes};
      objects = Decoders(engine()).Decode(engine(), source, error);
      s.decoding[entry] = false;
    }
    if (objects.empty()) {
      engine().debug().LogError("Failed to load asset '" + e.name + "' from AssetBundle '" + s.index.name +
                                "': " + error);
      return out;
    }
    loaded.assign(objects.begin(), objects.end());
  }
  for (size_t i = 0; i < loaded.size() && (with_sub_assets || out.empty()); ++i)
    if (Object* o = loaded[i].get(); o && IsOfType(engine(), *o, type)) out.push_back(o);
  return out;
}

Object* AssetBundle::LoadAsset(std::string_view name, std::type_index type) {
  if (!state_) return nullptr;
  auto i = state_->Find(name);
  if (!i) return nullptr;
  auto objects = LoadEntry(*i, type, false);
  return objects.empty() ? nullptr : objects.front();
}

std::vector<Object*> AssetBundle::LoadAssetWithSubAssets(std::string_view name, std::type_index type) {
  if (!state_) return {};
  auto i = state_->Find(name);
  return i ? LoadEntry(*i, type, true) : std::vector<Object*>{};
}

std::vector<Object*> AssetBundle::LoadAllAssets(std::type_index type) {
  std::vector<Object*> out;
  if (!state_) return out;
  for (size_t i = 0; i < state_->index.assets.size(); ++i) {
    auto objects = LoadEntry(i, type, true);
    out.insert(out.end(), objects.begin(), objects.end());
  }
  return out;
}

namespace {
template <class Fn>
std::shared_ptr<AssetBundleRequest> StartAssetRequest(Engine& engine, Ref<AssetBundle> bundle, Fn load) {
  auto request = std::make_shared<AssetBundleRequest>();
  PendingOperation::Begin(engine, request, [req = request.get(), bundle, load]() -> std::string {
    if (!bundle) return "the AssetBundle was unloaded before the load finished";
    for (Object* o : load(*bundle)) req->AddResult(o);
    return {};
  });
  return request;
}
}  // namespace

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetAsync(std::string name, std::type_index type) {
  return StartAssetRequest(engine(), Ref<AssetBundle>(this), [name, type](AssetBundle& b) {
    Object* o = b.LoadAsset(name, type);
    return o ? std::vector<Object*>{o} : std::vector<Object*>{};
  });
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetWithSubAssetsAsync(std::string name, std::type_index type) {
  return StartAssetRequest(engine(), Ref<AssetBundle>(this),
                           [name, type](AssetBundle& b) { return b.LoadAssetWithSubAssets(name, type); });
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAllAssetsAsync(std::type_index type) {
  return StartAssetRequest(engine(), Ref<AssetBundle>(this), [type](AssetBundle& b) { return b.LoadAllAssets(type); });
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  std::vector<std::string> out;
  if (state_)
    for (const PackageEntry& e : state_->index.assets)
      if (!IsScene(e)) out.push_back(e.name);
  return out;
}

std::vector<std::string> AssetBundle::GetAllScenePaths() const {
  std::vector<std::string> out;
  if (state_)
    for (const PackageEntry& e : state_->index.assets)
      if (IsScene(e)) out.push_back(e.name);
  return out;
}

bool AssetBundle::Contains(std::string_view name) const { return state_ && state_->Find(name).has_value(); }

bool AssetBundle::isStreamedSceneAssetBundle() const {
  return state_ && !state_->index.assets.empty() &&
         std::all_of(state_->index.assets.begin(), state_->index.assets.end(), IsScene);
}

std::function<void(Scene&)> AssetBundle::SceneBuilder(std::string_view name_or_path) {
  if (!state_) return {};
  std::optional<size_t> found;
  for (size_t i = 0; i < state_->index.assets.size() && !found; ++i) {
    const PackageEntry& e = state_->index.assets[i];
    if (IsScene(e) && (Lower(e.name) == Lower(name_or_path) || AssetObjectName(e.name) == name_or_path)) found = i;
  }
  if (!found) return {};
  return [bundle = Ref<AssetBundle>(this), entry = *found](Scene&) {
    if (!bundle || !bundle->state_) throw std::runtime_error("its AssetBundle was unloaded");
    State& s = *bundle->state_;
    std::string error;
    auto bytes = s.zip->Read(s.index.assets[entry].file, error);
    if (!bytes) throw std::runtime_error(error);
    json doc = json::parse(bytes->begin(), bytes->end());
    if (!doc.is_object() || !doc.contains("roots") || !doc["roots"].is_array())
      throw std::runtime_error("scene file: expected {\"roots\": [...]}");
    for (json& root : doc["roots"]) {
      if (auto e = ValidateTemplate(root); !e.empty()) throw std::runtime_error("scene file: " + e);
      ResolveAssetRefs(root, [b = bundle.get()](std::string_view n, std::string_view t) { return b->Lookup(n, t); });
    }
    for (const json& root : doc["roots"]) BuildHierarchy(bundle->engine(), root, nullptr);
  };
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
  if (!state_) return;
  if (unloadAllLoadedObjects)
    for (auto& objects : state_->loaded)
      for (auto& ref : objects)
        if (ref) engine().DestroyImmediate(ref.get());
  // Last: this may free the bundle.
  engine().DestroyImmediate(this);
}

void AssetBundle::OnObjectDestroyed() {
  if (!state_) return;
  BundleRegistry& registry = Registry(engine());
  if (auto it = registry.open.find(state_->index.name); it != registry.open.end() && it->second.get() == this)
    registry.open.erase(it);
  state_.reset();
}

}  // namespace kiln
