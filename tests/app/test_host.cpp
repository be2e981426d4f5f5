#include "host.h"
#include "host_options.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using vorn_host::HostOptions;
using vorn_host::ParseCommandLine;

TEST(HostOptions, CommandLines) {
  struct Case {
    std::vector<std::string> args;
    bool runs;
    int exit_code;
  };
  const Case cases[] = {
      {{}, true, 0},
      {{"run"}, true, 0},
      {{"run", "--product", "p", "--data", "d", "--platform", "osx", "--frames", "5", "--fps", "60"}, true, 0},
      {{"--version"}, false, 0},
      {{"--help"}, false, 0},
      {{"run", "--platform", "ios"}, false, 106},
      {{"run", "--frames", "many"}, false, 105},
      {{"run", "--bogus"}, false, 109},
  };
  for (const Case& c : cases) {
    std::string line;
    for (auto& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const auto parsed = ParseCommandLine(c.args);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(parsed.run.has_value(), c.runs);
    if (!c.runs) {
      EXPECT_EQ(parsed.exit_code != 0, c.exit_code != 0);
    }
  }
  const auto full = ParseCommandLine({"run", "--product", "p", "--data", "d", "--platform", "osx", "--frames",
                                      "5", "--fps", "60"});
  ASSERT_TRUE(full.run);
  EXPECT_EQ(full.run->product, "p");
  EXPECT_EQ(full.run->data, "d");
  EXPECT_EQ(full.run->platform, kiln::PlatformProfile::OSX);
  EXPECT_EQ(full.run->frames, 5);
  EXPECT_EQ(full.run->fps, 60);
  const auto defaults = ParseCommandLine({});
  EXPECT_EQ(defaults.run->product, "examples/demo");
  EXPECT_EQ(defaults.run->platform, kiln::PlatformProfile::Android);
  EXPECT_FALSE(defaults.run->frames);
}

TEST(Host, AMissingProductIsOneLineNamingTheFolder) {
  vorn_test::TempDir dir;
  HostOptions options;
  options.product = dir / "nowhere";
  options.data = dir / "data";
  vorn_host::Host host(options);
  std::string error;
  EXPECT_FALSE(host.Prepare(error));
  EXPECT_NE(error.find((dir / "nowhere").string()), std::string::npos);
  EXPECT_EQ(error.find('\n'), std::string::npos);
}

HostOptions FastOptions(const vorn_test::TempDir& dir) {
  dir.Write("product/config.json", "{}");
  HostOptions options;
  options.product = dir / "product";
  options.data = dir / "data";
  options.fps = 1000;
  return options;
}

TEST(Host, RunsTheAskedFramesThenDeliversQuit) {
  vorn_test::TempDir dir;
  HostOptions options = FastOptions(dir);
  options.frames = 3;
  vorn_host::Host host(options);
  std::string error;
  ASSERT_TRUE(host.Prepare(error)) << error;
  EXPECT_EQ(host.Run(), 3);
  EXPECT_TRUE(host.engine().quitting());
  EXPECT_NE(host.engine().Find("VornApp"), nullptr);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "data"));
}

TEST(Host, StopsWhenAskedFromAnotherThreadOrByTheScripts) {
  vorn_test::TempDir dir;
  {
    vorn_host::Host host(FastOptions(dir));
    std::string error;
    ASSERT_TRUE(host.Prepare(error)) << error;
    std::thread stopper([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      host.Stop();
    });
    EXPECT_GT(host.Run(), 0);
    stopper.join();
    EXPECT_TRUE(host.engine().quitting());
  }
  {
    vorn_host::Host host(FastOptions(dir));
    std::string error;
    ASSERT_TRUE(host.Prepare(error)) << error;
    host.engine().AddFrameHook(kiln::FramePhase::FrameEnd, [&] {
      if (host.engine().time().frameCount() == 4) host.engine().application().Quit();
    });
    EXPECT_EQ(host.Run(), 4);
  }
}

}  // namespace
