#include "net/send_queue.h"

#include <fmt/format.h>

#include <algorithm>

namespace vorn {

kiln::Expected<void> SendQueue::Push(Frame frame, size_t limit) {
  const size_t charge = Charge(*frame);
  std::lock_guard lock(mutex_);
  if (charge > limit || bytes_ > limit - charge)
    return kiln::Failure{fmt::format(
        "send queue full: {} bytes queued, a frame of {} bytes would pass the limit of {}", bytes_,
        frame->FrameSize(), limit)};
  frames_.push_back(std::move(frame));
  bytes_ += charge;
  return {};
}

std::optional<SendQueue::Head> SendQueue::PeekHead() const {
  std::lock_guard lock(mutex_);
  if (frames_.empty()) return std::nullopt;
  return Head{frames_.front(), head_sent_};
}

void SendQueue::EraseLocked(std::deque<Frame>::iterator it) {
  if (it == frames_.begin()) head_sent_ = 0;
  bytes_ -= Charge(**it);
  frames_.erase(it);
}

bool SendQueue::Remove(const Frame& frame) {
  std::lock_guard lock(mutex_);
  auto it = std::find(frames_.begin(), frames_.end(), frame);
  if (it == frames_.end()) return false;
  EraseLocked(it);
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
  EraseLocked(frames_.begin());
  return head;
}

void SendQueue::Clear() {
  std::lock_guard lock(mutex_);
  frames_.clear();
  head_sent_ = 0;
  bytes_ = 0;
}

size_t SendQueue::size() const {
  std::lock_guard lock(mutex_);
  return frames_.size();
}

size_t SendQueue::bytes() const {
  std::lock_guard lock(mutex_);
  return bytes_;
}

}  // namespace vorn
