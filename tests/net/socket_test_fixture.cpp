/*
 * Gives the socket tests one connection, a record of its events and bounded ways to wait. The
 * handlers set by Watch append to `delivered`, and the counting methods scan that list, so a test
 * clears it to begin a new phase. PumpUntil steps engine frames on the test's thread, while
 * WaitOffMainThread lets background threads work with no frame stepped. `conn` and `ref` name the
 * same object and are replaced together.
 */
#include "socket_test_fixture.h"

#include <algorithm>
#include <thread>

namespace vorn_test {

SocketTest::SocketTest() {
  conn = &vorn::SocketConnection::Create(engine);
  ref = conn;
  Watch(*conn);
}

// `ref` turns false once a disposed connection has gone, so a test that already ended its
// connection does not destroy it twice.
SocketTest::~SocketTest() {
  // Its threads log until they are joined; stop them before the log goes.
  if (ref) engine.DestroyImmediate(&ref->gameObject());
}

void SocketTest::Watch(vorn::SocketConnection& c) {
  // Only the pointer `what` is captured; the string literals passed below outlive the handlers.
  auto note = [this](const char* what) {
    return [this, what](vorn::SocketConnection&) { delivered.push_back({what}); };
  };
  c.OnSocketConnected = note("Connected");
  c.OnConnectTimedout = note("ConnectTimedout");
  c.OnSendTimedout = note("SendTimedout");
  c.OnSocketDisconnected = note("Disconnected");
  c.OnSocketError = [this](vorn::SocketConnection&, const std::string& error) {
    delivered.push_back({"Error", error});
  };
  c.OnSocketMessage = [this](vorn::SocketConnection&, uint16_t type, uint32_t f, uint32_t b,
                             const Bytes& payload) {
    delivered.push_back({"Message", "", type, f, b, payload});
  };
}

bool SocketTest::PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    engine.step(kFrame);
    // Tested after a step and before the deadline, so even a zero limit runs one frame and a
    // condition met by the last frame counts.
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // Tested again in each round, because the step above may have destroyed the connection.
    if (ref) {
      ref->WaitForEvents(std::chrono::milliseconds(20));
    } else {
      std::this_thread::yield();
    }
  }
}

bool SocketTest::PumpUntilEvent(const std::string& what, std::chrono::milliseconds limit) {
  // Looks at the whole record: an event of this kind left from an earlier phase satisfies it after
  // one frame.
  return PumpUntil([&] { return Count(what) > 0; }, limit);
}

bool SocketTest::WaitOffMainThread(const std::function<bool()>& done,
                                   std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void SocketTest::Settle(std::chrono::milliseconds quiet) {
  // The condition never holds, so frames run for the full time and the false result is expected.
  PumpUntil([] { return false; }, quiet);
}

size_t SocketTest::Count(const std::string& what) const {
  size_t n = 0;
  for (const Delivered& d : delivered) n += d.what == what;
  return n;
}

std::vector<std::string> SocketTest::Kinds() const {
  std::vector<std::string> out;
  for (const Delivered& d : delivered) out.push_back(d.what);
  return out;
}

std::vector<Delivered> SocketTest::Messages() const {
  std::vector<Delivered> out;
  for (const Delivered& d : delivered)
    if (d.what == "Message") out.push_back(d);
  return out;
}

bool SocketTest::Logged(const std::string& line) const {
  const std::vector<std::string> messages = log_.Messages();
  return std::find(messages.begin(), messages.end(), line) != messages.end();
}

bool SocketTest::LoggedContaining(const std::string& part) const { return log_.Contains(part); }

void SocketTest::UseNewConnection() {
  conn->Dispose();
  engine.step(kFrame);  // its scene object goes at the end of the frame
  conn = &vorn::SocketConnection::Create(engine);
  ref = conn;
  Watch(*conn);
  // Cleared last, so whatever the old connection delivered in the step above goes too.
  delivered.clear();
}

std::unique_ptr<ServerPeer> SocketTest::ConnectTo(LoopbackServer& server) {
  // A reconnect already has a Connected on record: with 1 here, the wait below ends at 2.
  const size_t before = Count("Connected");
  conn->Connect(server.host(), server.port());
  auto peer = server.Accept();
  // ASSERT_TRUE cannot be used in a function that returns a value, so a null peer is reported and
  // still returned.
  EXPECT_TRUE(peer) << "no connection arrived";
  EXPECT_TRUE(PumpUntil([&] { return Count("Connected") > before; })) << "no Connected event";
  return peer;
}

}  // namespace vorn_test
