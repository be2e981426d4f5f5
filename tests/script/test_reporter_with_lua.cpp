#include "core/vorn_reporter.h"

#include <functional>
#include <string>
#include <thread>

#include "lua_host_fixture.h"
#include "script/lua_manager.h"

namespace vorn_test {
namespace {

using vorn::VornReporter;

class ReporterWithLua : public LuaHostFixture {
 protected:
  ReporterWithLua() {
    WriteMain(R"(
      reports = {}
      function __G__TRACKBACK_ERROR__(prefix, message, trace)
        reports[#reports + 1] = { prefix = prefix, message = message, trace = trace }
      end
      function main() end
    )");
    Start();
  }
  int Reports() {
    Run("n_reports = #reports");
    return Global<int>("n_reports").value_or(-1);
  }
  std::string Report(int index, const char* field) {
    Run("picked = tostring(reports[" + std::to_string(index) + "]." + field + ")");
    return Global<std::string>("picked").value_or("");
  }
};

TEST_F(ReporterWithLua, ALuaErrorReachesTheHandlerWithPrefixMessageAndTrace) {
  Run("function broken() error('bad thing') end");
  host->CallFunction("broken", {});
  ASSERT_EQ(Reports(), 1);
  EXPECT_EQ(Report(1, "prefix"), "LUA ERROR: ");
  EXPECT_NE(Report(1, "message").find("bad thing"), std::string::npos);
  EXPECT_NE(Report(1, "trace").find("stack traceback"), std::string::npos);
  EXPECT_TRUE(host->luaCallHasError);
  EXPECT_TRUE(host->luaCallTranslateHasError);
}

TEST_F(ReporterWithLua, AFailingHandlerIsNotCalledAgainForItsOwnError) {
  Run(R"(
    handler_calls = 0
    function __G__TRACKBACK_ERROR__() handler_calls = handler_calls + 1 error('handler broke') end
    function broken() error('first') end
  )");
  host->CallFunction("broken", {});
  EXPECT_EQ(Global<int>("handler_calls"), 1);
  EXPECT_EQ(LinesContaining("handler broke").size(), 1u);
}

TEST_F(ReporterWithLua, AnEngineErrorLoggedByTheHandlerIsNotSentBack) {
  // Native code the handler calls reports an error of its own.
  lua().SetGlobal("logEngineError", std::function<void(std::string)>([](std::string text) {
    VornReporter::ERROR(text, "stack traceback:\n");
  }));
  Run(R"(
    handler_calls = 0
    function __G__TRACKBACK_ERROR__(prefix, message)
      handler_calls = handler_calls + 1
      logEngineError('native trouble while handling')
    end
  )");
  engine.debug().LogError("first engine error");
  EXPECT_EQ(Global<int>("handler_calls"), 1);
}

TEST_F(ReporterWithLua, EngineErrorsUseTheNativePrefixAndSomeAreDropped) {
  engine.debug().LogError("shader missing");
  engine.debug().LogError("eglSwapBuffers: EGL_BAD_NATIVE_WINDOW");
  engine.debug().LogError(
      "The AssetBundle 'ui.bytes' can't be loaded because another AssetBundle with the same files is already loaded.");
  ASSERT_EQ(Reports(), 1);
  EXPECT_EQ(Report(1, "prefix"), std::string(VornReporter::kNativeErrorPrefix));
  EXPECT_EQ(Report(1, "message"), "shader missing");
  EXPECT_EQ(Report(1, "trace").rfind("stack traceback:\n", 0), 0u);
}

TEST_F(ReporterWithLua, AnErrorFromAnotherThreadReachesLuaOnTheMainThreadOnly) {
  std::thread worker([this] { engine.debug().LogError("worker failed"); });
  worker.join();
  EXPECT_EQ(Reports(), 0);
  EXPECT_EQ(VornReporter::PendingReports(engine), 1u);
  Step();
  ASSERT_EQ(Reports(), 1);
  EXPECT_EQ(Report(1, "message"), "worker failed");
  EXPECT_EQ(VornReporter::PendingReports(engine), 0u);
}

TEST_F(ReporterWithLua, ABurstFromAnotherThreadIsBounded) {
  std::thread worker([this] {
    for (size_t i = 0; i < VornReporter::kMaxPendingReports + 10; ++i) engine.debug().LogError("burst");
  });
  worker.join();
  EXPECT_EQ(VornReporter::PendingReports(engine), VornReporter::kMaxPendingReports);
  Step();
  EXPECT_EQ(Reports(), static_cast<int>(VornReporter::kMaxPendingReports));
  EXPECT_EQ(LinesContaining("10 errors from other threads were not reported").size(), 1u);
}

TEST_F(ReporterWithLua, CrashCallsTheCrashHandlerWithPathAndStack) {
  Run("function __G__TRACKBACK_CRASH__(path, stack) crash_path = path crash_stack = stack end");
  VornReporter::CRASH("/data/Crashes/c1.dmp");
  EXPECT_EQ(Global<std::string>("crash_path"), "/data/Crashes/c1.dmp");
  EXPECT_NE(Global<std::string>("crash_stack").value_or("").find("stack traceback"), std::string::npos);
  host->Reset();
  VornReporter::CRASH("/data/Crashes/c2.dmp");  // no state: nothing
}

TEST_F(ReporterWithLua, WithoutAHandlerReportingDoesNothing) {
  Run("__G__TRACKBACK_ERROR__ = nil function broken() error('x') end");
  host->CallFunction("broken", {});
  EXPECT_TRUE(host->luaCallHasError);
}

}  // namespace
}  // namespace vorn_test
