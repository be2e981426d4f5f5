/*
 * Runs the chat window against a native activity that records its calls, so a test opens a window,
 * acts on it, steps frames and compares what reached the native side. The fixture makes its engine
 * current, adds the SDK object and sets a 1440 by 2560 screen before a test body runs, and the
 * expected sizes follow from that screen. All windows of one test share one activity, so loops
 * over cases clear its records before each case. The last test looks at input focus and needs no
 * records.
 */
#include "ui/ui_sdk_chat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ext/native/player_class.h"
#include "kiln/engine.h"
#include "platform/vorn_sdk.h"
#include "quarl/ui_camera.h"
#include "ui/chat_input.h"

namespace vorn_test {
namespace {

using ext::native::Args;
using vorn::UISdkChat;

class ChatWindow : public ::testing::Test {
 protected:
  ChatWindow() {
    engine.MakeCurrent();
    engine.CreateGameObject(std::string(vorn::VornSDK::kObjectName)).AddComponent<vorn::VornSDK>();
    engine.screen().width = 1440;
    engine.screen().height = 2560;
  }
  UISdkChat& Open() {
    auto& chat = engine.CreateGameObject("ui_sdk_chat").AddComponent<UISdkChat>();
    chat.version = "v1";
    return chat;
  }
  std::vector<ext::native::CallRecord> Calls(std::string_view method) { return native->CallsTo(method); }
  void Frame() { engine.step(0.02); }

  // The engine must stand before the activity, because members are initialised in declaration
  // order and the activity is looked up from the engine.
  kiln::Engine engine;
  std::shared_ptr<ext::native::Activity> native = ext::native::PlayerClass::Of(engine).currentActivity();
};

TEST_F(ChatWindow, SizesTheNativeViewOncePerRunAndAgainOnResize) {
  Open().Init("hello");
  auto inits = Calls("initGMChatSystem");
  ASSERT_EQ(inits.size(), 1u);
  // The two heights share out the screen: 2408 + 152 = 2560. After the resize below it is 1806 +
  // 114 = 1920, the same share, since 152/2560 and 114/1920 are both 0.059375.
  EXPECT_EQ(inits[0].args, (Args{1440, 2408, 152, std::string("v1")}));
  EXPECT_EQ(Calls("showGMChatView").at(0).args, (Args{std::string("hello")}));
  EXPECT_TRUE(UISdkChat::Inited());

  UISdkChat& second = Open();
  second.Init("again");
  Frame();
  EXPECT_EQ(Calls("initGMChatSystem").size(), 1u) << "the second Init of a run sets nothing up";

  engine.screen().width = 1080;
  engine.screen().height = 1920;
  Frame();
  inits = Calls("initGMChatSystem");
  // Two windows are open by now, so the count after a resize is left open and only the last call's
  // sizes are compared.
  ASSERT_GE(inits.size(), 2u);
  EXPECT_EQ(inits.back().args, (Args{1080, 1806, 114, std::string("v1")}));
}

TEST_F(ChatWindow, ErrorCodeDropsBracketsOnlyForErrorMessages) {
  struct Case {
    std::string message, code;
  };
  const std::vector<Case> cases = {{"failed (e:42)", "failed e:42"}, {"plain (note)", "plain (note)"}, {"", ""}};
  for (const Case& c : cases) {
    native->ClearCalls();
    // Init with the player's details sends them through setPlayerInfo and shows the view with two
    // arguments, the message and the code; with a message alone, as in the first test, the view
    // gets that one argument.
    Open().Init(c.message, "id", "name", "shown");
    EXPECT_EQ(Calls("setPlayerInfo").at(0).args,
              (Args{std::string("id"), std::string("name"), std::string("shown")}));
    EXPECT_EQ(Calls("showGMChatView").at(0).args, (Args{c.message, c.code})) << c.message;
  }
}

// The native view floats above the game; a close that leaves it up strands the player.
TEST_F(ChatWindow, EveryKindOfCloseHidesTheNativeViewOnce) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas below capture nothing and get the
    // window and engine as arguments.
    void (*close)(UISdkChat&, kiln::Engine&);
  };
  const std::vector<Case> cases = {
      {"close control", [](UISdkChat& c, kiln::Engine&) { c.OnClickClose(); }},
      {"escape", [](UISdkChat& c, kiln::Engine&) { c.OnClose(); c.Close(); }},
      {"screens closed together", [](UISdkChat& c, kiln::Engine& e) { e.Destroy(&c.gameObject()); }},
      {"destroyed at once", [](UISdkChat& c, kiln::Engine& e) { e.DestroyImmediate(&c.gameObject()); }},
  };
  for (const Case& c : cases) {
    native->ClearCalls();
    UISdkChat& chat = Open();
    // Taken before the close, since the plain reference must not be used once the window is gone,
    // while the Ref then tests false.
    kiln::Ref<UISdkChat> alive(&chat);
    chat.Init("hi");
    c.close(chat, engine);
    // Gives a close that only finishes during a frame the time to do so before the checks.
    Frame();
    EXPECT_FALSE(alive) << c.what;
    // Exactly one call catches both a close that forgets to hide and one that hides twice, as the
    // escape case could with OnClose followed by Close.
    EXPECT_EQ(Calls("hideGMChatView").size(), 1u) << c.what;
  }
}

TEST_F(ChatWindow, FrameHeightsApplyOnlyWhenBothAreSet) {
  for (auto [top, bottom, expect_top] : {std::tuple{40, 30, 40}, std::tuple{40, 0, 10}}) {
    kiln::GameObject& go = engine.CreateGameObject("ui_sdk_chat");
    // Kept inactive while the sprites and heights are filled in, so that activation finds them
    // set.
    go.SetActive(false);
    auto& sp_top = engine.CreateGameObject("top").AddComponent<quarl::UISprite>();
    auto& sp_bot = engine.CreateGameObject("bot").AddComponent<quarl::UISprite>();
    sp_top.set_height(10);
    sp_bot.set_height(10);
    auto& chat = go.AddComponent<UISdkChat>();
    chat.spTop = &sp_top;
    chat.spBot = &sp_bot;
    chat.iphoneXTop = top;
    chat.iphoneXBot = bottom;
    go.SetActive(true);
    // With 40 and 30 the top sprite goes from 10 to 40; with 40 and 0 it stays at 10, because one
    // height is missing.
    EXPECT_EQ(sp_top.height(), expect_top) << top << " " << bottom;
  }
}

TEST_F(ChatWindow, ChatInputKeepsFocusUntilDeselected) {
  auto& input = engine.CreateGameObject("chat").AddComponent<vorn::ChatInput>();
  kiln::GameObject& elsewhere = engine.CreateGameObject("elsewhere");
  quarl::UICamera::set_selectedObject(&input.gameObject());
  EXPECT_TRUE(input.isSelected());
  quarl::UICamera::set_selectedObject(&elsewhere);
  EXPECT_TRUE(input.isSelected()) << "tapping outside keeps the chat input focused";
  input.Deselect();
  EXPECT_FALSE(input.isSelected());
}

}  // namespace
}  // namespace vorn_test
