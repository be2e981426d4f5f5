/*
 * Fills a message dialog, sizes it to its text and reports how it was left. Init measures the
 * message, sets the background height and places the buttons for the given type. A button click
 * gives the result callback true or false, the close control runs only the close callback, and an
 * escape prefers the result callback. The helpers in dialog hold the parts that other dialogs
 * share.
 */
#include "ui/ui_alert.h"

#include "kiln/game_object.h"

namespace vorn {

namespace dialog {

bool IsYes(const kiln::GameObject* go) { return go && go->name() == "btn_yes"; }

void CloseThen(UIBase& screen, std::function<void()> closed) {
  screen.Close();
  if (closed) closed();
}

// At most one of the two runs: the close callback is only a fallback for a dialog without a result
// callback.
void OnEscape(const std::function<void(bool)>& callback, const std::function<void()>& closed) {
  if (callback) callback(false);
  else if (closed) closed();
}

}  // namespace dialog

namespace {

void SetX(quarl::UIButton& button, float x) {
  kiln::Vector3 at = button.transform().localPosition();
  at.x = x;
  button.transform().set_localPosition(at);
}

}  // namespace

void UIAlert::Init(int type, const std::string& title, const std::string& message, const std::string& yesText,
                   const std::string& noText, bool showClose, std::function<void(bool)> callback,
                   std::function<void()> closeCallback, bool ignoreClose) {
  if (quarl::UILabel* t = TitleLabel.get()) t->set_text(title);
  if (quarl::UILabel* m = MessageLabel.get()) {
    m->set_text(message);
    (void)m->ProcessText();  // the height is needed now, not at the next draw
    const int h = m->height();
    // With the default sizes, a height of 46 stays centred on a 534 background; a height of 230 is
    // left-aligned and gives 534 + (230 - 184) = 580.
    m->set_alignment(h > LineHeight ? quarl::UILabel::Alignment::Left : quarl::UILabel::Alignment::Center);
    if (quarl::UISprite* bg = BgSprite.get()) bg->set_height(h > MinHeight ? BaseHeight + (h - MinHeight) : BaseHeight);
  }
  if (quarl::UIButton* yes = YesButton.get()) yes->SetButtonText(yesText, true);
  if (quarl::UIButton* no = NoButton.get()) no->SetButtonText(noText, true);
  if (quarl::UIButton* close = CloseButton.get()) close->gameObject().SetActive(showClose);
  callback_ = std::move(callback);
  close_callback_ = std::move(closeCallback);
  LayOutButtons(type);
  IgnoreClose = ignoreClose;
}

// Two buttons sit at -225 and 225, and a single yes button at 0. Any other type leaves both
// buttons as they were.
void UIAlert::LayOutButtons(int type) {
  quarl::UIButton* yes = YesButton.get();
  quarl::UIButton* no = NoButton.get();
  if (type == kTwoButtons) {
    if (yes) {
      yes->gameObject().SetActive(true);
      SetX(*yes, -kButtonX);
    }
    if (no) {
      no->gameObject().SetActive(true);
      SetX(*no, kButtonX);
    }
  } else if (type == kOneButton) {
    if (yes) {
      yes->gameObject().SetActive(true);
      SetX(*yes, 0);
    }
    if (no) no->gameObject().SetActive(false);
  }
}

void UIAlert::OnClick(kiln::GameObject* go) {
  const bool result = dialog::IsYes(go);
  // Copied because Close may destroy the screen and its members. With IgnoreClose the dialog stays
  // open and the callback can run again on the next click.
  const std::function<void(bool)> callback = callback_;
  if (!IgnoreClose) Close();
  if (callback) callback(result);
}

void UIAlert::OnClickClose() { dialog::CloseThen(*this, close_callback_); }

// Does not call Close, since it runs as part of a close with the escape flag.
void UIAlert::OnClose() { dialog::OnEscape(callback_, close_callback_); }

void UIAlert::VisitProperties(quarl::PropertyVisitor& v) {
  UIBase::VisitProperties(v);
  v.Field("BgSprite", BgSprite);
  v.Field("TitleLabel", TitleLabel);
  v.Field("MessageLabel", MessageLabel);
  v.Field("YesButton", YesButton);
  v.Field("NoButton", NoButton);
  v.Field("CloseButton", CloseButton);
  v.Field("BaseHeight", BaseHeight);
  v.Field("MinHeight", MinHeight);
  v.Field("LineHeight", LineHeight);
  v.Field("IgnoreClose", IgnoreClose);
}

}  // namespace vorn
