/*
 * Puts sprites and textures on UI widgets and loads textures, render textures and cubemaps for
 * game objects. Synchronous sprite setting first tries a cached template and makes a request only
 * when that fails. Other members go directly to a pooled record, filled before its load starts.
 * Setters and asynchronous forms use Request, whose record returns itself; the synchronous loaders
 * use Get, which reads the result and returns the record.
 */
#include "res/res_cache.h"

#include "core/string_mapping_data.h"
#include "kiln/assets/cubemap.h"
#include "kiln/assets/texture.h"
#include "kiln/game_object.h"
#include "kiln/render_texture.h"
#include "res/abstract_loaded.h"
#include "res/cached_sprite_fill.h"
#include "res/res_cache_requests.h"
#include "res/texture_loadeds.h"
#include "res/ui_loadeds.h"

namespace vorn {

using res_cache::Get;
using res_cache::Request;

void ResCache::SetUISprite(quarl::UISprite* uiSprite, const std::string& path, const std::string& spriteName) {
  // True means the sprite was filled from the cache, so neither a record nor a load is needed.
  if (FillSpriteFromCache(uiSprite, path, spriteName)) return;
  Request<UISpriteLoaded>(path, typeid(kiln::GameObject), nullptr, false, LoaderMode::Sync, [&](UISpriteLoaded& r) {
    r.uiSprite = uiSprite;
    r.spriteName = spriteName;
  });
}

void ResCache::SetUISprite(quarl::UISprite* uiSprite, int path, int spriteName) {
  const std::string name(StringMappingData::GetLuaCacheString(spriteName));
  // A cached template needs no copy of the path.
  const std::string_view url = StringMappingData::GetLuaCacheString(path);
  if (FillSpriteFromCache(uiSprite, url, name)) return;
  // Only a miss pays for the string copy. The call then tries the cache once more before it makes
  // the request.
  SetUISprite(uiSprite, std::string(url), name);
}

void ResCache::SetUISpriteAsync(quarl::UISprite* uiSprite, const std::string& path, const std::string& spriteName,
                                LoadDelegate callback, bool showLoading, int depth, int offsetX, int offsetY,
                                float scale, bool downloadAsGroup) {
  // The indicator is added before the request, so it is already there if the load finishes within
  // the call. Depth, offsets and scale matter only when showLoading is true.
  if (showLoading) AddLoadingSprite(uiSprite, depth, offsetX, offsetY, scale);
  Request<UISpriteLoaded>(path, typeid(kiln::GameObject), std::move(callback), downloadAsGroup, LoaderMode::Async,
                          [&](UISpriteLoaded& r) {
                            r.uiSprite = uiSprite;
                            r.spriteName = spriteName;
                            // The record carries the flag so that its completion can know an
                            // indicator was added for this request.
                            r.showLoading = showLoading;
                          });
}

// There is no cache shortcut and no result: the texture reaches the widget through the record,
// with no callback to report the outcome.
void ResCache::SetUITexture(quarl::UITexture* uiTexture, const std::string& path) {
  Request<UITextureLoaded>(path, typeid(kiln::Texture), nullptr, false, LoaderMode::Sync,
                           [&](UITextureLoaded& r) { r.uiTexture = uiTexture; });
}

void ResCache::SetUITextureAsync(quarl::UITexture* uiTexture, const std::string& path, LoadDelegate callback,
                                 bool showLoading, int depth, int offsetX, int offsetY, float scacale,
                                 bool downloadAsGroup) {
  // As with sprites, the indicator comes first and the same flag is then stored in the record.
  if (showLoading) AddLoadingSprite(uiTexture, depth, offsetX, offsetY, scacale);
  Request<UITextureLoaded>(path, typeid(kiln::Texture), std::move(callback), downloadAsGroup, LoaderMode::Async,
                           [&](UITextureLoaded& r) {
                             r.uiTexture = uiTexture;
                             r.showLoading = showLoading;
                           });
}

// The object is stored in the record as the load's target, and the texture pointer is read before
// the record goes back to its pool.
kiln::Texture* ResCache::LoadTexture(kiln::GameObject* go, const std::string& path) {
  return Get<TextureLoaded>(
      path, typeid(kiln::Texture), [&](TextureLoaded& r) { r.go = go; },
      [](TextureLoaded& r) { return r.texture.get(); });
}

void ResCache::LoadTextureAsync(kiln::GameObject* go, const std::string& path, LoadDelegate callback) {
  Request<TextureLoaded>(path, typeid(kiln::Texture), std::move(callback), false, LoaderMode::Async,
                         [&](TextureLoaded& r) { r.go = go; });
}

// The requested type is RenderTexture, not the general Texture used by LoadTexture, and the record
// class differs to match.
kiln::RenderTexture* ResCache::LoadRenderTexture(kiln::GameObject* go, const std::string& path) {
  return Get<RenderTextureLoaded>(
      path, typeid(kiln::RenderTexture), [&](RenderTextureLoaded& r) { r.go = go; },
      [](RenderTextureLoaded& r) { return r.texture.get(); });
}

kiln::Cubemap* ResCache::LoadCubemap(kiln::GameObject* go, const std::string& path) {
  return Get<CubemapLoaded>(
      path, typeid(kiln::Cubemap),
      [&](CubemapLoaded& r) {
        r.go = go;
        // The cubemap is loaded and returned without being set. Both cubemap members write this
        // flag, so the outcome does not depend on what a pooled record held before.
        r.set = false;
      },
      [](CubemapLoaded& r) { return r.texture.get(); });
}

void ResCache::SetCubemapAsync(kiln::GameObject* go, const std::string& path, LoadDelegate callback) {
  Request<CubemapLoaded>(path, typeid(kiln::Cubemap), std::move(callback), false, LoaderMode::Async,
                         [&](CubemapLoaded& r) {
                           r.go = go;
                           // Here the same record class is told to set the cubemap as well, which
                           // is why this form needs no return value.
                           r.set = true;
                         });
}

void ResCache::PrintAllLoadeds() { AbstractLoaded::PrintAll(); }

}  // namespace vorn
