#include "net/receive_backlog.h"

#include <utility>

namespace vorn {

ReceiveBacklog::Share::Share(std::shared_ptr<ReceiveBacklog> backlog, size_t bytes)
    : backlog_(std::move(backlog)), bytes_(bytes) {}

ReceiveBacklog::Share::Share(Share&& other) noexcept
    : backlog_(std::move(other.backlog_)), bytes_(std::exchange(other.bytes_, 0)) {}

ReceiveBacklog::Share& ReceiveBacklog::Share::operator=(Share&& other) noexcept {
  if (this != &other) {
    if (backlog_) backlog_->Release(bytes_);
    backlog_ = std::move(other.backlog_);
    bytes_ = std::exchange(other.bytes_, 0);
  }
  return *this;
}

ReceiveBacklog::Share::~Share() {
  if (backlog_) backlog_->Release(bytes_);
}

ReceiveBacklog::Share ReceiveBacklog::Claim(size_t bytes) {
  {
    std::lock_guard lock(mutex_);
    bytes_ += bytes;
  }
  return Share(shared_from_this(), bytes);
}

void ReceiveBacklog::Release(size_t bytes) {
  std::lock_guard lock(mutex_);
  bytes_ -= bytes;
}

bool ReceiveBacklog::ParkIfOver(size_t bound) {
  std::lock_guard lock(mutex_);
  if (bytes_ <= bound) return false;
  parked_ = true;
  return true;
}

bool ReceiveBacklog::UnparkIfWithin(size_t bound) {
  std::lock_guard lock(mutex_);
  if (!parked_ || bytes_ > bound) return false;
  parked_ = false;
  return true;
}

size_t ReceiveBacklog::bytes() const {
  std::lock_guard lock(mutex_);
  return bytes_;
}

bool ReceiveBacklog::parked() const {
  std::lock_guard lock(mutex_);
  return parked_;
}

}  // namespace vorn
