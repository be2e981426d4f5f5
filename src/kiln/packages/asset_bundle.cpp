/*
 * Opens asset packages, which are zip archives with an index, and loads objects and scenes from
 * them on demand. Open validates the archive and index before it creates a bundle and enters it in
 * a per-engine registry. Asset loads pass through LoadEntry, which caches weak handles and decodes
 * an entry when they are missing or dead; decoders call back into Lookup to resolve references,
 * also across open packages. Scenes take a separate path through SceneBuilder. A bundle is usable
 * while state_ is set; once it is cleared, the public queries return empty results.
 */
#include "kiln/packages/asset_bundle.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <new>
#include <unordered_map>

#include "kiln/assets/asset_decoder.h"
#include "kiln/assets/object_template.h"
#include "kiln/contained_path.h"
#include "kiln/engine.h"
#include "kiln/packages/bounded_json.h"
#include "kiln/packages/package_index.h"
#include "kiln/packages/package_limits.h"
#include "kiln/packages/zip_archive.h"
#include "kiln/root_folder.h"
#include "kiln/text.h"

namespace kiln {
using nlohmann::json;

namespace {

// Scene entries have no decoder: LoadEntry skips them and SceneBuilder handles them instead.
bool IsScene(const PackageEntry& e) { return e.type == "Scene"; }

// The packages open in one engine, by package name.
struct BundleRegistry {
  // Weak handles, so the registry does not keep a bundle alive. A name whose handle reads null
  // counts as free.
  std::unordered_map<std::string, Ref<AssetBundle>> open;
  bool scene_source_added = false;
};

// One registry per engine, created on first use, so the same package can be open in two engines at
// once.
BundleRegistry& Registry(Engine& engine) { return engine.instances().GetOrCreate<BundleRegistry>(); }

// A registered type accepts whatever its is_instance accepts. An unregistered type matches by
// exact dynamic type, so objects of classes derived from it are not found.
bool IsOfType(Engine& engine, const Object& o, std::type_index type) {
  if (type == typeid(Object)) return true;
  if (const TypeInfo* info = engine.types().FindByType(type)) return info->is_instance(o);
  return std::type_index(typeid(o)) == type;
}

// An empty name accepts any object, while a name that is not registered accepts none.
bool IsOfTypeName(Engine& engine, const Object& o, std::string_view type_name) {
  if (type_name.empty()) return true;
  const TypeInfo* info = engine.types().FindByName(type_name);
  return info && info->is_instance(o);
}

void AddSceneSource(Engine& engine) {
  BundleRegistry& registry = Registry(engine);
  // Keeps a second opened package from adding the same source again.
  if (registry.scene_source_added) return;
  registry.scene_source_added = true;
  // Asks for the open bundles on each call, so packages opened later are found too. They are tried
  // in instance ID order and the first with a matching scene wins. The engine is captured by
  // reference and must outlive the source.
  engine.scenes().AddSource([&engine](std::string_view name_or_path) -> SceneManager::Builder {
    for (AssetBundle* bundle : AssetBundle::GetAllLoadedAssetBundles(engine))
      if (auto builder = bundle->SceneBuilder(name_or_path)) return builder;
    return {};
  });
}

// A folder in the application package's place plays an installed package,
// as a product folder does under the host: its files are what the
// package's "assets/" holds. Read beneath the folder, like the zip entry.
Expected<ZipArchive> OpenFolderEntry(const std::filesystem::path& folder, std::string_view entry,
                                     const ZipLimits& limits) {
  constexpr std::string_view kAssets = "assets/";
  if (!entry.starts_with(kAssets))
    return Failure{fmt::format("{} is not beneath the package's {}", QuotedName(entry), kAssets)};
  // The folder stands for "assets/" itself, so "assets/x.bytes" is read as "x.bytes" beneath it.
  entry.remove_prefix(kAssets.size());
  RootFolder root;
  if (auto error = RootFolder::Open(folder, root))
    return Failure{fmt::format("cannot open {}: {}", QuotedName(folder.string()), error.message())};
  std::error_code error;
  auto bytes = root.ReadAll(entry, error);
  if (!bytes) return Failure{fmt::format("cannot read {}: {}", QuotedName(entry), error.message())};
  return ZipArchive::OpenBytes(std::vector<uint8_t>(bytes->begin(), bytes->end()), limits);
}

// "jar:file:///app.apk!/assets/x.bytes": the package stored as that entry.
Expected<ZipArchive> OpenJarEntry(std::string_view path, const ZipLimits& limits) {
  path.remove_prefix(4);
  if (path.starts_with("file://")) path.remove_prefix(7);
  auto bang = path.find("!/");
  if (bang == std::string_view::npos) return Failure{"jar path without \"!/\""};
  const std::filesystem::path application(std::string(path.substr(0, bang)));
  std::error_code ec;
  // This overload reports through ec instead of throwing. A path that does not exist is not a
  // directory, so it goes on to OpenFile, whose error is returned.
  if (std::filesystem::is_directory(application, ec)) return OpenFolderEntry(application, path.substr(bang + 2), limits);
  auto outer = ZipArchive::OpenFile(application, limits);
  if (!outer) return Failure{outer.error()};
  // The inner package is read into memory whole and then opened from those bytes, under the same
  // limits as the outer one.
  auto inner = outer->Read(path.substr(bang + 2));
  if (!inner) return Failure{inner.error()};
  return ZipArchive::OpenBytes(std::move(*inner), limits);
}

// Given bytes win over origin, which then serves as a label for messages. The buffer is moved
// from, so the caller must not use its contents afterwards.
Expected<ZipArchive> OpenArchive(const std::string& origin, std::vector<uint8_t>* bytes, const ZipLimits& limits) {
  if (bytes) return ZipArchive::OpenBytes(std::move(*bytes), limits);
  if (origin.starts_with("jar:")) return OpenJarEntry(origin, limits);
  return ZipArchive::OpenFile(origin, limits);
}

// Why the index does not describe a package this engine can load, if so.
std::optional<std::string> CheckIndex(Engine& engine, const PackageIndex& index, const ZipArchive& zip) {
  // Stops at the first problem. Open runs this before creating anything, so a bad index leaves no
  // bundle behind.
  for (const PackageEntry& e : index.assets) {
    if (!zip.Contains(e.file))
      return fmt::format("asset {} names missing file {}", QuotedName(e.name), QuotedName(e.file));
    if (!IsScene(e) && !Decoders(engine).Knows(e.type))
      return fmt::format("asset {} has the unknown type {}", QuotedName(e.name), QuotedName(e.type));
  }
  return std::nullopt;
}

}  // namespace

// Everything an open bundle needs. Open fills it completely before handing it to the bundle, and
// OnObjectDestroyed drops it. The name maps hold positions in index.assets, and loaded and
// decoding have one slot for each of those positions.
struct AssetBundle::State {
  explicit State(ZipArchive archive) : zip(std::move(archive)) {}
  ZipArchive zip;
  PackageIndex index;
  std::string origin;
  using NameMap = std::unordered_map<std::string, size_t, StringViewHash, std::equal_to<>>;
  NameMap by_name;                               // lower-cased full name
  NameMap by_stem;                               // lower-cased file stem, first wins
  std::vector<std::vector<Ref<Object>>> loaded;  // per entry, main object first
  std::vector<bool> decoding;                    // breaks reference cycles

