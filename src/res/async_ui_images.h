#pragma once
// AsyncUISprite and AsyncUITexture: fill a UI widget from a path once, on
// their object's first frame. With the Lua host the scripts' "vorn.*"
// setters do it (so script-side bookkeeping sees the request); without it
// the resource cache does. Local assets are set at once, others loaded
// asynchronously. Main thread only.

#include <nlohmann/json_fwd.hpp>
#include <string>

#include "kiln/assets/authored_component.h"
#include "kiln/behaviour.h"
#include "kiln/object.h"

namespace quarl {
class UISprite;
class UITexture;
}  // namespace quarl

namespace vorn {

class AsyncUISprite : public kiln::Behaviour, public kiln::AuthoredComponent {
 public:
  std::string Url;
  std::string SpriteName;
  kiln::Ref<quarl::UISprite> UiSprite;
  bool ShowLoading = false;

  void Execute() {}
  void UnExecute() {}

  // {"Url", "SpriteName": text, "UiSprite": object reference, "ShowLoading": bool}
  void ReadProperties(const nlohmann::json& properties) override;
  nlohmann::json WriteProperties() const override;

 protected:
  void Start() override;
};

class AsyncUITexture : public kiln::Behaviour, public kiln::AuthoredComponent {
 public:
  std::string Url;
  kiln::Ref<quarl::UITexture> UiTexture;
  bool ShowLoading = false;

  void Execute() {}
  void UnExecute() {}

  // {"Url": text, "UiTexture": object reference, "ShowLoading": bool}
  void ReadProperties(const nlohmann::json& properties) override;
  nlohmann::json WriteProperties() const override;

 protected:
  void Start() override;
};

}  // namespace vorn
