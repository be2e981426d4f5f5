#pragma once
// The frames waiting to be written, thread-safe. The head is the frame
// being written and stays queued until its write completes; frames are
// removed by identity, so a cancel or a clear during a write can never make
// the writer drop another frame. The queue also remembers how much of the
// head went out before a write stopped early, so it can be continued.
// Its bytes are bounded: a frame past the bound is refused, never dropped
// later.

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

#include "kiln/expected.h"
#include "net/ns_records.h"

namespace vorn {

class SendQueue {
 public:
  using Frame = std::shared_ptr<const NSSendData>;
  struct Head {
    Frame frame;
    size_t sent = 0;  // bytes of the frame already written
  };
  // What a queued frame holds beside its bytes: the record, its shared
  // control block and its queue slot.
  static constexpr size_t kFrameOverhead = sizeof(NSSendData) + 2 * sizeof(Frame);
  static size_t Charge(const NSSendData& frame) { return frame.FrameSize() + kFrameOverhead; }

  // Refused, with the reason, when the queued bytes would pass `limit`.
  kiln::Expected<void> Push(Frame frame, size_t limit);
  std::optional<Head> PeekHead() const;
  // After a complete write; false when the frame was no longer queued.
  bool Remove(const Frame& frame);
  // After a write that stopped early with `sent` bytes of `frame` out in
  // all; false when the frame was no longer queued.
  bool RecordProgress(const Frame& frame, size_t sent);
  // Drops the head; empty when the queue was empty.
  std::optional<Head> CancelHead();
  void Clear();
  size_t size() const;
  bool empty() const { return size() == 0; }
  // The charges of every queued frame.
  size_t bytes() const;

 private:
  void EraseLocked(std::deque<Frame>::iterator it);

  mutable std::mutex mutex_;  // guards everything below
  std::deque<Frame> frames_;
  size_t head_sent_ = 0;  // progress of frames_.front()
  size_t bytes_ = 0;
};

}  // namespace vorn
