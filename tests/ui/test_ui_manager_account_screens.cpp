/*
 * Opens the account and repair screens through the manager and follows their effects on the native
 * bridge. Each screen hooks into the SDK while it is open: the login uses the general callback
 * list, the repair screen the registry keyed by opCode. The tests close screens by click, escape,
 * CloseAll or reply, then check that the caller got the right answer and that no hook is left. The
 * last test does the same from Lua.
 */
#include "ui/ui_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ext/native/player_class.h"
#include "lbind/lbind.h"
#include "platform/vorn_sdk.h"
#include "ui/login_record.h"
#include "ui/screen_fixture.h"
#include "ui/ui_account_banned.h"
#include "ui/ui_auto_repair.h"
#include "ui/ui_auto_repair_res.h"
#include "ui/ui_login.h"
#include "ui/ui_pc_login.h"
#include "ui/wrap_ui_manager.h"

namespace vorn_test {
namespace {

using vorn::UIManager;

class AccountScreens : public ScreenFixture {
 protected:
  AccountScreens() {
    for (const char* name : {"ui_account_banned", "ui_auto_repair", "ui_auto_repair_res", "ui_login_window",
                             "ui_pc_login_window"})
      AddTemplate(name, PanelTemplate(name));
  }
  void Reply(const std::string& entry, const std::string& json) {
    native->SendMessage(entry, json);
    Frame();
  }

