#include "host.h"

#include <unistd.h>

#include <chrono>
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
  return fs::is_directory(folder, ec) && ::access(folder.c_str(), R_OK | X_OK) == 0;
}

Host::Host(HostOptions options) : options_(std::move(options)) {}

bool Host::Prepare(std::string& error) {
  if (!IsReadableFolder(options_.product)) {
    error = "vorn: product folder '" + options_.product.string() + "' is missing or unreadable";
    return false;
  }
  std::error_code ec;
  fs::create_directories(options_.data, ec);
  if (ec) {
    error = "vorn: cannot create data folder '" + options_.data.string() + "': " + ec.message();
    return false;
  }
  engine_ = std::make_unique<kiln::Engine>(kiln::EngineOptions{options_.platform});
  engine_->debug().set_console(stderr);
  engine_->application().targetFrameRate = options_.fps;
  ConfigurePaths();
  // The product folder plays the installed package's assets.
  if (auto served = ext::pkgreader::PackageReader::Instance().Serve(options_.product); !served) {
    error = "vorn: " + served.error();
    return false;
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
  return true;
}

void Host::ConfigurePaths() {
  kiln::Application& app = engine_->application();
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
    BuildStartupObjects(*kiln::Engine::Current());
  });
  engine_->scenes().LoadScene(kStartupScene);
}

int64_t Host::Run() {
  using clock = std::chrono::steady_clock;
  const auto frame_time = std::chrono::duration<double>(1.0 / options_.fps);
  auto last = clock::now();
  auto next = last;
  int64_t frames = 0;
  while (true) {
    if (stop_requested_.load() && !engine_->quitting()) engine_->Quit();
    if (engine_->quitting() || engine_->application().quit_requested()) break;
    if (options_.frames && frames >= *options_.frames) break;
    const auto now = clock::now();
    engine_->step(std::chrono::duration<double>(now - last).count());
    last = now;
    ++frames;
    next += std::chrono::duration_cast<clock::duration>(frame_time);
    if (next < clock::now()) next = clock::now();  // behind: don't try to catch up
    std::this_thread::sleep_until(next);
  }
  if (!engine_->quitting()) engine_->Quit();
  return frames;
}

}  // namespace vorn_host
