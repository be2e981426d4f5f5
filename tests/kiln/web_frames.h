#pragma once
// Frame stepping for web request tests: the engine runs at 60 frames per
// virtual second while the test waits for real network I/O between frames,
// always under a wall-clock cap.

#include <chrono>
#include <functional>
#include <thread>

#include "kiln/engine.h"
#include "kiln/web/web_request_service.h"

namespace web_test {

using namespace std::chrono_literals;

inline constexpr double kFrame = 1.0 / 60;

// Steps until `done` holds; false when `cap` of wall time ran out first.
inline bool StepUntil(kiln::Engine& engine, const std::function<bool()>& done,
                      std::chrono::milliseconds cap = 10s) {
  auto& web = kiln::WebRequestService::Of(engine);
  const auto deadline = std::chrono::steady_clock::now() + cap;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    web.WaitForActivity(10ms);
    engine.step(kFrame);
  }
  return true;
}

// Steps for at least `span` of wall time (and `min_frames`), giving the
// network every chance to deliver what must not arrive.
inline void StepFor(kiln::Engine& engine, std::chrono::milliseconds span, int min_frames = 5) {
  auto& web = kiln::WebRequestService::Of(engine);
  const auto until = std::chrono::steady_clock::now() + span;
  for (int frames = 0; frames < min_frames || std::chrono::steady_clock::now() < until; ++frames) {
    web.WaitForActivity(10ms);
    engine.step(kFrame);
  }
}

// Counts callbacks and checks they all ran on the test's (main) thread.
struct CallbackLog {
  int finished = 0;
  int progress = 0;
  int fragments = 0;
  bool off_main_thread = false;
  std::thread::id main = std::this_thread::get_id();

  void Note(int& counter) {
    ++counter;
    if (std::this_thread::get_id() != main) off_main_thread = true;
  }
  int total() const { return finished + progress + fragments; }
};

}  // namespace web_test
