#pragma once
// A game-server stand-in on the loopback interface, driven step by step by
// the test: accept, send bytes (whole or in pieces), read, stop reading,
// close. Every blocking call has a time limit.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorn_test {

using Bytes = std::vector<uint8_t>;
using std::chrono::milliseconds;

// One accepted connection.
class ServerPeer {
 public:
  explicit ServerPeer(int fd);
  ~ServerPeer();
  ServerPeer(const ServerPeer&) = delete;
  ServerPeer& operator=(const ServerPeer&) = delete;

  void Send(const Bytes& bytes);
  // One write per byte, so the client sees the frame in pieces.
  void SendBytewise(const Bytes& bytes);
  // Exactly `n` bytes, or fewer when the peer closed or the time ran out.
  Bytes Read(size_t n, milliseconds limit = milliseconds(5000));
  // Everything until the client closes (or the time runs out).
  Bytes ReadUntilClosed(milliseconds limit = milliseconds(5000));
  // True when the client closed its side within the limit.
  bool WaitClosed(milliseconds limit = milliseconds(5000));
  void Close();

 private:
  int fd_;
};

class LoopbackServer {
 public:
  struct Options {
    bool ipv6 = false;
    int backlog = 16;
    int receive_buffer = 0;  // SO_RCVBUF of accepted sockets; 0 keeps the default
  };
  LoopbackServer() : LoopbackServer(Options{}) {}
  explicit LoopbackServer(Options options);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  uint16_t port() const { return port_; }
  std::string host() const { return ipv6_ ? "::1" : "127.0.0.1"; }
  std::unique_ptr<ServerPeer> Accept(milliseconds limit = milliseconds(5000));

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
  bool ipv6_ = false;
};

// A port on 127.0.0.1 where nothing listens (bound, then released).
uint16_t UnusedPort();

// Server-side encoding of a frame to the client (14-byte header).
Bytes ServerFrame(uint16_t type, uint32_t seq_f, uint32_t seq_b, const Bytes& payload);
// Client-side encoding (10-byte header), written out independently of the
// code under test.
Bytes ClientFrame(uint16_t type, uint32_t seq_f, const Bytes& payload);
Bytes Concat(const std::vector<Bytes>& parts);
Bytes Pattern(size_t size, uint8_t seed);

}  // namespace vorn_test
