/*
 * Tests the ban notice: how it fills its labels from a JSON text, how its countdown runs, and what
 * each click answers or copies. Open passes the text to Init with callbacks that record answers
 * and copy requests. Frames then move the countdown on, each worth 0.02 seconds, so 50 make one
 * second. Clicks go straight to OnClick, which tells controls apart by the object's name.
 */
#include "ui/ui_account_banned.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ui/bridge_screen_fixture.h"

namespace vorn_test {
namespace {

using vorn::UIAccountBanned;

class BannedScreen : public BridgeScreenFixture {
 protected:
  // The members are initialised in the order they are declared, so root has to come before screen
  // and root_ref, which both use it.
  BannedScreen() : root(Named("ui_account_banned")), screen(root.AddComponent<UIAccountBanned>()) {
    screen.TitleLabel = &Label(root, "title");
    screen.MessageLabel = &Label(root, "message");
    screen.MessageLabel2 = &Label(root, "message_label2");
    screen.MessageLabel3 = &Label(root, "countdown");
    screen.PlayerIDLabel2 = &Label(root, "player_id_v");
    screen.BanReasonLabel2 = &Label(root, "reason_v");
    screen.YesButton = &Control<quarl::UIButton>(root, "btn_yes");
    // The button finds its caption in a child label, which must exist before Init sets the text.
    Label(screen.YesButton->gameObject(), "label");
  }
  void Open(const std::string& info) {
    screen.Init("Banned", info, [this](bool yes) { answers.push_back(yes); },
                [this](const std::string& what) { copies.push_back(what); });
  }
  std::string Countdown() { return screen.MessageLabel3->text(); }
  // Asks the weak reference, because root itself must not be touched once the object has been
  // destroyed.
  bool Alive() { return root_ref.get() != nullptr; }

