#pragma once
// The engine's virtual clock. Only Engine::step advances it, so tests never
// depend on the wall clock; the host program feeds it real elapsed time.

#include <cstdint>

namespace kiln {

class Time {
 public:
  // Float step sizes add up a hair short: frames of 0.1 s must still end a
  // 1 s wait (or a fixed step) on the tenth frame, not the eleventh.
  static constexpr double kSlack = 1e-6;

  float time() const { return static_cast<float>(time_); }
  double timeAsDouble() const { return time_; }
  // Inside a fixed step this is the fixed step, as scripts expect.
  float deltaTime() const {
    return static_cast<float>(in_fixed_step_ ? fixed_delta_time_ : delta_time_);
  }
  float unscaledTime() const { return static_cast<float>(unscaled_time_); }
  float unscaledDeltaTime() const { return static_cast<float>(unscaled_delta_time_); }
  float realtimeSinceStartup() const { return static_cast<float>(realtime_); }
  double realtimeSinceStartupAsDouble() const { return realtime_; }
  float fixedTime() const { return static_cast<float>(fixed_time_); }
  float fixedDeltaTime() const { return static_cast<float>(fixed_delta_time_); }
  void set_fixedDeltaTime(float dt) { fixed_delta_time_ = dt > 0 ? dt : fixed_delta_time_; }
  float fixedUnscaledDeltaTime() const { return static_cast<float>(fixed_delta_time_); }
  float maximumDeltaTime() const { return static_cast<float>(maximum_delta_time_); }
  void set_maximumDeltaTime(float dt) { maximum_delta_time_ = dt > 0 ? dt : maximum_delta_time_; }
  float timeScale() const { return static_cast<float>(time_scale_); }
  void set_timeScale(float scale) { time_scale_ = scale < 0 ? 0 : scale; }
  int frameCount() const { return static_cast<int>(frame_count_); }
  bool inFixedTimeStep() const { return in_fixed_step_; }
  // Upper bound of fixed steps run in one frame; the rest of the backlog is dropped.
  int maximumFixedStepsPerFrame() const { return max_fixed_steps_; }
  void set_maximumFixedStepsPerFrame(int n) { max_fixed_steps_ = n > 0 ? n : 1; }

 private:
  friend class Engine;
  double time_ = 0;
  double delta_time_ = 0;
  double unscaled_time_ = 0;
  double unscaled_delta_time_ = 0;
  double realtime_ = 0;
  double fixed_time_ = 0;
  double fixed_delta_time_ = 0.02;
  double fixed_accumulator_ = 0;
  double maximum_delta_time_ = 1.0 / 3.0;
  double time_scale_ = 1;
  int64_t frame_count_ = 0;
  int max_fixed_steps_ = 8;
  bool in_fixed_step_ = false;
};

}  // namespace kiln
