/*
 * Checks how the shared registry answers while a layer is absent and while one is installed,
 * reading the outcome from return values and from the engine's log. The fixture makes its engine
 * current and gathers the logged messages, so a test can compare exactly what a call wrote. The
 * first test runs a table of calls with nothing wired, and the second puts a bridge in and takes
 * it out again.
 */
#include "core/service_registry.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kiln/engine.h"

namespace {

using vorn::ServiceRegistry;

class ServiceRegistryTest : public ::testing::Test {
 protected:
  ServiceRegistryTest() {
    engine.MakeCurrent();
    // The hook gets a view, so the message is copied into the list. The second text and the log
    // type are dropped, which means a test sees what was logged but not at which level.
    engine.debug().AddHook([this](std::string_view m, std::string_view, kiln::LogType) { lines.emplace_back(m); });
  }
  kiln::Engine engine;
  std::vector<std::string> lines;
};

// Before a layer is wired, its calls must neither crash nor answer as if it
// were there: each says once what is missing and gives the empty answer.
TEST_F(ServiceRegistryTest, CallsOfLayersNotWiredWriteOneLineAndGiveTheEmptyAnswer) {
  auto& registry = ServiceRegistry::Instance();
  auto& bridge = registry.bridge();
  auto& host = registry.luaHost();
  int done = 0;
  struct Case {
    std::string name;
    std::function<bool()> empty_answer;
  };
  // A call with an answer is compared with the empty one; the others use the comma operator to
  // yield true, so for them the log line is the real check. Order matters: done is shared by the
  // entries, so ShowSplash must find it at 0 and leave 1 before ShowKoInform can leave 2.
  const std::vector<Case> cases = {
      {"VornSDK.GetDeviceGroups", [&] { return bridge.GetDeviceGroups(90, 10, "9arei").empty(); }},
      {"VornSDK.UploadTargetExperimentalLog",
       [&] { return bridge.UploadTargetExperimentalLog("9arei", "", "participation", "", "A"), true; }},
      {"VornSDK.GetAppMaxWidth", [&] { return bridge.GetAppMaxWidth() == 0; }},
      {"VornSDK.GetAppMaxHeight", [&] { return bridge.GetAppMaxHeight() == 0; }},
      {"VornSDK.LogGameLoginEvent", [&] { return bridge.LogGameLoginEvent("x", 1, "1.0"), true; }},
      {"VornSDK.GetDeviceID", [&] { return bridge.GetDeviceID().empty(); }},
      {"VornSDK.GetDeviceLang", [&] { return bridge.GetDeviceLang().empty(); }},
      {"VornSDK.ReadSDCardFile", [&] { return bridge.ReadSDCardFile("a.lang").empty(); }},
      {"VornSDK.CallAndroidSDKResultFunc", [&] { return bridge.CallAndroidSDKResultFunc("m", "").empty(); }},
      {"VornSDK.QuitGame", [&] { return bridge.QuitGame(), true; }},
      {"VornSDK.GetPingRes2",
       [&] { return bridge.GetPingRes2(20, "u", false, [&](const std::string&) { ++done; }) == 0; }},
      {"VornSDK.UpLoadGameLogFile2",
       [&] { return bridge.UpLoadGameLogFile2(21, "p", "l", [&](const std::string&) { ++done; }) == 0; }},
      {"VornSDK.RemoveSdkCallback", [&] { return bridge.RemoveSdkCallback(7), true; }},
      {"LuaManager.CallFunction", [&] { return host.CallFunction("f", {}), true; }},
      {"LuaManager.InvokeFunction", [&] { return !host.Translate({}).has_value(); }},
      {"LuaManager.StartInit", [&] { return registry.StartLua(), true; }},
      {"UIManager.ShowSplash", [&] { return registry.ShowSplash([&] { ++done; }), done == 1; }},
      {"UIManager.ShowKoInform", [&] { return registry.ShowKoInform([&] { ++done; }), done == 2; }},
      {"UIManager.ShowLoading", [&] { return registry.ShowLoading(), true; }},
      {"UIManager.CloseAll", [&] { return registry.CloseAll(), true; }},
  };
  for (const auto& c : cases) {
    // Cleared for each case so that the comparison below demands exactly one line from this call
    // alone.
    lines.clear();
    EXPECT_TRUE(c.empty_answer()) << c.name;
    EXPECT_EQ(lines, std::vector<std::string>{"[ServiceRegistry] " + c.name + " not provided, skipped"}) << c.name;
  }
  EXPECT_EQ(done, 2);  // only the screens go on; no reply comes from a missing bridge
  lines.clear();
  EXPECT_FALSE(bridge.Ready());
  EXPECT_TRUE(lines.empty()) << "asking whether the bridge exists is no call into it";
}

TEST_F(ServiceRegistryTest, AnInstalledLayerAnswersUntilItIsTakenBackOut) {
  // Only one call is overridden; the others keep the behaviour they have in the base class.
  struct Bridge final : vorn::BridgeCalls {
    std::string GetDeviceID() override { return "dev-1"; }
  };
  auto& registry = ServiceRegistry::Instance();
  registry.SetBridge(std::make_unique<Bridge>());
  EXPECT_EQ(registry.bridge().GetDeviceID(), "dev-1");
  EXPECT_TRUE(lines.empty());
  // The registry took ownership of the bridge through the unique_ptr, so the test asks for
  // bridge() again after the swap instead of keeping an older reference. Without a bridge the same
  // call gives the empty text and logs its line again.
  registry.SetBridge(nullptr);
  EXPECT_EQ(registry.bridge().GetDeviceID(), "");
  EXPECT_EQ(lines, std::vector<std::string>{"[ServiceRegistry] VornSDK.GetDeviceID not provided, skipped"});
}

}  // namespace
