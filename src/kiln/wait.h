#pragma once
// What a routine (or any scheduled continuation) waits for.

#include <functional>
#include <memory>

namespace kiln {

class AsyncOperation;

enum class WaitKind {
  NextFrame,    // resumes after Update of the next frame
  Seconds,      // scaled game time
  RealSeconds,  // unscaled real time
  EndOfFrame,   // after the frame is rendered
  FixedStep,    // after the next fixed (physics) step
  Until,        // after Update of the first frame the predicate holds
  Async,        // after Update of the frame the operation is done
};

struct Wait {
  WaitKind kind = WaitKind::NextFrame;
  double seconds = 0;
  std::function<bool()> predicate;
  std::shared_ptr<AsyncOperation> operation;

  static Wait NextFrame() { return {}; }
  static Wait Seconds(double s) { return {WaitKind::Seconds, s, {}, {}}; }
  static Wait RealSeconds(double s) { return {WaitKind::RealSeconds, s, {}, {}}; }
  static Wait EndOfFrame() { return {WaitKind::EndOfFrame, 0, {}, {}}; }
  static Wait FixedStep() { return {WaitKind::FixedStep, 0, {}, {}}; }
  static Wait Until(std::function<bool()> p) { return {WaitKind::Until, 0, std::move(p), {}}; }
  static Wait For(std::shared_ptr<AsyncOperation> op) {
    return {WaitKind::Async, 0, {}, std::move(op)};
  }
};

}  // namespace kiln
