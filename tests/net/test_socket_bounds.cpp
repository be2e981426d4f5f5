#include <gtest/gtest.h>

#include <future>

#include "net/socket_connection.h"
#include "socket_test_fixture.h"
#include "support/alloc_meter.h"

namespace {

using namespace vorn_test;
using std::chrono::milliseconds;

constexpr size_t kMiB = size_t{1} << 20;

TEST_F(SocketTest, StalledMainThreadStopsReadingInsteadOfQueueing) {
  // A main thread stalled for seconds must not let the I/O thread hold
  // everything the server sends.
  conn->set_max_receive_backlog(kMiB);
  LoopbackServer server;
  auto peer = ConnectTo(server);
  delivered.clear();
  constexpr uint32_t kFrames = 256;
  constexpr size_t kPayload = 64 * 1024;  // 16 MiB in all
  std::vector<Bytes> frames;
  for (uint32_t i = 0; i < kFrames; ++i) frames.push_back(ServerFrame(1, i, 0, Pattern(kPayload, 3)));
  const Bytes wire = Concat(frames);
  frames.clear();

  AllocMeter meter;
  auto sending = std::async(std::launch::async, [&] { peer->Send(wire, milliseconds(20000)); });
  const auto all_sent = [&] { return sending.wait_for(milliseconds(0)) == std::future_status::ready; };
  ASSERT_TRUE(WaitOffMainThread([&] { return conn->IsReceivingPaused() || all_sent(); }));
  EXPECT_LT(meter.peak_above_start(), 3 * kMiB);
  // Past the bound by at most what one read completes.
  EXPECT_LE(conn->ReceiveBacklogBytes(), kMiB + 3 * kPayload);
  // TCP pushes back: the server cannot get rid of its bytes.
  EXPECT_EQ(sending.wait_for(milliseconds(300)), std::future_status::timeout);

  // Nothing was dropped: the pump catches up and reading resumes.
  ASSERT_TRUE(PumpUntil([&] { return Messages().size() == kFrames; }, milliseconds(20000)));
  ASSERT_EQ(sending.wait_for(milliseconds(5000)), std::future_status::ready);
  sending.get();
  const auto got = Messages();
  for (uint32_t i = 0; i < kFrames; ++i) {
    ASSERT_EQ(got[i].seq_f, i);
    ASSERT_EQ(got[i].payload.size(), kPayload);
  }
  EXPECT_FALSE(conn->IsReceivingPaused());
}

TEST_F(SocketTest, SendPastTheQueueBoundIsRefusedAndNothingQueuedIsLost) {
  // Scripts sending into a stuck connection must get a refusal, not grow
  // the queue without end or lose frames quietly.
  LoopbackServer server({.receive_buffer = 4096});
  auto peer = ConnectTo(server);
  conn->set_max_send_queue(kMiB);
  const Bytes payload = Pattern(64 * 1024, 9);
  uint32_t accepted = 0;
  kiln::Expected<void> sent;
  // The server reads nothing yet, so frames pile up behind the first.
  for (; accepted < 1000; ++accepted)
    if (!(sent = conn->Send(1, accepted, payload))) break;
  ASSERT_FALSE(sent);
  EXPECT_EQ(sent.error().rfind("send queue full: ", 0), 0u) << sent.error();
  EXPECT_LE(conn->QueuedSendBytes(), kMiB);
  EXPECT_GT(accepted, 4u);

  std::vector<Bytes> frames;
  for (uint32_t i = 0; i < accepted; ++i) frames.push_back(ClientFrame(1, i, payload));
  const Bytes expected = Concat(frames);
  const Bytes received = peer->Read(expected.size(), milliseconds(20000));
  ASSERT_EQ(received.size(), expected.size());
  EXPECT_TRUE(received == expected);
}

TEST_F(SocketTest, SendBufferGoesBackAfterAFrameFarAboveItsSize) {
  // One big frame must not pin its size in memory for the connection's life.
  LoopbackServer server;
  auto peer = ConnectTo(server);
  constexpr size_t kBig = kMiB;  // four times the size the buffer keeps
  AllocMeter meter;
  EXPECT_TRUE(conn->Send(1, 1, Pattern(kBig, 5)));
  EXPECT_EQ(peer->Read(10 + kBig, milliseconds(10000)).size(), 10 + kBig);
  // The send thread lets go of the frame just after it leaves the queue.
  EXPECT_TRUE(WaitOffMainThread([&] { return meter.live_above_start() < kBig / 4; }))
      << meter.live_above_start() << " bytes still held";
}

}  // namespace
