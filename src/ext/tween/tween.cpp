/*
 * Drives tweens by handing each a progress value from 0 to 1 through its callback. The transform
 * shortcuts capture the starting pose, wrap the interpolation in such a callback and give it to
 * the engine's manager, whose frame hook steps the playing list and moves finished or killed
 * tweens to the cached list. A sequence is a tween without a callback that passes its time on to
 * its items in order.
 */
#include "ext/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "kiln/engine.h"

namespace ext::tween {

// has_target_ remembers that a target was given, because target_ later reads null both when there
// was none and when it has died. It tests the member, since the parameter has already been moved
// from.
Tween::Tween(float duration, Apply apply, kiln::Ref<kiln::Object> target)
    : duration_(std::max(0.0f, duration)), apply_(std::move(apply)), target_(std::move(target)),
      has_target_(target_ != nullptr) {}

void Tween::Kill(bool complete) {
  if (killed_) return;
  if (complete && !complete_) Finish();
  killed_ = true;
}

void Tween::Finish() {
  elapsed_ = duration_;
  if (apply_ && (!has_target_ || target_)) apply_(1.0f);
  complete_ = true;
}

bool Tween::Advance(float dt) {
  if (killed_ || complete_) return false;
  if (has_target_ && !target_) {
    killed_ = true;  // the target died
    return false;
  }
  // A negative dt counts as 0. Elapsed time stops exactly at the duration, and Sequence relies on
  // this to work out how much of a frame an item used.
  elapsed_ = std::min(duration_, elapsed_ + std::max(0.0f, dt));
  if (elapsed_ >= duration_) {
    Finish();
    return false;
  }
  if (apply_) apply_(duration_ > 0 ? elapsed_ / duration_ : 1.0f);
  return true;
}

Sequence::Sequence() : Tween(0, {}, {}) {}

void Sequence::Append(std::shared_ptr<Tween> tween) {
  if (!tween) return;
  duration_ += tween->duration();
  items_.push_back(std::move(tween));
}

bool Sequence::Advance(float dt) {
  if (killed_ || complete_) return false;
  // Time left over by one item goes to the next in the same frame: with dt 0.5 and 0.2 remaining
  // in the current item, the next one receives 0.3. A killed item uses no time and is passed over.
  // With no items the sequence completes at once.
  while (current_ < items_.size()) {
    Tween& item = *items_[current_];
    const float before = item.elapsed();
    const bool running = item.Advance(dt);
    elapsed_ += item.elapsed() - before;
    if (running) return true;
    dt -= item.elapsed() - before;
    ++current_;
  }
  complete_ = true;
  return false;
}

struct TweenManager::State {
  std::vector<std::shared_ptr<Tween>> playing;
  std::vector<std::shared_ptr<Tween>> cached;

