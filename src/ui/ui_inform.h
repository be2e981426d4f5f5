#pragma once
// UIInform ("ui_inform_window"): a scrolling message with two buttons that
// report the click and leave the dialog open; the caller closes it.

#include <functional>
#include <string>

#include "quarl/object_link.h"
#include "quarl/ui_button.h"
#include "quarl/ui_label.h"
#include "quarl/ui_scroll_view.h"
#include "ui/ui_base.h"

namespace vorn {

class UIInform : public UIBase {
 public:
  quarl::ObjectLink<quarl::UILabel> TitleLabel;
  quarl::ObjectLink<quarl::UILabel> MessageLabel;
  quarl::ObjectLink<quarl::UIScrollView> UIScroll;
  quarl::ObjectLink<quarl::UIButton> YesButton;
  quarl::ObjectLink<quarl::UIButton> NoButton;
  quarl::ObjectLink<quarl::UIButton> CloseButton;

  void Init(const std::string& title, const std::string& message, const std::string& yesText,
            const std::string& noText, std::function<void(bool)> callback, std::function<void()> closeCallback);

  void OnClick(kiln::GameObject* go) override;
  void OnClickClose() override;
  void OnClose() override;

 protected:
  void VisitProperties(quarl::PropertyVisitor& visitor) override;

 private:
  std::function<void(bool)> callback_;
  std::function<void()> close_callback_;
};

}  // namespace vorn
