/*
 * Checks that FrameReader yields the same messages however the byte stream is cut, and that it
 * refuses a header announcing more than its cap. Assemble feeds bytes to a fresh reader and
 * collects what the sink gets as Seen records, which the tests compare whole.
 */
#include "net/frame_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loopback_server.h"

namespace {

using vorn_test::Bytes;
using vorn_test::Concat;
using vorn_test::ServerFrame;

struct Seen {
  uint16_t type;
  uint32_t seq_f, seq_b;
  Bytes payload;
  bool operator==(const Seen&) const = default;
};

// Feeds `wire` in pieces of `piece` bytes (0: all at once).
std::vector<Seen> Assemble(const Bytes& wire, size_t piece, uint32_t cap = 1 << 20,
                           std::string* error = nullptr) {
  vorn::FrameReader reader(cap);
  std::vector<Seen> seen;
  auto sink = [&](vorn::NSMessage&& m) {
    // Compared before the next line moves the data out of the message.
    EXPECT_EQ(m.Size, m.Data.size());
    seen.push_back({m.Type, m.SequenceIDf, m.SequenceIDb, std::move(m.Data)});
  };
  const size_t step = piece == 0 ? wire.size() : piece;
  for (size_t at = 0; at < wire.size(); at += step) {
    // The last piece may be shorter: 31 bytes in pieces of 13 go in as 13, 13 and 5.
    const size_t n = std::min(step, wire.size() - at);
    // Feeding ends at the first error, but messages completed before it stay in the result.
    if (auto fed = reader.Feed(std::span<const uint8_t>(wire.data() + at, n), sink); !fed) {
      if (error) *error = fed.error();
      break;
    }
  }
  return seen;
}

TEST(FrameReader, PiecesOfAnySizeAssembleTheSameFrames) {
  const Bytes wire = Concat({ServerFrame(1, 10, 20, {0x61, 0x00, 0x62}), ServerFrame(7, 1, 2, {}),
                             ServerFrame(0xFFFF, 0xFFFFFFFF, 0, vorn_test::Pattern(3000, 9)),
                             ServerFrame(2, 3, 4, {})});
  const std::vector<Seen> expected = {{1, 10, 20, {0x61, 0x00, 0x62}},
                                      {7, 1, 2, {}},
                                      {0xFFFF, 0xFFFFFFFF, 0, vorn_test::Pattern(3000, 9)},
                                      {2, 3, 4, {}}};
  // The header is 14 bytes, so 13, 14 and 15 end the first piece one byte short of it, exactly on
  // it and one byte into the payload.
  for (size_t piece : {size_t{0}, size_t{1}, size_t{2}, size_t{3}, size_t{13}, size_t{14},
                       size_t{15}, size_t{1000}}) {
    EXPECT_EQ(Assemble(wire, piece), expected) << "pieces of " << piece;
  }
}

TEST(FrameReader, EmptyPayloadNeedsNoFurtherBytes) {
  // The message is due as soon as its header is complete, not with the next read.
  EXPECT_EQ(Assemble(ServerFrame(7, 1, 2, {}), 0), (std::vector<Seen>{{7, 1, 2, {}}}));
}

TEST(FrameReader, OversizeHeaderIsRefusedBeforeAllocating) {
  // A peer announcing 4 GiB must not make the client try to allocate it.
  Bytes header = ServerFrame(5, 0, 0, {});
  // The first four bytes hold the payload length, here 4294967295 against a cap of 16 << 20 =
  // 16777216.
  header[0] = header[1] = header[2] = header[3] = 0xFF;
  std::string error;
  // Fed byte by byte, the good frame in front is still delivered, hence one message along with the
  // error.
  EXPECT_TRUE(Assemble(Concat({ServerFrame(1, 0, 0, {1}), header}), 1, 16u << 20, &error).size() ==
              1);
  EXPECT_EQ(error, "Frame payload of 4294967295 bytes exceeds the limit of 16777216 bytes");

  // Exactly at the cap is fine.
  EXPECT_EQ(Assemble(ServerFrame(1, 0, 0, Bytes(64, 1)), 0, 64).size(), 1u);
  // One byte over the cap is refused and yields no message.
  EXPECT_TRUE(Assemble(ServerFrame(1, 0, 0, Bytes(65, 1)), 0, 64, &error).empty());
  EXPECT_EQ(error, "Frame payload of 65 bytes exceeds the limit of 64 bytes");
}

}  // namespace
