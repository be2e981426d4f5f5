#pragma once
// Assembles server frames (14-byte header, then the payload) from bytes as
// they arrive, one header field at a time, so a frame split at any byte
// yields the same messages as one that arrives whole.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "kiln/expected.h"
#include "net/ns_records.h"

namespace vorn {

class FrameReader {
 public:
  using MessageSink = std::function<void(NSMessage&&)>;

  // Frames announcing more than `max_payload` bytes are refused before any
  // allocation: the size comes from the peer. Below it, a payload takes
  // memory only as its bytes arrive.
  explicit FrameReader(uint32_t max_payload) : max_payload_(max_payload) {}

  // Hands every frame completed by `bytes` to `sink`, in order. Fails when
  // the stream cannot go on; the reader then accepts nothing more.
  kiln::Expected<void> Feed(std::span<const uint8_t> bytes, const MessageSink& sink);

  NSMessageState state() const { return state_; }
  bool failed() const { return failed_; }

 private:
  size_t NeededForState() const;
  void AppendPayload(std::span<const uint8_t> bytes);
  // Called when the current state's buffer is full; passes through empty
  // payloads without waiting for more bytes.
  kiln::Expected<void> ReadNextState(const MessageSink& sink);

  uint32_t max_payload_;
  NSMessageState state_ = NSMessageState::Size;
  size_t offset_ = 0;    // bytes already in the current state's buffer
  uint8_t field_[4]{};   // the header field being read
  NSMessage message_;
  bool failed_ = false;
};

std::string OversizeFrameText(uint64_t size, uint32_t max_payload);

}  // namespace vorn
