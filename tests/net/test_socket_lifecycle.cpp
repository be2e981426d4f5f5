/*
 * Covers the ways a connection ends: closing by the peer, plain and forced Disconnect, a
 * reconnect, Dispose and destruction through the engine. Socket work goes on outside the engine's
 * frames and queues events, which handlers receive when a frame is stepped. The tests therefore
 * wait without pumping when events must pile up, then step one frame or let Settle run before
 * counting. A close by the peer or a forced one raises Disconnected once per object, and a plain
 * one raises none.
 */
#include "net/socket_connection.h"

#include <gtest/gtest.h>

#include <future>

#include "socket_test_fixture.h"

namespace {

using namespace vorn_test;
using std::chrono::milliseconds;

TEST_F(SocketTest, PeerCloseGivesExactlyOneDisconnected) {
  LoopbackServer server;
  auto peer = ConnectTo(server);
  peer->Close();
  ASSERT_TRUE(PumpUntilEvent("Disconnected"));
  EXPECT_TRUE(conn->IsClosed());
  EXPECT_FALSE(conn->IsSocketConnected());
  EXPECT_TRUE(Logged("HandleDataReceived:OnClosed_0"));
  EXPECT_TRUE(Logged("[SockentConnection] ProcessEvent: Disconnected from Game"));
  // A second close of the same object is silent.
  conn->Disconnect(true);
  // Gives a second Disconnected time to arrive; counting at once would prove nothing.
  Settle();
  EXPECT_EQ(Count("Disconnected"), 1u);
}

TEST_F(SocketTest, AnObjectReportsOnlyItsFirstClose) {
  // IsClosed is never cleared: a reconnected object stays silent about its
  // second close, which is why scripts reconnect with a new object.
  LoopbackServer first, second;
  auto peer = ConnectTo(first);
  peer->Close();
  ASSERT_TRUE(PumpUntilEvent("Disconnected"));
  // The record still holds the first Connected, so ConnectTo waits for a second one.
  auto again = ConnectTo(second);
  EXPECT_TRUE(conn->IsSocketConnected());
  again->Close();
  // No event will announce this close, so the state itself has to be watched before Settle starts.
  ASSERT_TRUE(WaitOffMainThread([&] { return !conn->IsSocketConnected(); }));
  Settle();
  EXPECT_EQ(Count("Disconnected"), 1u);
  EXPECT_EQ(Count("Connected"), 2u);
}

TEST_F(SocketTest, PlainDisconnectClosesWithoutAnEvent) {
  LoopbackServer server;
  auto peer = ConnectTo(server);
  conn->Disconnect();
  // No frame has been stepped since the call, so Disconnect writes both lines before it returns.
  EXPECT_TRUE(Logged("[SockentConnection] stream dispose"));
  EXPECT_TRUE(Logged("[SockentConnection] _client dispose"));
  EXPECT_FALSE(conn->IsSocketConnected());
  EXPECT_TRUE(peer->WaitClosed());
  Settle();
  EXPECT_EQ(Count("Disconnected"), 0u);
  // A plain Disconnect is not recorded as a close, unlike one forced or made by the peer.
  EXPECT_FALSE(conn->IsClosed());
}

TEST_F(SocketTest, ForcedDisconnectRaisesDisconnectedOnce) {
  LoopbackServer server;
  auto peer = ConnectTo(server);
  conn->Disconnect(true);
  EXPECT_TRUE(peer->WaitClosed());
  ASSERT_TRUE(PumpUntilEvent("Disconnected"));
  // The object has already reported its close, so this call must add no event.
  conn->Disconnect(true);
  Settle();
  EXPECT_EQ(Count("Disconnected"), 1u);
}

TEST_F(SocketTest, DisposeIsFinalAndHarmlessTwice) {
  LoopbackServer server;
  auto peer = ConnectTo(server);
  peer->Send(ServerFrame(1, 1, 1, {1}));
  // Waits without stepping a frame, so that an undelivered event is in the queue when Dispose
  // runs.
  ASSERT_TRUE(WaitOffMainThread([&] { return conn->PendingEventCount() > 0; }));
  conn->Dispose();
  conn->Dispose();
  EXPECT_TRUE(conn->IsDisposed());
  EXPECT_TRUE(peer->WaitClosed());
  try {
    conn->Connect(server.host(), server.port());
    // Reached only if nothing was thrown; without it a Connect that returned normally would pass
    // unnoticed.
    ADD_FAILURE() << "Connect after Dispose did not raise";
  } catch (const vorn::ObjectDisposedError& e) {
    EXPECT_EQ(e.object_name(), "SockentConnection");
  }
  // The object goes during this frame. After it `conn` must not be used, and `ref` tells that the
  // object is gone.
  engine.step(kFrame);
  // The scene object went with it; nothing queued was delivered.
  EXPECT_FALSE(ref);
  EXPECT_EQ(engine.Find("SocketConnection"), nullptr);
  EXPECT_EQ(Kinds(), (std::vector<std::string>{"Connected"}));
}

TEST_F(SocketTest, ReconnectWhileAReadIsPendingKeepsStreamsApart) {
  LoopbackServer first, second;
  auto old_peer = ConnectTo(first);
  // The old connection's reader is blocked in a read when the new Connect comes.
  auto new_peer = ConnectTo(second);
  // The second Connect drops the first socket, which the first server sees as the end of its
  // stream.
  EXPECT_TRUE(old_peer->WaitClosed());
  new_peer->Send(ServerFrame(2, 2, 2, {0x22}));
  ASSERT_TRUE(PumpUntilEvent("Message"));
  Settle();
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].payload, Bytes{0x22});
  // The old stream's end is not the new connection's close.
  EXPECT_EQ(Count("Disconnected"), 0u);
  EXPECT_FALSE(conn->IsClosed());
  EXPECT_TRUE(conn->IsSocketConnected());
}

