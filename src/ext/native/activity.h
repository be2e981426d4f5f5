#pragma once
// The platform's running activity object as a scriptable stand-in: native
// methods are called by name with boxed arguments and a result type; every
// call is recorded (method, arguments, thread); replies are scripted per
// method. The native side answers the game by sending messages to a named
// scene object, which the engine delivers on its main thread.
//
// Thread-safe: the bridge may call from a pool worker. Reply functions run
// on the calling thread, outside the activity's lock, so they may call back
// into the activity (record, reply, send messages).

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ext/native/native_value.h"

namespace kiln {
class Engine;
}

namespace ext::native {

class Activity {
 public:
  // Works out a call's result; may throw NativeError to fail the call.
  using ReplyFn = std::function<Result(const CallRecord& call, Activity& activity)>;

  // `receiver` names the scene object that inbound messages go to. The
  // engine must outlive the activity.
  Activity(kiln::Engine& engine, std::string receiver);
  Activity(const Activity&) = delete;
  Activity& operator=(const Activity&) = delete;

  // The bridge's call. A method without a scripted reply gives the empty
  // value of `result`; a reply of another type than asked fails the call
  // (as a signature mismatch does on the phone).
  Result Call(ResultType result, std::string method, Args args);

  // --- scripting the native side -------------------------------------------
  void Reply(std::string method, Result value);
  void ReplyWith(std::string method, ReplyFn fn);
  // Every call of `method` throws NativeError(`error`).
  void Fail(std::string method, std::string error);
  void ClearReply(std::string_view method);
  void ClearReplies();

  // --- inbound messages --------------------------------------------------------
  const std::string& receiver() const { return receiver_; }
  // Any thread: the engine delivers `entry(text)` to the receiver object on
  // its main thread at the start of the next frame, or `later_frames` frames
  // after that.
  void SendMessage(std::string entry, std::string text, int later_frames = 0) const;

  // --- the recording -------------------------------------------------------------
  std::vector<CallRecord> calls() const;
  std::vector<CallRecord> CallsTo(std::string_view method) const;
  void ClearCalls();

 private:
  kiln::Engine& engine_;
  const std::string receiver_;
  mutable std::mutex mutex_;  // guards calls_ and replies_
  std::vector<CallRecord> calls_;
  std::unordered_map<std::string, ReplyFn> replies_;
};

}  // namespace ext::native
