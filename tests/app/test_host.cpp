/*
 * Tests the host around the engine: parsing its command line, preparing a product folder, running
 * frames and ending the run. The host tests share a pattern: a temp folder becomes the product and
 * data folders, Prepare must succeed before Run, and hooks at the end of a frame observe or steer
 * the loop. Runs end by a frame limit, by Stop from another thread or by Quit from inside the
 * engine. The last test makes a frame throw and checks that the loop carries on.
 */
#include "host.h"
#include "host_options.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "kiln/async_operation.h"
#include "kiln/behaviour.h"
#include "kiln/game_object.h"

namespace {

using vorn_host::HostOptions;
using vorn_host::ParseCommandLine;

// Runs each argument list through the parser, then looks closely at one full command line and at
// the defaults.
TEST(HostOptions, CommandLines) {
  struct Case {
    std::vector<std::string> args;
    bool runs;
    // Compared only as zero or non-zero, so the exact codes in the table are not pinned.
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
    // Joins the arguments into a label such as "run --bogus ", so a failure shows which case it
    // belongs to.
    std::string line;
    for (auto& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    // Help, version and error texts would otherwise clutter the test output. Each capture has to
    // be ended before the next case starts one, as googletest allows one capturer per stream at a
    // time.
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
  // An ASSERT, because the lines below dereference the optional.
  ASSERT_TRUE(full.run);
  EXPECT_EQ(full.run->product, "p");
  EXPECT_EQ(full.run->data, "d");
  EXPECT_EQ(full.run->platform, kiln::PlatformProfile::OSX);
  EXPECT_EQ(full.run->frames, 5);
  EXPECT_EQ(full.run->fps, 60);
  // No arguments at all still means a run; the frame count then stays unset instead of becoming 0.
  const auto defaults = ParseCommandLine({});
  EXPECT_EQ(defaults.run->product, "examples/demo");
  EXPECT_EQ(defaults.run->platform, kiln::PlatformProfile::Android);
  EXPECT_FALSE(defaults.run->frames);
}

TEST(Host, AMissingProductIsOneLineNamingTheFolder) {
  vorn_test::TempDir dir;
  HostOptions options;
  // This folder is never created, which is what makes Prepare fail.
  options.product = dir / "nowhere";
  options.data = dir / "data";
  vorn_host::Host host(options);
  const kiln::Expected<void> prepared = host.Prepare();
  ASSERT_FALSE(prepared);
  EXPECT_NE(prepared.error().find((dir / "nowhere").string()), std::string::npos);
  // The message has to stay on one line, so a line break anywhere in it fails the test.
  EXPECT_EQ(prepared.error().find('\n'), std::string::npos);
  // Run after a failed Prepare is a caller's mistake and throws instead of returning a frame
  // count.
  EXPECT_THROW(host.Run(), std::logic_error);
}

// Builds the smallest product these tests need, a folder with an empty JSON object as its config.
// At 1000 frames a second a frame's time is 1 ms, so runs stay short. No frame limit is set; a
// test that wants one adds it.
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
  const kiln::Expected<void> prepared = host.Prepare();
  ASSERT_TRUE(prepared) << prepared.error();
  EXPECT_EQ(host.Run(), 3);
  EXPECT_TRUE(host.engine().quitting());
  EXPECT_NE(host.engine().Find("VornApp"), nullptr);
  // Nothing in the test creates the data folder, so its presence shows that the host did.
  EXPECT_TRUE(std::filesystem::is_directory(dir / "data"));
}

TEST(Host, TheLastFrameEndsTheRunWithoutWaitingOutItsFrameTime) {
  vorn_test::TempDir dir;
  HostOptions options = FastOptions(dir);
  options.fps = 1;  // a second a frame: a sleep after the last frame would show
  options.frames = 1;
  vorn_host::Host host(options);
  ASSERT_TRUE(host.Prepare());
  // From the end of the frame's work, so a slow start-up frame does not count.
  std::chrono::steady_clock::time_point frame_end;
  host.engine().AddFrameHook(kiln::FramePhase::FrameEnd, [&] { frame_end = std::chrono::steady_clock::now(); });
  EXPECT_EQ(host.Run(), 1);
  // A wait for the frame time would take the whole second; a loaded machine
  // may take several hundred milliseconds to shut down.
  EXPECT_LT(std::chrono::steady_clock::now() - frame_end, std::chrono::milliseconds(900));
}

TEST(Host, StopsWhenAskedFromAnotherThreadOrByTheScripts) {
  vorn_test::TempDir dir;
  {
    vorn_host::Host host(FastOptions(dir));
    const kiln::Expected<void> prepared = host.Prepare();
    ASSERT_TRUE(prepared) << prepared.error();
    // Stopped only once a frame ran: a fixed sleep could stop it before the first.
    std::promise<void> first_frame;
    // A promise accepts a value once and throws on a second try, so this flag keeps later frames
    // from setting it again.
    bool announced = false;  // main thread only
    host.engine().AddFrameHook(kiln::FramePhase::FrameEnd, [&] {
      // exchange returns the old value: false in the first frame, which sets the promise, and true
      // from then on.
      if (!std::exchange(announced, true)) first_frame.set_value();
    });
    std::thread stopper([&host, ran = first_frame.get_future()] {
      // The wait is bounded so that Stop is still called if no frame ever ends; with no frame
      // limit set, Run would otherwise have nothing to end it.
      ran.wait_for(std::chrono::seconds(10));
      host.Stop();
    });
    EXPECT_GT(host.Run(), 0);
    // Joined before the host leaves scope, as the thread holds a reference to it.
    stopper.join();
    EXPECT_TRUE(host.engine().quitting());
  }
  {
    vorn_host::Host host(FastOptions(dir));
    const kiln::Expected<void> prepared = host.Prepare();
    ASSERT_TRUE(prepared) << prepared.error();
    host.engine().AddFrameHook(kiln::FramePhase::FrameEnd, [&] {
      // Quit comes at the end of the fourth frame, and that frame still counts, so Run returns 4.
      if (host.engine().time().frameCount() == 4) host.engine().application().Quit();
    });
    EXPECT_EQ(host.Run(), 4);
  }
}

class ThrowsInItsFirstUpdate : public kiln::Behaviour {
 public:
  void Update() override {
    // The flag is set before the throw, so the first call throws and every later one returns at
    // once.
    if (std::exchange(thrown_, true)) return;
    throw std::runtime_error("boom in Update");
  }

 private:
  bool thrown_ = false;
};

// One frame's fault must not end the game: the error is logged with its
// text and the loop goes on, whichever part of the frame threw.
TEST(Host, AFrameThatThrowsIsLoggedAndTheNextFramesRun) {
  struct Case {
    const char* name;
    const char* text;
    // A plain function pointer is enough, since the lambdas in the table capture nothing.
    void (*arrange)(kiln::Engine&);
  };
  const Case cases[] = {
      {"posted task", "boom in a posted task",
       [](kiln::Engine& engine) { engine.post([] { throw std::runtime_error("boom in a posted task"); }); }},
      {"behaviour", "boom in Update",
       [](kiln::Engine& engine) {
         kiln::GameObject& thrower = engine.CreateGameObject("Thrower");
         thrower.AddComponent<ThrowsInItsFirstUpdate>();
         engine.DontDestroyOnLoad(&thrower);  // outlives the start-up scene's load
       }},
      // The engine does not guard completions: this one leaves step() itself.
      {"completion", "boom in a completion",
       [](kiln::Engine& engine) {
         engine.async().Start(std::make_shared<kiln::AsyncOperation>(),
                              []() -> std::string { throw std::runtime_error("boom in a completion"); }, 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vorn_test::TempDir dir;
    HostOptions options = FastOptions(dir);
    options.frames = 6;
    // Declared before the host so that it outlives the engine's hook, which holds a reference to
    // it.
    int frames_ended = 0;
    vorn_host::Host host(options);
    const kiln::Expected<void> prepared = host.Prepare();
    ASSERT_TRUE(prepared) << prepared.error();
    kiln::Engine& engine = host.engine();
    // Listens to errors and exceptions only, so ordinary log lines cannot affect the count below.
    vorn_test::LogCapture errors(engine, {kiln::LogType::Error, kiln::LogType::Exception});
    engine.AddFrameHook(kiln::FramePhase::FrameEnd, [&] { ++frames_ended; });
    // The fault is set up after Prepare, so it strikes during Run, where the loop has to absorb
    // it.
    c.arrange(engine);
    EXPECT_EQ(host.Run(), 6);
    EXPECT_EQ(engine.time().frameCount(), 6);
    // The frame that threw may not reach its end; every later one does.
    EXPECT_GE(frames_ended, 5);
    // Each comparison adds 0 or 1, giving the number of messages that contain the text. Exactly
    // one is expected: none would mean the fault was swallowed, two that it was reported twice.
    size_t lines = 0;
    for (const std::string& e : errors.Messages()) lines += e.find(c.text) != std::string::npos;
    EXPECT_EQ(lines, 1u) << testing::PrintToString(errors.Messages());
  }
}

}  // namespace
