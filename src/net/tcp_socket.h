#pragma once
// The TCP client socket of a SocketConnection, on asio (kept out of this
// header). Connect and read completions run on the connection's
// SocketIoThread. A write blocks the calling thread with a time-out on a
// write side of its own (the same connection under a second descriptor,
// driven by that thread), so reads and writes never share an asio object
// across threads. Failures come back as std::error_code.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "kiln/expected.h"

namespace vorn {

// The thread on which every completion of a connection's sockets runs,
// from construction to destruction.
class SocketIoThread {
 public:
  SocketIoThread();
  // Completions not yet run are dropped with their handlers.
  ~SocketIoThread();
  SocketIoThread(const SocketIoThread&) = delete;
  SocketIoThread& operator=(const SocketIoThread&) = delete;

 private:
  friend class TcpSocket;
  struct Context;
  std::unique_ptr<Context> context_;
};

// One address of a resolved host.
struct ResolvedAddress {
  bool is_v6 = false;
  std::string address;  // numeric: "127.0.0.1", "::1"
  uint16_t port = 0;
};

// Every address of `host` in the resolver's order, or why there is none.
kiln::Expected<std::vector<ResolvedAddress>> ResolveHost(const std::string& host, uint16_t port);

// "+{name};{code};{message}", as scripts receive a socket error:
// "+ECONNREFUSED;111;Connection refused".
std::string SocketErrorText(const std::error_code& error);
// A read that ended because the peer closed its side.
bool IsEndOfStream(const std::error_code& error);

// Threads: Open before AsyncConnect on the creating thread; AsyncConnect,
// AsyncRead, Close and the state queries from any thread; Write from one
// thread at a time. Handlers run on the I/O thread.
class TcpSocket : public std::enable_shared_from_this<TcpSocket> {
 public:
  struct Options {
    int receive_buffer = 0;  // SO_RCVBUF at open; 0 keeps the system's
    int send_buffer = 0;     // SO_SNDBUF once connected; 0 keeps the system's
  };
  using ConnectHandler = std::function<void(const std::error_code&)>;
  using ReadHandler = std::function<void(const std::error_code&, size_t)>;
  struct WriteResult {
    size_t written = 0;  // bytes that went out, also when the write stopped early
    // std::errc::timed_out: no progress within the limit; operation_canceled:
    // Close() came first.
    std::error_code error;
  };

  explicit TcpSocket(SocketIoThread& io);
  ~TcpSocket();
  TcpSocket(const TcpSocket&) = delete;
  TcpSocket& operator=(const TcpSocket&) = delete;

  std::error_code Open(bool ipv6, const Options& options);
  // Once connected the socket is ready for reads and writes.
  void AsyncConnect(const ResolvedAddress& address, ConnectHandler done);
  // Some bytes into `into`, which must stay valid until `done` runs.
  void AsyncRead(std::span<uint8_t> into, ReadHandler done);
  // All of `bytes`, giving up after `limit` without progress (negative:
  // no limit).
  WriteResult Write(std::span<const uint8_t> bytes, std::chrono::milliseconds limit);

  // Ends pending and later calls (their errors are operation_canceled) and
  // shuts the connection down so the peer sees it end. Any number of times.
  void Close();
  bool closed() const { return closed_.load(); }
  // Connected and not yet seen to end.
  bool connected() const { return connected_.load(); }
  // The read side saw the connection end.
  void MarkBroken() { connected_.store(false); }

 private:
  struct Sides;
  // On the I/O thread once the connect completed: the write side and the
  // send buffer.
  std::error_code BecomeConnected();
  std::error_code WaitWritable(std::chrono::milliseconds limit);

  std::unique_ptr<Sides> sides_;
  Options options_;
  std::atomic<bool> closed_{false};
  std::atomic<bool> connected_{false};
};

}  // namespace vorn
