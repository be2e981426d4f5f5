/*
 * Shows cached pictures on UI widgets. The RGB and RGBA entries only choose the pixel format; the
 * two WithFormat methods check the arguments, ask the cache for the picture and touch the widget
 * once it is there. The caches go by name alone, so a later call with a cached name gets the
 * picture as first made, whatever path or format it passes.
 */
#include "res/web_manager.h"

#include "kiln/engine.h"
#include "quarl/ui_atlas.h"
#include "quarl/ui_sprite.h"
#include "quarl/ui_texture.h"
#include "res/web_atlas.h"
#include "res/web_texture.h"

namespace vorn {
namespace {

// The null test has to come first, since alive() is called through the pointer.
bool Exists(const kiln::Object* widget) { return widget && widget->alive(); }

}  // namespace

void WebManager::SetUISpriteRGB(const std::string& filePath, quarl::UISprite* uiSprite,
                                const std::string& spriteName) {
  SetUISpriteWithFormat(filePath, uiSprite, spriteName, kiln::TextureFormat::RGB24);
}

void WebManager::SetUISpriteRGBA(const std::string& filePath, quarl::UISprite* uiSprite,
                                 const std::string& spriteName) {
  SetUISpriteWithFormat(filePath, uiSprite, spriteName, kiln::TextureFormat::RGBA32);
}

void WebManager::SetUITextureRGB(const std::string& filePath, quarl::UITexture* uiTexture,
                                 const std::string& textureName) {
  SetUITextureWithFormat(filePath, uiTexture, textureName, kiln::TextureFormat::RGB24);
}

void WebManager::SetUITextureRGBA(const std::string& filePath, quarl::UITexture* uiTexture,
                                  const std::string& textureName) {
  SetUITextureWithFormat(filePath, uiTexture, textureName, kiln::TextureFormat::RGBA32);
}

void WebManager::SetUISpriteWithFormat(const std::string& filePath, quarl::UISprite* uiSprite,
                                       const std::string& spriteName, kiln::TextureFormat textureFormat) {
  // Checked before loading, so a call with nothing to fill reads no file.
  if (filePath.empty() || !Exists(uiSprite) || spriteName.empty()) return;
  const auto web = WebAtlas::LoadImage(filePath, spriteName, textureFormat);
  if (!web) return;
  kiln::GameObject& object = uiSprite->gameObject();
  // Every atlas still standing goes, not only the first: the ones of
  // earlier calls in this frame are still there until the frame ends.
  for (quarl::UIAtlas* old : object.GetComponents<quarl::UIAtlas>())
    if (!old->destroy_pending()) object.engine().Destroy(old);
  // Added after the loop, so the new atlas is not among those destroyed.
  auto& atlas = object.AddComponent<quarl::UIAtlas>();
  atlas.spriteMaterial = web->mMaterial;
  atlas.spriteList.clear();
  atlas.spriteList.push_back(web->mSpriteData);
  uiSprite->set_atlas(&atlas);
  // The cached record was built under this same name, so the name matches the only sprite in the
  // new atlas.
  uiSprite->set_spriteName(spriteName);
}

void WebManager::SetUITextureWithFormat(const std::string& filePath, quarl::UITexture* uiTexture,
                                        const std::string& textureName, kiln::TextureFormat textureFormat) {
  if (filePath.empty() || !Exists(uiTexture) || textureName.empty()) return;
  const auto web = WebTexture::LoadImage(filePath, textureName, textureFormat);
  if (!web) return;
  // Widgets given the same name share this one texture.
  uiTexture->set_mainTexture(web->mTexture.get());
}

void WebManager::Reset() {
  WebAtlas::Clear();
  WebTexture::Clear();
}

}  // namespace vorn
