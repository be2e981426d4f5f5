/*
 * Turns a resource path into live objects: the path is normalised, matched to files beneath the
 * root, and each file is decoded once and then served from a cache. Load and LoadAll both go
 * through LoadFile and filter its objects by type afterwards. The cache holds Refs, so an object
 * destroyed elsewhere shows as an empty entry and its file is decoded again on the next request.
 * Root, cache and unload count share one ResourceStore per engine.
 */
#include "kiln/assets/resources.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>

#include "kiln/assets/asset_decoder.h"
#include "kiln/assets/sprite.h"
#include "kiln/contained_path.h"
#include "kiln/engine.h"
#include "kiln/root_folder.h"

namespace kiln {
namespace fs = std::filesystem;

namespace {

struct ResourceStore {
  std::optional<fs::path> root;
  std::map<std::string, std::vector<Ref<Object>>> cache;  // by file path and decoder type
  int unload_unused_count = 0;
};

ResourceStore& Store(Engine& engine) { return engine.instances().GetOrCreate<ResourceStore>(); }

// A registered type uses its own instance test; an unregistered one matches only objects of
// exactly that dynamic type, so its subclasses are not found.
bool IsA(Engine& engine, const Object& o, std::type_index type) {
  if (type == typeid(Object)) return true;
  if (const TypeInfo* info = engine.types().FindByType(type)) return info->is_instance(o);
  return std::type_index(typeid(o)) == type;
}

// The wanted type changes the decoder only for pictures. One picture asked for both ways fills two
// cache entries, with keys ending in "|Texture2D" and "|Sprite".
std::string DecoderFor(const fs::path& file, std::type_index wanted) {
  std::string type = AssetTypeForFile(file.filename().string());
  if (type == "Texture2D" && wanted == typeid(Sprite)) return "Sprite";
  return type;
}

// `name` is beneath `root`, the resources folder.
std::vector<Object*> LoadFile(Engine& engine, const RootFolder& root, const std::string& name,
                              std::type_index wanted) {
  ResourceStore& store = Store(engine);
  const std::string decoder = DecoderFor(name, wanted);
  const std::string key = (root.path() / name).string() + "|" + decoder;
  // Creates the entry even if the load then fails; an empty entry counts as not alive, so the file
  // is tried again next time. The reference is held across Decode, whose lookup can add entries
  // through Load; std::map insertions leave it valid.
  auto& cached = store.cache[key];
  // One lost object renews the whole file: with three cached and one destroyed, all three are
  // decoded again and the two survivors leave the cache. The empty test is needed because all_of
  // is true for an empty list.
  bool alive = !cached.empty() && std::all_of(cached.begin(), cached.end(), [](auto& r) { return bool(r); });
  if (!alive) {
    cached.clear();
    // A scene file gives no objects here, and no error is logged.
    if (decoder == "Scene") return {};
    std::error_code ec;
    auto text = root.ReadAll(name, ec);
    if (!text) {
      engine.debug().LogError(fmt::format("Resources: cannot read '{}': {}", name, root.Describe(name, ec)));
      return {};
    }
    std::vector<uint8_t> bytes(text->begin(), text->end());
    AssetSource source{name, decoder, bytes, nullptr,
                       [&engine](std::string_view asset, std::string_view type) -> Object* {
                         // An empty or unregistered type name falls back to Object, which accepts
                         // whatever the file yields first.
                         const TypeInfo* info = type.empty() ? nullptr : engine.types().FindByName(type);
                         return Resources::Load(engine, asset, info ? info->type : std::type_index(typeid(Object)));
                       }};
    std::string error;
    auto objects = Decoders(engine).Decode(engine, source, error);
    if (objects.empty()) {
      engine.debug().LogError(fmt::format("Resources: cannot load '{}': {}", name, error));
      return {};
    }
    cached.assign(objects.begin(), objects.end());
  }
  std::vector<Object*> out;
  for (auto& ref : cached)
    if (ref) out.push_back(ref.get());
  return out;
}

// Files of `folder` whose name, or name without its last extension, is
// `stem`, in name order. Links are not resources.
std::vector<std::string> Candidates(const RootFolder& root, const std::string& folder, const std::string& stem) {
  std::vector<FolderEntry> entries;
  std::vector<std::string> out;
  if (root.List(folder, entries)) return out;
  for (const FolderEntry& entry : entries) {
    const fs::path file(entry.name);
    // "loading" matches "loading" and "loading.prefab", but not "loading.v2.prefab", whose stem is
    // "loading.v2".
    if (entry.kind == EntryKind::File && (file.filename() == stem || file.stem() == stem)) out.push_back(entry.name);
  }
  return out;
}

}  // namespace

// Cache keys begin with the root path, so objects loaded under an earlier root are not returned
// for the new one, though their entries stay.
void Resources::SetRoot(Engine& engine, fs::path root) { Store(engine).root = std::move(root); }

fs::path Resources::Root(Engine& engine) {
  ResourceStore& store = Store(engine);
  return store.root ? *store.root : fs::path(engine.application().dataPath) / "Resources";
}

// Takes the first object of the right type among the candidates. A file that yields only other
// types is passed over, but has been decoded and cached by then.
Object* Resources::Load(Engine& engine, std::string_view path, std::type_index type) {
  const Expected<std::string> name = NormalName(path, NameRule::Portable);
  RootFolder root;
  if (!name || RootFolder::Open(Root(engine), root)) return nullptr;
  const fs::path file(*name);
  for (const std::string& candidate : Candidates(root, file.parent_path().string(), file.filename().string()))
    for (Object* o : LoadFile(engine, root, candidate, type))
      if (IsA(engine, *o, type)) return o;
  return nullptr;
}

std::vector<Object*> Resources::LoadAll(Engine& engine, std::string_view folder, std::type_index type) {
  std::vector<Object*> out;
  const Expected<std::string> name = NormalName(folder, NameRule::Portable, RootUse::Allow);
  RootFolder root;
  std::vector<FolderEntry> entries;
  if (!name || RootFolder::Open(Root(engine), root) || root.ListTree(*name, entries)) return out;
  std::vector<std::string> files;
  for (const FolderEntry& entry : entries)
    if (entry.kind == EntryKind::File) files.push_back(entry.name);
  std::sort(files.begin(), files.end());
  // The type is tested after loading, so asking for one type still decodes and caches the other
  // files of the tree, and logs those that fail.
  for (const std::string& file : files)
    for (Object* o : LoadFile(engine, root, file, type))
      if (IsA(engine, *o, type)) out.push_back(o);
  return out;
}

void Resources::UnloadAsset(Engine& engine, Object* asset) {
  // The cache is left alone: the destroyed asset's Ref turns empty, which the next LoadFile
  // notices.
  if (!asset || dynamic_cast<GameObject*>(asset) || dynamic_cast<Component*>(asset)) return;
  engine.DestroyImmediate(asset);
}

// Destroys nothing. An entry goes only when none of its objects is alive, which includes the empty
// entries of failed loads; one survivor out of three keeps it.
std::shared_ptr<AsyncOperation> Resources::UnloadUnusedAssets(Engine& engine) {
  ResourceStore& store = Store(engine);
  ++store.unload_unused_count;
  std::erase_if(store.cache, [](const auto& entry) {
    return std::none_of(entry.second.begin(), entry.second.end(), [](auto& r) { return bool(r); });
  });
  auto op = std::make_shared<AsyncOperation>();
  // The work is already done; the job only gives the caller an operation that completes later,
  // without error.
  engine.async().Start(op, [] { return std::string(); });
  return op;
}

int Resources::unloadUnusedAssetsCount(Engine& engine) { return Store(engine).unload_unused_count; }

}  // namespace kiln
