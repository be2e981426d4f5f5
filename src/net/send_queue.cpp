#include "net/send_queue.h"

#include <algorithm>

namespace vorn {

void SendQueue::Push(Frame frame) {
  std::lock_guard lock(mutex_);
  frames_.push_back(std::move(frame));
}

std::optional<SendQueue::Head> SendQueue::PeekHead() const {
  std::lock_guard lock(mutex_);
  if (frames_.empty()) return std::nullopt;
  return Head{frames_.front(), head_sent_};
}

bool SendQueue::Remove(const Frame& frame) {
  std::lock_guard lock(mutex_);
  auto it = std::find(frames_.begin(), frames_.end(), frame);
  if (it == frames_.end()) return false;
  if (it == frames_.begin()) head_sent_ = 0;
  frames_.erase(it);
  return true;
}

bool SendQueue::RecordProgress(const Frame& frame, size_t sent) {
  std::lock_guard lock(mutex_);
  // Only the head is ever written, so only the head can be part-way out.
  if (frames_.empty() || frames_.front() != frame) return false;
  head_sent_ = sent;
  return true;
}

std::optional<SendQueue::Head> SendQueue::CancelHead() {
  std::lock_guard lock(mutex_);
  if (frames_.empty()) return std::nullopt;
  Head head{frames_.front(), head_sent_};
  frames_.pop_front();
  head_sent_ = 0;
  return head;
}

void SendQueue::Clear() {
  std::lock_guard lock(mutex_);
  frames_.clear();
  head_sent_ = 0;
}

size_t SendQueue::size() const {
  std::lock_guard lock(mutex_);
  return frames_.size();
}

}  // namespace vorn
