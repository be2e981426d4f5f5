/*
 * Pins the byte layouts and numeric values of the protocol records. Sending uses a ten-byte header
 * of length, type and one sequence number; receiving uses fourteen bytes, with two sequence
 * numbers. Both put the lowest byte first. The layout tests walk tables of cases, running
 * EncodeSendFrame in one direction and FrameReader in the other, and print the case name on
 * failure.
 */
#include "net/ns_records.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "net/frame_reader.h"

namespace {

using vorn::Bytes;

// An empty `expected` means that the test compares the header alone, against bytes written in the
// loop.
struct EncodeCase {
  const char* name;
  uint16_t type;
  uint32_t sequence;
  Bytes payload;
  Bytes expected;
};

TEST(NSSendData, EncodesTheTenByteHeaderLowestByteFirst) {
  const EncodeCase cases[] = {
      {"three bytes", 0x0102, 5, {0xAA, 0xBB, 0xCC},
       {0x03, 0x00, 0x00, 0x00, 0x02, 0x01, 0x05, 0x00, 0x00, 0x00, 0xAA, 0xBB, 0xCC}},
      {"empty payload", 7, 1, {}, {0, 0, 0, 0, 0x07, 0x00, 0x01, 0, 0, 0}},
      {"largest fields", 0xFFFF, 0xFFFFFFFF, {0x00},
       {0x01, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00}},
      {"multi-byte values", 0x1234, 0x89ABCDEF, Bytes(0x0102, 0x5A), {}},
  };
  for (const EncodeCase& c : cases) {
    vorn::NSSendData frame(c.type, c.sequence, c.payload);
    EXPECT_EQ(frame.Length, c.payload.size()) << c.name;
    Bytes wire = vorn::EncodeSendFrame(frame);
    // Must stop the test on a mismatch, since the header comparison below takes the first ten
    // bytes without a further check.
    ASSERT_EQ(wire.size(), 10 + c.payload.size()) << c.name;
    if (!c.expected.empty()) {
      EXPECT_EQ(wire, c.expected) << c.name;
    } else {
      // The payload is 0x0102 = 258 bytes long, giving 02 01 00 00; type 0x1234 gives 34 12 and
      // sequence 0x89ABCDEF gives EF CD AB 89.
      EXPECT_EQ(Bytes(wire.begin(), wire.begin() + 10),
                (Bytes{0x02, 0x01, 0, 0, 0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x89}))
          << c.name;
    }
  }
}

TEST(NSSendData, RefusesPayloadsTheLengthFieldCannotHold) {
  // A 4 GiB payload cannot be allocated in a test; the bound is what matters.
  EXPECT_EQ(vorn::kMaxSendPayload, 0xFFFFFFFFull);
  EXPECT_NO_THROW(vorn::CheckSendPayloadSize(0xFFFFFFFFull));
  // This is one past the largest four-byte value; cut to 32 bits it would read as a length of 0.
  EXPECT_THROW(vorn::CheckSendPayloadSize(0x100000000ull), std::length_error);
}

TEST(NSEvent, ConstructorsFillTheirFields) {
  vorn::NSEvent error(vorn::NSEventType::Error, "boom");
  EXPECT_EQ(error.Type, vorn::NSEventType::Error);
  EXPECT_EQ(error.ErrorText, "boom");
  EXPECT_TRUE(error.Message.empty());

  // The two numbers after the message id are the f and b sequences, in that order; distinct values
  // expose a swap.
  vorn::NSEvent message(vorn::NSEventType::Message, 7, 1, 2, Bytes{0, 1, 0}, "");
  EXPECT_EQ(message.MessageID, 7);
  EXPECT_EQ(message.SequenceIDf, 1u);
  EXPECT_EQ(message.SequenceIDb, 2u);
  // Zero bytes at both ends show that the payload is kept by length and not ended by a NUL.
  EXPECT_EQ(message.Message, (Bytes{0, 1, 0}));
}

// The casts compare plain numbers, so inserting or reordering an enumerator in a way that shifts
// one of these values fails here.
TEST(NSEnums, KeepTheirWireValues) {
  EXPECT_EQ(static_cast<int>(vorn::NSEventType::Connecting), 0);
  EXPECT_EQ(static_cast<int>(vorn::NSEventType::ConnectTimedout), 1);
  EXPECT_EQ(static_cast<int>(vorn::NSEventType::SendTimedout), 2);
  EXPECT_EQ(static_cast<int>(vorn::NSEventType::Connected), 3);
  EXPECT_EQ(static_cast<int>(vorn::NSEventType::Disconnected), 4);
  EXPECT_EQ(static_cast<int>(vorn::NSEventType::Message), 5);
  EXPECT_EQ(static_cast<int>(vorn::NSEventType::Error), 6);
  EXPECT_EQ(static_cast<int>(vorn::NSMessageState::Size), 0);
  EXPECT_EQ(static_cast<int>(vorn::NSMessageState::Data), 4);
}

struct DecodeCase {
  const char* name;
  Bytes wire;
  uint16_t type;
  uint32_t seq_f, seq_b;
  Bytes payload;
};

TEST(ServerFrameDecode, ReadsTheFourteenByteHeader) {
  const DecodeCase cases[] = {
      {"empty payload", {0, 0, 0, 0, 0x07, 0x00, 0x01, 0, 0, 0, 0x02, 0, 0, 0}, 7, 1, 2, {}},
      {"payload with NULs",
       {0x03, 0, 0, 0, 0x01, 0x02, 0x78, 0x56, 0x34, 0x12, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x41, 0x00},
       0x0201, 0x12345678, 0xFFFFFFFF, {0x00, 0x41, 0x00}},
  };
  for (const DecodeCase& c : cases) {
    // The cap is well above both payloads, which are 0 and 3 bytes, so it plays no part here.
    vorn::FrameReader reader(1024);
    std::vector<vorn::NSMessage> got;
    EXPECT_TRUE(reader.Feed(c.wire, [&](vorn::NSMessage&& m) { got.push_back(std::move(m)); }))
        << c.name;
    // Exactly one message must arrive, and the checks below index it, so a different count ends
    // the test.
    ASSERT_EQ(got.size(), 1u) << c.name;
    EXPECT_EQ(got[0].Size, c.payload.size()) << c.name;
    EXPECT_EQ(got[0].Type, c.type) << c.name;
    EXPECT_EQ(got[0].SequenceIDf, c.seq_f) << c.name;
    EXPECT_EQ(got[0].SequenceIDb, c.seq_b) << c.name;
    EXPECT_EQ(got[0].Data, c.payload) << c.name;
    // After a complete frame the reader is back at the length field, ready for the next header.
    EXPECT_EQ(reader.state(), vorn::NSMessageState::Size) << c.name;
  }
}

}  // namespace
