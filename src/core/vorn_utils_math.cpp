// Math helpers and the frame and input queries.

#include <algorithm>
#include <cmath>

#include "core/vorn_utils.h"
#include "core/vorn_utils_state.h"
#include "kiln/engine.h"
#include "kiln/math/mathf.h"

namespace vorn {
namespace {

using vorn_utils_detail::CurrentEngine;

constexpr float kParallelEpsilon = 0.000001f;
constexpr int32_t kTouchEnded = 3;

}  // namespace

float VornUtils::SmoothDamp1(float cur, float tar, float& speed, float time) {
  return kiln::Mathf::SmoothDamp(cur, tar, speed, time, kiln::Mathf::Infinity, CurrentEngine().time().deltaTime());
}

// The engine's vector form: one spring on the whole vector, so it never
// overshoots the target along the approach.
kiln::Vector3 VornUtils::SmoothDamp3(const kiln::Vector3& cur, const kiln::Vector3& tar, kiln::Vector3& speed,
                                     float time) {
  const float dt = CurrentEngine().time().deltaTime();
  if (dt <= 0) return cur;
  const float smooth = std::max(0.0001f, time);
  const float omega = 2.0f / smooth;
  const float x = omega * dt;
  const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const kiln::Vector3 change = cur - tar;
  const kiln::Vector3 temp = (speed + change * omega) * dt;
  speed = (speed - temp * omega) * exp;
  kiln::Vector3 out = tar + (change + temp) * exp;
  if (kiln::Vector3::Dot(tar - cur, out - tar) > 0) {
    out = tar;
    speed = (out - tar) / dt;
  }
  return out;
}

float VornUtils::LinearInterpokation(float d1, float d2, float a1, float a2, float d, bool limit) {
  if (d1 == d2) return a1;  // no line through one distance: the first value
  if (limit) {
    if (d1 < d2) {
      if (d > d2) return a2;
      if (d < d1) return a1;
    } else {
      if (d > d1) return a1;
      if (d < d2) return a2;
    }
  }
  return a1 + (a2 - a1) * (d - d1) / (d2 - d1);
}

kiln::Vector3 VornUtils::Tracing(const kiln::Vector3& lineVector, const kiln::Vector3& linePoint, bool& hit) {
  hit = std::fabs(lineVector.y) >= kParallelEpsilon;
  if (!hit) return kiln::Vector3::zero;
  const float t = -linePoint.y / lineVector.y;
  return {linePoint.x + lineVector.x * t, 0, linePoint.z + lineVector.z * t};
}

kiln::Vector3 VornUtils::Tracing(const kiln::Vector3& lineVector, const kiln::Vector3& linePoint) {
  bool hit = false;
  return Tracing(lineVector, linePoint, hit);
}

int32_t VornUtils::GetFrameCount() { return CurrentEngine().time().frameCount(); }

void VornUtils::GetInputMousePosition(float& x, float& y) {
  const kiln::Vector3 p = CurrentEngine().input().mousePosition();
  x = p.x;
  y = p.y;
}

void VornUtils::GetInputTouchPosition(int32_t index, float& x, float& y) {
  const kiln::Input& input = CurrentEngine().input();
  if (index < 0 || index >= input.touchCount()) {
    x = -1;
    y = -1;
    return;
  }
  const kiln::Touch touch = input.GetTouch(index);
  x = touch.position.x;
  y = touch.position.y;
}

int32_t VornUtils::GetInputTouchPhase(int32_t index) {
  const kiln::Input& input = CurrentEngine().input();
  if (index < 0 || index >= input.touchCount()) return kTouchEnded;
  return static_cast<int32_t>(input.GetTouch(index).phase);
}

}  // namespace vorn
