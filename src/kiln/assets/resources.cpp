#include "kiln/assets/resources.h"

#include <algorithm>
#include <map>

#include "kiln/assets/asset_decoder.h"
#include "kiln/assets/sprite.h"
#include "kiln/engine.h"

namespace kiln {
namespace fs = std::filesystem;

namespace {

struct ResourceStore {
  std::optional<fs::path> root;
  std::map<std::string, std::vector<Ref<Object>>> cache;  // by file path and decoder type
  int unload_unused_count = 0;
};

ResourceStore& Store(Engine& engine) { return engine.instances().GetOrCreate<ResourceStore>(); }

// Script-given paths stay inside the folder.
bool SafeRelative(std::string_view path) {
  if (path.find('\0') != std::string_view::npos || path.starts_with('/') || path.find('\\') != std::string_view::npos)
    return false;
  for (const auto& part : fs::path(path))
    if (part == "..") return false;
  return true;
}

bool IsA(Engine& engine, const Object& o, std::type_index type) {
  if (type == typeid(Object)) return true;
  if (const TypeInfo* info = engine.types().FindByType(type)) return info->is_instance(o);
  return std::type_index(typeid(o)) == type;
}

std::string DecoderFor(const fs::path& file, std::type_index wanted) {
  std::string type = AssetTypeForFile(file.filename().string());
  if (type == "Texture2D" && wanted == typeid(Sprite)) return "Sprite";
  return type;
}

std::vector<Object*> LoadFile(Engine& engine, const fs::path& file, std::type_index wanted) {
  ResourceStore& store = Store(engine);
  const std::string decoder = DecoderFor(file, wanted);
  const std::string key = file.string() + "|" + decoder;
  auto& cached = store.cache[key];
  bool alive = !cached.empty() && std::all_of(cached.begin(), cached.end(), [](auto& r) { return bool(r); });
  if (!alive) {
    cached.clear();
    if (decoder == "Scene") return {};
    std::error_code ec;
    auto text = FileSystem::ReadAll(file, ec);
    if (!text) {
      engine.debug().LogError("Resources: cannot read '" + file.string() + "': " + ec.message());
      return {};
    }
    std::vector<uint8_t> bytes(text->begin(), text->end());
    fs::path relative = file.lexically_relative(Resources::Root(engine));
    AssetSource source{relative.generic_string(), decoder, bytes, nullptr,
                       [&engine](std::string_view name, std::string_view type) -> Object* {
                         const TypeInfo* info = type.empty() ? nullptr : engine.types().FindByName(type);
                         return Resources::Load(engine, name, info ? info->type : std::type_index(typeid(Object)));
                       }};
    std::string error;
    auto objects = Decoders(engine).Decode(engine, source, error);
    if (objects.empty()) {
      engine.debug().LogError("Resources: cannot load '" + relative.generic_string() + "': " + error);
      return {};
    }
    cached.assign(objects.begin(), objects.end());
  }
  std::vector<Object*> out;
  for (auto& ref : cached)
    if (ref) out.push_back(ref.get());
  return out;
}

// Files whose name, or name without its last extension, is `stem`.
std::vector<fs::path> Candidates(const fs::path& folder, const std::string& stem) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (!entry.is_regular_file()) continue;
    const fs::path& p = entry.path();
    if (p.filename() == stem || p.stem() == stem) out.push_back(p);
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

void Resources::SetRoot(Engine& engine, fs::path root) { Store(engine).root = std::move(root); }

fs::path Resources::Root(Engine& engine) {
  ResourceStore& store = Store(engine);
  return store.root ? *store.root : fs::path(engine.application().dataPath) / "Resources";
}

Object* Resources::Load(Engine& engine, std::string_view path, std::type_index type) {
  if (path.empty() || !SafeRelative(path)) return nullptr;
  fs::path full = Root(engine) / fs::path(path);
  for (const fs::path& file : Candidates(full.parent_path(), full.filename().string()))
    for (Object* o : LoadFile(engine, file, type))
      if (IsA(engine, *o, type)) return o;
  return nullptr;
}

std::vector<Object*> Resources::LoadAll(Engine& engine, std::string_view folder, std::type_index type) {
  std::vector<Object*> out;
  if (!SafeRelative(folder)) return out;
  fs::path dir = Root(engine) / fs::path(folder);
  std::error_code ec;
  std::vector<fs::path> files;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_regular_file()) files.push_back(it->path());
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files)
    for (Object* o : LoadFile(engine, file, type))
      if (IsA(engine, *o, type)) out.push_back(o);
  return out;
}

void Resources::UnloadAsset(Engine& engine, Object* asset) {
  if (!asset || dynamic_cast<GameObject*>(asset) || dynamic_cast<Component*>(asset)) return;
  engine.DestroyImmediate(asset);
}

std::shared_ptr<AsyncOperation> Resources::UnloadUnusedAssets(Engine& engine) {
  ResourceStore& store = Store(engine);
  ++store.unload_unused_count;
  std::erase_if(store.cache, [](const auto& entry) {
    return std::none_of(entry.second.begin(), entry.second.end(), [](auto& r) { return bool(r); });
  });
  auto op = std::make_shared<AsyncOperation>();
  engine.async().Start(op, [] { return std::string(); });
  return op;
}

int Resources::unloadUnusedAssetsCount(Engine& engine) { return Store(engine).unload_unused_count; }

}  // namespace kiln
