// The screen manager's openers of the login, ban and repair screens.

#include <utility>

#include "ui/ui_account_banned.h"
#include "ui/ui_auto_repair.h"
#include "ui/ui_auto_repair_res.h"
#include "ui/ui_login.h"
#include "ui/ui_manager.h"
#include "ui/ui_pc_login.h"

namespace vorn {

// Every opener here works in the same two steps: InitUIComponent looks for the screen by its name,
// then Init fills it. When no screen comes back, Init is skipped, the callbacks are dropped
// without being run, and the caller gets null, so it must check the result before relying on an
// answer.
UIAccountBanned* UIManager::ShowBanned(const std::string& title, const std::string& info, BoolCallback callback,
                                       TextCallback copyCallback) {
  UIAccountBanned* screen = InitUIComponent<UIAccountBanned>("ui_account_banned");
  // Both callbacks came in by value, so they are moved on; they are empty here afterwards and must
  // not be used below this line.
  if (screen) screen->Init(title, info, std::move(callback), std::move(copyCallback));
  return screen;
}

UIAutoRepair* UIManager::ShowAutoRepair(const std::string& title, const std::string& message,
                                        const std::string& urls, bool inGame, bool showClose, TextCallback callback,
                                        Callback closeCallback) {
  UIAutoRepair* screen = InitUIComponent<UIAutoRepair>("ui_auto_repair");
  if (screen) screen->Init(title, message, urls, inGame, showClose, std::move(callback), std::move(closeCallback));
  return screen;
}

// Opens the same "ui_auto_repair" screen as the shorter overload; only the Init overload differs,
// which here also takes playerID and logPath.
UIAutoRepair* UIManager::ShowAutoRepair(const std::string& title, const std::string& message,
                                        const std::string& urls, bool inGame, const std::string& playerID,
                                        const std::string& logPath, bool showClose, TextCallback callback,
                                        Callback closeCallback) {
  UIAutoRepair* screen = InitUIComponent<UIAutoRepair>("ui_auto_repair");
  if (screen)
    screen->Init(title, message, urls, inGame, playerID, logPath, showClose, std::move(callback),
                 std::move(closeCallback));
  return screen;
}

UIAutoRepairRes* UIManager::ShowAutoRepairRes(const std::string& title, const std::string& info, Callback callback,
                                              TextCallback copyCallback) {
  UIAutoRepairRes* screen = InitUIComponent<UIAutoRepairRes>("ui_auto_repair_res");
  if (screen) screen->Init(title, info, std::move(callback), std::move(copyCallback));
  return screen;
}

// The overload for a yes and a no answer; the other one hands Init a single callback. Both use one
// screen name, so a rename has to be made in both.
UIAutoRepairRes* UIManager::ShowAutoRepairRes(const std::string& title, const std::string& info,
                                              Callback yesCallback, Callback noCallback, TextCallback copyCallback) {
  UIAutoRepairRes* screen = InitUIComponent<UIAutoRepairRes>("ui_auto_repair_res");
  if (screen) screen->Init(title, info, std::move(yesCallback), std::move(noCallback), std::move(copyCallback));
  return screen;
}

// The config string goes on unparsed: UIPcLogin decodes it in InitWindow, so malformed JSON still
// opens the window, only without the configured buttons.
UIPcLogin* UIManager::SetPcLogin(const std::string& tmpBtnText, const std::string& config, TextCallback callback) {
  UIPcLogin* screen = InitUIComponent<UIPcLogin>("ui_pc_login_window");
  if (screen) screen->Init(tmpBtnText, config, std::move(callback));
  return screen;
}

UILogin* UIManager::SetLogin() {
  UILogin* screen = InitUIComponent<UILogin>("ui_login_window");
  if (screen) screen->Init();
  return screen;
}

}  // namespace vorn
