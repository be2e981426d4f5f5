/*
 * Caches decoded pictures in a map per engine, so one engine's texture is not handed out in
 * another. LoadImage returns a live entry or decodes the file, and stores the result only after
 * decoding worked; Clear empties the map of the current engine alone.
 */
#include "res/web_texture.h"

#include <unordered_map>

#include "kiln/engine.h"
#include "res/web_picture.h"

namespace vorn {
namespace {

// The cache of one engine (engine.instances()).
struct WebTextureCache {
  std::unordered_map<std::string, std::shared_ptr<const WebTexture>> textures;
};

}  // namespace

std::shared_ptr<const WebTexture> WebTexture::LoadImage(const std::string& path, const std::string& textureName,
                                                        kiln::TextureFormat textureFormat) {
  kiln::Engine& engine = kiln::CurrentEngine();
  auto& textures = engine.instances().GetOrCreate<WebTextureCache>().textures;
  // A texture destroyed behind the cache's back is decoded again.
  if (auto it = textures.find(textureName); it != textures.end() && it->second->mTexture) return it->second;
  const auto picture = LoadWebPicture(engine, path, textureName, textureFormat);
  if (!picture) {
    LogPictureFailure(kTag, path, picture.error());
    return nullptr;
  }
  auto made = std::make_shared<WebTexture>();
  made->mTexture = *picture;
  // Overwrites the old entry if its texture was destroyed.
  textures[textureName] = made;
  return made;
}

void WebTexture::Clear() {
  // With no engine or no cache yet, there is nothing to forget.
  if (kiln::Engine* engine = kiln::Engine::Current())
    if (auto* cache = engine->instances().Get<WebTextureCache>()) cache->textures.clear();
}

}  // namespace vorn
