/*
 * Loads sprites for sprite renderers and sprite atlases for game objects. Each member copies its
 * arguments into a pooled record and then starts the load, synchronously with a returned pointer
 * or asynchronously with a callback. The requested asset type is GameObject throughout, while the
 * sprite or atlas is read from the record's own field.
 */
#include "res/res_cache.h"

#include "core/string_mapping_data.h"
#include "kiln/game_object.h"
#include "res/res_cache_requests.h"
#include "res/sprite_loadeds.h"

namespace vorn {

using res_cache::Get;
using res_cache::Request;

kiln::Sprite* ResCache::SetSprite(kiln::SpriteRenderer* spriteRenderer, const std::string& path,
                                  const std::string& name, int option, int sortingOrder, bool needZOff,
                                  bool needZWrite) {
  return Get<SpriteLoaded>(
      path, typeid(kiln::GameObject),
      [&](SpriteLoaded& r) {
        // The fields must be set before the load starts, since a synchronous load ends before Get
        // reads the record, and what it needs to know about the target travels in these fields.
        r.spriteRenderer = spriteRenderer;
        r.name = name;
        r.option = option;
        r.sortingOrder = sortingOrder;
        r.needZOff = needZOff;
        // The raw pointer is taken while the record is still held; Get returns the record to its
        // pool straight afterwards. Taking it with get() passes no ownership to the caller.
        r.needZWrite = needZWrite;
      },
      [](SpriteLoaded& r) { return r.sprite.get(); });
}

kiln::Sprite* ResCache::SetSprite(kiln::SpriteRenderer* spriteRenderer, int path, int name, int option,
                                  int sortingOrder, bool needZOff, bool needZWrite) {
  // Both ids are looked up in the string table and copied into strings, because the overload that
  // does the work takes std::string.
  return SetSprite(spriteRenderer, std::string(StringMappingData::GetLuaCacheString(path)),
                   std::string(StringMappingData::GetLuaCacheString(name)), option, sortingOrder, needZOff,
                   needZWrite);
}

// Nothing is returned, so the outcome is reported through the callback. The name is copied into
// the record during this call, and the caller's string may go away afterwards.
void ResCache::SetSpriteAsync(kiln::SpriteRenderer* spriteRenderer, const std::string& path, const std::string& name,
                              int option, LoadDelegate callback, bool downloadAsGroup, int sortingOrder,
                              bool needZOff, bool needZWrite) {
  Request<SpriteLoaded>(path, typeid(kiln::GameObject), std::move(callback), downloadAsGroup, LoaderMode::Async,
                        [&](SpriteLoaded& r) {
                          r.spriteRenderer = spriteRenderer;
                          r.name = name;
                          r.option = option;
                          r.sortingOrder = sortingOrder;
                          r.needZOff = needZOff;
                          r.needZWrite = needZWrite;
                        });
}

MulSpriteAtlas* ResCache::GetMulSpriteAtlas(kiln::GameObject* go, const std::string& path) {
  return Get<MulSpriteAtlasLoaded>(
      path, typeid(kiln::GameObject), [&](MulSpriteAtlasLoaded& r) { r.go = go; },
      [](MulSpriteAtlasLoaded& r) { return r.atlas.get(); });
}

// Unlike the synchronous getter, this form lets the caller choose downloadAsGroup; Get always
// passes false.
void ResCache::GetMulSpriteAtlasAsync(kiln::GameObject* go, const std::string& path, LoadDelegate callback,
                                      bool downloadAsGroup) {
  Request<MulSpriteAtlasLoaded>(path, typeid(kiln::GameObject), std::move(callback), downloadAsGroup,
                                LoaderMode::Async, [&](MulSpriteAtlasLoaded& r) { r.go = go; });
}

}  // namespace vorn
