#include "ui/ui_alert.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "kiln/engine.h"
#include "ui/screen_fixture.h"
#include "ui/ui_inform.h"
#include "ui/ui_ko_inform.h"
#include "ui/ui_manager.h"
#include "ui/ui_splash.h"
#include "ui/ui_tip.h"
#include "ui/ui_update_announce.h"

namespace vorn_test {
namespace {

using vorn::UIAlert;
using vorn::UIManager;
using Log = std::vector<std::string>;

nlohmann::json DialogLinks() {
  return {{"BgSprite", ScreenFixture::Link("bg")},          {"TitleLabel", ScreenFixture::Link("title")},
          {"MessageLabel", ScreenFixture::Link("message")}, {"YesButton", ScreenFixture::Link("btn_yes")},
          {"NoButton", ScreenFixture::Link("btn_no")},      {"CloseButton", ScreenFixture::Link("btn_close")}};
}

class Dialogs : public ScreenFixture {
 protected:
  Dialogs() {
    AddTemplate("ui_alert", DialogTemplate("ui_alert", "UIAlert", DialogLinks()));
    nlohmann::json inform = DialogLinks();
    inform.erase("BgSprite");
    AddTemplate("ui_inform_window", DialogTemplate("ui_inform_window", "UIInform", inform));
    AddTemplate("ui_update_announce",
                DialogTemplate("ui_update_announce", "UIUpdateAnnounce",
                               {{"TitleLabel", Link("title")}, {"MessageLabel", Link("message")},
                                {"YesButton", Link("btn_yes")}}));
    nlohmann::json tip = PanelTemplate("ui_tip");
    tip["components"].push_back({{"type", "UITip"}, {"properties", {{"MessageLabel", Link("message")}}}});
    tip["children"] = {{{"name", "message"}, {"components", {Label(40)}}}};
    AddTemplate("ui_tip", tip);
    for (const char* name : {"ui_splash", "ui_ko_inform"}) AddTemplate(name, PanelTemplate(name));
  }

  UIAlert* TwoButtons(bool ignoreClose) {
    return UIManager::ShowAlert("T", "M", "Yes", "No", true, [this](bool r) { log.push_back(Result(r)); },
                                [this] { log.push_back(Closed()); }, ignoreClose);
  }
  static std::string Result(bool r) {
    return std::string(r ? "yes" : "no") + (UIManager::IsOpen("ui_alert") ? " (open)" : "");
  }
  std::string Closed() { return UIManager::IsOpen("ui_alert") ? "closed (open)" : "closed"; }
  template <class T>
  T& Child(kiln::GameObject& screen, const std::string& path) {
    return *screen.transform().Find(path)->gameObject().GetComponent<T>();
  }

