#include "net/frame_reader.h"

#include <algorithm>
#include <cstring>

namespace vorn {

std::string OversizeFrameText(uint64_t size, uint32_t max_payload) {
  return "Frame payload of " + std::to_string(size) + " bytes exceeds the limit of " +
         std::to_string(max_payload) + " bytes";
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

std::optional<std::string> FrameReader::Feed(std::span<const uint8_t> bytes,
                                             const MessageSink& sink) {
  if (failed_) return std::string("frame reader stopped after an earlier error");
  while (!bytes.empty()) {
    const size_t needed = NeededForState();
    const size_t take = std::min(needed - offset_, bytes.size());
    uint8_t* target =
        state_ == NSMessageState::Data ? message_.Data.data() : static_cast<uint8_t*>(field_);
    std::memcpy(target + offset_, bytes.data(), take);
    offset_ += take;
    bytes = bytes.subspan(take);
    if (offset_ == needed) {
      if (auto error = ReadNextState(sink)) {
        failed_ = true;
        return error;
      }
    }
  }
  return std::nullopt;
}

std::optional<std::string> FrameReader::ReadNextState(const MessageSink& sink) {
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
        if (message_.Size > max_payload_) return OversizeFrameText(message_.Size, max_payload_);
        message_.Data.resize(message_.Size);
        state_ = NSMessageState::Data;
        break;
      case NSMessageState::Data:
        sink(std::move(message_));
        message_ = NSMessage{};
        state_ = NSMessageState::Size;
        break;
      default:
        return "Error Read the Message, No this State: " +
               std::to_string(static_cast<int32_t>(state_));
    }
    offset_ = 0;
  } while (NeededForState() == 0);
  return std::nullopt;
}

}  // namespace vorn
