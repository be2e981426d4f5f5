#pragma once
// A connection on a fresh engine with every handler recording what it got,
// and a pump that steps frames until a condition holds (bounded in time).

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "kiln/engine.h"
#include "loopback_server.h"
#include "net/socket_connection.h"
#include "support/log_capture.h"

namespace vorn_test {

struct Delivered {
  std::string what;  // "Connected", "Message", "Error", ...
  std::string error;
  uint16_t type = 0;
  uint32_t seq_f = 0, seq_b = 0;
  Bytes payload;
};

class SocketTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 0.25;  // seconds of game time per pump

  SocketTest();
  ~SocketTest() override;

  void Watch(vorn::SocketConnection& connection);
  // Steps frames until `done` holds; false when `limit` ran out first.
  bool PumpUntil(const std::function<bool()>& done,
                 std::chrono::milliseconds limit = std::chrono::milliseconds(5000));
  bool PumpUntilEvent(const std::string& what,
                      std::chrono::milliseconds limit = std::chrono::milliseconds(5000));
  // Steps a few frames so anything already on its way is delivered.
  // Waits without pumping, so events pile up for one frame.
  bool WaitOffMainThread(const std::function<bool()>& done,
                         std::chrono::milliseconds limit = std::chrono::milliseconds(5000));
  void Settle(std::chrono::milliseconds quiet = std::chrono::milliseconds(150));
  size_t Count(const std::string& what) const;
  std::vector<std::string> Kinds() const;
  std::vector<Delivered> Messages() const;
  bool Logged(const std::string& line) const;
  bool LoggedContaining(const std::string& part) const;
  // Connects and accepts; the connection is up when it returns.
  std::unique_ptr<ServerPeer> ConnectTo(LoopbackServer& server);
  // Disposes `conn` and watches a fresh one, for cases that each need the
  // first close of an object.
  void UseNewConnection();

  kiln::Engine engine;
  vorn::SocketConnection* conn;
  kiln::Ref<vorn::SocketConnection> ref;
  std::vector<Delivered> delivered;

 private:
  LogCapture log_{engine};  // lines arrive from every thread
};

}  // namespace vorn_test
