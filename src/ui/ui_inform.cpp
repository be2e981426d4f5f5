/*
 * Fills the linked widgets from the caller's arguments and keeps both callbacks for the later
 * click or close; a widget that is not linked is skipped.
 */
#include "ui/ui_inform.h"

#include "ui/ui_alert.h"

namespace vorn {

void UIInform::Init(const std::string& title, const std::string& message, const std::string& yesText,
                    const std::string& noText, std::function<void(bool)> callback,
                    std::function<void()> closeCallback) {
  if (quarl::UILabel* t = TitleLabel.get()) t->set_text(title);
  if (quarl::UILabel* m = MessageLabel.get()) m->set_text(message);
  // A dialog that is initialised again may still be scrolled down, so the new message starts from
  // the top.
  if (quarl::UIScrollView* scroll = UIScroll.get()) scroll->ResetPosition();
  if (quarl::UIButton* yes = YesButton.get()) yes->SetButtonText(yesText, false);
  if (quarl::UIButton* no = NoButton.get()) no->SetButtonText(noText, false);
  callback_ = std::move(callback);
  close_callback_ = std::move(closeCallback);
}

void UIInform::OnClick(kiln::GameObject* go) {
  // The call runs on a copy: the callback may initialise or close this dialog, which replaces or
  // destroys callback_ while it runs. An empty callback is skipped.
  if (const std::function<void(bool)> callback = callback_) callback(dialog::IsYes(go));
}

void UIInform::OnClickClose() { dialog::CloseThen(*this, close_callback_); }

void UIInform::OnClose() { dialog::OnEscape(callback_, close_callback_); }

void UIInform::VisitProperties(quarl::PropertyVisitor& v) {
  UIBase::VisitProperties(v);
  v.Field("TitleLabel", TitleLabel);
  v.Field("MessageLabel", MessageLabel);
  v.Field("UIScroll", UIScroll);
  v.Field("YesButton", YesButton);
  v.Field("NoButton", NoButton);
  v.Field("CloseButton", CloseButton);
}

}  // namespace vorn
