/*
 * Runs VornFallwatch against the crash reporter, once with the dependency check completing on a
 * worker and once inline, and expects the same outcome from both. StartFallwatch takes the
 * component through its first frame and waits for the check; the test then steps one more frame to
 * have the result delivered. A test that needs another dependency status sets it before
 * StartFallwatch.
 */
#include "core/vorn_fallwatch.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/service_registry.h"
#include "ext/crash/crash_reporter.h"
#include "kiln/engine.h"
#include "support/log_capture.h"

namespace {

using ext::crash::CrashReporter;
using ext::crash::DependencyStatus;

// The reporter's check may complete on a worker or at once on the caller's
// thread; either way its result reaches the main thread a frame later.
class VornFallwatchTest : public ::testing::TestWithParam<bool> {
 protected:
  VornFallwatchTest() {
    engine.MakeCurrent();
    CrashReporter::Of(engine).set_complete_on_worker(GetParam());
  }
  void StartFallwatch() {
    struct DeviceBridge final : vorn::BridgeCalls {
      std::string GetDeviceID() override { return "device-42"; }
    };
    // The bridge is registered before the component starts, because the device_id key expected
    // later is the text its GetDeviceID returns.
    vorn::ServiceRegistry::Instance().SetBridge(std::make_unique<DeviceBridge>());
    engine.CreateGameObject("Fallwatch").AddComponent<vorn::VornFallwatch>();
    engine.step(1.0 / 30);  // Start runs the check
    // Waiting here brings both modes to the same point: the check is done, but its result is not
    // yet delivered.
    CrashReporter::Of(engine).JoinCheck();
  }

  // The engine is declared before the capture, which is initialised with it and is destroyed
  // first.
  kiln::Engine engine;
  vorn_test::LogCapture errors{engine, {kiln::LogType::Error}};
};

TEST_P(VornFallwatchTest, AnAvailableReporterIsSetUpOnTheMainThread) {
  StartFallwatch();
  // The check finished; its result waits for the main thread.
  EXPECT_FALSE(vorn::VornFallwatch::CrashReporterInited());
  EXPECT_FALSE(CrashReporter::Of(engine).default_app_inited());
  engine.step(1.0 / 30);
  EXPECT_TRUE(vorn::VornFallwatch::CrashReporterInited());
  EXPECT_TRUE(CrashReporter::Of(engine).default_app_inited());
  EXPECT_EQ(CrashReporter::Of(engine).custom_keys().at("device_id"), "device-42");
  EXPECT_TRUE(errors.empty());
}

TEST_P(VornFallwatchTest, AnUnavailableReporterIsLoggedAndLeftAlone) {
  CrashReporter::Of(engine).set_status(DependencyStatus::UnavailableMissing);
  StartFallwatch();
  engine.step(1.0 / 30);
  EXPECT_FALSE(vorn::VornFallwatch::CrashReporterInited());
  EXPECT_FALSE(CrashReporter::Of(engine).default_app_inited());
  // Not even the device id may be passed on when the reporter is unavailable.
  EXPECT_TRUE(CrashReporter::Of(engine).custom_keys().empty());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("UnavailableMissing"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(WorkerOrInline, VornFallwatchTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "OnAWorker" : "AtOnce";
                         });

}  // namespace
