// The demo product end to end: the host starts Lua, main() logs through
// print, round-trips cjson, waits on the beats and a named wait, and quits.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host.h"
#include "host_options.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

TEST(DemoProduct, MainRunsWaitsAndQuits) {
  vorn_test::TempDir data;
  vorn_host::HostOptions options;
  options.product = std::string(VORN_TEST_FIXTURES) + "/../../examples/demo";
  options.data = data.path();
  options.frames = 300;
  options.fps = 1000;
  vorn_host::Host host(options);
  const kiln::Expected<void> prepared = host.Prepare();
  ASSERT_TRUE(prepared) << prepared.error();
  host.engine().debug().set_console(nullptr);
  vorn_test::LogCapture log(host.engine());
  const int64_t frames = host.Run();
  EXPECT_LT(frames, 300) << "the demo did not quit";
  auto has = [&](const std::string& part) { return log.Contains(part); };
  EXPECT_TRUE(has("demo: main started on Android"));
  EXPECT_TRUE(has("demo: cjson round trip"));
  EXPECT_TRUE(has("-> name=vorn"));
  EXPECT_TRUE(has("demo: beats counted"));
  EXPECT_TRUE(has("demo: done, quitting"));
  EXPECT_FALSE(has("LUA ERROR"));
}

}  // namespace
