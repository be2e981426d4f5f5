#pragma once
// The records that carry frames and events inside a SocketConnection, and
// the two frame layouts of the game server's protocol:
//   client -> server: Length u32, Type u16, SequenceIDf u32, payload
//   server -> client: Size u32, Type u16, SequenceIDf u32, SequenceIDb u32, payload
// Every header field is little-endian.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

using Bytes = std::vector<uint8_t>;

enum class NSEventType : int32_t {
  Connecting = 0,  // never raised
  ConnectTimedout = 1,
  SendTimedout = 2,
  Connected = 3,
  Disconnected = 4,
  Message = 5,
  Error = 6,
};
std::string_view ToString(NSEventType type);

// Which header field (or the payload) the reader fills next.
enum class NSMessageState : int32_t {
  Size = 0,
  Type = 1,
  SequenceIDf = 2,
  SequenceIDb = 3,
  Data = 4,
};
std::string_view ToString(NSMessageState state);

constexpr size_t kSendHeaderSize = 10;
constexpr size_t kReceiveHeaderSize = 14;
// The header's length field is 32 bits wide.
constexpr uint64_t kMaxSendPayload = 0xFFFFFFFFull;

// Throws std::length_error for a payload the 32-bit length cannot describe.
void CheckSendPayloadSize(uint64_t size);

// One outgoing frame. Length is always the payload's length.
struct NSSendData {
  // Throws std::length_error when the payload does not fit the 32-bit field.
  NSSendData(uint16_t type, uint32_t sequence_id_f, Bytes data);

  uint32_t Length = 0;
  uint16_t Type = 0;
  uint32_t SequenceIDf = 0;
  Bytes Data;

  size_t FrameSize() const { return kSendHeaderSize + Data.size(); }
};

// The 10-byte header of `frame` into `out` (at least kSendHeaderSize bytes).
void EncodeSendHeader(const NSSendData& frame, std::span<uint8_t> out);
// Header and payload, as they go on the wire.
Bytes EncodeSendFrame(const NSSendData& frame);

// An incoming frame; fields fill one by one as the header arrives.
struct NSMessage {
  uint32_t Size = 0;
  uint16_t Type = 0;
  uint32_t SequenceIDf = 0;
  uint32_t SequenceIDb = 0;
  Bytes Data;
};

// Anything that happened on a connection, queued for the main thread.
struct NSEvent {
  NSEvent() = default;
  NSEvent(NSEventType type, std::string error_text);
  NSEvent(NSEventType type, uint16_t message_id, uint32_t sequence_id_f, uint32_t sequence_id_b,
          Bytes message, std::string error_text);

  NSEventType Type = NSEventType::Connecting;
  uint16_t MessageID = 0;
  uint32_t SequenceIDf = 0;
  uint32_t SequenceIDb = 0;
  Bytes Message;
  std::string ErrorText;
};

// Little-endian field helpers shared by the writer, the reader and tests.
inline void PutU16(uint8_t* out, uint16_t v) {
  out[0] = static_cast<uint8_t>(v);
  out[1] = static_cast<uint8_t>(v >> 8);
}
inline void PutU32(uint8_t* out, uint32_t v) {
  out[0] = static_cast<uint8_t>(v);
  out[1] = static_cast<uint8_t>(v >> 8);
  out[2] = static_cast<uint8_t>(v >> 16);
  out[3] = static_cast<uint8_t>(v >> 24);
}
inline uint16_t GetU16(const uint8_t* in) {
  return static_cast<uint16_t>(in[0] | (in[1] << 8));
}
inline uint32_t GetU32(const uint8_t* in) {
  return static_cast<uint32_t>(in[0]) | (static_cast<uint32_t>(in[1]) << 8) |
         (static_cast<uint32_t>(in[2]) << 16) | (static_cast<uint32_t>(in[3]) << 24);
}

}  // namespace vorn