  void Step(float dt) {
    auto now = playing;  // tweens started meanwhile wait for the next frame
    for (const auto& tween : now) {
      if (tween->Advance(dt)) continue;
      std::erase(playing, tween);
      cached.push_back(tween);
    }
  }
};

TweenManager::TweenManager(kiln::Engine& engine) : engine_(engine), state_(std::make_shared<State>()) {
  // The hook holds the state weakly, so a frame that runs after the manager is gone finds nothing
  // to step.
  std::weak_ptr<State> weak = state_;
  kiln::Engine* host = &engine;
  hook_ = engine.AddFrameHook(kiln::FramePhase::PostUpdate, [weak, host] {
    if (auto state = weak.lock()) state->Step(host->time().deltaTime());
  });
}

TweenManager::~TweenManager() = default;

TweenManager& TweenManager::Of(kiln::Engine& engine) { return engine.instances().GetOrCreate<TweenManager>(engine); }

std::shared_ptr<Tween> TweenManager::Play(std::shared_ptr<Tween> tween) {
  if (tween) state_->playing.push_back(tween);
  return tween;
}

std::shared_ptr<Sequence> TweenManager::CreateSequence() {
  auto sequence = std::make_shared<Sequence>();
  state_->playing.push_back(sequence);
  return sequence;
}

int TweenManager::KillAll(bool complete) {
  // The list is moved out first, so a tween started by a callback during Kill joins the emptied
  // list and is not killed here.
  auto all = std::move(state_->playing);
  state_->playing.clear();
  for (const auto& tween : all) {
    tween->Kill(complete);
    state_->cached.push_back(tween);
  }
  return static_cast<int>(all.size());
}

int TweenManager::ClearCachedTweens() {
  const int count = static_cast<int>(state_->cached.size());
  state_->cached.clear();
  return count;
}

size_t TweenManager::playing() const { return state_->playing.size(); }
size_t TweenManager::cached() const { return state_->cached.size(); }

namespace {

kiln::Vector3 Lerp(const kiln::Vector3& a, const kiln::Vector3& b, float t) { return a + (b - a) * t; }
kiln::Vector3 Snapped(const kiln::Vector3& v, bool snapping) {
  return snapping ? kiln::Vector3{std::round(v.x), std::round(v.y), std::round(v.z)} : v;
}

// The callbacks keep a plain reference to the transform. Passing the transform as the target as
// well is what stops them from being called once it has died.
std::shared_ptr<Tween> Start(kiln::Transform& t, float duration, Tween::Apply apply) {
  return TweenManager::Of(t.engine()).Play(std::make_shared<Tween>(duration, std::move(apply), kiln::Ref<kiln::Object>(&t)));
}

}  // namespace

std::shared_ptr<Tween> DOLocalMove(kiln::Transform& t, const kiln::Vector3& to, float duration, bool snapping) {
  const kiln::Vector3 from = t.localPosition();
  return Start(t, duration, [&t, from, to, snapping](float k) { t.set_localPosition(Snapped(Lerp(from, to, k), snapping)); });
}

std::shared_ptr<Tween> DOLocalRotate(kiln::Transform& t, const kiln::Vector3& euler, float duration, RotateMode mode) {
  const kiln::Quaternion from = t.localRotation();
  switch (mode) {
    case RotateMode::Fast: {
      const kiln::Quaternion to = kiln::Quaternion::Euler(euler);
      return Start(t, duration, [&t, from, to](float k) { t.set_localRotation(kiln::Quaternion::Slerp(from, to, k)); });
    }
    case RotateMode::FastBeyond360: {
      // Angles are interpolated one by one, so going from 0 to 720 makes two full turns, which
      // Slerp between two orientations cannot do.
      const kiln::Vector3 start = t.localEulerAngles();
      return Start(t, duration, [&t, start, euler](float k) { t.set_localEulerAngles(Lerp(start, euler, k)); });
    }
    case RotateMode::WorldAxisAdd:
    case RotateMode::LocalAxisAdd:
      break;
  }
  // The add modes turn by `euler` on top of the start.
  return Start(t, duration, [&t, from, euler](float k) { t.set_localRotation(from * kiln::Quaternion::Euler(euler * k)); });
}

std::shared_ptr<Tween> DOLocalJump(kiln::Transform& t, const kiln::Vector3& to, float jumpPower, int numJumps,
                                   float duration, bool snapping) {
  const kiln::Vector3 from = t.localPosition();
  const int jumps = std::max(1, numJumps);
  return Start(t, duration, [&t, from, to, jumpPower, jumps, snapping](float k) {
    kiln::Vector3 p = Lerp(from, to, k);
    const float phase = std::fmod(k * static_cast<float>(jumps), 1.0f);
    // Each jump is a parabola that peaks at jumpPower halfway: with two jumps, k = 0.25 gives
    // phase 0.5 and 4 * 0.5 * 0.5 = 1. At the end the height is 0, so the move lands on its
    // target.
    p.y += k >= 1.0f ? 0.0f : jumpPower * 4.0f * phase * (1.0f - phase);
    t.set_localPosition(Snapped(p, snapping));
  });
}

std::shared_ptr<Tween> DOScale(kiln::Transform& t, const kiln::Vector3& to, float duration) {
  const kiln::Vector3 from = t.localScale();
  return Start(t, duration, [&t, from, to](float k) { t.set_localScale(Lerp(from, to, k)); });
}

}  // namespace ext::tween
