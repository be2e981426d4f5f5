#include "net/socket_connection.h"

#include <gtest/gtest.h>

#include <functional>

#include "socket_test_fixture.h"
#include "support/alloc_meter.h"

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
  // The whole frame before the bad header still reaches the script.
  EXPECT_EQ(Kinds(), (std::vector<std::string>{"Message", "Error", "Disconnected"}));
  EXPECT_EQ(delivered[1].error, "Frame payload of 1048576 bytes exceeds the limit of 1024 bytes");
  EXPECT_TRUE(conn->IsClosed());
  EXPECT_FALSE(conn->IsSocketConnected());
  EXPECT_TRUE(peer->WaitClosed());
}

TEST_F(SocketTest, SendWritesTheTenByteHeaderAndPayloadInOrder) {
  LoopbackServer server;
  auto peer = ConnectTo(server);
  const Bytes with_nuls = {0x00, 0x01, 0x00, 0x00, 0xFF};
  EXPECT_TRUE(conn->Send(0x0102, 5, {0xAA, 0xBB, 0xCC}));
  EXPECT_TRUE(conn->Send(7, conn->NextSequence(), {}));
  EXPECT_TRUE(conn->Send(0xFFFF, 0xFFFFFFFF, with_nuls));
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
  EXPECT_TRUE(conn->Send(2, 2, big));
  EXPECT_TRUE(conn->Send(3, 3, {0x01}));
  EXPECT_EQ(peer->Read(10 + big.size() + 11), Concat({ClientFrame(2, 2, big), ClientFrame(3, 3, {0x01})}));
}

TEST_F(SocketTest, SendIsIgnoredUntilConnectedAndAfterTheDrop) {
  EXPECT_TRUE(conn->Send(1, 1, {1}));
  EXPECT_EQ(conn->QueuedFrameCount(), 0u);
  LoopbackServer server;
  auto peer = ConnectTo(server);
  peer->Close();
  ASSERT_TRUE(PumpUntilEvent("Disconnected"));
  EXPECT_TRUE(conn->Send(1, 2, {2}));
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
  EXPECT_TRUE(conn->Send(1, 1, {1}));
  ASSERT_EQ(peer->Read(11).size(), 11u);
  // No frame runs meanwhile, so the stamp must be the last pump's time.
  ASSERT_TRUE(WaitOffMainThread([&] { return conn->LastSendTime() >= 0; }));
  EXPECT_EQ(conn->LastSendTime(), before_send);
}

TEST_F(SocketTest, LastFramesBeforeTheServerClosesAreDeliveredThenDisconnected) {
  // A kick reason or a maintenance notice is the last thing a server sends.
  LoopbackServer server;
  auto peer = ConnectTo(server);
  delivered.clear();
  constexpr uint32_t kFrames = 100;
  std::vector<Bytes> wire;
  for (uint32_t i = 0; i < kFrames; ++i) wire.push_back(ServerFrame(3, i, i, Pattern(i, 1)));
  peer->Send(Concat(wire));
  peer->Close();
  // Everything arrives and the close is seen before the main thread looks.
  ASSERT_TRUE(WaitOffMainThread([&] { return conn->IsClosed(); }));
  EXPECT_FALSE(conn->IsSocketConnected());
  ASSERT_TRUE(PumpUntilEvent("Disconnected"));
  ASSERT_EQ(delivered.size(), kFrames + 1);
  for (uint32_t i = 0; i < kFrames; ++i) {
    EXPECT_EQ(delivered[i].what, "Message") << i;
    EXPECT_EQ(delivered[i].seq_f, i);
    EXPECT_EQ(delivered[i].payload, Pattern(i, 1)) << i;
  }
  EXPECT_EQ(delivered.back().what, "Disconnected");
}

TEST_F(SocketTest, FramesOfAClientThisSideDroppedAreNotDelivered) {
  LoopbackServer server;
  auto peer = ConnectTo(server);
  delivered.clear();
  peer->Send(ServerFrame(1, 1, 1, {1}));
  ASSERT_TRUE(WaitOffMainThread([&] { return conn->PendingEventCount() > 0; }));
  conn->Disconnect();
  Settle();
  EXPECT_TRUE(delivered.empty());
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

struct HostilePeerCase {
  const char* name;
  std::function<void(ServerPeer&)> act;
  std::vector<std::string> seen;  // by the script, after Connected
};

TEST_F(SocketTest, PeersThatDropOrLieEndInOneDisconnectedWithOnlyWholeFrames) {
  const Bytes whole = ServerFrame(1, 1, 1, {0x11});
  // Announces the largest payload allowed and sends 10 bytes of it.
  Bytes lying = ServerFrame(2, 2, 2, {});
  vorn::PutU32(lying.data(), vorn::SocketConnection::kDefaultMaxReceivePayload);
  lying.insert(lying.end(), 10, 0x42);
  const HostilePeerCase cases[] = {
      {"closes right after accepting", [](ServerPeer& p) { p.Close(); }, {"Disconnected"}},
      {"half a header, then closes",
       [&](ServerPeer& p) {
         p.Send(Bytes(whole.begin(), whole.begin() + 7));
         p.Close();
       },
       {"Disconnected"}},
      {"a header announcing more than follows, then closes",
       [&](ServerPeer& p) {
         p.Send(lying);
         p.Close();
       },
       {"Disconnected"}},
      {"a whole frame and a cut one, then closes",
       [&](ServerPeer& p) {
         p.Send(Concat({whole, Bytes(whole.begin(), whole.end() - 1)}));
         p.Close();
       },
       {"Message", "Disconnected"}},
      {"resets the connection", [](ServerPeer& p) { p.Reset(); }, {"Disconnected"}},
  };
  for (const HostilePeerCase& c : cases) {
    SCOPED_TRACE(c.name);
    UseNewConnection();
    LoopbackServer server;
    auto peer = ConnectTo(server);
    delivered.clear();
    vorn_test::AllocMeter meter;
    c.act(*peer);
    ASSERT_TRUE(WaitOffMainThread([&] { return conn->IsClosed(); }));
    // A lying size costs what arrived, not what it announced.
    EXPECT_LT(meter.peak_above_start(), size_t{256} << 10);
    ASSERT_TRUE(PumpUntilEvent("Disconnected"));
    Settle();
    EXPECT_EQ(Kinds(), c.seen);
    EXPECT_FALSE(conn->IsSocketConnected());
  }
  EXPECT_TRUE(Logged("HandleDataReceived:SocketException-Connection reset by peer"));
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
