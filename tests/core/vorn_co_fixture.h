#pragma once
// An engine with a scheduler on the start-up object, a call log and
// callbacks that report when what they captured is released.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/vorn_co.h"
#include "core/vorn_scheduler.h"
#include "kiln/engine.h"

namespace vorn_test {

// A callback and a watch on what it captured.
struct TrackedCallback {
  vorn::VornCo::Callback callback;
  std::weak_ptr<void> captured;
  bool released() const { return captured.expired(); }
};

class VornCoFixture {
 public:
  VornCoFixture() {
    host = &engine.CreateGameObject("VornScheduler");
    scheduler = &host->AddComponent<vorn::VornScheduler>();
    engine.step(kFrame);  // the scheduler has started
  }

  void Step(int frames = 1, double dt = kFrame) {
    for (int i = 0; i < frames; ++i) engine.step(dt);
  }

  vorn::VornCo::Callback Record(std::string what) {
    return [this, what = std::move(what)] { log.push_back(what); };
  }

  TrackedCallback Track(std::string what) {
    auto token = std::make_shared<int>(0);
    std::weak_ptr<void> watch = token;
    return {[this, what = std::move(what), token] { log.push_back(what); }, watch};
  }

  static constexpr double kFrame = 0.1;
  kiln::Engine engine;
  kiln::GameObject* host = nullptr;
  vorn::VornScheduler* scheduler = nullptr;
  std::vector<std::string> log;
};

}  // namespace vorn_test
