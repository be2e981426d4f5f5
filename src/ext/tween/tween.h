#pragma once
// ext::tween: the small part of a tweening library that the client calls:
// transform tweens (local move, local rotate, local jump, scale), sequences,
// and the manager's kill-all and cache clearing. Tweens run on the
// engine's clock, once per frame after Update, and die with their target.
// Main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "kiln/math/vector3.h"
#include "kiln/object.h"

namespace kiln {
class Engine;
class Transform;
}  // namespace kiln

namespace ext::tween {

enum class RotateMode : int { Fast = 0, FastBeyond360 = 1, WorldAxisAdd = 2, LocalAxisAdd = 3 };

class Tween {
 public:
  // Applies the value at `t` (0..1 of the duration).
  using Apply = std::function<void(float t)>;

  Tween(float duration, Apply apply, kiln::Ref<kiln::Object> target);
  virtual ~Tween() = default;

  float duration() const { return duration_; }
  float elapsed() const { return elapsed_; }
  bool IsActive() const { return !killed_; }
  bool IsComplete() const { return complete_; }
  // Stops it; with `complete` the end value is applied first.
  void Kill(bool complete = false);
  // Advances by `dt` seconds; false once it is done or killed.
  virtual bool Advance(float dt);

 protected:
  void Finish();
  float duration_;
  float elapsed_ = 0;
  bool killed_ = false;
  bool complete_ = false;

 private:
  Apply apply_;
  kiln::Ref<kiln::Object> target_;
  bool has_target_;
};

// Plays appended tweens one after another.
class Sequence : public Tween {
 public:
  Sequence();
  void Append(std::shared_ptr<Tween> tween);
  bool Advance(float dt) override;
  size_t size() const { return items_.size(); }

 private:
  std::vector<std::shared_ptr<Tween>> items_;
  size_t current_ = 0;
};

class TweenManager {
 public:
  explicit TweenManager(kiln::Engine& engine);
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  static TweenManager& Of(kiln::Engine& engine);

  // Starts it on the next frame.
  std::shared_ptr<Tween> Play(std::shared_ptr<Tween> tween);
  std::shared_ptr<Sequence> CreateSequence();
  // Kills every playing tween; gives how many.
  int KillAll(bool complete);
  // Drops the finished tweens kept for reuse; gives how many.
  int ClearCachedTweens();
  size_t playing() const;
  size_t cached() const;

 private:
  struct State;
  kiln::Engine& engine_;
  std::shared_ptr<State> state_;
  uint64_t hook_ = 0;
};

// The shortcuts on a transform, started on its engine's manager.
std::shared_ptr<Tween> DOLocalMove(kiln::Transform& t, const kiln::Vector3& to, float duration, bool snapping = false);
std::shared_ptr<Tween> DOLocalRotate(kiln::Transform& t, const kiln::Vector3& euler, float duration,
                                     RotateMode mode = RotateMode::Fast);
std::shared_ptr<Tween> DOLocalJump(kiln::Transform& t, const kiln::Vector3& to, float jumpPower, int numJumps,
                                   float duration, bool snapping = false);
std::shared_ptr<Tween> DOScale(kiln::Transform& t, const kiln::Vector3& to, float duration);

}  // namespace ext::tween
