/*
 * Opens the general screens by their name constants and forwards loading updates to the loading
 * screen. An opener gets its component from InitUIComponent, initialises it if there is one, and
 * returns it, or null when it could not be had. The loading setters keep no pointer of their own:
 * they look the screen up again on each call and do nothing when it is absent. ShowLoading
 * therefore has to come before them, as a value set earlier is not kept for later.
 */
#include "ui/ui_alert.h"
#include "ui/ui_inform.h"
#include "ui/ui_ko_inform.h"
#include "ui/ui_loading.h"
#include "ui/ui_manager.h"
#include "ui/ui_splash.h"
#include "ui/ui_tip.h"
#include "ui/ui_update_announce.h"

namespace vorn {

UISplash* UIManager::ShowSplash(Callback callback) {
  UISplash* screen = InitUIComponent<UISplash>(kSplash);
  // UISplash::Init runs the callback at once and does not store it, so it has already finished
  // when ShowSplash returns. That is why it is passed without a move.
  if (screen) screen->Init(callback);
  return screen;
}

UIKoInform* UIManager::ShowKoInform(Callback callback) {
  UIKoInform* screen = InitUIComponent<UIKoInform>(kKoInform);
  if (screen) screen->Init(std::move(callback));
  return screen;
}

// Shares the kAlert screen with ShowAlert; kOneButton selects the layout, which is why the caller
// has no noText to give.
UIAlert* UIManager::ShowConfirmAlert(const std::string& title, const std::string& message, const std::string& yesText,
                                     bool showClose, BoolCallback callback, Callback closeCallback, bool ignoreClose) {
  UIAlert* screen = InitUIComponent<UIAlert>(kAlert);
  if (screen)
    screen->Init(UIAlert::kOneButton, title, message, yesText, "", showClose, std::move(callback),
                 std::move(closeCallback), ignoreClose);
  return screen;
}

UIAlert* UIManager::ShowAlert(const std::string& title, const std::string& message, const std::string& yesText,
                              const std::string& noText, bool showClose, BoolCallback callback, Callback closeCallback,
                              bool ignoreClose) {
  UIAlert* screen = InitUIComponent<UIAlert>(kAlert);
  if (screen)
    screen->Init(UIAlert::kTwoButtons, title, message, yesText, noText, showClose, std::move(callback),
                 std::move(closeCallback), ignoreClose);
  return screen;
}

UIUpdateAnnounce* UIManager::ShowUpdateAnnounce(const std::string& title, const std::string& message,
                                                const std::string& banner, const std::string& buttonText,
                                                Callback callback) {
  UIUpdateAnnounce* screen = InitUIComponent<UIUpdateAnnounce>(kUpdateAnnounce);
  if (screen) screen->Init(title, message, banner, buttonText, std::move(callback));
  return screen;
}

UITip* UIManager::ShowTip(const std::string& message) {
  UITip* screen = InitUIComponent<UITip>(kTip);
  // A tip has no separate Init: ShowTip on the component sets the text and restarts its closing
  // timer, so calling this again extends the display.
  if (screen) screen->ShowTip(message);
  return screen;
}

UILoading* UIManager::ShowLoading() {
  UILoading* screen = InitUIComponent<UILoading>(kLoading);
  if (screen) screen->Init();
  return screen;
}

UIInform* UIManager::SetInform(const std::string& title, const std::string& message, const std::string& yesText,
                               const std::string& noText, BoolCallback callback, Callback closeCallback) {
  UIInform* screen = InitUIComponent<UIInform>(kInform);
  if (screen) screen->Init(title, message, yesText, noText, std::move(callback), std::move(closeCallback));
  return screen;
}

namespace {

// Finds the loading screen, or null when none is registered under kLoading or the component there
// is of another type; dynamic_cast passes a null through.
UILoading* Loading() { return dynamic_cast<UILoading*>(UIManager::GetUIComponent(UIManager::kLoading)); }

}  // namespace

void UIManager::SetLoadingBottomActive(bool active) {
  if (UILoading* l = Loading()) l->SetBottomActive(active);
}
void UIManager::SetIconAccountActive(bool active) {
  if (UILoading* l = Loading()) l->SetIconAccountActive(active);
}
void UIManager::SetLoadingVersion(const std::string& version) {
  if (UILoading* l = Loading()) l->SetVersionLabel(version);
}
void UIManager::SetLoadingMessage(const std::string& message) {
  if (UILoading* l = Loading()) l->SetMessageLabel(message);
}
// The text overload reaches only SetProgressLabel; the numeric overloads go to SetProgress. A
// caller that wants both changed has to make both calls.
void UIManager::SetLoadingProgress(const std::string& progress) {
  if (UILoading* l = Loading()) l->SetProgressLabel(progress);
}
void UIManager::SetLoadingProgress(float progress, bool notify) {
  if (UILoading* l = Loading()) l->SetProgress(progress, notify);
}
// The type of the second argument picks the overload: (0.5f, true) sets progress with notify,
// while (0.5f, 0.1f, true) also passes a step.
void UIManager::SetLoadingProgress(float progress, float step, bool notify) {
  if (UILoading* l = Loading()) l->SetProgress(progress, step, notify);
}

}  // namespace vorn