  Log log;
};

TEST_F(Dialogs, TheMessageHeightSetsAlignmentAndBackground) {
  struct Case {
    int height;
    quarl::UILabel::Alignment alignment;
    int background;
  };
  const std::vector<Case> cases = {
      {300, quarl::UILabel::Alignment::Left, 650},   {46, quarl::UILabel::Alignment::Center, 534},
      {47, quarl::UILabel::Alignment::Left, 534},    {184, quarl::UILabel::Alignment::Left, 534},
      {185, quarl::UILabel::Alignment::Left, 535},   {10, quarl::UILabel::Alignment::Center, 534},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    AddTemplate("ui_alert", DialogTemplate("ui_alert", "UIAlert", DialogLinks(), c.height));
    UIAlert* alert = UIManager::ShowConfirmAlert("T", "short", "OK", false, nullptr, nullptr, false);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->MessageLabel->alignment(), c.alignment);
    EXPECT_EQ(alert->BgSprite->height(), c.background);
    UIManager::CloseAll();
    Frame();
  }
}

TEST_F(Dialogs, AMessageThatWrapsGrowsItsLabelAtOnce) {
  AddTemplate("ui_alert", DialogTemplate("ui_alert", "UIAlert", DialogLinks(), 40, 3));
  std::string text;
  for (int i = 0; i < 40; ++i) text += "a long line of words ";
  UIAlert* alert = UIManager::ShowConfirmAlert("T", text, "OK", false, nullptr, nullptr, false);
  ASSERT_NE(alert, nullptr);
  const int h = alert->MessageLabel->height();
  EXPECT_GT(h, 184) << "laid out inside Init, not at the next frame";
  EXPECT_EQ(alert->MessageLabel->alignment(), quarl::UILabel::Alignment::Left);
  EXPECT_EQ(alert->BgSprite->height(), 534 + h - 184);
}

TEST_F(Dialogs, ButtonLayoutFollowsTheAlertType) {
  struct Case {
    int type;
    bool no_shown;
    float yes_x, no_x;
  };
  for (const Case& c : {Case{1, false, 0, 100}, Case{2, true, -225, 225}, Case{7, true, -100, 100}}) {
    SCOPED_TRACE(c.type);
    UIAlert* alert = UIManager::InitUIComponent<UIAlert>("ui_alert");
    ASSERT_NE(alert, nullptr);
    alert->Init(c.type, "T", "M", "Yes", "No", c.type == 2, nullptr, nullptr, false);
    EXPECT_FLOAT_EQ(alert->YesButton->transform().localPosition().x, c.yes_x);
    EXPECT_FLOAT_EQ(alert->NoButton->transform().localPosition().x, c.no_x);
    EXPECT_FLOAT_EQ(alert->YesButton->transform().localPosition().y, -200) << "y stays";
    EXPECT_EQ(alert->NoButton->gameObject().activeSelf(), c.no_shown);
    EXPECT_EQ(alert->CloseButton->gameObject().activeSelf(), c.type == 2) << "shown exactly when asked";
    EXPECT_EQ(alert->YesButton->label()->text(), "Yes");
    UIManager::CloseAll();
  }
}

TEST_F(Dialogs, AlertClicksReportTheControlAndCloseUnlessTold) {
  struct Case {
    bool ignore_close;
    std::string control;
    Log expect;
  };
  const std::vector<Case> cases = {
      {false, "btn_yes", {"yes"}},
      {false, "btn_no", {"no"}},
      {true, "btn_yes", {"yes (open)"}},
      {true, "btn_no", {"no (open)"}},
      {false, "btn_close", {"closed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control + (c.ignore_close ? " ignoring close" : ""));
    log.clear();
    UIAlert* alert = TwoButtons(c.ignore_close);
    ASSERT_NE(alert, nullptr);
    Click(alert->gameObject(), c.control);
    EXPECT_EQ(log, c.expect);
    Frame();
    UIManager::CloseAll();
  }
  // Any control other than "btn_yes" reports false.
  log.clear();
  UIAlert* alert = TwoButtons(true);
  alert->OnClick(&alert->TitleLabel->gameObject());
  alert->OnClick(nullptr);
  EXPECT_EQ(log, (Log{"no (open)", "no (open)"}));
}

TEST_F(Dialogs, AnEscapeCloseCallsOnlyTheResultCallbackWhenThereIsOne) {
  TwoButtons(false);
  UIManager::Close("ui_alert", true);
  EXPECT_EQ(log, (Log{"no"}));
  log.clear();
  UIManager::ShowAlert("T", "M", "Y", "N", true, nullptr, [this] { log.push_back(Closed()); }, false);
  UIManager::Close("ui_alert", true);
  EXPECT_EQ(log, (Log{"closed"}));
  log.clear();
  UIManager::ShowAlert("T", "M", "Y", "N", true, nullptr, nullptr, false);
  UIManager::Close("ui_alert", true);
  EXPECT_TRUE(log.empty());
}

TEST_F(Dialogs, TheInformDialogReportsClicksAndStaysOpen) {
  vorn::UIInform* inform = UIManager::SetInform(
      "Title", "Message", "Go", "Stay", [this](bool r) { log.push_back(r ? "yes" : "no"); },
      [this] { log.push_back(UIManager::IsOpen("ui_inform_window") ? "closed (open)" : "closed"); });
  ASSERT_NE(inform, nullptr);
  EXPECT_EQ(inform->MessageLabel->text(), "Message");
  EXPECT_EQ(inform->NoButton->label()->text(), "Stay");
  Click(inform->gameObject(), "btn_yes");
  Click(inform->gameObject(), "btn_no");
  EXPECT_TRUE(UIManager::IsOpen("ui_inform_window"));
  Click(inform->gameObject(), "btn_close");
  EXPECT_EQ(log, (Log{"yes", "no", "closed"}));
  UIManager::SetInform("T", "M", "Y", "N", nullptr, [this] { log.push_back("escape"); });
  UIManager::Close("ui_inform_window", true);
  EXPECT_EQ(log.back(), "escape");
}

TEST_F(Dialogs, TheUpdateAnnouncementClosesOnItsYesButtonOnly) {
  vorn::UIUpdateAnnounce* announce =
      UIManager::ShowUpdateAnnounce("New", "Update now", "", "Update", [this] {
        log.push_back(UIManager::IsOpen("ui_update_announce") ? "done (open)" : "done");
      });
  ASSERT_NE(announce, nullptr);
  EXPECT_EQ(announce->YesButton->label()->text(), "Update");
  Click(announce->gameObject(), "btn_no");
  EXPECT_TRUE(UIManager::IsOpen("ui_update_announce"));
  Click(announce->gameObject(), "btn_yes");
  EXPECT_EQ(log, (Log{"done"}));
  EXPECT_FALSE(UIManager::IsOpen("ui_update_announce"));
}

TEST_F(Dialogs, ATipStaysTwoSecondsAfterItsLastText) {
  vorn::UITip* tip = UIManager::ShowTip("first");
  ASSERT_NE(tip, nullptr);
  Frames(45);  // 1.5 s
  EXPECT_EQ(UIManager::ShowTip("second"), tip);
  EXPECT_EQ(tip->MessageLabel->text(), "second");
  Frames(57);  // 1.9 s after the second text
  EXPECT_TRUE(UIManager::IsOpen("ui_tip"));
  Frames(4);
  EXPECT_FALSE(UIManager::IsOpen("ui_tip"));
}

TEST_F(Dialogs, ATipClosesOnRealTimeAndItsCloseDiesWithIt) {
  engine.time().set_timeScale(0);
  UIManager::ShowTip("paused");
  Frames(61);
  EXPECT_FALSE(UIManager::IsOpen("ui_tip")) << "a paused game still loses its tip";
  engine.time().set_timeScale(1);

  // A restart closes the tip; a later tip gets its own full 2 seconds.
  UIManager::ShowTip("before restart");
  Frames(30);
  UIManager::CloseAll();
  Frames(15);
  vorn::UITip* later = UIManager::ShowTip("after restart");
  Frames(45);  // past the old tip's end
  EXPECT_TRUE(UIManager::IsOpen("ui_tip"));
  EXPECT_EQ(later->MessageLabel->text(), "after restart");
  Frames(20);
  EXPECT_FALSE(UIManager::IsOpen("ui_tip"));
}

TEST_F(Dialogs, TheSplashCallsBackAtOnceAndClosesOnItsFirstFrame) {
  int done = 0;
  ASSERT_NE(UIManager::ShowSplash([&] { ++done; }), nullptr);
  EXPECT_EQ(done, 1) << "inside Init";
  EXPECT_TRUE(UIManager::IsOpen("ui_splash"));
  Frame();
  EXPECT_FALSE(UIManager::IsOpen("ui_splash"));
  EXPECT_EQ(done, 1);
}

TEST_F(Dialogs, TheRegionalNoticeCallsBackOnceInFrame91AndClosesInFrame92) {
  std::vector<int> calls;
  int frame = 0;
  ASSERT_NE(UIManager::ShowKoInform([&] { calls.push_back(frame); }), nullptr);
  std::optional<int> closed_in;
  for (frame = 1; frame <= 200; ++frame) {
    Frame();
    if (!closed_in && !UIManager::IsOpen("ui_ko_inform")) closed_in = frame;
  }
  EXPECT_EQ(calls, (std::vector<int>{91}));
  EXPECT_EQ(closed_in, 92);
}

}  // namespace
}  // namespace vorn_test
