#include "core/wrap_kiln_thread_detect.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/core_wiring.h"
#include "core/kiln_thread_detect.h"
#include "core/script_apis.h"
#include "kiln/engine.h"
#include "lbind/lbind.h"
#include "support/lua_script.h"

namespace {

using vorn::KilnThreadDetect;

class LuaKilnThreadDetectTest : public ::testing::Test {
 protected:
  LuaKilnThreadDetectTest() {
    engine.MakeCurrent();
    state.SetErrorHandler([this](const lbind::ErrorEvent& e) {
      errors.emplace_back(e.message);
      return e.requested;
    });
    vorn::RegisterKilnThreadDetect(state);
  }
  ~LuaKilnThreadDetectTest() override { KilnThreadDetect::Stop(); }

  void RunLua(const std::string& code) {
    ASSERT_TRUE(state.DoString(code, "=test")) << (errors.empty() ? "no error" : errors.back());
  }
  // pcall of `code`: its error text, or none when it ran.
  std::optional<std::string> ErrorOf(const std::string& code) {
    return vorn_test::ErrorRaisedBy(state, code);
  }

  kiln::Engine engine;
  lbind::State state;
  std::vector<std::string> errors;
};

TEST_F(LuaKilnThreadDetectTest, ScriptsStartItReportFramesAndLeaveBreadcrumbs) {
  RunLua(R"(
    KilnThreadDetect.SetCheckInterval(60 * 60 * 1000)
    KilnThreadDetect.SetFreezeTimesLimit(3)
    KilnThreadDetect.Start()
    KilnThreadDetect.SetFrameCount(12)
    KilnThreadDetect.SetLastFuncName(ThreadDetectRecordFuncType.AssetBundleLoaderLoad, 4, "ui/main.bytes")
    KilnThreadDetect.SetLastFuncName(ThreadDetectRecordFuncType.LoadFromFile, 1)
    types = ThreadDetectRecordFuncType.RescacheAddGameObject .. ThreadDetectRecordFuncType.AssetLoaderOnFinish
      .. ThreadDetectRecordFuncType.AssetLoaderLoad .. ThreadDetectRecordFuncType.OnAnimationEvent
      .. ThreadDetectRecordFuncType.AnimationEventSetCallback .. ThreadDetectRecordFuncType.AnimationEventDestroy
  )");
  EXPECT_TRUE(KilnThreadDetect::IsRunning());
  EXPECT_EQ(KilnThreadDetect::RecordList(),
            (std::vector<std::string>{"AssetBundleLoaderLoad==ui/main.bytes==4", "LoadFromFile====1"}));
  EXPECT_EQ(state.GetGlobal<std::string>("types"), "014567");
  RunLua("KilnThreadDetect.Stop()");
  EXPECT_FALSE(KilnThreadDetect::IsRunning());
}

TEST_F(LuaKilnThreadDetectTest, BadArgumentsAreLuaErrors) {
  struct Case {
    const char* call;
    const char* error;
  };
  const Case cases[] = {
      {"KilnThreadDetect.SetCheckInterval(0)", "must be above 0 ms, not 0"},
      {"KilnThreadDetect.SetCheckInterval(-250)", "must be above 0 ms, not -250"},
      {"KilnThreadDetect.SetCheckInterval(2.5)", "integer"},
      {"KilnThreadDetect.SetFrameCount('7')", "number expected, got string"},
      {"KilnThreadDetect.SetLastFuncName(ThreadDetectRecordFuncType.LoadFromFile)", "bad argument #2"},
  };
  for (const Case& c : cases) {
    std::optional<std::string> error = ErrorOf(c.call);
    ASSERT_TRUE(error.has_value()) << c.call;
    EXPECT_NE(error->find(c.error), std::string::npos) << c.call << ": " << *error;
  }
}

TEST_F(LuaKilnThreadDetectTest, CoreWiringAddsTheApiToEveryNewState) {
  vorn::WireCore(engine);
  lbind::State fresh;
  vorn::ScriptApis::Instance().RegisterInto(fresh);
  ASSERT_TRUE(fresh.DoString("started = type(KilnThreadDetect.Start) .. type(ThreadDetectRecordFuncType)", "=test"));
  EXPECT_EQ(fresh.GetGlobal<std::string>("started"), "functiontable");
}

}  // namespace