TEST_F(SocketTest, QuickSecondConnectWins) {
  LoopbackServer first, second;
  conn->Connect(first.host(), first.port());
  // No frame runs between the two calls, so the first attempt may be at any stage when this one
  // replaces it.
  conn->Connect(second.host(), second.port());
  auto peer = second.Accept();
  ASSERT_TRUE(peer);
  ASSERT_TRUE(PumpUntilEvent("Connected"));
  // Whatever the first attempt got that far, it is gone.
  if (auto stale = first.Accept(milliseconds(200))) {
    EXPECT_TRUE(stale->WaitClosed());
  }
  Settle();
  // One Connected in all: the replaced attempt reports neither success nor failure.
  EXPECT_EQ(Kinds(), (std::vector<std::string>{"Connected"}));
  peer->Send(ServerFrame(5, 5, 5, {5}));
  ASSERT_TRUE(PumpUntilEvent("Message"));
  EXPECT_TRUE(conn->Send(1, 1, {9}));
  // The 11 bytes are the ten-byte header and one byte of payload.
  EXPECT_EQ(peer->Read(11), ClientFrame(1, 1, {9}));
}

TEST_F(SocketTest, ThrowingHandlerDoesNotStopTheFrame) {
  LoopbackServer server;
  auto peer = ConnectTo(server);
  int calls = 0;
  // Replaces the recording handler from Watch, so this one adds to `delivered` itself.
  conn->OnSocketMessage = [&](vorn::SocketConnection&, uint16_t type, uint32_t, uint32_t,
                              const Bytes&) {
    ++calls;
    if (type == 1) throw std::runtime_error("handler failed");
    delivered.push_back({"Message", "", type});
  };
  peer->Send(Concat({ServerFrame(1, 0, 0, {}), ServerFrame(2, 0, 0, {})}));
  // Both events must be ready before the single step below, or the second could fall into a later
  // frame.
  ASSERT_TRUE(WaitOffMainThread([&] { return conn->ReadyEventCount() == 2; }));
  engine.step(kFrame);
  // The throwing call is counted but records nothing, hence two calls and one message.
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(Messages().size(), 1u);
  EXPECT_TRUE(LoggedContaining("[SocketConnection]"));
  EXPECT_TRUE(LoggedContaining("handler failed"));
}

TEST_F(SocketTest, HandlerMayDisposeItsConnection) {
  LoopbackServer server;
  auto peer = ConnectTo(server);
  int calls = 0;
  conn->OnSocketMessage = [&](vorn::SocketConnection& c, uint16_t, uint32_t, uint32_t,
                              const Bytes&) {
    ++calls;
    // Destroys the connection's resources from inside its own event delivery, with a second event
    // still waiting.
    c.Dispose();
  };
  peer->Send(Concat({ServerFrame(1, 0, 0, {}), ServerFrame(2, 0, 0, {})}));
  ASSERT_TRUE(WaitOffMainThread([&] { return conn->ReadyEventCount() == 2; }));
  engine.step(kFrame);
  // Two events were ready, but the second is dropped because the first handler disposed the
  // connection.
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(ref);
  engine.step(kFrame);  // the engine goes on without it
  EXPECT_TRUE(peer->WaitClosed());
}

TEST_F(SocketTest, EngineTeardownWithLiveThreadsIsClean) {
  LoopbackServer server;
  auto peer = ConnectTo(server);
  // The peer never reads this frame, so the send side may still be busy when the object is
  // destroyed.
  EXPECT_TRUE(conn->Send(1, 1, Pattern(100000, 1)));
  // Torn down with every thread running (as the fixture would): the threads
  // stop at once rather than wait out the 15 s send time-out.
  const auto start = std::chrono::steady_clock::now();
  // Unlike Dispose followed by a step, this removes the object before it returns, so `ref` is
  // false with no frame run. The fixture's destructor then finds nothing left to destroy.
  engine.DestroyImmediate(&conn->gameObject());
  // The bound of 5 s leaves room for a slow machine but stays far below the 15 s that waiting out
  // the send would take.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_FALSE(ref);
}

}  // namespace
