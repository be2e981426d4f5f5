/*
 * Drives Connect to its possible outcomes: success over both address families, refusal, a failed
 * lookup, a rejected host name and a time-out. The failure tests wait for the expected event, and
 * most then let Settle run before comparing the whole list from Kinds, so an extra Disconnected
 * would show. The last test needs no server and checks how sequence numbers wrap.
 */
#include "net/socket_connection.h"

#include <gtest/gtest.h>

#include "socket_test_fixture.h"
#include "support/refusing_port.h"

namespace {

using namespace vorn_test;
using std::chrono::milliseconds;

// `ipv6` picks the address family of the listener and also the address expected in the log.
struct HostCase {
  const char* host;
  bool ipv6;
  const char* family_line;
};

TEST_F(SocketTest, ConnectsOverIPv4AndIPv6AndByName) {
  const HostCase cases[] = {
      {"127.0.0.1", false, "[SockentConnection] Connect InterNetwork"},
      {"::1", true, "[SockentConnection] Connect InterNetworkV6"},
      {"localhost", false, "[SockentConnection] Connect InterNetwork"},
  };
  for (const HostCase& c : cases) {
    SCOPED_TRACE(c.host);
    LoopbackServer server({.ipv6 = c.ipv6});
    // The same connection serves all rounds, so without this the wait below would be satisfied by
    // the Connected of the round before.
    delivered.clear();
    conn->Connect(c.host, server.port());
    auto peer = server.Accept();
    ASSERT_TRUE(peer);
    ASSERT_TRUE(PumpUntilEvent("Connected"));
    EXPECT_TRUE(conn->IsSocketConnected());
    EXPECT_EQ(conn->Host(), c.host);
    EXPECT_EQ(conn->Port(), server.port());
    EXPECT_TRUE(Logged("[SockentConnection] GameConnect: " + std::string(c.host) + ":" +
                       std::to_string(server.port()) + ", GameConnect: connection created"));
    EXPECT_TRUE(Logged(std::string("[SockentConnection] IPAddress: ") +
                       (c.ipv6 ? "::1" : "127.0.0.1")));
    EXPECT_TRUE(Logged(c.family_line));
    EXPECT_TRUE(Logged("[SockentConnection] ProcessEvent: Connection to GameServer"));
  }
  EXPECT_EQ(Count("Disconnected"), 0u);
}

TEST_F(SocketTest, FirstConnectAppliesTheDefaultTimeouts) {
  // Values set before the first Connect are replaced by the defaults.
  conn->set_ConnectionTimeout(3);
  conn->set_SendTimeout(500);
  LoopbackServer server;
  auto peer = ConnectTo(server);
  // The 3 and 500 set above are gone. The send time-out counts milliseconds, so 15000 is 15 s.
  EXPECT_EQ(conn->ConnectionTimeout(), 10);
  EXPECT_EQ(conn->SendTimeout(), 15000);
  // The value is -1 while no send has completed.
  EXPECT_EQ(conn->LastSendTime(), -1);
  // Later values stay.
  conn->set_SendTimeout(700);
  EXPECT_EQ(conn->SendTimeout(), 700);
  EXPECT_THROW(conn->set_SendTimeout(0), std::invalid_argument);
  EXPECT_THROW(conn->set_ConnectionTimeout(-1), std::invalid_argument);
}

TEST_F(SocketTest, RefusedConnectIsAnErrorWithoutDisconnect) {
  const RefusingPort refusing;
  conn->Connect("127.0.0.1", refusing.port());
  ASSERT_TRUE(PumpUntilEvent("Error"));
  Settle();
  EXPECT_EQ(Kinds(), (std::vector<std::string>{"Error"}));
  // The text joins the error name, its number and the system message with semicolons; 111 is
  // ECONNREFUSED on Linux.
  EXPECT_EQ(delivered[0].error, "+ECONNREFUSED;111;Connection refused");
  EXPECT_TRUE(Logged("[SockentConnection] ProcessEvent: game error: +ECONNREFUSED;111;Connection refused"));
  EXPECT_FALSE(conn->IsSocketConnected());
  EXPECT_FALSE(conn->IsClosed());
}

TEST_F(SocketTest, UnresolvableHostIsAnErrorAndLogged) {
  // The .invalid domain is reserved and never resolves, so the lookup fails on any properly set up
  // network.
  conn->Connect("no-such-host.invalid", 4000);
  ASSERT_TRUE(PumpUntilEvent("Error"));
  Settle();
  EXPECT_EQ(Kinds(), (std::vector<std::string>{"Error"}));
  // Looks for the host name alone, as the rest of the text may depend on the resolver.
  EXPECT_NE(delivered[0].error.find("no-such-host.invalid"), std::string::npos) << delivered[0].error;
  EXPECT_TRUE(LoggedContaining("[SockentConnection] Connect: Failed to create TcpClient:\n"));
  EXPECT_FALSE(conn->IsSocketConnected());
}

// The explicit length 14 is 9 address characters, the NUL and 4 more; without it the string would
// end at the NUL and the test would pass a plain address.
TEST_F(SocketTest, HostWithNulIsRefused) {
  // The resolver would see only "127.0.0.1" and connect somewhere unintended.
  conn->Connect(std::string("127.0.0.1\0evil", 14), 4000);
  ASSERT_TRUE(PumpUntilEvent("Error"));
  EXPECT_EQ(delivered[0].error, "host name contains a NUL byte");
}

TEST_F(SocketTest, ConnectTimeoutRaisesConnectTimedoutOnly) {
  // A listener with a full backlog leaves new connects hanging.
  LoopbackServer good;
  // This has to come before the time-out is set: the first Connect of an object puts back the
  // default of 10 and would discard the 1.
  auto peer = ConnectTo(good);
  LoopbackServer full({.backlog = 0});
  // Linux still queues one finished connection with a backlog of 0. This client takes that place
  // and must stay open, so the next connect gets no answer.
  auto filler = ConnectPlainClient(full.port());
  ASSERT_TRUE(filler);

  conn->set_ConnectionTimeout(1);
  delivered.clear();
  conn->Connect("127.0.0.1", full.port());
  // The limit of 4 s lies between the time-out of 1 s and the default of 10 s, so falling back to
  // the default fails here.
  ASSERT_TRUE(PumpUntilEvent("ConnectTimedout", milliseconds(4000)));
  Settle();
  EXPECT_EQ(Kinds(), (std::vector<std::string>{"ConnectTimedout"}));
  EXPECT_TRUE(Logged("[SockentConnection] connectcallback: Connect Timed out, timeout:1"));
  EXPECT_TRUE(Logged("[SockentConnection] ProcessEvent: Connection Timedout"));
  EXPECT_FALSE(conn->IsSocketConnected());
  EXPECT_FALSE(conn->IsClosed());
  // The earlier connection was dropped by the new Connect.
  EXPECT_TRUE(peer->WaitClosed());
}

TEST_F(SocketTest, NextSequenceStartsAtOneAndNeverRepeatsAcrossTheWrap) {
  EXPECT_EQ(conn->NextSequence(), 1u);
  EXPECT_EQ(conn->NextSequence(), 2u);
  // From 0xFFFFFFFE the next number is 0xFFFFFFFF, and the one after is 1: the wrap skips 0.
  conn->SetSequenceForTesting(0xFFFFFFFEu);
  EXPECT_EQ(conn->NextSequence(), 0xFFFFFFFFu);
  EXPECT_EQ(conn->NextSequence(), 1u);
  // Two frames must never carry the same number back to back.
  EXPECT_EQ(conn->NextSequence(), 2u);
}

}  // namespace