  // Tries the full name first and the file stem last, so a full name wins over another entry's
  // stem. With an entry "art/Hero.png", both "ART/hero.png" and "hero" find it.
  std::optional<size_t> Find(std::string_view name) const {
    // Names are usually lower-case already: try without a copy first.
    if (auto it = by_name.find(name); it != by_name.end()) return it->second;
    // Both maps have lower-cased keys, so a name with capitals can match only after this
    // conversion.
    std::string key = ToLowerAscii(name);
    if (auto it = by_name.find(key); it != by_name.end()) return it->second;
    if (auto it = by_stem.find(key); it != by_stem.end()) return it->second;
    return std::nullopt;
  }
};

// Defined below State, so the complete type is known where state_ is destroyed.
AssetBundle::AssetBundle() = default;
AssetBundle::~AssetBundle() = default;

// Runs each check before it creates the bundle, so a failure leaves the registry unchanged. On
// failure it logs the text, copies it to error_out if given, and returns null.
AssetBundle* AssetBundle::Open(Engine& engine, const std::string& origin, std::vector<uint8_t>* bytes,
                               std::string* error_out) {
  auto fail = [&](std::string text) -> AssetBundle* {
    // Log first: the next line moves the text away.
    engine.debug().LogError(text);
    if (error_out) *error_out = std::move(text);
    return nullptr;
  };
  const PackageLimits& limits = PackageLimits::Of(engine);
  auto damaged = [&](const std::string& why) {
    return fail(fmt::format("AssetBundle '{}' is damaged: {}", origin, why));
  };
  try {
    auto zip = OpenArchive(origin, bytes, limits.entry);
    if (!zip) return fail(fmt::format("Unable to open archive file: {} ({})", origin, zip.error()));
    // The index has a size cap of its own, applied before parsing.
    auto index_bytes = zip->Read(kPackageIndexFile, kMaxPackageIndexBytes);
    if (!index_bytes) return damaged(index_bytes.error());
    auto index = PackageIndex::Parse(AsText(*index_bytes));
    if (!index) return damaged(index.error());
    if (auto why = CheckIndex(engine, *index, *zip)) return damaged(*why);
    // Uses the sizes the entries declare, so an oversized package is refused before its assets are
    // decoded.
    if (zip->ReadableBytes() > limits.max_package_bytes)
      return fail(fmt::format("AssetBundle '{}' is too large: its entries declare {} bytes, over the limit of {}",
                              origin, zip->ReadableBytes(), limits.max_package_bytes));

    BundleRegistry& registry = Registry(engine);
    // The clash is by package name, not by path, so a copy of an open package stored elsewhere is
    // refused too. A handle left by a destroyed bundle reads null and does not block the name.
    if (auto it = registry.open.find(index->name); it != registry.open.end() && it->second)
      return fail(fmt::format(
          "The AssetBundle '{}' can't be loaded because another AssetBundle with the same files is already loaded.",
          origin));

    auto state = std::make_unique<State>(std::move(*zip));
    state->origin = origin;
    state->index = std::move(*index);
    const size_t n = state->index.assets.size();
    // Sized once here and not resized later, so LoadEntry can index by entry and hold a reference
    // to a slot during nested loads.
    state->loaded.resize(n);
    state->decoding.assign(n, false);
    for (size_t i = 0; i < n; ++i) {
      const PackageEntry& e = state->index.assets[i];
      // emplace keeps the existing key, so with duplicate names or stems the earliest entry in the
      // index wins.
      state->by_name.emplace(ToLowerAscii(e.name), i);
      state->by_stem.emplace(ToLowerAscii(AssetObjectName(e.name)), i);
    }
    AssetBundle& bundle = engine.CreateObject<AssetBundle>(state->index.name);
    // Must come before the registration below, because packageName() returns an empty string until
    // state_ is set. The assignment there also replaces a dead handle under the same name.
    bundle.state_ = std::move(state);
    registry.open[bundle.packageName()] = &bundle;
    AddSceneSource(engine);
    return &bundle;
  } catch (const std::bad_alloc&) {
    // Only running out of memory is turned into a normal failure here; other exceptions pass on to
    // the caller.
    return fail(fmt::format("Unable to open archive file: {} (not enough memory)", origin));
  }
}

AssetBundle* AssetBundle::LoadFromFile(Engine& engine, const std::string& path, std::string* error) {
  return Open(engine, path, nullptr, error);
}

AssetBundle* AssetBundle::LoadFromMemory(Engine& engine, std::vector<uint8_t> bytes, std::string* error) {
  // The label appears in messages and is not opened as a path, because bytes is not null.
  return Open(engine, "<memory>", &bytes, error);
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(Engine& engine, std::string path) {
  auto request = std::make_shared<AssetBundleCreateRequest>();
  // The work holds a plain pointer to the request, so the request must live until the work has
  // run. An empty returned string means success, since Open writes the error only when it fails.
  PendingOperation::Begin(engine, request, [&engine, req = request.get(), path = std::move(path)] {
    std::string error;
    req->bundle_ = Open(engine, path, nullptr, &error);
    return error;
  });
  return request;
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromMemoryAsync(Engine& engine, std::vector<uint8_t> bytes) {
  auto request = std::make_shared<AssetBundleCreateRequest>();
  // The lambda is mutable because Open moves the captured bytes out, so it can do its work only
  // once.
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
  // The map has no fixed order. Sorting by ID makes scene and cross-package searches give the same
  // winner each time.
  std::sort(out.begin(), out.end(),
            [](AssetBundle* a, AssetBundle* b) { return a->GetInstanceID() < b->GetInstanceID(); });
  return out;
}

const std::string& AssetBundle::packageName() const {
  // A static empty string gives a closed bundle something to return by reference. For an open
  // bundle the reference lasts only as long as state_.
  static const std::string kClosed;
  return state_ ? state_->index.name : kClosed;
}

// Resolves a reference by name, in this bundle first and then in the other open ones by instance
// ID. Decoders and scene files reach it through callbacks, so it may start loads while another
// load is still running. This bundle must be open.
Object* AssetBundle::Lookup(std::string_view name, std::string_view type_name) {
  // A reference to an asset that fails to load resolves to nothing; the
  // failure itself was logged by its load.
  auto objects_of = [](AssetBundle& b, size_t i, bool with_sub_assets) {
    // Asks for any Object and leaves the type check to pick, because here the type is known only
    // by name.
    auto objects = b.LoadEntry(i, typeid(Object), with_sub_assets);
    return objects ? std::move(*objects) : std::vector<Object*>{};
  };
  auto pick = [&](const std::vector<Object*>& objects) -> Object* {
    for (Object* o : objects)
      if (IsOfTypeName(engine(), *o, type_name)) return o;
    return nullptr;
  };
  // Shaders are named by their own name, not their file's.
  auto shader_named = [&](AssetBundle& b) -> Object* {
    // Loads shader entries one after another until a name fits, since an object's own name is
    // known only after decoding. The comparison is case-sensitive, unlike Find.
    for (size_t i = 0; i < b.state_->index.assets.size(); ++i)
      if (b.state_->index.assets[i].type == "Shader")
        for (Object* o : objects_of(b, i, false))
          if (o->name() == name) return o;
    return nullptr;
  };
  auto find_in = [&](AssetBundle& b) -> Object* {
    // An entry that has the name but no object of the wanted type does not end the search: the
    // shader scan and the other packages still follow.
    if (auto i = b.state_->Find(name))
      if (Object* o = pick(objects_of(b, *i, true))) return o;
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

// Reads and decodes one entry without touching the cache, which is LoadEntry's job.
Expected<std::vector<Object*>> AssetBundle::DecodeEntry(size_t entry) {
  State& s = *state_;
  const PackageEntry& e = s.index.assets[entry];
  auto bytes = s.zip.Read(e.file);
  if (!bytes) return Failure{bytes.error()};
  // The source refers to the index entry and to the local bytes, so both must stay in place until
  // Decode returns.
  AssetSource source{e.name,
                     e.type,
                     *bytes,
                     &e.options,
                     [this](std::string_view n, std::string_view t) { return Lookup(n, t); },
                     &*bytes,
                     PackageLimits::Of(engine()).max_decoded_bytes};
  std::string error;
  // Decode catches what decoders throw, so the mark is always cleared.
  s.decoding[entry] = true;
  auto objects = Decoders(engine()).Decode(engine(), source, error);
  s.decoding[entry] = false;
  // An empty list counts as failure, so a success always carries at least one object.
  if (objects.empty()) return Failure{error};
  return objects;
}

// Returns the entry's objects that fit type, decoding it first if needed. An empty list is not an
// error: it also stands for a scene, a type that does not fit, or an entry already being decoded.
// A failure is logged here once per attempt and is not remembered, so the next call tries again.
Expected<std::vector<Object*>> AssetBundle::LoadEntry(size_t entry, std::type_index type, bool with_sub_assets) {
  State& s = *state_;
  const PackageEntry& e = s.index.assets[entry];
  std::vector<Object*> out;
  if (IsScene(e)) return out;
  auto& loaded = s.loaded[entry];
  // Reload when someone destroyed the objects (an unloaded single asset).
  bool alive = !loaded.empty() && std::all_of(loaded.begin(), loaded.end(), [](auto& r) { return bool(r); });
  // One dead handle is enough to decode the whole entry again, and the new handles then replace
  // the old ones.
  if (!alive) {
    // If A refers to B and B back to A, the inner request for A arrives here and gets nothing, so
    // B's reference stays unresolved instead of recursing without end.
    if (s.decoding[entry]) return out;
    // Turns running out of memory into a failure of this entry, so that TryLoadAllAssets can go on
    // with the next one.
    auto objects = [&]() -> Expected<std::vector<Object*>> {
      try {
        return DecodeEntry(entry);
      } catch (const std::bad_alloc&) {
        return Failure{"not enough memory to read it"};
      }
    }();
    if (!objects) {
      engine().debug().LogError(
          fmt::format("Failed to load asset '{}' from AssetBundle '{}': {}", e.name, s.index.name, objects.error()));
      return Failure{objects.error()};
    }
    // Stores all the objects, whatever type was asked for, so a later request for another type
    // needs no second decode.
    loaded.assign(objects->begin(), objects->end());
  }
  // Without sub-assets it stops at the first fit. For a texture followed by a sprite, a request
  // for the sprite type skips the texture and returns the sprite.
  for (size_t i = 0; i < loaded.size() && (with_sub_assets || out.empty()); ++i)
    if (Object* o = loaded[i].get(); o && IsOfType(engine(), *o, type)) out.push_back(o);
  return out;
}

// Adds to out instead of replacing it, so one result can hold both loaded objects and failed
// entries.
void AssetBundle::Collect(size_t entry, std::type_index type, bool with_sub_assets, AssetLoadResult& out) {
  auto objects = LoadEntry(entry, type, with_sub_assets);
  if (!objects) {
    out.failed.push_back({state_->index.assets[entry].name, objects.error()});
    return;
  }
  out.objects.insert(out.objects.end(), objects->begin(), objects->end());
}

AssetLoadResult AssetBundle::TryLoadAsset(std::string_view name, std::type_index type) {
  AssetLoadResult result;
  if (!state_) return result;
  // An unknown name yields neither an object nor a failure, just as a closed bundle does.
  if (auto i = state_->Find(name)) Collect(*i, type, false, result);
  return result;
}

AssetLoadResult AssetBundle::TryLoadAssetWithSubAssets(std::string_view name, std::type_index type) {
  AssetLoadResult result;
  if (!state_) return result;
  if (auto i = state_->Find(name)) Collect(*i, type, true, result);
  return result;
}

AssetLoadResult AssetBundle::TryLoadAllAssets(std::type_index type) {
  AssetLoadResult result;
  if (!state_) return result;
  // A failing entry is recorded and the loop goes on. Scene entries contribute nothing.
  for (size_t i = 0; i < state_->index.assets.size(); ++i) Collect(i, type, true, result);
  return result;
}

// Null covers a closed bundle, an unknown name, a type that does not fit and a failed load. Use
// TryLoadAsset to tell a failed load from the others.
Object* AssetBundle::LoadAsset(std::string_view name, std::type_index type) {
  auto objects = TryLoadAsset(name, type).objects;
  return objects.empty() ? nullptr : objects.front();
}

std::vector<Object*> AssetBundle::LoadAssetWithSubAssets(std::string_view name, std::type_index type) {
  return TryLoadAssetWithSubAssets(name, type).objects;
}

std::vector<Object*> AssetBundle::LoadAllAssets(std::type_index type) { return TryLoadAllAssets(type).objects; }

namespace {
template <class Fn>
std::shared_ptr<AssetBundleRequest> StartAssetRequest(Engine& engine, Ref<AssetBundle> bundle, Fn load) {
  auto request = std::make_shared<AssetBundleRequest>();
  // Holds the bundle weakly, so a pending request does not keep it alive; the check below covers
  // an unload in the meantime.
  PendingOperation::Begin(engine, request, [req = request.get(), bundle, load]() -> std::string {
    if (!bundle) return "the AssetBundle was unloaded before the load finished";
    AssetLoadResult result = load(*bundle);
    for (Object* o : result.objects) req->AddResult(o);
    // Failed entries are attached to the request, and the operation itself still ends without an
    // error.
    for (EntryFailure& f : result.failed) req->AddFailure(std::move(f));
    return {};
  });
  return request;
}
}  // namespace

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetAsync(std::string name, std::type_index type) {
  // The name is captured by value because the work may run after the caller's string is gone.
  return StartAssetRequest(engine(), Ref<AssetBundle>(this),
                           [name, type](AssetBundle& b) { return b.TryLoadAsset(name, type); });
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetWithSubAssetsAsync(std::string name, std::type_index type) {
  return StartAssetRequest(engine(), Ref<AssetBundle>(this),
                           [name, type](AssetBundle& b) { return b.TryLoadAssetWithSubAssets(name, type); });
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAllAssetsAsync(std::type_index type) {
  return StartAssetRequest(engine(), Ref<AssetBundle>(this),
                           [type](AssetBundle& b) { return b.TryLoadAllAssets(type); });
}

// Lists names in index order with their original case. Scenes are left out and appear in
// GetAllScenePaths instead.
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

// Also true for scenes and for bare file stems, so a true result does not mean that LoadAsset
// returns an object.
bool AssetBundle::Contains(std::string_view name) const { return state_ && state_->Find(name).has_value(); }

bool AssetBundle::isStreamedSceneAssetBundle() const {
  // The emptiness test matters because all_of is true for an empty list, which would make a
  // package without entries count as a scene package.
  return state_ && !state_->index.assets.empty() &&
         std::all_of(state_->index.assets.begin(), state_->index.assets.end(), IsScene);
}

// Returns an empty function when the bundle is closed or has no such scene, which tells the scene
// source to try the next bundle.
std::function<void(Scene&)> AssetBundle::SceneBuilder(std::string_view name_or_path) {
  if (!state_) return {};
  std::optional<size_t> found;
  // Find would not do here, because an asset with the same stem could hide the scene. The full
  // name is compared without regard to case, but the short name must match exactly.
  for (size_t i = 0; i < state_->index.assets.size() && !found; ++i) {
    const PackageEntry& e = state_->index.assets[i];
    if (IsScene(e) && (ToLowerAscii(e.name) == ToLowerAscii(name_or_path) || AssetObjectName(e.name) == name_or_path)) found = i;
  }
  if (!found) return {};
  // The builder may run after the bundle is gone, so it keeps a weak handle and an entry number
  // and checks both handle and state. It reports errors by throwing.
  return [bundle = Ref<AssetBundle>(this), entry = *found](Scene&) {
    if (!bundle || !bundle->state_) throw std::runtime_error("its AssetBundle was unloaded");
    State& s = *bundle->state_;
    auto bytes = s.zip.Read(s.index.assets[entry].file);
    if (!bytes) throw std::runtime_error(bytes.error());
    auto parsed = ParseBoundedJson(AsText(*bytes), kAssetJsonDepth, "scene file");
    if (!parsed) throw std::runtime_error(parsed.error());
    json& doc = *parsed;
    if (!doc.is_object() || !doc.contains("roots") || !doc["roots"].is_array())
      throw std::runtime_error("scene file: expected {\"roots\": [...]}");
    // Checks and resolves all the roots before any is built, so a malformed last root does not
    // leave a half-filled scene.
    for (json& root : doc["roots"]) {
      if (auto e = ValidateTemplate(root); !e.empty()) throw std::runtime_error("scene file: " + e);
      ResolveAssetRefs(root, [b = bundle.get()](std::string_view n, std::string_view t) { return b->Lookup(n, t); });
    }
    for (const json& root : doc["roots"]) BuildHierarchy(bundle->engine(), root, nullptr);
  };
}

// With false, the loaded objects live on after the bundle closes. With true, they are destroyed
// first, while state_ still holds the handles to them. Do not use the bundle pointer after this
// call.
void AssetBundle::Unload(bool unloadAllLoadedObjects) {
  if (!state_) return;
  if (unloadAllLoadedObjects)
    for (auto& objects : state_->loaded)
      for (auto& ref : objects)
        if (ref) engine().DestroyImmediate(ref.get());
  // Last: this may free the bundle.
  engine().DestroyImmediate(this);
}

// Does the closing work here rather than in Unload, so it also happens when the engine destroys
// the bundle directly.
void AssetBundle::OnObjectDestroyed() {
  if (!state_) return;
  BundleRegistry& registry = Registry(engine());
  // Compares the handle as well as the name, so that a newer bundle registered under the same name
  // is not removed.
  if (auto it = registry.open.find(state_->index.name); it != registry.open.end() && it->second.get() == this)
    registry.open.erase(it);
  // Comes last because the lookup above reads the name from state_. From here on the bundle counts
  // as closed.
  state_.reset();
}

}  // namespace kiln