  // These members are initialised after the base fixture, which owns the engine, and before the
  // constructor body adds the templates.
  vorn::VornSDK& sdk =
      engine.CreateGameObject(std::string(vorn::VornSDK::kObjectName)).AddComponent<vorn::VornSDK>();
  std::shared_ptr<ext::native::Activity> native = ext::native::PlayerClass::Of(engine).currentActivity();
  std::vector<std::string> heard;
};

TEST_F(AccountScreens, BannedScreenOpensOnceAndClosesThroughTheManager) {
  std::vector<bool> answers;
  vorn::UIAccountBanned* banned =
      UIManager::ShowBanned("t", R"({"ban_time":5})", [&](bool yes) { answers.push_back(yes); }, nullptr);
  ASSERT_NE(banned, nullptr);
  // Both calls push into the same list, so the single answer expected below shows that just one
  // callback ran.
  EXPECT_EQ(UIManager::ShowBanned("t", "{}", [&](bool yes) { answers.push_back(yes); }, nullptr), banned);
  EXPECT_TRUE(UIManager::IsOpen("ui_account_banned"));
  // The screen goes by the name of the clicked object; this one is not even its child.
  kiln::GameObject& yes = engine.CreateGameObject("btn_yes");
  banned->OnClick(&yes);
  EXPECT_FALSE(UIManager::IsOpen("ui_account_banned"));
  EXPECT_EQ(answers, (std::vector<bool>{true}));
}

TEST_F(AccountScreens, LoginOpenedTwiceRegistersOnceAndAnEscapeCloseCountsInTheRecord) {
  vorn::UILogin* login = UIManager::SetLogin();
  ASSERT_NE(login, nullptr);
  // Asking again returns the open window but still counts as an opening, hence openTimes 2 with
  // one registration.
  EXPECT_EQ(UIManager::SetLogin(), login);
  EXPECT_EQ(sdk.onSdkCallback().size(), 1u);
  UIManager::Close("ui_login_window", true);
  EXPECT_TRUE(sdk.onSdkCallback().empty());
  EXPECT_EQ(engine.prefs().GetString(vorn::LoginRecord::kRecordKey),
            R"({"playerID":0,"openTimes":2,"closeTimes":1,"clickedTps":""})");
}

TEST_F(AccountScreens, CloseAllLeavesNoBridgeHandlers) {
  UIManager::SetLogin();
  UIManager::ShowAutoRepair("t", "m", "u", false, true, [&](const std::string& r) { heard.push_back(r); }, nullptr);
  EXPECT_EQ(sdk.onSdkCallback().size(), 1u);
  EXPECT_EQ(sdk.onSdkCallbacks().size(), 1u);
  UIManager::CloseAll();
  // CloseAll does not call OnClose, so the screens have to remove their handlers when they are
  // destroyed.
  EXPECT_TRUE(sdk.onSdkCallback().empty());
  EXPECT_EQ(sdk.onSdkCallbacks().size(), 0u);
  // A late reply with the repair screen's code must no longer reach the callback.
  Reply("BeCallFunc2", R"({"opCode":20})");
  EXPECT_TRUE(heard.empty());
}

TEST_F(AccountScreens, RepairEscapeCloseAnswersEmptyAndStopsThePing) {
  ASSERT_NE(UIManager::ShowAutoRepair("t", "m", "u", true, "p", "a.log", false,
                                      [&](const std::string& r) { heard.push_back(r); }, nullptr),
            nullptr);
  UIManager::Close("ui_auto_repair", true);
  // An escape close still answers the caller, exactly once and with an empty string.
  EXPECT_EQ(heard, (std::vector<std::string>{""}));
  EXPECT_EQ(native->CallsTo("shutdownPingAction").size(), 1u);
  // This reply would belong to the diagnosis; after the close it must not start a log upload.
  Reply("BeCallFunc2", R"({"opCode":20})");
  EXPECT_TRUE(native->CallsTo("upLoadGameLogFile2").empty());

  int yes = 0, no = 0;
  ASSERT_NE(UIManager::ShowAutoRepairRes("t", "{}", [&] { ++yes; }, [&] { ++no; }, nullptr), nullptr);
  // The screen is already open, so this call reaches the same one without a no callback. Both yes
  // callbacks raise one counter, so 1 means that they did not both run.
  EXPECT_NE(UIManager::ShowAutoRepairRes("t", "{}", [&] { ++yes; }, nullptr), nullptr);
  UIManager::Close("ui_auto_repair_res", true);
  EXPECT_EQ(yes, 1);
  EXPECT_EQ(no, 0);
}

TEST_F(AccountScreens, DesktopLoginAndMissingTemplates) {
  EXPECT_NE(UIManager::SetPcLogin("Account", R"({"steam":{}})", nullptr), nullptr);
  EXPECT_TRUE(UIManager::IsOpen("ui_pc_login_window"));
  // A null template makes the opening fail. The caller then gets null, its callback stays silent
  // and the native side is not asked for a ping.
  for (const char* name : {"ui_account_banned", "ui_auto_repair"})
    templates->Set(std::string("Loading/Asset/") + name, nullptr);
  bool called = false;
  EXPECT_EQ(UIManager::ShowBanned("t", "{}", [&](bool) { called = true; }, nullptr), nullptr);
  EXPECT_EQ(UIManager::ShowAutoRepair("t", "m", "u", false, true, nullptr, nullptr), nullptr);
  EXPECT_TRUE(native->CallsTo("getPingRes2").empty()) << "no screen, no diagnosis";
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace vorn_test

namespace vorn_test {
namespace {

// Scripts open the screens with Lua functions as their callbacks.
TEST_F(AccountScreens, ScriptsOpenTheScreensWithLuaCallbacks) {
  // The screens keep Lua functions, so both that hold one must be closed before this local state
  // is destroyed at the end of the test.
  lbind::State state;
  std::vector<std::string> errors;
  // Collects messages so that a failing script can print its last error, and returns the requested
  // action unchanged.
  state.SetErrorHandler([&](const lbind::ErrorEvent& e) {
    errors.emplace_back(e.message);
    return e.requested;
  });
  vorn::RegisterUIManager(state);
  ASSERT_TRUE(state.DoString(R"(
    answers = {}
    banned = UIManager.ShowBanned("t", '{"ban_time":3}', function(yes) answers[#answers + 1] = tostring(yes) end, nil)
    repair = UIManager.ShowAutoRepair("t", "m", "u", false, true, function(r) answers[#answers + 1] = "r:" .. r end, nil)
    login = UIManager.SetLogin()
    shown = UIManager.IsOpen("ui_account_banned") and UIManager.IsOpen("ui_login_window")
  )", "=test")) << (errors.empty() ? "" : errors.back());
  EXPECT_EQ(state.GetGlobal<bool>("shown"), true);
  // The repair screen passes this reply to its Lua function and closes itself.
  Reply("BeCallFunc2", R"({"opCode":20,"ok":1})");
  // Closed without OnClose, so the banned screen's function is never called and the list keeps one
  // entry.
  UIManager::Close("ui_account_banned", false);
  EXPECT_FALSE(UIManager::IsOpen("ui_auto_repair"));
  EXPECT_TRUE(state.DoString(R"(n = #answers first = answers[1])", "=test"));
  EXPECT_EQ(state.GetGlobal<int>("n"), 1);
  EXPECT_EQ(state.GetGlobal<std::string>("first"), std::string(R"(r:{"opCode":20,"ok":1})"));
}

}  // namespace
}  // namespace vorn_test
