/*
 * Exposes the static screen manager to Lua. Calls whose C++ result must not reach scripts go
 * through void forwarders, which pass strings by reference and move the callbacks on; the other
 * functions are bound directly. Overloaded functions are registered once per signature under a
 * shared script name, with a cast choosing the signature. No state is kept here, so the behaviour
 * of a call is that of UIManager.
 */
#include "ui/wrap_ui_manager.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "lbind/lbind.h"
#include "ui/ui_manager.h"

namespace vorn {
namespace {

// The openers' screens are not in the script API; scripts get nothing back.
using Str = const std::string&;
using Callback = UIManager::Callback;
using BoolCallback = UIManager::BoolCallback;
using TextCallback = UIManager::TextCallback;

// The void return type is what drops the opener's result. Callbacks arrive by value and are moved
// on, which avoids a second copy of the std::function or delegate they hold.
void ShowSplash(Callback callback) { UIManager::ShowSplash(std::move(callback)); }
void ShowKoInform(Callback callback) { UIManager::ShowKoInform(std::move(callback)); }
// Takes a single button text, unlike ShowAlert. The close callback comes before ignoreClose, and
// the three leading strings share a type, so the compiler would not notice two of them swapped.
void ShowConfirmAlert(Str title, Str message, Str yesText, bool showClose, BoolCallback callback,
                      Callback closeCallback, bool ignoreClose) {
  UIManager::ShowConfirmAlert(title, message, yesText, showClose, std::move(callback), std::move(closeCallback),
                              ignoreClose);
}
// With noText added, four strings of one type stand in a row; their order has to match
// UIManager's.
void ShowAlert(Str title, Str message, Str yesText, Str noText, bool showClose, BoolCallback callback,
               Callback closeCallback, bool ignoreClose) {
  UIManager::ShowAlert(title, message, yesText, noText, showClose, std::move(callback), std::move(closeCallback),
                       ignoreClose);
}
void ShowUpdateAnnounce(Str title, Str message, Str banner, Str buttonText, Callback callback) {
  UIManager::ShowUpdateAnnounce(title, message, banner, buttonText, std::move(callback));
}
void ShowTip(Str message) { UIManager::ShowTip(message); }
void ShowLoading() { UIManager::ShowLoading(); }
void SetInform(Str title, Str message, Str yesText, Str noText, BoolCallback callback, Callback closeCallback) {
  UIManager::SetInform(title, message, yesText, noText, std::move(callback), std::move(closeCallback));
}
// The two callbacks differ in type: the first receives a bool, the copy callback a text.
void ShowBanned(Str title, Str info, BoolCallback callback, TextCallback copyCallback) {
  UIManager::ShowBanned(title, info, std::move(callback), std::move(copyCallback));
}
// The short form takes seven arguments. Both forms share a name, so the registration has to spell
// out each signature in full.
void ShowAutoRepair(Str title, Str message, Str urls, bool inGame, bool showClose, TextCallback callback,
                    Callback closeCallback) {
  UIManager::ShowAutoRepair(title, message, urls, inGame, showClose, std::move(callback), std::move(closeCallback));
}
// The long form has nine arguments: playerID and logPath sit between inGame and showClose, so
// everything from the fifth position on shifts by two against the short form.
void ShowAutoRepair(Str title, Str message, Str urls, bool inGame, Str playerID, Str logPath, bool showClose,
                    TextCallback callback, Callback closeCallback) {
  UIManager::ShowAutoRepair(title, message, urls, inGame, playerID, logPath, showClose, std::move(callback),
                            std::move(closeCallback));
}
// One callback for the answer, then the copy callback: four arguments in all.
void ShowAutoRepairRes(Str title, Str info, Callback callback, TextCallback copyCallback) {
  UIManager::ShowAutoRepairRes(title, info, std::move(callback), std::move(copyCallback));
}
// Separate yes and no callbacks make this the five-argument form. The first two have the same
// type, so swapping them would compile and reverse the answers.
void ShowAutoRepairRes(Str title, Str info, Callback yesCallback, Callback noCallback, TextCallback copyCallback) {
  UIManager::ShowAutoRepairRes(title, info, std::move(yesCallback), std::move(noCallback), std::move(copyCallback));
}
void SetPcLogin(Str tmpBtnText, Str config, TextCallback callback) {
  UIManager::SetPcLogin(tmpBtnText, config, std::move(callback));
}
void SetLogin() { UIManager::SetLogin(); }

}  // namespace

// The address of an overloaded function is ambiguous as a template argument, so a static_cast
// names the signature wanted. SetLoadingProgress has three: a text, a float with a bool, and two
// floats with a bool. IsOpen has two, by text or by int32_t. Changing the parameters of a cast
// function means changing its cast too, or this stops compiling.
void RegisterUIManager(lbind::State& state) {
  using M = UIManager;
  using View = std::string_view;
  state.Global()
      .Class<M>("UIManager")
      .Static<&ShowSplash>("ShowSplash")
      .Static<&ShowKoInform>("ShowKoInform")
      .Static<&ShowConfirmAlert>("ShowConfirmAlert")
      .Static<&ShowAlert>("ShowAlert")
      .Static<&ShowUpdateAnnounce>("ShowUpdateAnnounce")
      .Static<&ShowTip>("ShowTip")
      .Static<&SetInform>("SetInform")
      .Static<&ShowLoading>("ShowLoading")
      .Static<&SetLogin>("SetLogin")
      .Static<&M::SetLoadingBottomActive>("SetLoadingBottomActive")
      .Static<&M::SetIconAccountActive>("SetIconAccountActive")
      .Static<&M::SetLoadingVersion>("SetLoadingVersion")
      .Static<&M::SetLoadingMessage>("SetLoadingMessage")
      .Static<static_cast<void (*)(Str)>(&M::SetLoadingProgress)>("SetLoadingProgress")
      .Static<static_cast<void (*)(float, bool)>(&M::SetLoadingProgress)>("SetLoadingProgress")
      .Static<static_cast<void (*)(float, float, bool)>(&M::SetLoadingProgress)>("SetLoadingProgress")
      .Static<&M::OpenUIComponent>("OpenUIComponent")
      .Static<&M::Close>("Close")
      .Static<&M::CloseAll>("CloseAll")
      .Static<static_cast<bool (*)(View)>(&M::IsOpen)>("IsOpen")
      .Static<static_cast<bool (*)(int32_t)>(&M::IsOpen)>("IsOpen")
      .Static<&ShowBanned>("ShowBanned")
      .Static<static_cast<void (*)(Str, Str, Str, bool, bool, TextCallback, Callback)>(&ShowAutoRepair)>(
          "ShowAutoRepair")
      .Static<static_cast<void (*)(Str, Str, Str, bool, Str, Str, bool, TextCallback, Callback)>(&ShowAutoRepair)>(
          "ShowAutoRepair")
      .Static<static_cast<void (*)(Str, Str, Callback, TextCallback)>(&ShowAutoRepairRes)>("ShowAutoRepairRes")
      .Static<static_cast<void (*)(Str, Str, Callback, Callback, TextCallback)>(&ShowAutoRepairRes)>(
          "ShowAutoRepairRes")
      .Static<&SetPcLogin>("SetPcLogin");
}

}  // namespace vorn
