/*
 * Exercises the crash reporter and the notification service that an engine hands out through Of.
 * The dependency check is run once on a worker thread and once inline, and the stored keys,
 * reports and cancellations are read back afterwards.
 */
#include "ext/crash/crash_reporter.h"
#include "ext/notify/local_notifications.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "kiln/engine.h"

namespace {

using ext::crash::CrashReporter;
using ext::crash::DependencyStatus;

TEST(CrashReporterStandIn, TheCheckCompletesOnAWorkerOrInline) {
  kiln::Engine engine;
  auto& reporter = CrashReporter::Of(engine);
  // Atomic because the callback writes it on the worker while this thread owns it.
  std::atomic<bool> on_other_thread{false};
  const auto caller = std::this_thread::get_id();
  reporter.set_complete_on_worker(true);
  reporter.CheckAndFixDependenciesAsync([&](DependencyStatus status) {
    on_other_thread = std::this_thread::get_id() != caller;
    EXPECT_EQ(status, DependencyStatus::Available);
  });
  // The join must come before the read: it guarantees the callback has run, and that it is done
  // with the locals it captured by reference.
  reporter.JoinCheck();
  EXPECT_TRUE(on_other_thread);

  reporter.set_complete_on_worker(false);
  reporter.set_status(DependencyStatus::UnavailableUpdating);
  DependencyStatus seen = DependencyStatus::Available;
  reporter.CheckAndFixDependenciesAsync([&](DependencyStatus status) { seen = status; });
  // No join is needed inline: the callback has already run when the call returns. Starting from
  // Available makes the change visible.
  EXPECT_EQ(seen, DependencyStatus::UnavailableUpdating);
  EXPECT_EQ(ext::crash::StatusName(seen), "UnavailableUpdating");
}

TEST(CrashReporterStandIn, RecordsKeysAndReports) {
  kiln::Engine engine;
  auto& reporter = CrashReporter::Of(engine);
  reporter.SetCustomKey("device_id", "a");
  reporter.SetCustomKey("device_id", "b");
  reporter.SetUserId("u1");
  reporter.Log("line");
  reporter.RecordException("boom");
  EXPECT_EQ(reporter.custom_keys().at("device_id"), "b");
  EXPECT_EQ(reporter.user_id(), "u1");
  EXPECT_EQ(reporter.logs().size(), 1u);
  EXPECT_EQ(reporter.exceptions().size(), 1u);
}

TEST(LocalNotificationsStandIn, CancelRemovesAndIsRecorded) {
  kiln::Engine engine;
  auto& service = ext::notify::LocalNotifications::Of(engine);
  service.Schedule(1, "a", 10);
  service.Schedule(2, "b", 20);
  service.Cancel(1);
  service.Cancel(9);  // not scheduled: recorded, no error
  EXPECT_FALSE(service.scheduled(1));
  EXPECT_TRUE(service.scheduled(2));
  service.CancelAll();
  EXPECT_EQ(service.scheduled_count(), 0u);
  // CancelAll adds only what was still scheduled, so 1 is not listed twice: 1 and 9 come from the
  // single calls, 2 from CancelAll.
  EXPECT_EQ(service.cancelled(), (std::vector<int32_t>{1, 9, 2}));
}

}  // namespace
