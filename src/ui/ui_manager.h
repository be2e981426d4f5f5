#pragma once
// UIManager: the registry of the screens the system shows itself. It opens
// a screen from its template "Loading/Asset/<name>" under the loading UI
// root, keeps at most one screen per name, and closes them. A screen whose
// object went away by other means counts as closed: its entry is dropped
// when the name is next opened or closed. Static; the registry belongs to
// the current engine. Main thread.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "kiln/engine.h"
#include "ui/ui_base.h"

namespace vorn {

class UIAccountBanned;
class UIAlert;
class UIAutoRepair;
class UIAutoRepairRes;
class UIInform;
class UIKoInform;
class UILoading;
class UILogin;
class UIPcLogin;
class UISplash;
class UITip;
class UIUpdateAnnounce;

class UIManager {
 public:
  static constexpr std::string_view kTemplateFolder = "Loading/Asset/";
  static constexpr std::string_view kSplash = "ui_splash";
  static constexpr std::string_view kKoInform = "ui_ko_inform";
  static constexpr std::string_view kLoading = "ui_loading";
  static constexpr std::string_view kAlert = "ui_alert";
  static constexpr std::string_view kUpdateAnnounce = "ui_update_announce";
  static constexpr std::string_view kTip = "ui_tip";
  static constexpr std::string_view kInform = "ui_inform_window";
  static constexpr std::string_view kPcLoadingTemplate = "ui_pc_loading";
  static constexpr float kZ = -5000;
  static constexpr float kPcScale = 81.0f / 256.0f;
  static constexpr int kPanelMargin = 5;

  // Opens the screen `ui` with a component of type T, or returns the open
  // one when it is a T. None when another type holds the name, or when the
  // template cannot be made.
  template <class T>
  static T* InitUIComponent(std::string_view ui);

  using Callback = std::function<void()>;
  using BoolCallback = std::function<void(bool)>;

  // The openers: each opens its screen and, when one came back, initialises
  // it with the arguments; none when no screen came back.
  static UISplash* ShowSplash(Callback callback);
  static UIKoInform* ShowKoInform(Callback callback);
  static UIAlert* ShowConfirmAlert(const std::string& title, const std::string& message, const std::string& yesText,
                                   bool showClose, BoolCallback callback, Callback closeCallback, bool ignoreClose);
  static UIAlert* ShowAlert(const std::string& title, const std::string& message, const std::string& yesText,
                            const std::string& noText, bool showClose, BoolCallback callback, Callback closeCallback,
                            bool ignoreClose);
  static UIUpdateAnnounce* ShowUpdateAnnounce(const std::string& title, const std::string& message,
                                              const std::string& banner, const std::string& buttonText,
                                              Callback callback);
  static UITip* ShowTip(const std::string& message);
  static UILoading* ShowLoading();
  static UIInform* SetInform(const std::string& title, const std::string& message, const std::string& yesText,
                             const std::string& noText, BoolCallback callback, Callback closeCallback);

  // The loading screen's setters; nothing happens while it is not open.
  static void SetLoadingBottomActive(bool active);
  static void SetIconAccountActive(bool active);
  static void SetLoadingVersion(const std::string& version);
  static void SetLoadingMessage(const std::string& message);
  static void SetLoadingProgress(const std::string& progress);
  static void SetLoadingProgress(float progress, bool notify);
  // Eased: the bar moves towards `progress` at `step` per second.
  static void SetLoadingProgress(float progress, float step, bool notify);

  // Openers of the account and repair screens: each opens its screen and
  // initialises it with the arguments (also when it was open already); none,
  // and nothing initialised, when no screen came back.
  using TextCallback = std::function<void(const std::string&)>;
  static UIAccountBanned* ShowBanned(const std::string& title, const std::string& info, BoolCallback callback,
                                     TextCallback copyCallback);
  static UIAutoRepair* ShowAutoRepair(const std::string& title, const std::string& message, const std::string& urls,
                                      bool inGame, bool showClose, TextCallback callback, Callback closeCallback);
  static UIAutoRepair* ShowAutoRepair(const std::string& title, const std::string& message, const std::string& urls,
                                      bool inGame, const std::string& playerID, const std::string& logPath,
                                      bool showClose, TextCallback callback, Callback closeCallback);
  static UIAutoRepairRes* ShowAutoRepairRes(const std::string& title, const std::string& info, Callback callback,
                                            TextCallback copyCallback);
  static UIAutoRepairRes* ShowAutoRepairRes(const std::string& title, const std::string& info, Callback yesCallback,
                                            Callback noCallback, TextCallback copyCallback);
  static UIPcLogin* SetPcLogin(const std::string& tmpBtnText, const std::string& config, TextCallback callback);
  // Also the loading screen's account icon.
  static UILogin* SetLogin();

  // A screen template of the scripts' own: its object, or none.
  static kiln::GameObject* OpenUIComponent(std::string_view ui);
  static UIBase* GetUIComponent(std::string_view ui);
  static bool IsOpen(std::string_view ui);
  static bool IsOpen(int32_t id);
  // With `esc`, the screen's OnClose runs after its entry is gone.
  static void Close(std::string_view ui, bool esc);
  static void CloseAll();

 private:
  struct Made {
    kiln::Transform* parent = nullptr;  // none: no loading UI root (logged)
    kiln::GameObject* instance = nullptr;
  };
  // The positioned instance of the screen's template under the UI root.
  static Made MakeInstance(std::string_view ui);
  static void Register(std::string_view ui, UIBase& screen);
  // The registered screen, when its object still exists; a dead entry is dropped.
  static UIBase* Registered(std::string_view ui);
  static void AfterOpen(kiln::Transform& parent);
};

template <class T>
T* UIManager::InitUIComponent(std::string_view ui) {
  static_assert(std::is_base_of_v<UIBase, T>, "screens derive from UIBase");
  if (UIBase* open = Registered(ui)) return dynamic_cast<T*>(open);
  const Made made = MakeInstance(ui);
  if (!made.parent) return nullptr;
  T* screen = nullptr;
  if (kiln::GameObject* instance = made.instance) {
    // A template that carries its screen component (with its widgets) keeps it.
    screen = instance->GetComponent<T>();
    if (!screen) screen = &instance->AddComponent<T>();
    Register(ui, *screen);
  }
  AfterOpen(*made.parent);
  return screen;
}

}  // namespace vorn
