#include "ui/ui_auto_repair.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/vorn_core.h"
#include "core/vorn_def.h"
#include "ui/bridge_screen_fixture.h"
#include "support/temp_dir.h"
#include "ui/ui_auto_repair_res.h"

namespace vorn_test {
namespace {

using vorn::UIAutoRepair;
using vorn::UIAutoRepairRes;

class AutoRepairScreen : public BridgeScreenFixture {
 protected:
  AutoRepairScreen() { engine.application().persistentDataPath = data.path().string(); }
  UIAutoRepair& Open() {
    kiln::GameObject& root = Named("ui_auto_repair");
    window = &root;
    UIAutoRepair& screen = root.AddComponent<UIAutoRepair>();
    screen.TitleLabel = &Label(root, "title");
    screen.MessageLabel = &Label(root, "message");
    screen.CloseButton = &Control<quarl::UIButton>(root, "btn_close");
    return screen;
  }
  UIAutoRepair::Callback Results() {
    return [this](const std::string& reply) { results.push_back(reply); };
  }
  UIAutoRepair::CloseCallback Closes() {
    return [this] { ++closes; };
  }
  void Reply(const std::string& json) {
    native.SendMessage("BeCallFunc2", json);
    Frame();
  }
  bool Open_() { return window.get() != nullptr; }
  size_t Cancels() { return native.CallsTo("shutdownPingAction").size(); }

  TempDir data;
  kiln::Ref<kiln::GameObject> window;
  std::vector<std::string> results;
  int closes = 0;
};

TEST_F(AutoRepairScreen, DiagnosisReplyClosesAndReachesTheCaller) {
  UIAutoRepair& screen = Open();
  screen.Init("Repair", "Please wait", "https://a", true, false, Results(), Closes());
  EXPECT_EQ(screen.TitleLabel->text(), "Repair");
  EXPECT_EQ(screen.MessageLabel->text(), "Please wait");
  EXPECT_FALSE(screen.CloseButton->gameObject().activeSelf());
  Reply(R"({"opCode":20,"ping":"ok"})");
  EXPECT_EQ(results, (std::vector<std::string>{R"({"opCode":20,"ping":"ok"})"}));
  EXPECT_FALSE(Open_());
  EXPECT_EQ(closes, 0);
}

TEST_F(AutoRepairScreen, LogFormReportsOnlyTheUpload) {
  Open().Init("t", "m", "u", false, "p9", "game_1.log", true, Results(), Closes());
  Reply(R"({"opCode":20})");
  Reply(R"({"opCode":20})");
  EXPECT_TRUE(results.empty());
  EXPECT_TRUE(Open_());
  ASSERT_EQ(native.CallsTo("upLoadGameLogFile2").size(), 1u) << "one upload per diagnosis";
  Reply(R"({"opCode":21,"up":1})");
  EXPECT_EQ(results, (std::vector<std::string>{R"({"opCode":21,"up":1})"}));
  EXPECT_FALSE(Open_());
}

TEST_F(AutoRepairScreen, CloseKindsAndLateReplies) {
  struct Case {
    const char* what;
    bool with_result_callback;
    void (*close)(UIAutoRepair&, kiln::Engine&);
    std::vector<std::string> results;
    int closes;
    size_t cancels;
  };
  const std::vector<Case> cases = {
      {"close control", true, [](UIAutoRepair& s, kiln::Engine&) { s.OnClickClose(); }, {}, 1, 1},
      {"escape close",
       true,
       [](UIAutoRepair& s, kiln::Engine& e) {
         s.OnClose();
         e.DestroyImmediate(&s.gameObject());
       },
       {""},
       0,
       1},
      {"escape close without a result callback",
       false,
       [](UIAutoRepair& s, kiln::Engine& e) {
         s.OnClose();
         e.DestroyImmediate(&s.gameObject());
       },
       {},
       1,
       1},
      {"destroyed with the screens", true, [](UIAutoRepair& s, kiln::Engine& e) { e.DestroyImmediate(&s.gameObject()); },
       {}, 0, 0},
  };
  for (const Case& c : cases) {
    results.clear();
    closes = 0;
    native.ClearCalls();
    const size_t before = sdk.onSdkCallbacks().size();
    UIAutoRepair& screen = Open();
    screen.Init("t", "m", "u", false, "p", "a.log", true, c.with_result_callback ? Results() : nullptr, Closes());
    Reply(R"({"opCode":20})");  // the upload is under way
    c.close(screen, engine);
    Frame();
    EXPECT_EQ(results, c.results) << c.what;
    EXPECT_EQ(closes, c.closes) << c.what;
    EXPECT_EQ(Cancels(), c.cancels) << c.what;
    EXPECT_EQ(sdk.onSdkCallbacks().size(), before) << c.what << ": the handlers left with the screen";
    Reply(R"({"opCode":20})");
    Reply(R"({"opCode":21})");
    EXPECT_EQ(results, c.results) << c.what << ": a late reply reaches nothing";
    EXPECT_EQ(native.CallsTo("upLoadGameLogFile2").size(), 1u) << c.what;
  }
}

TEST_F(AutoRepairScreen, ALogPathOutsideTheLogFolderIsNotUploaded) {
  Open().Init("t", "m", "u", false, "p", data.path().string() + "/../etc/passwd", true, Results(), Closes());
  Reply(R"({"opCode":20})");
  EXPECT_TRUE(native.CallsTo("upLoadGameLogFile2").empty());
  EXPECT_EQ(results, (std::vector<std::string>{""}));
  EXPECT_FALSE(Open_());
}

class AutoRepairResult : public BridgeScreenFixture {
 protected:
  UIAutoRepairRes& Open() {
    kiln::GameObject& root = Named("ui_auto_repair_res");
    window = &root;
    UIAutoRepairRes& screen = root.AddComponent<UIAutoRepairRes>();
    screen.TitleLabel = &Label(root, "title");
    screen.MessageLabel = &Label(root, "message");
    Child(screen.MessageLabel->gameObject(), "btn_info_copy").SetActive(false);
    screen.MessageLabel3 = &Label(root, "message_label3");
    screen.CastleLevelLabel2 = &Label(root, "castle_v");
    screen.YesButton = &Control<quarl::UIButton>(root, "btn_yes");
    screen.NoButton = &Control<quarl::UIButton>(root, "btn_no");
    screen.NoButton->gameObject().SetActive(false);
    screen.YesButton->transform().set_localPosition({0, -300, 2});
    screen.NoButton->transform().set_localPosition({0, -300, 2});
    return screen;
  }
  void OpenTwoButtons(const std::string& info) {
    Open().Init("t", info, [this] { events.push_back("yes"); }, [this] { events.push_back("no"); },
                [this](const std::string& what) { events.push_back("copy:" + what); });
  }
  UIAutoRepairRes& screen() { return *window->GetComponent<UIAutoRepairRes>(); }

