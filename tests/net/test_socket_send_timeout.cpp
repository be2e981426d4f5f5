#include "net/socket_connection.h"

#include <gtest/gtest.h>

#include <future>

#include "socket_test_fixture.h"

namespace {

using namespace vorn_test;
using std::chrono::milliseconds;

// The server stops reading and keeps its receive buffer small, so a big
// frame fills the pipe and the write times out part-way.
class SendTimeoutTest : public SocketTest {
 protected:
  void SetUp() override {
    server = std::make_unique<LoopbackServer>(LoopbackServer::Options{.receive_buffer = 4096});
    peer = ConnectTo(*server);
    conn->set_SendTimeout(300);
  }
  std::unique_ptr<LoopbackServer> server;
  std::unique_ptr<ServerPeer> peer;
  const Bytes big = Pattern(4 << 20, 7);
};

TEST_F(SendTimeoutTest, ResumeContinuesTheHeadFrameWhereItStopped) {
  EXPECT_TRUE(conn->Send(1, 1, big));
  EXPECT_TRUE(conn->Send(2, 2, {0x02}));
  ASSERT_TRUE(PumpUntilEvent("SendTimedout", milliseconds(10000)));
  EXPECT_TRUE(Logged("[SockentConnection] ProcessEvent: Sending Timedout"));
  EXPECT_EQ(conn->QueuedFrameCount(), 2u);  // the timed-out frame stays at the head
  EXPECT_TRUE(conn->Send(3, 3, {0x03, 0x00}));  // waits behind it

  // While paused nothing more is written: the server drains the pipe until
  // it stays quiet, and still has only part of the first frame.
  Bytes received;
  for (Bytes chunk; !(chunk = peer->Read(big.size(), milliseconds(300))).empty();)
    received.insert(received.end(), chunk.begin(), chunk.end());
  ASSERT_GT(received.size(), 0u);
  ASSERT_LT(received.size(), big.size());
  EXPECT_EQ(conn->QueuedFrameCount(), 3u);

  const Bytes expected =
      Concat({ClientFrame(1, 1, big), ClientFrame(2, 2, {0x02}), ClientFrame(3, 3, {0x03, 0x00})});
  auto rest = std::async(std::launch::async, [&] {
    return peer->Read(expected.size() - received.size(), milliseconds(20000));
  });
  size_t resumed = 0;
  conn->ResumeSend();
  // A slow reader may time the write out again; each time the script resumes.
  ASSERT_TRUE(PumpUntil(
      [&] {
        if (Count("SendTimedout") > resumed + 1) {
          ++resumed;
          conn->ResumeSend();
        }
        return rest.wait_for(milliseconds(0)) == std::future_status::ready;
      },
      milliseconds(20000)));
  const Bytes tail = rest.get();
  received.insert(received.end(), tail.begin(), tail.end());
  // Byte for byte: no part of the big frame was sent twice or skipped.
  ASSERT_EQ(received.size(), expected.size());
  EXPECT_TRUE(received == expected);
  EXPECT_TRUE(PumpUntil([&] { return conn->QueuedFrameCount() == 0; }));
  EXPECT_EQ(Count("Error"), 0u);
}

TEST_F(SendTimeoutTest, CancellingAPartlySentFrameClosesTheConnection) {
  EXPECT_TRUE(conn->Send(1, 1, big));
  EXPECT_TRUE(conn->Send(2, 2, {0x02}));
  ASSERT_TRUE(PumpUntilEvent("SendTimedout", milliseconds(10000)));
  delivered.clear();
  conn->CancelCurrentSend();
  ASSERT_TRUE(PumpUntilEvent("Disconnected"));
  EXPECT_EQ(Kinds(), (std::vector<std::string>{"Error", "Disconnected"}));
  EXPECT_EQ(delivered[0].error.rfind("CancelCurrentSend: ", 0), 0u) << delivered[0].error;
  // The server got a prefix of the cancelled frame and then the end of the
  // stream: never the next frame glued onto half of this one.
  const Bytes received = peer->ReadUntilClosed(milliseconds(10000));
  const Bytes frame = ClientFrame(1, 1, big);
  ASSERT_GT(received.size(), 0u);
  ASSERT_LT(received.size(), frame.size());
  EXPECT_TRUE(std::equal(received.begin(), received.end(), frame.begin()));
  EXPECT_TRUE(conn->IsClosed());
}

TEST_F(SendTimeoutTest, WriteTimeoutIsNotAnErrorAndKeepsTheConnection) {
  EXPECT_TRUE(conn->Send(1, 1, big));
  ASSERT_TRUE(PumpUntilEvent("SendTimedout", milliseconds(10000)));
  Settle();
  EXPECT_EQ(Kinds(), (std::vector<std::string>{"Connected", "SendTimedout"}));
  EXPECT_TRUE(conn->IsSocketConnected());
  EXPECT_FALSE(conn->IsClosed());
  EXPECT_EQ(conn->LastSendTime(), -1);  // not a completed send
}

}  // namespace
