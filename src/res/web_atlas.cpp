/*
 * Builds one-sprite atlases and caches them per engine. LoadImage looks the name up and runs Build
 * on a miss, which decodes the picture, covers it with one sprite and makes the material. Entries
 * are shared pointers, so clearing the map takes no atlas from a caller still holding it.
 */
#include "res/web_atlas.h"

#include <unordered_map>

#include "kiln/assets/shader.h"
#include "kiln/engine.h"
#include "res/shader_cache.h"
#include "res/web_picture.h"

namespace vorn {
namespace {

// The cache of one engine (engine.instances()).
struct WebAtlasCache {
  std::unordered_map<std::string, std::shared_ptr<const WebAtlas>> atlases;
};

std::shared_ptr<const WebAtlas> Build(kiln::Engine& engine, const std::string& path, const std::string& name,
                                      kiln::TextureFormat format) {
  const auto picture = LoadWebPicture(engine, path, name, format);
  if (!picture) {
    LogPictureFailure(WebAtlas::kTag, path, picture.error());
    return nullptr;
  }
  kiln::Texture2D* texture = *picture;
  auto atlas = std::make_shared<WebAtlas>();
  atlas->mTexture = texture;
  // The sprite spans the whole texture: a 128x64 picture gives {name, 0, 0, 128, 64}.
  atlas->mSpriteData = {name, 0, 0, texture->width(), texture->height()};
  auto& material = engine.CreateObject<kiln::Material>(name, ShaderCache::LoadShader(WebAtlas::kShaderName));
  material.set_mainTexture(texture);
  atlas->mMaterial = &material;
  return atlas;
}

}  // namespace

std::shared_ptr<const WebAtlas> WebAtlas::LoadImage(const std::string& path, const std::string& spriteName,
                                                    kiln::TextureFormat textureFormat) {
  kiln::Engine& engine = kiln::CurrentEngine();
  auto& atlases = engine.instances().GetOrCreate<WebAtlasCache>().atlases;
  // An entry whose objects were destroyed behind the cache's back would
  // show nothing, so it is built again.
  if (auto it = atlases.find(spriteName); it != atlases.end() && it->second->mTexture && it->second->mMaterial)
    return it->second;
  auto atlas = Build(engine, path, spriteName, textureFormat);
  // Also replaces an entry whose objects are gone; after a failure the next call tries the file
  // again.
  if (atlas) atlases[spriteName] = atlas;
  return atlas;
}

void WebAtlas::Clear() {
  // Without an engine or a cache there is nothing to clear, and none is created for it.
  if (kiln::Engine* engine = kiln::Engine::Current())
    if (auto* cache = engine->instances().Get<WebAtlasCache>()) cache->atlases.clear();
}

}  // namespace vorn
