// The head-icon helpers: pictures from files, drawn by the resource layer.

#include "core/service_registry.h"
#include "core/vorn_utils.h"

namespace vorn {

void VornUtils::SetHeadIcon(quarl::UISprite* sprite, const std::string& filePath, const std::string& spriteName) {
  if (const auto& set = ServiceRegistry::Instance().pictures().SetUISpriteRGBA) set(sprite, filePath, spriteName);
}

void VornUtils::SetHeadTexture(quarl::UITexture* texture, const std::string& filePath,
                               const std::string& textureName) {
  if (const auto& set = ServiceRegistry::Instance().pictures().SetUITextureRGBA) set(texture, filePath, textureName);
}

}  // namespace vorn
