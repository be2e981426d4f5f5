// The utilities' head-icon helpers live below this layer and reach it
// through the service registry.

#include "core/service_registry.h"
#include "res/lua_web_manager.h"
#include "res/web_manager.h"

namespace vorn {

void WireWebManager() {
  auto& registry = ServiceRegistry::Instance();
  registry.SetScriptApi("WebManager", RegisterWebManager);
  auto& pictures = registry.pictures();
  pictures.SetUISpriteRGBA = [](quarl::UISprite* sprite, const std::string& filePath, const std::string& spriteName) {
    WebManager::SetUISpriteRGBA(filePath, sprite, spriteName);
  };
  pictures.SetUITextureRGBA = [](quarl::UITexture* texture, const std::string& filePath,
                                 const std::string& textureName) {
    WebManager::SetUITextureRGBA(filePath, texture, textureName);
  };
}

}  // namespace vorn
