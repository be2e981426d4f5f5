#pragma once
// A TCP client socket for the connection's threads: blocking-style calls
// (connect wait, read, write with a time-out) on a non-blocking descriptor,
// each of which returns early once Close() is called from any thread. The
// descriptor is closed only when the last owner lets go, so a thread still
// inside a call never sees its descriptor reused.

#include <sys/socket.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorn {

// A failure reported by the socket layer, with its errno.
class SocketException : public std::runtime_error {
 public:
  explicit SocketException(int code);
  int code() const { return code_; }
  // "ECONNREFUSED" and the like.
  std::string name() const;
  // "+{name};{code};{message}", the form scripts receive.
  std::string ToErrorText() const;

 private:
  int code_;
};

struct ResolvedAddress {
  sockaddr_storage storage{};
  socklen_t length = 0;
  int family() const { return storage.ss_family; }
  bool is_v6() const { return family() == AF_INET6; }
  std::string ToString() const;
};

// Throws std::runtime_error when the name resolves to nothing (or cannot be
// looked up), std::invalid_argument for a name with a NUL byte.
std::vector<ResolvedAddress> ResolveHost(const std::string& host, uint16_t port);

class TcpSocket {
 public:
  enum class Outcome { Done, PeerClosed, TimedOut, Closed, Failed };
  struct WriteResult {
    Outcome outcome = Outcome::Done;
    size_t written = 0;  // bytes that went out, also when the write stopped early
    int error = 0;       // errno when Failed
  };

  // Throws SocketException.
  explicit TcpSocket(int family);
  ~TcpSocket();
  TcpSocket(const TcpSocket&) = delete;
  TcpSocket& operator=(const TcpSocket&) = delete;

  void SetReceiveBufferSize(int bytes);
  void SetSendBufferSize(int bytes);

  // Starts the connect and waits for its end. Done when connected, Closed
  // when Close() came first; throws SocketException when it failed.
  Outcome Connect(const ResolvedAddress& address);
  // Done with `got` > 0, PeerClosed on end of stream, Closed after Close();
  // throws SocketException on a failed read.
  Outcome Read(std::span<uint8_t> into, size_t& got);
  // Writes all of `bytes`, giving up after `timeout_ms` without progress
  // (negative: no limit). Failed carries the errno; the socket is then
  // marked broken.
  WriteResult Write(std::span<const uint8_t> bytes, int timeout_ms);

  // Any thread, any number of times: ends pending and later calls and
  // shuts the connection down so the peer sees it end.
  void Close();
  bool closed() const { return closed_.load(); }
  // Connected and not yet seen to end.
  bool connected() const { return connected_.load(); }
  // The read side or a write saw the connection end.
  void MarkBroken() { connected_.store(false); }

 private:
  // Waits for `events` on the socket or for Close(); false when closed.
  // Returns 0 on time-out, otherwise the socket's revents.
  int WaitFor(short events, int timeout_ms, bool& closed);

  int fd_ = -1;
  int wake_fd_ = -1;  // eventfd written by Close()
  std::atomic<bool> closed_{false};
  std::atomic<bool> connected_{false};
};

}  // namespace vorn
