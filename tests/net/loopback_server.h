#pragma once
// A game-server stand-in on the loopback interface, driven step by step by
// the test: accept, send bytes (whole or in pieces), read, stop reading,
// close. On asio (kept out of this header); every blocking call has a time
// limit. A peer is used by one thread at a time.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vorn_test {

using Bytes = std::vector<uint8_t>;
using std::chrono::milliseconds;

// One end of a loopback connection.
class ServerPeer {
 public:
  struct Impl;
  explicit ServerPeer(std::unique_ptr<Impl> impl);
  ~ServerPeer();
  ServerPeer(const ServerPeer&) = delete;
  ServerPeer& operator=(const ServerPeer&) = delete;

  // Throws std::runtime_error when the bytes cannot all go out in time.
  void Send(const Bytes& bytes, milliseconds limit = milliseconds(10000));
  // One write per byte, so the client sees the frame in pieces.
  void SendBytewise(const Bytes& bytes);
  // Exactly `n` bytes, or fewer when the peer closed or the time ran out.
  Bytes Read(size_t n, milliseconds limit = milliseconds(5000));
  // Everything until the client closes (or the time runs out).
  Bytes ReadUntilClosed(milliseconds limit = milliseconds(5000));
  // True when the client closed its side within the limit.
  bool WaitClosed(milliseconds limit = milliseconds(5000));
  void Close();
  // Closes with a reset instead of an orderly end.
  void Reset();

 private:
  std::unique_ptr<Impl> impl_;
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
  // Null when no client came within the limit.
  std::unique_ptr<ServerPeer> Accept(milliseconds limit = milliseconds(5000));

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  uint16_t port_ = 0;
  bool ipv6_ = false;
};

// A plain client connection to 127.0.0.1:`port` (to fill a listener's
// backlog, say); null when it did not connect within the limit.
std::unique_ptr<ServerPeer> ConnectPlainClient(uint16_t port,
                                               milliseconds limit = milliseconds(5000));

// Server-side encoding of a frame to the client (14-byte header).
Bytes ServerFrame(uint16_t type, uint32_t seq_f, uint32_t seq_b, const Bytes& payload);
// Client-side encoding (10-byte header), written out independently of the
// code under test.
Bytes ClientFrame(uint16_t type, uint32_t seq_f, const Bytes& payload);
Bytes Concat(const std::vector<Bytes>& parts);
Bytes Pattern(size_t size, uint8_t seed);

}  // namespace vorn_test