  kiln::GameObject& root;
  UIAccountBanned& screen;
  kiln::Ref<kiln::GameObject> root_ref{&root};
  std::vector<bool> answers;
  std::vector<std::string> copies;
};

TEST_F(BannedScreen, ShowsTheMembersAndCountsDownEachSecond) {
  // "{1}" in ban_until marks where the time goes. The player id is a JSON number here and must
  // still show as text.
  Open(R"({"message":"Your account is banned","player_id_v":12345,"ban_reason_v":"cheating",
           "ban_time":2,"ban_until":"Ban ends in {1}","yes_text":"OK"})");
  EXPECT_EQ(screen.TitleLabel->text(), "Banned");
  EXPECT_EQ(screen.MessageLabel->text(), "Your account is banned");
  EXPECT_EQ(screen.PlayerIDLabel2->text(), "12345");
  EXPECT_EQ(screen.BanReasonLabel2->text(), "cheating");
  EXPECT_EQ(screen.MessageLabel2->text(), "") << "a missing member shows as empty";
  EXPECT_EQ(screen.YesButton->label()->text(), "OK");
  EXPECT_EQ(Countdown(), "Ban ends in 00:00:02");
  for (int i = 0; i < 10; ++i) Frame();  // 0.2 s
  EXPECT_EQ(Countdown(), "Ban ends in 00:00:02");
  for (int i = 0; i < 40; ++i) Frame();  // 1.0 s
  EXPECT_EQ(Countdown(), "Ban ends in 00:00:01");
  // This brings the total to 100 frames, or 2 seconds. At zero the line is emptied instead of
  // showing 00:00:00.
  for (int i = 0; i < 50; ++i) Frame();
  EXPECT_EQ(Countdown(), "");
}

// A paused application gets one long frame back; the game clock only moves
// a third of a second in it, the ban's end does not wait.
TEST_F(BannedScreen, CountdownStaysRightAcrossAPause) {
  // 3700 seconds are 1 hour, 1 minute and 40 seconds. After 600 paused seconds 3100 remain, which
  // is 51:40. "{0}" is replaced by nothing.
  Open(R"({"ban_time":3700,"ban_until":"{0}left {1}"})");
  EXPECT_EQ(Countdown(), "left 01:01:40");
  engine.Pause(true);
  engine.step(600);
  engine.Pause(false);
  Frame();
  EXPECT_EQ(Countdown(), "left 00:51:40");
  // With the time scale at zero, 50 frames still take off one second, so the countdown cannot run
  // on scaled time.
  engine.time().set_timeScale(0);
  for (int i = 0; i < 50; ++i) Frame();
  EXPECT_EQ(Countdown(), "left 00:51:39") << "a stopped game clock does not stop it";
}

TEST_F(BannedScreen, PermanentBanShowsItsTextAndNoCountdown) {
  // Both values mean a ban without end. The ban_time of 5 is there to be ignored: the 100 frames
  // are 2 seconds, in which a running countdown would have replaced the text.
  for (const char* until : {"-1", "2147483647"}) {
    Open(std::string(R"({"ban_until_time":)") + until + R"(,"ban_forever":"Forever","ban_time":5,"ban_until":"{1}"})");
    EXPECT_EQ(Countdown(), "Forever") << until;
    for (int i = 0; i < 100; ++i) Frame();
    EXPECT_EQ(Countdown(), "Forever") << until;
  }
}

TEST_F(BannedScreen, HostileTextsNeitherCrashNorStopTheCountdown) {
  // Only the exact marks are replaced and all else stays as written. Doubled braces are no escape:
  // "{{1}}" becomes "{00:00:02}". The percent signs must never reach a printf-style format.
  const std::vector<std::string> formats = {"{2} {1", "{1:bad}{1}", "{{1}}", "%s%n{1}", "{"};
  const std::vector<std::string> lines = {"{2} {1", "{1:bad}00:00:02", "{00:00:02}", "%s%n00:00:02", "{"};
  for (size_t i = 0; i < formats.size(); ++i) {
    // Dumping through the JSON library quotes and escapes the text, so any format can be placed in
    // the object.
    Open(R"({"ban_time":2,"ban_until":)" + nlohmann::json(formats[i]).dump() + "}");
    EXPECT_EQ(Countdown(), lines[i]) << formats[i];
  }
  Open(R"({"ban_time":2,"ban_until":"{{1}}"})");
  for (int i = 0; i < 50; ++i) Frame();
  EXPECT_EQ(Countdown(), "{00:00:01}") << "a stray brace does not stop the countdown";
  // Unparsable: every member missing, a 0-second ban.
  Open("{ not json");
  EXPECT_EQ(Countdown(), "");
  EXPECT_EQ(screen.MessageLabel->text(), "");
}

TEST_F(BannedScreen, ClicksByControlName) {
  // The copy controls and the link label pass on a word and leave the screen open. Other clicks
  // answer and close it, with true for btn_yes alone; an unknown name counts as no.
  struct Case {
    const char* control;
    std::vector<bool> answers;
    std::vector<std::string> copies;
    bool stays;
  };
  const std::vector<Case> cases = {
      {"btn_copy", {}, {"line_id"}, true},
      {"btn_copy2", {}, {"player_id"}, true},
      {"message_label2", {}, {"link"}, true},
      {"btn_yes", {true}, {}, false},
      {"btn_no", {false}, {}, false},
      {"somewhere", {false}, {}, false},
  };
  for (const Case& c : cases) {
    answers.clear();
    copies.clear();
    kiln::GameObject& go = Named(c.control);
    // Each case needs its own screen, since an answering click destroys the object that holds it.
    kiln::GameObject& holder = Named("ui_account_banned");
    UIAccountBanned& s = holder.AddComponent<UIAccountBanned>();
    s.Init("t", "{}", [this](bool yes) { answers.push_back(yes); },
           [this](const std::string& what) { copies.push_back(what); });
    kiln::Ref<kiln::GameObject> alive(&holder);
    s.OnClick(&go);
    EXPECT_EQ(answers, c.answers) << c.control;
    EXPECT_EQ(copies, c.copies) << c.control;
    // The screen is checked after a frame, when its destruction has taken effect.
    Frame();
    EXPECT_EQ(alive.get() != nullptr, c.stays) << c.control;
  }
}

TEST_F(BannedScreen, ClosingEndsTheCountdown) {
  Open(R"({"ban_time":100,"ban_until":"{1}"})");
  screen.OnClick(&Named("btn_yes"));
  // With 98 of the 100 seconds still to go, these frames would tick a countdown that had outlived
  // its labels. The single answer also shows that closing reports nothing more.
  for (int i = 0; i < 100; ++i) Frame();
  EXPECT_FALSE(Alive());
  EXPECT_EQ(answers, (std::vector<bool>{true}));
}

}  // namespace
}  // namespace vorn_test
