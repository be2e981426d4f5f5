#pragma once
// Calls into user code (a behaviour's callback, a frame hook, posted work, a
// log hook) that must not unwind the engine. A depth counter stays raised
// while the call runs, even when it throws: the engine frees nothing
// destroyed meanwhile before the outermost call returns, and the log skips
// its hooks when one of them logs. What the call throws is logged as
// "<where>: <message>" and goes no further. `where` is called only on
// failure, so naming the call costs nothing when it succeeds.

#include <exception>
#include <string_view>

namespace kiln {

class Debug;

class DepthCount {
 public:
  explicit DepthCount(int& depth) : depth_(depth) { ++depth_; }
  ~DepthCount() { --depth_; }
  DepthCount(const DepthCount&) = delete;
  DepthCount& operator=(const DepthCount&) = delete;

 private:
  int& depth_;
};

void LogCallbackFailure(Debug& debug, std::string_view where, const std::exception& error);

// The catching half alone, for a loop that holds one DepthCount for all.
template <class Where, class Fn>
void CallCatching(Debug& debug, Where&& where, Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& error) {
    LogCallbackFailure(debug, where(), error);
  }
}

template <class Where, class Fn>
void GuardedCall(int& depth, Debug& debug, Where&& where, Fn&& fn) {
  DepthCount count(depth);
  CallCatching(debug, where, fn);
}

}  // namespace kiln
