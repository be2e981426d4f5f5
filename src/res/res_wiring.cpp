// The resource layer's part of the start-up: its script APIs, its reset and
// run steps, and the picture slots through which the utilities' head-icon
// helpers (below this layer) reach it.

#include "core/service_registry.h"
#include "res/res_module.h"
#include "res/http_request.h"
#include "res/wrap_web_manager.h"
#include "res/web_manager.h"
#include "res/wrap_http_request.h"

namespace vorn {

void WireWebManager() {
  auto& registry = ServiceRegistry::Instance();
  registry.SetScriptApi("WebManager", RegisterWebManager);
  registry.SetScriptApi("HttpRequest", RegisterHttpRequest);
  registry.SetReset(ResetSlot::ResModule, [] { ResModule::Reset(); });
  registry.SetRun(RunSlot::ResModule, [] { ResModule::Run(); });
  registry.SetReset(ResetSlot::HttpRequest, [] { HttpRequest::Reset(); });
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
