#pragma once
// Runs one engine in real time on a product folder: the body of `vorn run`.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "host_options.h"
#include "kiln/engine.h"
#include "kiln/expected.h"

namespace vorn_host {

inline constexpr const char* kStartupScene = "Startup";

class Host {
 public:
  explicit Host(HostOptions options);

  // Checks the folders and builds the engine; the failure's reason is one
  // line naming the folder or package that could not be used.
  kiln::Expected<void> Prepare();
  // Steps frames until --frames ran, quit was requested or Stop() was called.
  // A frame whose work throws is logged as an error and the next one runs.
  // Returns the number of frames run. Throws std::logic_error before a
  // successful Prepare.
  int64_t Run();
  // Any thread (a signal handler's flag is polled by the loop instead).
  void Stop() { stop_requested_.store(true); }

  // Throws std::logic_error before a successful Prepare.
  kiln::Engine& engine();

 private:
  void ConfigurePaths();
  void RegisterStartupScene();
  void StepFrame(double dt);

  // Owned by the thread that calls Prepare and Run.
  HostOptions options_;
  std::unique_ptr<kiln::Engine> engine_;
  // Set from any thread, read by the loop.
  std::atomic<bool> stop_requested_{false};
};

// Readable folder check used before anything is built.
bool IsReadableFolder(const std::filesystem::path& folder);

}  // namespace vorn_host
