#include "net/frame_reader.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>

namespace vorn {

std::string OversizeFrameText(uint64_t size, uint32_t max_payload) {
  return fmt::format("Frame payload of {} bytes exceeds the limit of {} bytes", size, max_payload);
}

size_t FrameReader::NeededForState() const {
  switch (state_) {
    case NSMessageState::Size: return 4;
    case NSMessageState::Type: return 2;
    case NSMessageState::SequenceIDf: return 4;
    case NSMessageState::SequenceIDb: return 4;
    case NSMessageState::Data: return message_.Size;
  }
  return 0;
}

kiln::Expected<void> FrameReader::Feed(std::span<const uint8_t> bytes, const MessageSink& sink) {
  if (failed_) return kiln::Failure{"frame reader stopped after an earlier error"};
  while (!bytes.empty()) {
    const size_t needed = NeededForState();
    const size_t take = std::min(needed - offset_, bytes.size());
    if (state_ == NSMessageState::Data) {
      AppendPayload(bytes.first(take));
    } else {
      std::memcpy(field_ + offset_, bytes.data(), take);
    }
    offset_ += take;
    bytes = bytes.subspan(take);
    if (offset_ == needed) {
      if (auto next = ReadNextState(sink); !next) {
        failed_ = true;
        return next;
      }
    }
  }
  return {};
}

void FrameReader::AppendPayload(std::span<const uint8_t> bytes) {
  // The payload grows with what arrives, never past the announced size, so a
  // header that announces more than follows costs only what did follow.
  Bytes& data = message_.Data;
  const size_t wanted = data.size() + bytes.size();
  if (data.capacity() < wanted)
    data.reserve(std::min<size_t>(message_.Size, std::max(data.capacity() * 2, wanted)));
  data.insert(data.end(), bytes.begin(), bytes.end());
}

kiln::Expected<void> FrameReader::ReadNextState(const MessageSink& sink) {
  do {
    switch (state_) {
      case NSMessageState::Size:
        message_ = NSMessage{};
        message_.Size = GetU32(field_);
        state_ = NSMessageState::Type;
        break;
      case NSMessageState::Type:
        message_.Type = GetU16(field_);
        state_ = NSMessageState::SequenceIDf;
        break;
      case NSMessageState::SequenceIDf:
        message_.SequenceIDf = GetU32(field_);
        state_ = NSMessageState::SequenceIDb;
        break;
      case NSMessageState::SequenceIDb:
        message_.SequenceIDb = GetU32(field_);
        if (message_.Size > max_payload_)
          return kiln::Failure{OversizeFrameText(message_.Size, max_payload_)};
        state_ = NSMessageState::Data;
        break;
      case NSMessageState::Data:
        sink(std::move(message_));
        message_ = NSMessage{};
        state_ = NSMessageState::Size;
        break;
      default:
        return kiln::Failure{fmt::format("Error Read the Message, No this State: {}",
                                         static_cast<int32_t>(state_))};
    }
    offset_ = 0;
  } while (NeededForState() == 0);
  return {};
}

}  // namespace vorn
