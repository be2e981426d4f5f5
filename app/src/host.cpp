/*
 * Builds one engine for a product folder and steps it in real time until something asks it to end.
 * Prepare comes first: it checks the folders, creates the engine, sets its paths, serves the
 * package and loads the start-up scene. Run then paces frames on a steady clock, and StepFrame
 * turns an exception into a log line. Stop(), a requested quit and the frame limit all meet in one
 * check inside Run.
 */
#include "host.h"

#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "ext/native/activity.h"
#include "ext/native/demo_defaults.h"
#include "ext/native/player_class.h"
#include "ext/pkgreader/package_reader.h"
#include "kiln/game_object.h"
#include "kiln/scene.h"
#include "startup_wiring.h"

namespace vorn_host {

namespace fs = std::filesystem;

bool IsReadableFolder(const fs::path& folder) {
  std::error_code ec;
  // The error_code overload reports a missing path as false instead of throwing. A folder needs
  // X_OK as well as R_OK, or its files could be listed but not opened.
  return fs::is_directory(folder, ec) && ::access(folder.c_str(), R_OK | X_OK) == 0;
}

Host::Host(HostOptions options) : options_(std::move(options)) {}

kiln::Expected<void> Host::Prepare() {
  if (!IsReadableFolder(options_.product)) {
    std::string reason = "vorn: product folder '";
    reason.append(options_.product.string()).append("' is missing or unreadable");
    return kiln::Failure{std::move(reason)};
  }
  std::error_code ec;
  fs::create_directories(options_.data, ec);
  // The test is on ec because create_directories also returns false when the folder already
  // exists.
  if (ec) {
    std::string reason = "vorn: cannot create data folder '";
    reason.append(options_.data.string()).append("': ").append(ec.message());
    return kiln::Failure{std::move(reason)};
  }
  engine_ = std::make_unique<kiln::Engine>(kiln::EngineOptions{options_.platform});
  engine_->debug().set_console(stderr);
  engine_->application().targetFrameRate = options_.fps;
  ConfigurePaths();
  // The product folder plays the installed package's assets.
  if (auto served = ext::pkgreader::PackageReader::Instance().Serve(options_.product); !served) {
    return kiln::Failure{std::string("vorn: ").append(served.error())};
  }
  ext::native::InstallDemoDefaults(*engine_);
  // The demo's scripts quit through the platform bridge, as on a phone.
  if (auto activity = ext::native::PlayerClass::Of(*engine_).currentActivity()) {
    kiln::Engine* engine = engine_.get();
    activity->ReplyWith("quitGame", [engine](const ext::native::CallRecord&, ext::native::Activity&) {
      engine->application().Quit();
      return ext::native::Result{};
    });
  }
  RegisterStartupScene();
  return {};
}

void Host::ConfigurePaths() {
  kiln::Application& app = engine_->application();
  // Absolute paths keep their meaning if the working directory changes later. Normalising is
  // textual, so it doesn't resolve symbolic links.
  const std::string product = fs::absolute(options_.product).lexically_normal().string();
  const std::string data = fs::absolute(options_.data).lexically_normal().string();
  if (options_.platform == kiln::PlatformProfile::Android) {
    // The product folder plays the installed package: its contents are what
    // "{dataPath}!/assets" holds on a phone.
    app.dataPath = product;
    app.streamingAssetsPath = "jar:file://" + product + "!/assets";
  } else {
    app.dataPath = product;
    app.streamingAssetsPath = product;
  }
  app.persistentDataPath = data;
  app.temporaryCachePath = data + "/cache";
  engine_->prefs().Open(data + "/prefs.json");
}

void Host::RegisterStartupScene() {
  WireStartupServices(*engine_);
  engine_->scenes().Register(kStartupScene, [](kiln::Scene&) {
    BuildStartupObjects(kiln::CurrentEngine());
  });
  engine_->scenes().LoadScene(kStartupScene);
}

kiln::Engine& Host::engine() {
  if (!engine_) throw std::logic_error("vorn: the host was not prepared");
  return *engine_;
}

int64_t Host::Run() {
  kiln::Engine& engine = this->engine();
  using clock = std::chrono::steady_clock;
  // The 1.0 keeps the division fractional: 30 fps gives about 33.3 ms.
  const auto frame_time = std::chrono::duration<double>(1.0 / options_.fps);
  auto last = clock::now();
  auto next = last;
  int64_t frames = 0;
  // Turns a Stop() from another thread into an engine quit on this thread. With no frame limit
  // set, only a quit ends the loop.
  const auto finished = [&] {
    if (stop_requested_.load() && !engine.quitting()) engine.Quit();
    return engine.quitting() || engine.application().quit_requested() ||
           (options_.frames && frames >= *options_.frames);
  };
  while (!finished()) {
    const auto now = clock::now();
    // The step gets the measured time since the previous frame began, so the first one is close to
    // zero.
    StepFrame(std::chrono::duration<double>(now - last).count());
    last = now;
    ++frames;
    // The last frame ends the run at once, not a frame's time later.
    if (finished()) break;
    next += std::chrono::duration_cast<clock::duration>(frame_time);
    // At 30 fps a 50 ms frame overruns its 33.3 ms deadline; the deadline moves to now, the sleep
    // returns at once and later frames count from here.
    if (next < clock::now()) next = clock::now();  // behind: don't try to catch up
    std::this_thread::sleep_until(next);
  }
  // A frame limit or an application quit request can end the loop with the engine still up, so it
  // is shut down here, once.
  if (!engine.quitting()) engine.Quit();
  return frames;
}

// One frame's fault must not end the process: a phone goes on to the next
// frame, and so does the host.
void Host::StepFrame(double dt) {
  // Holds a copy of the message, as the exception is gone by the time the line is logged below.
  std::string what;
  try {
    engine_->step(dt);
    return;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
    what = "unknown exception";
  }
  std::string line = "frame ";
  line.append(std::to_string(engine_->time().frameCount())).append(" failed: ").append(what);
  engine_->debug().LogError(line);
}

}  // namespace vorn_host
