#pragma once
// Runs one engine in real time on a product folder: the body of `vorn run`.

#include <atomic>
#include <memory>
#include <string>

#include "host_options.h"
#include "kiln/engine.h"

namespace vorn_host {

inline constexpr const char* kStartupScene = "Startup";

class Host {
 public:
  explicit Host(HostOptions options);

  // Checks the folders and builds the engine; false (with `error` set to a
  // one-line message) when the product folder is missing or unreadable.
  bool Prepare(std::string& error);
  // Steps frames until --frames ran, quit was requested or Stop() was called.
  // Returns the number of frames run.
  int64_t Run();
  // Any thread (a signal handler's flag is polled by the loop instead).
  void Stop() { stop_requested_.store(true); }

  kiln::Engine& engine() { return *engine_; }

 private:
  void ConfigurePaths();
  void RegisterStartupScene();

  HostOptions options_;
  std::unique_ptr<kiln::Engine> engine_;
  std::atomic<bool> stop_requested_{false};
};

// Readable folder check used before anything is built.
bool IsReadableFolder(const std::filesystem::path& folder);

}  // namespace vorn_host
