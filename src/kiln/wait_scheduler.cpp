#include "kiln/wait_scheduler.h"

#include "kiln/async_operation.h"
#include "kiln/time.h"

namespace kiln {

void WaitHandle::Cancel() {
  if (auto s = state_.lock()) {
    s->cancelled = true;
    s->resume = nullptr;  // drop what the continuation captured at once
  }
}

bool WaitHandle::pending() const {
  auto s = state_.lock();
  return s && !s->cancelled;
}

WaitHandle WaitScheduler::Add(const Object& owner, Wait wait, std::function<void()> resume) {
  auto w = std::make_shared<Waiter>();
  w->owner = owner.life();
  w->frame = frame_;
  if (wait.kind == WaitKind::Seconds) w->deadline = time_.timeAsDouble() + wait.seconds;
  if (wait.kind == WaitKind::RealSeconds)
    w->deadline = time_.realtimeSinceStartupAsDouble() + wait.seconds;
  w->resume = std::move(resume);
  WaitKind kind = wait.kind;
  w->wait = std::move(wait);
  WaitHandle handle(w);
  switch (kind) {
    case WaitKind::EndOfFrame: end_of_frame_waiters_.push_back(std::move(w)); break;
    case WaitKind::FixedStep: fixed_waiters_.push_back(std::move(w)); break;
    default: frame_waiters_.push_back(std::move(w)); break;
  }
  return handle;
}

bool WaitScheduler::Ready(Waiter& w) const {
  switch (w.wait.kind) {
    case WaitKind::NextFrame: return w.frame < frame_;
    case WaitKind::Seconds: return w.frame < frame_ && time_.timeAsDouble() + Time::kSlack >= w.deadline;
    case WaitKind::RealSeconds:
      return w.frame < frame_ && time_.realtimeSinceStartupAsDouble() + Time::kSlack >= w.deadline;
    case WaitKind::Until: return w.frame < frame_ && w.wait.predicate && w.wait.predicate();
    case WaitKind::Async:
      return w.frame < frame_ && (!w.wait.operation || w.wait.operation->isDone());
    case WaitKind::EndOfFrame: return true;
    // Waiters added during a fixed-step run land in a fresh list, so any
    // waiter seen here was registered before this step's physics.
    case WaitKind::FixedStep: return true;
  }
  return false;
}

void WaitScheduler::RunList(std::vector<std::shared_ptr<Waiter>>& list) {
  // Waiters added while this runs land in the (now empty) member list and
  // wait for the next run of the phase.
  std::vector<std::shared_ptr<Waiter>> current;
  current.swap(list);
  std::vector<std::shared_ptr<Waiter>> keep;
  keep.reserve(current.size());
  for (size_t i = 0; i < current.size(); ++i) {
    auto& w = current[i];
    if (w->cancelled) continue;
    auto owner = w->owner.lock();
    if (!owner || !owner->alive) continue;
    if (!Ready(*w)) {
      keep.push_back(std::move(w));
      continue;
    }
    auto resume = std::move(w->resume);
    w->cancelled = true;
    if (resume) resume();
  }
  keep.insert(keep.end(), std::make_move_iterator(list.begin()), std::make_move_iterator(list.end()));
  list.swap(keep);
}

void WaitScheduler::RunFramePhase() { RunList(frame_waiters_); }
void WaitScheduler::RunEndOfFrame() { RunList(end_of_frame_waiters_); }
void WaitScheduler::RunFixedStep() { RunList(fixed_waiters_); }

size_t WaitScheduler::pending_count() const {
  size_t n = 0;
  for (auto* list : {&frame_waiters_, &end_of_frame_waiters_, &fixed_waiters_})
    for (auto& w : *list) n += w->cancelled ? 0 : 1;
  return n;
}

void WaitScheduler::Clear() {
  for (auto* list : {&frame_waiters_, &end_of_frame_waiters_, &fixed_waiters_}) {
    for (auto& w : *list) w->cancelled = true;
    list->clear();
  }
}

}  // namespace kiln
