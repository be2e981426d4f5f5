#pragma once
// The bytes of one connection's received messages that the scripts have not
// been handed yet. Reading stops while they exceed the bound and starts
// again once the main thread has caught up, so a stalled main thread makes
// TCP push back on the server instead of the queues growing; nothing is
// dropped.

#include <cstddef>
#include <memory>
#include <mutex>

namespace vorn {

class ReceiveBacklog : public std::enable_shared_from_this<ReceiveBacklog> {
 public:
  // A claim on part of the backlog, given back when it is destroyed, so a
  // message counts until it leaves the last queue, however it leaves.
  class Share {
   public:
    Share() = default;
    Share(Share&& other) noexcept;
    Share& operator=(Share&& other) noexcept;
    ~Share();

   private:
    friend class ReceiveBacklog;
    Share(std::shared_ptr<ReceiveBacklog> backlog, size_t bytes);
    std::shared_ptr<ReceiveBacklog> backlog_;
    size_t bytes_ = 0;
  };

  Share Claim(size_t bytes);
  // After a read: true when over `bound`, and the reader is then parked.
  bool ParkIfOver(size_t bound);
  // True, once, when the reader is parked and the backlog is back within
  // `bound`: the caller starts reading again.
  bool UnparkIfWithin(size_t bound);
  size_t bytes() const;
  bool parked() const;

 private:
  void Release(size_t bytes);

  mutable std::mutex mutex_;  // guards bytes_ and parked_
  size_t bytes_ = 0;
  bool parked_ = false;
};

}  // namespace vorn
