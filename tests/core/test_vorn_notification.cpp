#include "core/vorn_notification.h"

#include <vector>

#include <gtest/gtest.h>

#include "ext/notify/local_notifications.h"
#include "kiln/engine.h"

namespace {

using vorn::VornNotification;

class VornNotificationTest : public ::testing::Test {
 protected:
  VornNotificationTest() {
    engine.MakeCurrent();
    notification = &engine.CreateGameObject("VornNotification").AddComponent<VornNotification>();
  }
  ext::notify::LocalNotifications& service() { return ext::notify::LocalNotifications::Of(engine); }

  kiln::Engine engine;
  VornNotification* notification = nullptr;
};

TEST_F(VornNotificationTest, BecomesTheInstance) { EXPECT_EQ(VornNotification::Instance(), notification); }

TEST_F(VornNotificationTest, CleanCancelsEveryNumberAndEmptiesTheKey) {
  service().Schedule(12, "a", 60);
  service().Schedule(7, "b", 60);
  engine.prefs().SetString(VornNotification::kIdsKey, "12|x|7");
  notification->CleanNotification();
  EXPECT_EQ(service().cancelled(), (std::vector<int32_t>{12, 7}));
  EXPECT_EQ(service().scheduled_count(), 0u);
  EXPECT_TRUE(engine.prefs().HasKey(VornNotification::kIdsKey));
  EXPECT_EQ(engine.prefs().GetString(VornNotification::kIdsKey, "?"), "");
}

TEST_F(VornNotificationTest, OddListsCancelOnlyWhatParses) {
  struct Case {
    const char* ids;
    std::vector<int32_t> cancelled;
  };
  const Case cases[] = {{"", {}}, {"|", {}}, {"-1", {-1}}, {" 5 |99999999999|3", {5, 3}}};
  for (const Case& c : cases) {
    kiln::Engine fresh;
    auto& n = fresh.CreateGameObject("N").AddComponent<VornNotification>();
    fresh.prefs().SetString(VornNotification::kIdsKey, c.ids);
    n.CleanNotification();
    EXPECT_EQ(ext::notify::LocalNotifications::Of(fresh).cancelled(), c.cancelled) << c.ids;
  }
  engine.MakeCurrent();
}

TEST_F(VornNotificationTest, PauseCallsBackAndResumeAlsoClears) {
  std::vector<bool> seen;
  notification->onAppPause = [&seen](bool paused) { seen.push_back(paused); };
  engine.prefs().SetString(VornNotification::kIdsKey, "4");
  engine.Pause(true);
  EXPECT_TRUE(service().cancelled().empty());
  engine.Pause(false);
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
  EXPECT_EQ(service().cancelled(), (std::vector<int32_t>{4}));
}

TEST_F(VornNotificationTest, ResetClearsAndDropsTheCallbacks) {
  notification->onAppPause = [](bool) {};
  notification->onAppFocus = [](bool) {};
  engine.prefs().SetString(VornNotification::kIdsKey, "1|2");
  notification->Reset();
  EXPECT_FALSE(notification->onAppPause);
  EXPECT_FALSE(notification->onAppFocus);
  EXPECT_EQ(service().cancelled(), (std::vector<int32_t>{1, 2}));
}

}  // namespace