  kiln::Ref<kiln::GameObject> window;
  std::vector<std::string> events;
};

TEST_F(AutoRepairResult, FillsMembersAndPlacesTheButtons) {
  OpenTwoButtons(R"({"message":"Repaired","castle_level_v":25,"btn_copy_info":0,"yes_text":"OK","no_text":"Again"})");
  EXPECT_EQ(screen().MessageLabel->text(), "Repaired");
  EXPECT_EQ(screen().CastleLevelLabel2->text(), "25");
  EXPECT_TRUE(screen().MessageLabel->transform().Find("btn_info_copy")->gameObject().activeSelf());
  EXPECT_EQ(screen().MessageLabel3->transform().localPosition(), kiln::Vector3(-425, 96, 0));
  EXPECT_TRUE(screen().NoButton->gameObject().activeSelf());
  EXPECT_EQ(screen().YesButton->transform().localPosition(), kiln::Vector3(-225, -300, 2));
  EXPECT_EQ(screen().NoButton->transform().localPosition(), kiln::Vector3(225, -300, 2));
}

TEST_F(AutoRepairResult, RightToLeftSwapsTheButtons) {
  vorn::VornCore& core = engine.CreateGameObject("Core").AddComponent<vorn::VornCore>();
  engine.prefs().SetInt("__is_arabic__", 1);
  core.CheckArabic();
  OpenTwoButtons("{}");
  EXPECT_EQ(screen().YesButton->transform().localPosition().x, 225);
  EXPECT_EQ(screen().NoButton->transform().localPosition().x, -225);
}

TEST_F(AutoRepairResult, ClicksByControlName) {
  struct Case {
    const char* control;
    std::vector<std::string> events;
    bool stays;
  };
  const std::vector<Case> cases = {
      {"btn_copy", {"copy:copy"}, true},   {"message_label3", {"copy:link"}, true},
      {"btn_info_copy", {"copy:btn_info_copy"}, true}, {"btn_no", {"no"}, true},
      {"elsewhere", {}, true},             {"btn_yes", {"yes"}, false},
  };
  for (const Case& c : cases) {
    events.clear();
    OpenTwoButtons("not json");
    screen().OnClick(&Named(c.control));
    Frame();
    EXPECT_EQ(events, c.events) << c.control;
    EXPECT_EQ(window.get() != nullptr, c.stays) << c.control;
  }
  events.clear();
  OpenTwoButtons("{}");
  screen().OnClose();
  EXPECT_EQ(events, (std::vector<std::string>{"yes"})) << "an escape close answers yes";
}

}  // namespace
}  // namespace vorn_test
