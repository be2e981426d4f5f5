#include "net/socket_connection.h"

#include <gtest/gtest.h>

#include "socket_test_fixture.h"

namespace {

using namespace vorn_test;

struct Expect {
  uint16_t type;
  uint32_t seq_f, seq_b;
  Bytes payload;
};

Bytes Wire(const std::vector<Expect>& frames) {
  Bytes out;
  for (const Expect& f : frames) {
    Bytes one = ServerFrame(f.type, f.seq_f, f.seq_b, f.payload);
    out.insert(out.end(), one.begin(), one.end());
  }
  return out;
}

struct DeliveryCase {
  const char* name;
  // How the server writes the bytes of all frames.
  void (*write)(ServerPeer&, const Bytes&);
};

TEST_F(SocketTest, FramesArriveTheSameHoweverTheServerSplitsThem) {
  const std::vector<Expect> frames = {{1, 10, 20, {0x00, 0x61, 0x00}},
                                      {7, 1, 2, {}},
                                      {0xFFFF, 0xFFFFFFFF, 5, Pattern(70000, 3)},
                                      {3, 0, 0, {}},
                                      {4, 4, 4, {0x42}}};
  const Bytes wire = Wire(frames);
  const DeliveryCase cases[] = {
      {"all frames in one write", [](ServerPeer& p, const Bytes& b) { p.Send(b); }},
      {"one byte per write",
       [](ServerPeer& p, const Bytes& b) {
         // The big payload goes whole; the headers and small frames byte by byte.
         const size_t big_start = 14 + 3 + 14 + 14;
         p.SendBytewise(Bytes(b.begin(), b.begin() + big_start));
         p.Send(Bytes(b.begin() + big_start, b.begin() + big_start + 70000));
         p.SendBytewise(Bytes(b.begin() + big_start + 70000, b.end()));
       }},
      {"one write per frame",
       [](ServerPeer& p, const Bytes&) {
         p.Send(ServerFrame(1, 10, 20, {0x00, 0x61, 0x00}));
         p.Send(ServerFrame(7, 1, 2, {}));
         p.Send(ServerFrame(0xFFFF, 0xFFFFFFFF, 5, Pattern(70000, 3)));
         p.Send(ServerFrame(3, 0, 0, {}));
         p.Send(ServerFrame(4, 4, 4, {0x42}));
       }},
  };
  for (const DeliveryCase& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server;
    auto peer = ConnectTo(server);
    delivered.clear();
    c.write(*peer, wire);
    ASSERT_TRUE(PumpUntil([&] { return Messages().size() == frames.size(); }));
    const auto got = Messages();
    for (size_t i = 0; i < frames.size(); ++i) {
      EXPECT_EQ(got[i].type, frames[i].type) << i;
      EXPECT_EQ(got[i].seq_f, frames[i].seq_f) << i;
      EXPECT_EQ(got[i].seq_b, frames[i].seq_b) << i;
      EXPECT_EQ(got[i].payload, frames[i].payload) << i;
    }
  }
}

TEST_F(SocketTest, OversizeFrameClosesTheConnectionWithAnError) {
  conn->set_max_receive_payload(1024);
  LoopbackServer server;
  auto peer = ConnectTo(server);
  delivered.clear();
  Bytes header = ServerFrame(9, 1, 1, {});
  header[0] = 0x00;
  header[1] = 0x00;
  header[2] = 0x10;  // 1 MiB announced
  peer->Send(Concat({ServerFrame(1, 0, 0, {0x01}), header}));
  ASSERT_TRUE(WaitOffMainThread([&] { return conn->IsClosed(); }));
  ASSERT_TRUE(PumpUntilEvent("Disconnected"));
  // The frame before it is dropped too: the connection is gone by the time
  // the main thread would deliver it.
  EXPECT_EQ(Kinds(), (std::vector<std::string>{"Error", "Disconnected"}));
  EXPECT_EQ(delivered[0].error, "Frame payload of 1048576 bytes exceeds the limit of 1024 bytes");
  EXPECT_TRUE(conn->IsClosed());
  EXPECT_FALSE(conn->IsSocketConnected());
  EXPECT_TRUE(peer->WaitClosed());
}

TEST_F(SocketTest, SendWritesTheTenByteHeaderAndPayloadInOrder) {
  LoopbackServer server;
  auto peer = ConnectTo(server);
  const Bytes with_nuls = {0x00, 0x01, 0x00, 0x00, 0xFF};
  conn->Send(0x0102, 5, {0xAA, 0xBB, 0xCC});
  conn->Send(7, conn->NextSequence(), {});
  conn->Send(0xFFFF, 0xFFFFFFFF, with_nuls);
  const Bytes expected = {0x03, 0x00, 0x00, 0x00, 0x02, 0x01, 0x05, 0x00, 0x00, 0x00,
                          0xAA, 0xBB, 0xCC};
  EXPECT_EQ(peer->Read(13), expected);
  EXPECT_EQ(peer->Read(10), ClientFrame(7, 1, {}));
  EXPECT_EQ(peer->Read(15), ClientFrame(0xFFFF, 0xFFFFFFFF, with_nuls));
}

TEST_F(SocketTest, LargeFrameGrowsTheSendBuffer) {
  LoopbackServer server;
  auto peer = ConnectTo(server);
  const Bytes big = Pattern(300000, 11);
  conn->Send(2, 2, big);
  conn->Send(3, 3, {0x01});
  EXPECT_EQ(peer->Read(10 + big.size() + 11), Concat({ClientFrame(2, 2, big), ClientFrame(3, 3, {0x01})}));
}

TEST_F(SocketTest, SendIsIgnoredUntilConnectedAndAfterTheDrop) {
  conn->Send(1, 1, {1});
  EXPECT_EQ(conn->QueuedFrameCount(), 0u);
  LoopbackServer server;
  auto peer = ConnectTo(server);
  peer->Close();
  ASSERT_TRUE(PumpUntilEvent("Disconnected"));
  conn->Send(1, 2, {2});
  EXPECT_EQ(conn->QueuedFrameCount(), 0u);
}

TEST_F(SocketTest, TimesOfTrafficComeFromTheFrameBefore) {
  LoopbackServer server;
  auto peer = ConnectTo(server);
  EXPECT_EQ(conn->LastReceiveTime(), -1);
  const float frame_time = engine.time().time();  // set by the last pump
  peer->Send(ServerFrame(1, 1, 1, {1}));
  ASSERT_TRUE(PumpUntilEvent("Message"));
  EXPECT_GE(conn->LastReceiveTime(), frame_time);
  EXPECT_LT(conn->LastReceiveTime(), engine.time().time());

  const float before_send = engine.time().time();
  conn->Send(1, 1, {1});
  ASSERT_EQ(peer->Read(11).size(), 11u);
  // No frame runs meanwhile, so the stamp must be the last pump's time.
  ASSERT_TRUE(WaitOffMainThread([&] { return conn->LastSendTime() >= 0; }));
  EXPECT_EQ(conn->LastSendTime(), before_send);
}

TEST_F(SocketTest, QueuedMessageIsDroppedWhenTheConnectionIsGone) {
  LoopbackServer server;
  auto peer = ConnectTo(server);
  delivered.clear();
  peer->Send(ServerFrame(1, 1, 1, {1}));
  peer->Close();
  // Both events are raised before the main thread looks at them.
  ASSERT_TRUE(WaitOffMainThread([&] { return conn->IsClosed(); }));
  ASSERT_TRUE(PumpUntilEvent("Disconnected"));
  EXPECT_EQ(Kinds(), (std::vector<std::string>{"Disconnected"}));
}

TEST_F(SocketTest, StalledHalfFrameWaitsForTheRest) {
  LoopbackServer server;
  auto peer = ConnectTo(server);
  const Bytes frame = ServerFrame(6, 1, 2, {0x10, 0x00, 0x20});
  peer->Send(Bytes(frame.begin(), frame.begin() + 7));
  Settle();
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(conn->IsSocketConnected());
  peer->Send(Bytes(frame.begin() + 7, frame.end()));
  ASSERT_TRUE(PumpUntilEvent("Message"));
  EXPECT_EQ(Messages()[0].payload, (Bytes{0x10, 0x00, 0x20}));
}

TEST_F(SocketTest, GarbageHeaderFromTheServerClosesTheConnection) {
  LoopbackServer server;
  auto peer = ConnectTo(server);
  peer->Send(Bytes(14, 0xFF));
  ASSERT_TRUE(PumpUntilEvent("Disconnected"));
  EXPECT_EQ(Kinds(), (std::vector<std::string>{"Connected", "Error", "Disconnected"}));
  EXPECT_EQ(delivered[1].error,
            "Frame payload of 4294967295 bytes exceeds the limit of 16777216 bytes");
  EXPECT_TRUE(peer->WaitClosed());
}

}  // namespace
