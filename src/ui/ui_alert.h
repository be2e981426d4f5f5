#pragma once
// UIAlert ("ui_alert"): a message with one or two buttons ("btn_yes",
// "btn_no") and an optional close control. Its background grows with the
// message; a long message is left-aligned.

#include <cstdint>
#include <functional>
#include <string>

#include "quarl/object_link.h"
#include "quarl/ui_button.h"
#include "quarl/ui_label.h"
#include "quarl/ui_sprite.h"
#include "ui/ui_base.h"

namespace vorn {

class UIAlert : public UIBase {
 public:
  static constexpr int kOneButton = 1;
  static constexpr int kTwoButtons = 2;
  static constexpr float kButtonX = 225;

  quarl::ObjectLink<quarl::UISprite> BgSprite;
  quarl::ObjectLink<quarl::UILabel> TitleLabel;
  quarl::ObjectLink<quarl::UILabel> MessageLabel;
  quarl::ObjectLink<quarl::UIButton> YesButton;
  quarl::ObjectLink<quarl::UIButton> NoButton;
  quarl::ObjectLink<quarl::UIButton> CloseButton;
  int32_t BaseHeight = 534;
  int32_t MinHeight = 184;
  int32_t LineHeight = 46;
  bool IgnoreClose = false;

  void Init(int type, const std::string& title, const std::string& message, const std::string& yesText,
            const std::string& noText, bool showClose, std::function<void(bool)> callback,
            std::function<void()> closeCallback, bool ignoreClose);

  void OnClick(kiln::GameObject* go) override;
  void OnClickClose() override;
  void OnClose() override;

 protected:
  void VisitProperties(quarl::PropertyVisitor& visitor) override;

 private:
  void LayOutButtons(int type);

  std::function<void(bool)> callback_;
  std::function<void()> close_callback_;
};

// Shared by the dialogs: the result of a click, and the two closes.
namespace dialog {
bool IsYes(const kiln::GameObject* go);
// Closes `screen`, then calls `closed` (copied first: the close may dispose its owner).
void CloseThen(UIBase& screen, std::function<void()> closed);
// The escape close: the result callback with false, else the close callback.
void OnEscape(const std::function<void(bool)>& callback, const std::function<void()>& closed);
}  // namespace dialog

}  // namespace vorn
