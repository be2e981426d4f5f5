/*
 * Drives a login window through a recorded native bridge and checks what each path leaves behind.
 * A test opens a hand-built window, passes it clicks on objects named after providers, and feeds
 * replies back through the native side. The outcome is read from three places: the preferences,
 * which hold the stored reply and the login record, the SDK's callback list, and a weak handle to
 * the window. The order matters, since a reply counts only after a click has started a login.
 */
#include "ui/ui_login.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "core/vorn_core_cache.h"
#include "quarl/ui_grid.h"
#include "ui/bridge_screen_fixture.h"
#include "support/temp_dir.h"
#include "ui/login_record.h"
#include "ui/login_reply_link.h"

namespace vorn_test {
namespace {

using vorn::LoginRecord;
using vorn::LoginReplyLink;
using vorn::UILogin;

// Kept apart from the reply so that the log scan can search for exactly this text.
constexpr const char* kSecret = "acc-tok-5521";
// The opCode is the number 1; the same code as a string is refused further down.
const std::string kLoginReply = std::string(R"({"opCode":1,"tp":"fb","token":")") + kSecret + R"("})";
// Under this identifier the provider list starts with google; the click test sets a different one
// before it opens the window.
constexpr const char* kNoPlayGames = "com.hollowpine.kvxdrelm";

class LoginScreen : public BridgeScreenFixture {
 protected:
  LoginScreen() {
    engine.application().identifier = kNoPlayGames;
    engine.application().version = "1.0.0";
    Language("ru_ru");
    // Buttons are copied from this object, so it needs both named children, which Buttons() and
    // the icon check look up without a null check.
    item = &Named("item");
    Control<quarl::UISprite>(*item, "button_sprite");
    Label(*item, "button_label");
  }
  // The cache is a singleton and outlives a test, which is why the constructor sets the language
  // again for each one.
  void Language(const std::string& lang) { vorn::VornCoreCache::Instance().GameLang = lang; }

  // A window as its template builds it; the opener then calls Init.
  UILogin& Open() {
    kiln::GameObject& root = Named("ui_login_window");
    UILogin& login = root.AddComponent<UILogin>();
    quarl::UIGrid& grid = Control<quarl::UIGrid>(root, "grid");
    // With 100 per row the expected window height is easy to follow: five providers add 500 to the
    // fixed 220 and the description's height.
    grid.cellHeight = 100;
    login.UiGrid = &grid;
    login.UiItem = item;
    login.BgWindow = &Control<quarl::UISprite>(root, "bg");
    login.TitleLabel = &Label(root, "title");
    login.DescLabel = &Label(root, "desc");
    // Init comes last because it lays out the controls wired above.
    login.Init();
    return login;
  }
  struct Shown {
    std::vector<std::string> names, texts;
  };
  Shown Buttons(UILogin& login) {
    Shown shown;
    for (kiln::Transform* t : login.UiGrid->GetChildList()) {
      // When the provider list shrinks, spare buttons stay in the grid but inactive, so they must
      // not count as shown.
      if (!t->gameObject().activeSelf()) continue;
      shown.names.push_back(t->gameObject().name());
      shown.texts.push_back(t->Find("button_label")->gameObject().GetComponent<quarl::UILabel>()->text());
    }
    return shown;
  }
  void Reply(const std::string& entry, const std::string& json) {
    native.SendMessage(entry, json);
    // The frame lets the window's closing finish before the caller looks at the result.
    Frame();
  }
  std::string Record() { return engine.prefs().GetString(LoginRecord::kRecordKey); }
  // The default tells a key that was never written from one that holds an empty reply.
  std::string LoginInfo() { return engine.prefs().GetString(LoginReplyLink::kLoginInfoKey, "<none>"); }
  // A reference to the window would dangle after it closes; the handle reads as null instead.
  static bool Alive(const kiln::Ref<kiln::GameObject>& ref) { return ref.get() != nullptr; }

  kiln::GameObject* item = nullptr;
};

TEST_F(LoginScreen, LaysOutTheLanguagesProvidersAndSizesTheWindow) {
  UILogin& login = Open();
  const Shown shown = Buttons(login);
  EXPECT_EQ(shown.names, (std::vector<std::string>{"google", "fb", "vk", "yandex", "epic"}));
  EXPECT_EQ(shown.texts, (std::vector<std::string>{"Google ID", "Facebook ID", "VK", "Yandex", "Epic"}));
  auto* icon = login.UiGrid->GetChild(2)->Find("button_sprite")->gameObject().GetComponent<quarl::UISprite>();
  EXPECT_EQ(icon->spriteName(), "vk");
  EXPECT_EQ(login.BgWindow->height(), 220 + 5 * 100 + login.DescLabel->height());
}

TEST_F(LoginScreen, ReopeningReusesButtonsAndHidesTheSurplus) {
  UILogin& login = Open();
  Language("xx_yy");  // no row: Google and Facebook only
  // The same window goes from five providers to two, so two buttons are reused and three hidden.
  login.Init();
  EXPECT_EQ(Buttons(login).names, (std::vector<std::string>{"google", "fb"}));
  EXPECT_EQ(login.UiGrid->transform().childCount(), 5) << "no new buttons, three hidden";
  EXPECT_EQ(login.BgWindow->height(), 220 + 2 * 100 + login.DescLabel->height());
  EXPECT_EQ(sdk.onSdkCallback().size(), 1u) << "one registration per open";
}

TEST_F(LoginScreen, ProviderClicksGoToTheBridgeAndTheRecord) {
  engine.application().identifier = "com.vorn.demo";  // a device with Play Games login
  UILogin& login = Open();
  login.OnClick(&Named("gpg"));
  login.OnClick(&Named("fb"));
  const auto calls = native.CallsTo("kilnCallSdk");
  ASSERT_EQ(calls.size(), 2u);
  // Play Games has a bridge call of its own, while fb goes through the shared call with its code
  // in the arguments.
  EXPECT_EQ(std::get<std::string>(calls[0].args.at(0)), "gpgLoginNew");
  EXPECT_EQ(std::get<std::string>(calls[1].args.at(0)), "tpLoginNew");
  EXPECT_EQ(std::get<std::string>(calls[1].args.at(1)), R"({"tpCode":"fb"})");
  EXPECT_EQ(login.CurrRecord->clickedTps, (std::deque<std::string>{"gpg", "fb"}));
}

TEST_F(LoginScreen, SuccessfulLoginStoresTheReplyClosesAndKeepsTheRecord) {
  TempDir dir;
  // A real file is needed here, because its permissions are checked after Save.
  engine.prefs().Open(dir / "prefs.json");
  // Set before the window opens so that the record carries 1234; without it the record shows
  // player 0, as in the later tests.
  engine.prefs().SetInt(LoginRecord::kPlayerIdKey, 1234);
  kiln::Ref<kiln::GameObject> window(&Open().gameObject());
  window->GetComponent<UILogin>()->OnClick(&Named("fb"));
  Reply("BeCallFunc", kLoginReply);
  EXPECT_EQ(LoginInfo(), kLoginReply);
  EXPECT_FALSE(Alive(window));
  EXPECT_TRUE(sdk.onSdkCallback().empty());
  // A close caused by a successful login is not counted, so closeTimes stays 0.
  EXPECT_EQ(Record(), R"({"playerID":1234,"openTimes":1,"closeTimes":0,"clickedTps":"fb"})");

  ASSERT_TRUE(engine.prefs().Save());
  struct stat st {};
  ASSERT_EQ(::stat((dir / "prefs.json").c_str(), &st), 0);
  // The mask covers the group and other bits: mode 0600 gives 0, while 0644 would leave 044 and
  // fail.
  EXPECT_EQ(st.st_mode & 0077, 0u) << "the stored reply is for this user only";
  for (const std::string& line : Log()) EXPECT_EQ(line.find(kSecret), std::string::npos) << line;
}

// The reply is taken only for a login the window started.
TEST_F(LoginScreen, RepliesWithoutALoginOrOfOtherKindsAreIgnored) {
  kiln::Ref<kiln::GameObject> window(&Open().gameObject());
  // No provider has been clicked yet, so even a well-formed reply must change nothing.
  Reply("BeCallFunc", kLoginReply);
  EXPECT_EQ(LoginInfo(), "<none>");
  EXPECT_TRUE(Alive(window));
  window->GetComponent<UILogin>()->OnClick(&Named("google"));
  // A login is now pending, and none of a string code, another number, broken JSON or empty text
  // may finish it.
  for (const char* other : {R"({"opCode":"1"})", R"({"opCode":2})", "garbage", ""}) Reply("BeCallFunc", other);
  Reply("BeCallFunc2", kLoginReply);  // the opCode registry is not the login's channel
  EXPECT_EQ(LoginInfo(), "<none>");
  EXPECT_TRUE(Alive(window));
}

TEST_F(LoginScreen, TwoOpensDoNotHandleAReplyTwice) {
  int stores = 0;
  UILogin& login = Open();
  login.Init();  // opened again while open
  login.OnClick(&Named("fb"));
  kiln::Ref<kiln::GameObject> window(&login.gameObject());
  // Runs once for the reply and counts only if the key is already there, so 1 also requires the
  // window to have stored it first.
  sdk.AddSdkCallBack(vorn::SdkCallback([&](const std::string&) {
    if (engine.prefs().HasKey(LoginReplyLink::kLoginInfoKey)) ++stores;
  }));
  Reply("BeCallFunc", kLoginReply);
  EXPECT_EQ(stores, 1);
  EXPECT_FALSE(Alive(window));
  // Both Init calls count as openings, although there was one window.
  EXPECT_EQ(Record(), R"({"playerID":0,"openTimes":2,"closeTimes":0,"clickedTps":"fb"})");

  // A closed window's registration is gone: a later reply reaches only the live one.
  engine.prefs().DeleteKey(LoginReplyLink::kLoginInfoKey);
  UILogin& second = Open();
  kiln::Ref<kiln::GameObject> second_window(&second.gameObject());
  second.OnClick(&Named("google"));
  Reply("BeCallFunc", kLoginReply);
  // By now the first reply has closed the window, so this one must find no login handler and do no
  // harm.
  Reply("BeCallFunc", kLoginReply);
  EXPECT_EQ(LoginInfo(), kLoginReply);
  EXPECT_FALSE(Alive(second_window));
}

TEST_F(LoginScreen, EveryCloseKeepsTheRecord) {
  struct Case {
    const char* what;
    void (*close)(UILogin&, kiln::Engine&);
    // Only the path through OnClose raises the count; the other two leave it at 0.
    int closeTimes;
  };
  const std::vector<Case> cases = {
      {"close control", [](UILogin& l, kiln::Engine&) { l.OnClickClose(); }, 0},
      {"escape close",
       [](UILogin& l, kiln::Engine& e) {
         // Repeats by hand what the manager does for an escape close: OnClose first, then
         // immediate destruction.
         l.OnClose();
         e.DestroyImmediate(&l.gameObject());
       },
       1},
      {"destroyed with the screens", [](UILogin& l, kiln::Engine& e) { e.DestroyImmediate(&l.gameObject()); }, 0},
  };
  for (const Case& c : cases) {
    // The record adds up over openings, so each case starts without one to get openTimes 1.
    engine.prefs().DeleteKey(LoginRecord::kRecordKey);
    UILogin& login = Open();
    login.OnClick(&Named("vk"));
    c.close(login, engine);
    Frame();
    EXPECT_EQ(Record(), std::string(R"({"playerID":0,"openTimes":1,"closeTimes":)") + std::to_string(c.closeTimes) +
                            R"(,"clickedTps":"vk"})")
        << c.what;
    EXPECT_TRUE(sdk.onSdkCallback().empty()) << c.what;
  }
}

TEST_F(LoginScreen, CloseControlTellsTheScriptsOnce) {
  std::vector<std::string> heard;
  sdk.AddSdkCallBack(vorn::SdkCallback([&](const std::string& json) { heard.push_back(json); }));
  Open().OnClickClose();
  // A second message sent while the window is being destroyed would show up in this frame and
  // break the exact match.
  Frame();
  EXPECT_EQ(heard, (std::vector<std::string>{R"({"opCode":100003})"}));
}

}  // namespace
}  // namespace vorn_test
