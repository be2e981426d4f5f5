/*
 * Stands in for the native side: Call records each request and answers it from a table of replies
 * keyed by method name, and SendMessage sends texts to the receiver through the engine, at once or
 * some frames later. Calls and replies share one mutex, which is released before a reply runs.
 */
#include "ext/native/activity.h"

#include <algorithm>

#include "kiln/engine.h"

namespace ext::native {
namespace {

// Chained posts: each hop waits for the next frame's posted work.
void SendAfter(kiln::Engine& engine, std::string receiver, std::string entry, std::string text,
               int later_frames) {
  // With later_frames 2 the text is posted twice, counting down to 1 and 0, and then sent; zero or
  // less sends at once.
  if (later_frames <= 0) {
    engine.SendMessage(std::move(receiver), std::move(entry), std::move(text));
    return;
  }
  // The lambda is mutable so that the strings can be moved on from hop to hop. The engine is held
  // by reference and must outlive the posted work.
  engine.post([&engine, receiver = std::move(receiver), entry = std::move(entry),
               text = std::move(text), later_frames]() mutable {
    SendAfter(engine, std::move(receiver), std::move(entry), std::move(text), later_frames - 1);
  });
}

}  // namespace

Activity::Activity(kiln::Engine& engine, std::string receiver)
    : engine_(engine), receiver_(std::move(receiver)) {}

Result Activity::Call(ResultType result, std::string method, Args args) {
  CallRecord record{std::move(method), std::move(args), result, std::this_thread::get_id()};
  ReplyFn reply;
  {
    std::lock_guard lock(mutex_);
    // Recorded before the reply runs, so calls that end in an exception are listed too.
    calls_.push_back(record);
    // The reply is copied so that it can run unlocked; it may then call this activity again or
    // change its own entry.
    if (auto it = replies_.find(record.method); it != replies_.end()) reply = it->second;
  }
  // Without a reply, the caller gets an empty result of the type it asked for.
  if (!reply) return EmptyResult(result);
  Result value = reply(record, *this);
  // A reply of another type is an error, not converted.
  if (TypeOf(value) != result) {
    throw NativeError("native method " + record.method + " returns " +
                      std::string(NameOf(TypeOf(value))) + ", called for " +
                      std::string(NameOf(result)));
  }
  return value;
}

void Activity::Reply(std::string method, Result value) {
  ReplyWith(std::move(method), [value = std::move(value)](const CallRecord&, Activity&) { return value; });
}

void Activity::ReplyWith(std::string method, ReplyFn fn) {
  std::lock_guard lock(mutex_);
  replies_[std::move(method)] = std::move(fn);
}

void Activity::Fail(std::string method, std::string error) {
  // The return type is written out because the body only throws, and would otherwise be deduced as
  // void.
  ReplyWith(std::move(method), [error = std::move(error)](const CallRecord&, Activity&) -> Result {
    throw NativeError(error);
  });
}

void Activity::ClearReply(std::string_view method) {
  std::lock_guard lock(mutex_);
  if (auto it = replies_.find(std::string(method)); it != replies_.end()) replies_.erase(it);
}

void Activity::ClearReplies() {
  std::lock_guard lock(mutex_);
  replies_.clear();
}

void Activity::SendMessage(std::string entry, std::string text, int later_frames) const {
  SendAfter(engine_, receiver_, std::move(entry), std::move(text), later_frames);
}

std::vector<CallRecord> Activity::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

std::vector<CallRecord> Activity::CallsTo(std::string_view method) const {
  std::lock_guard lock(mutex_);
  std::vector<CallRecord> out;
  std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(out),
               [method](const CallRecord& c) { return c.method == method; });
  return out;
}

void Activity::ClearCalls() {
  std::lock_guard lock(mutex_);
  calls_.clear();
}

}  // namespace ext::native
