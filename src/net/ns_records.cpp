#include "net/ns_records.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

namespace vorn {

std::string_view ToString(NSEventType type) {
  switch (type) {
    case NSEventType::Connecting: return "Connecting";
    case NSEventType::ConnectTimedout: return "ConnectTimedout";
    case NSEventType::SendTimedout: return "SendTimedout";
    case NSEventType::Connected: return "Connected";
    case NSEventType::Disconnected: return "Disconnected";
    case NSEventType::Message: return "Message";
    case NSEventType::Error: return "Error";
  }
  return "Unknown";
}

std::string_view ToString(NSMessageState state) {
  switch (state) {
    case NSMessageState::Size: return "Size";
    case NSMessageState::Type: return "Type";
    case NSMessageState::SequenceIDf: return "SequenceIDf";
    case NSMessageState::SequenceIDb: return "SequenceIDb";
    case NSMessageState::Data: return "Data";
  }
  return "Unknown";
}

void CheckSendPayloadSize(uint64_t size) {
  // A silently truncated length would desynchronise the server's stream.
  if (size > kMaxSendPayload)
    throw std::length_error(fmt::format("payload of {} bytes does not fit a frame (at most 4294967295)", size));
}

NSSendData::NSSendData(uint16_t type, uint32_t sequence_id_f, Bytes data)
    : Type(type), SequenceIDf(sequence_id_f), Data(std::move(data)) {
  CheckSendPayloadSize(Data.size());
  Length = static_cast<uint32_t>(Data.size());
}

void EncodeSendHeader(const NSSendData& frame, std::span<uint8_t> out) {
  if (out.size() < kSendHeaderSize) throw std::invalid_argument("header buffer too small");
  PutU32(out.data(), frame.Length);
  PutU16(out.data() + 4, frame.Type);
  PutU32(out.data() + 6, frame.SequenceIDf);
}

Bytes EncodeSendFrame(const NSSendData& frame) {
  Bytes out(frame.FrameSize());
  EncodeSendHeader(frame, out);
  std::copy(frame.Data.begin(), frame.Data.end(), out.begin() + kSendHeaderSize);
  return out;
}

NSEvent::NSEvent(NSEventType type, std::string error_text)
    : Type(type), ErrorText(std::move(error_text)) {}

NSEvent::NSEvent(NSEventType type, uint16_t message_id, uint32_t sequence_id_f,
                 uint32_t sequence_id_b, Bytes message, std::string error_text)
    : Type(type),
      MessageID(message_id),
      SequenceIDf(sequence_id_f),
      SequenceIDb(sequence_id_b),
      Message(std::move(message)),
      ErrorText(std::move(error_text)) {}

}  // namespace vorn
