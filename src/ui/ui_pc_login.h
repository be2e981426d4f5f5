#pragma once
// UIPcLogin: the desktop login window. Its buttons come from a JSON object
// that the opener passes (member name: the button's name; "icon" and
// "name" inside), and a click hands the button's name back. Main thread.

#include <cstdint>
#include <functional>
#include <string>

#include "ui/ui_base.h"
#include "quarl/object_link.h"
#include "quarl/ui_button.h"
#include "quarl/ui_grid.h"
#include "quarl/ui_sprite.h"

namespace kiln {
class GameObject;
}

namespace vorn {

class UIPcLogin : public UIBase {
 public:
  using Callback = std::function<void(const std::string& name)>;
  static constexpr int32_t BaseHeight = 200;
  // More members than this are not made into buttons.
  static constexpr int kMaxButtons = 64;

  quarl::ObjectLink<quarl::UIGrid> uiGrid;
  quarl::ObjectLink<kiln::GameObject> uiItem;  // the hidden button template, outside the grid
  quarl::ObjectLink<quarl::UISprite> spBg;
  quarl::ObjectLink<quarl::UIButton> btnNormal;
  std::string loginConfig;

  void Init(const std::string& normalBtnText, const std::string& config, Callback callback);
  void InitWindow();
  void OnClick(kiln::GameObject* go) override;

 private:
  std::string _normalBtnText;
  Callback _callback;
};

}  // namespace vorn
