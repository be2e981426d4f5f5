/*
 * Finds sprites and materials by sprite name and puts them on renderers. MulSpriteAtlas maps a
 * name to one of its atlases; that atlas maps the same name to a sprite and picks a material for
 * the drawing option. Both name tables are built on first lookup and marked stale when their list
 * is replaced. Copied materials are engine objects recorded in made_, so they are destroyed
 * explicitly when SetAtlases replaces the atlases or the component is destroyed.
 */
#include "res/sprite_atlas.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "kiln/engine.h"
#include "kiln/rendering.h"
#include "res/shader_cache.h"

namespace vorn {
namespace {

// The limit itself still counts as an order: -9998 is applied, -9999 is not.
constexpr int kLeaveSortingOrderBelow = -9998;
constexpr float kDepthWrite = 1;
constexpr float kNoDepthWrite = 0;
constexpr float kTestLessEqual = 4;
constexpr float kTestAlways = 8;

struct MadeKind {
  std::string_view shader;
  int renderQueue;
  bool setsDepthOps;
};
// Indexed by option - AlphaTest, so the rows must follow the order of the Option values: Geometry,
// 4, takes row 1. Another made option needs a row here, a further slot in made_ and a case in
// GetMaterial.
constexpr MadeKind kMadeKinds[] = {
    {SpriteAtlas::kAlphaTestShader, 2450, true},
    {SpriteAtlas::kGeometryShader, 2000, true},
    {SpriteAtlas::kWorldSpriteShader, 3000, false},
};

// An absent key, a JSON null and a reference that resolves to no object all give null; an object
// of the wrong type throws.
template <class T>
T* Resolve(kiln::Engine& engine, const nlohmann::json& atlas, const char* key) {
  auto it = atlas.find(key);
  if (it == atlas.end() || it->is_null()) return nullptr;
  auto* object = kiln::ResolveObjectRef(engine, *it);
  auto* typed = dynamic_cast<T*>(object);
  if (object && !typed) throw std::invalid_argument(std::string(key) + " names an object of another kind");
  return typed;
}

}  // namespace

// --- one atlas --------------------------------------------------------------------------

void SpriteAtlas::SetSprites(std::vector<kiln::Ref<kiln::Sprite>> sprites) {
  mSprites = std::move(sprites);
  indices_built_ = false;
}

void SpriteAtlas::BuildIndices() {
  if (indices_built_) return;
  mSpriteIndices.clear();
  // Empty entries are skipped but still counted, so [a, empty, b] gives a 0 and b 2, their true
  // positions in mSprites. Of two sprites with the same name, the later one wins.
  for (size_t i = 0; i < mSprites.size(); ++i)
    if (const kiln::Sprite* sprite = mSprites[i].get()) mSpriteIndices[sprite->name()] = static_cast<int>(i);
  indices_built_ = true;
}

kiln::Sprite* SpriteAtlas::GetSprite(std::string_view name) {
  if (mSprites.empty()) return nullptr;
  BuildIndices();
  auto it = mSpriteIndices.find(name);
  if (it == mSpriteIndices.end() || static_cast<size_t>(it->second) >= mSprites.size()) return nullptr;
  return mSprites[static_cast<size_t>(it->second)].get();
}

// Names already in the map are overwritten, which is how the last atlas wins: if atlases 0 and 2
// both hold "tree", it ends up as 2.
void SpriteAtlas::Init(NameIndex& dict, int index) {
  if (mSprites.empty()) return;
  BuildIndices();
  // Always entered: a map built by an earlier lookup must not hide this
  // atlas's names from the multi-atlas.
  for (const auto& [name, unused] : mSpriteIndices) dict[name] = index;
}

// The first material found is remembered, so a later assignment to the public field does not
// change the result while that reference is set.
kiln::Material* SpriteAtlas::BaseMaterial() {
  if (!_material) _material = material;
  return _material.get();
}

kiln::Material* SpriteAtlas::MadeMaterial(int option, bool zoff, bool zwrite) {
  // The option is not checked here although it indexes two arrays; the switch in GetMaterial lets
  // only AlphaTest, Geometry and WorldSprite through. Geometry with zoff and without zwrite uses
  // made_[1][1][0], and its copy gets queue 2000, _ZWriteOp 0 and _ZTestOp 8.
  auto& slot = made_[static_cast<size_t>(option - AlphaTest)][zoff][zwrite];
  if (slot) return slot.get();
  kiln::Material* source = material.get();
  // The slot stays empty, so a later call tries again once a base material is set.
  if (!source) return nullptr;
  const MadeKind& kind = kMadeKinds[option - AlphaTest];
  auto& copy = source->engine().CreateObject<kiln::Material>(source->name(), *source);
  copy.set_shader(ShaderCache::LoadShader(kind.shader));
  copy.set_renderQueue(kind.renderQueue);
  // World sprites do not use the two flags: their copies sit in separate slots but are set up
  // alike.
  if (kind.setsDepthOps) {
    copy.SetFloat("_ZWriteOp", zwrite ? kDepthWrite : kNoDepthWrite);
    copy.SetFloat("_ZTestOp", zoff ? kTestAlways : kTestLessEqual);
  }
  slot = &copy;
  return slot.get();
}

kiln::Material* SpriteAtlas::GetMaterial(int option, bool zoff, bool zwrite) {
  kiln::Material* picked = nullptr;
  switch (option) {
    case Clip:
      if (!_clipMaterial) _clipMaterial = clipMaterial;
      picked = _clipMaterial.get();
      break;
    case ZOff:
      if (!_zOffMaterial) _zOffMaterial = zOffMaterial;
      picked = _zOffMaterial.get();
      break;
    case AlphaTest:
    case Geometry:
    case WorldSprite:
      picked = MadeMaterial(option, zoff, zwrite);
      break;
    default:
      break;
  }
  // An option outside the enum such as 0, an unset authored material and a copy that could not be
  // made all end at the base material, which may itself be null.
  return picked ? picked : BaseMaterial();
}

void SpriteAtlas::DestroyMadeMaterials(kiln::Engine& engine) {
  for (auto& by_zoff : made_)
    for (auto& by_zwrite : by_zoff)
      for (auto& made : by_zwrite) {
        if (made) engine.Destroy(made.get());
        // With the slot empty, a second call does nothing for it and GetMaterial can make a new
        // copy.
        made = nullptr;
      }
}

// --- several atlases --------------------------------------------------------------------

void MulSpriteAtlas::SetAtlases(std::vector<SpriteAtlas> atlases) {
  // Must come before the move, because the old atlases hold the only references here to the copies
  // they made.
  for (auto& atlas : mAtlases) atlas.DestroyMadeMaterials(engine());
  mAtlases = std::move(atlases);
  mAtlasIndices.clear();
  indices_built_ = false;
}

// The result points into mAtlases, so it must not be kept across a call to SetAtlases.
SpriteAtlas* MulSpriteAtlas::GetSpriteAtlas(std::string_view name) {
  if (mAtlases.empty()) return nullptr;
  if (!indices_built_) {
    for (size_t i = 0; i < mAtlases.size(); ++i) mAtlases[i].Init(mAtlasIndices, static_cast<int>(i));
    indices_built_ = true;
  }
  auto it = mAtlasIndices.find(name);
  if (it == mAtlasIndices.end() || static_cast<size_t>(it->second) >= mAtlases.size()) return nullptr;
  return &mAtlases[static_cast<size_t>(it->second)];
}

kiln::Sprite* MulSpriteAtlas::GetSprite(std::string_view name) {
  SpriteAtlas* atlas = GetSpriteAtlas(name);
  return atlas ? atlas->GetSprite(name) : nullptr;
}

kiln::Material* MulSpriteAtlas::GetMaterial(std::string_view name, int option, bool zoff, bool zwrite) {
  SpriteAtlas* atlas = GetSpriteAtlas(name);
  return atlas ? atlas->GetMaterial(option, zoff, zwrite) : nullptr;
}

void MulSpriteAtlas::SetSprite(kiln::SpriteRenderer& sp, std::string_view name, int option, int sortingOrder,
                               bool zoff, bool zwrite) {
  // For an unknown name both lookups give null, and that null is passed on in place of the
  // renderer's sprite and material.
  sp.set_sprite(GetSprite(name));
  sp.set_sharedMaterial(GetMaterial(name, option, zoff, zwrite));
  if (sortingOrder >= kLeaveSortingOrderBelow) sp.sortingOrder = sortingOrder;
}

void MulSpriteAtlas::ReadProperties(const nlohmann::json& properties) {
  if (!properties.is_object()) throw std::invalid_argument("properties are not an object");
  auto list = properties.find("mAtlases");
  if (list == properties.end()) return SetAtlases({});
  if (!list->is_array()) throw std::invalid_argument("mAtlases is not a list");
  // Built apart and handed over in one step at the end, so a throw midway leaves the present
  // atlases as they were.
  std::vector<SpriteAtlas> atlases;
  atlases.reserve(list->size());
  for (const auto& entry : *list) {
    if (!entry.is_object()) throw std::invalid_argument("an atlas is not an object");
    SpriteAtlas atlas;
    atlas.material = Resolve<kiln::Material>(engine(), entry, "material");
    atlas.clipMaterial = Resolve<kiln::Material>(engine(), entry, "clipMaterial");
    atlas.zOffMaterial = Resolve<kiln::Material>(engine(), entry, "zOffMaterial");
    std::vector<kiln::Ref<kiln::Sprite>> sprites;
    if (auto it = entry.find("mSprites"); it != entry.end()) {
      if (!it->is_array()) throw std::invalid_argument("mSprites is not a list");
      sprites.reserve(it->size());
      for (const auto& ref : *it) {
        auto* object = kiln::ResolveObjectRef(engine(), ref);
        auto* sprite = dynamic_cast<kiln::Sprite*>(object);
        if (object && !sprite) throw std::invalid_argument("mSprites names an object that is not a sprite");
        sprites.emplace_back(sprite);  // a missing sprite keeps its index
      }
    }
    atlas.SetSprites(std::move(sprites));
    atlases.push_back(std::move(atlas));
  }
  SetAtlases(std::move(atlases));
}

nlohmann::json MulSpriteAtlas::WriteProperties() const {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& atlas : mAtlases) {
    nlohmann::json sprites = nlohmann::json::array();
    // Empty entries are written as well, so the sprites after them keep their positions. Of the
    // materials only the three authored ones are written; copies are made again on demand.
    for (const auto& sprite : atlas.sprites()) sprites.push_back(kiln::ObjectRef(sprite.get()));
    list.push_back({{"material", kiln::ObjectRef(atlas.material.get())},
                    {"clipMaterial", kiln::ObjectRef(atlas.clipMaterial.get())},
                    {"zOffMaterial", kiln::ObjectRef(atlas.zOffMaterial.get())},
                    {"mSprites", std::move(sprites)}});
  }
  return {{"mAtlases", std::move(list)}};
}

void MulSpriteAtlas::OnDestroy() {
  for (auto& atlas : mAtlases) atlas.DestroyMadeMaterials(engine());
}

}  // namespace vorn
