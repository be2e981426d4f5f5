/*
 * Gives network tests a TCP endpoint on the loopback interface that they drive with blocking
 * calls. LoopbackServer listens on a port picked by the system, and Accept hands out a ServerPeer
 * that owns its socket and its own io_context. Each blocking step starts one asio operation and
 * lets RunWithin drive it to completion or to the time limit, so no background thread is needed.
 * The free functions at the end build frames and test data.
 */
#include "loopback_server.h"

#include <algorithm>
#include <asio/connect.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>
#include <limits>
#include <optional>
#include <stdexcept>
#include <utility>

namespace vorn_test {
namespace {

using asio::ip::tcp;
using Clock = std::chrono::steady_clock;

// Runs `io` until its one pending operation completed or `limit` passed;
// then `cancel` ends the operation, whose handler has run either way when
// this returns (with operation_aborted after a time-out).
template <class Cancel>
void RunWithin(asio::io_context& io, Clock::duration limit, const Cancel& cancel) {
  // A context that ran out of work stays stopped, and without restart() the next run would return
  // at once.
  io.restart();
  // Callers pass the time left until a deadline, which may already be negative.
  io.run_for(std::max(limit, Clock::duration::zero()));
  if (io.stopped()) return;
  cancel();
  io.restart();
  // cancel() only queues the handler. It must still run here, because handlers write to the
  // caller's locals by reference and those are gone after the return.
  io.run();
}

// `width` bytes of `v`, least significant first, as the wire carries them.
void PutLittleEndian(Bytes& out, uint64_t v, int width) {
  // Only the low `width` bytes are kept: 0x0102 with width 2 gives 02 01.
  for (int i = 0; i < width; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

tcp::endpoint Loopback(bool ipv6, uint16_t port) {
  return {ipv6 ? asio::ip::address(asio::ip::address_v6::loopback())
               : asio::ip::address(asio::ip::address_v4::loopback()),
          port};
}

}  // namespace

struct ServerPeer::Impl {
  // The context comes before the socket, which is built on it and has to be destroyed first.
  asio::io_context io;
  tcp::socket socket{io};

  void Cancel() {
    std::error_code ignored;
    socket.cancel(ignored);
  }
};

ServerPeer::ServerPeer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
  std::error_code ignored;
  // Without this, the small writes of SendBytewise could be held back and merged.
  impl_->socket.set_option(tcp::no_delay(true), ignored);
}

ServerPeer::~ServerPeer() { Close(); }

// The error_code form makes a repeated close harmless, as when the destructor runs after Close or
// Reset.
void ServerPeer::Close() {
  std::error_code ignored;
  impl_->socket.close(ignored);
}

void ServerPeer::Reset() {
  std::error_code ignored;
  // Lingering for zero seconds makes the close drop unsent data and send a reset, so it has to be
  // set before closing.
  impl_->socket.set_option(asio::socket_base::linger(true, 0), ignored);
  impl_->socket.close(ignored);
}

void ServerPeer::Send(const Bytes& bytes, milliseconds limit) {
  // Filled by the handler, which has run once RunWithin returns, so *sent is valid below. The
  // later tests look at the error code inside, not at the optional.
  std::optional<std::error_code> sent;
  asio::async_write(impl_->socket, asio::buffer(bytes),
                    [&](const std::error_code& error, size_t) { sent = error; });
  RunWithin(impl_->io, limit, [&] { impl_->Cancel(); });
  if (*sent == asio::error::operation_aborted)
    throw std::runtime_error("server send: timed out");
  if (*sent) throw std::runtime_error("server send: " + sent->message());
}

void ServerPeer::SendBytewise(const Bytes& bytes) {
  for (uint8_t b : bytes) Send(Bytes{b});
}

Bytes ServerPeer::Read(size_t n, milliseconds limit) {
  // One deadline covers all rounds, so data trickling in cannot extend the limit.
  const auto deadline = Clock::now() + limit;
  Bytes out;
  uint8_t buffer[65536];
  // Capped because ReadUntilClosed passes the largest size_t as n.
  out.reserve(std::min(n, sizeof buffer));
  while (out.size() < n) {
    std::error_code error;
    size_t got = 0;
    // Never asks for more than is still wanted, so bytes beyond n stay in the socket for the next
    // Read.
    impl_->socket.async_read_some(asio::buffer(buffer, std::min(sizeof buffer, n - out.size())),
                                  [&](const std::error_code& e, size_t k) {
                                    error = e;
                                    got = k;
                                  });
    RunWithin(impl_->io, deadline - Clock::now(), [&] { impl_->Cancel(); });
    out.insert(out.end(), buffer, buffer + got);
    if (error) break;  // closed, failed or out of time
  }
  return out;
}

Bytes ServerPeer::ReadUntilClosed(milliseconds limit) {
  return Read(std::numeric_limits<size_t>::max(), limit);
}

bool ServerPeer::WaitClosed(milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  uint8_t buffer[4096];
  for (;;) {
    std::error_code error;
    impl_->socket.async_read_some(asio::buffer(buffer),
                                  [&](const std::error_code& e, size_t) { error = e; });
    RunWithin(impl_->io, deadline - Clock::now(), [&] { impl_->Cancel(); });
    // Received data is thrown away while waiting. Errors other than the time-out's abort count as
    // closed, a reset included.
    if (error) return error != asio::error::operation_aborted;
  }
}

struct LoopbackServer::Impl {
  asio::io_context io;
  tcp::acceptor acceptor{io};
};

LoopbackServer::LoopbackServer(Options options)
    : impl_(std::make_unique<Impl>()), ipv6_(options.ipv6) {
  tcp::acceptor& acceptor = impl_->acceptor;
  const tcp::endpoint endpoint = Loopback(ipv6_, 0);
  acceptor.open(endpoint.protocol());
  acceptor.set_option(tcp::acceptor::reuse_address(true));
  // Set before listen, so that accepted sockets inherit the size from the start.
  if (options.receive_buffer > 0)
    acceptor.set_option(asio::socket_base::receive_buffer_size(options.receive_buffer));
  acceptor.bind(endpoint);
  acceptor.listen(options.backlog);
  // The bind asked for port 0, so the real number is known only now.
  port_ = acceptor.local_endpoint().port();
}

LoopbackServer::~LoopbackServer() = default;

std::unique_ptr<ServerPeer> LoopbackServer::Accept(milliseconds limit) {
  auto peer = std::make_unique<ServerPeer::Impl>();
  std::error_code error;
  // The accept runs on the server's context while the new socket belongs to the peer's own, so the
  // peer can be used apart from the server later.
  impl_->acceptor.async_accept(peer->socket, [&](const std::error_code& e) { error = e; });
  RunWithin(impl_->io, limit, [&] {
    std::error_code ignored;
    impl_->acceptor.cancel(ignored);
  });
  if (error) return nullptr;
  return std::make_unique<ServerPeer>(std::move(peer));
}

std::unique_ptr<ServerPeer> ConnectPlainClient(uint16_t port, milliseconds limit) {
  auto client = std::make_unique<ServerPeer::Impl>();
  std::error_code error;
  client->socket.async_connect(Loopback(false, port), [&](const std::error_code& e) { error = e; });
  RunWithin(client->io, limit, [&] { client->Cancel(); });
  if (error) return nullptr;
  return std::make_unique<ServerPeer>(std::move(client));
}

// The length field counts the payload only: 3 payload bytes give a 17-byte frame that starts with
// 03 00 00 00.
Bytes ServerFrame(uint16_t type, uint32_t seq_f, uint32_t seq_b, const Bytes& payload) {
  Bytes out;
  PutLittleEndian(out, payload.size(), 4);
  PutLittleEndian(out, type, 2);
  PutLittleEndian(out, seq_f, 4);
  PutLittleEndian(out, seq_b, 4);
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

Bytes ClientFrame(uint16_t type, uint32_t seq_f, const Bytes& payload) {
  Bytes out;
  PutLittleEndian(out, payload.size(), 4);
  PutLittleEndian(out, type, 2);
  PutLittleEndian(out, seq_f, 4);
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

Bytes Concat(const std::vector<Bytes>& parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

Bytes Pattern(size_t size, uint8_t seed) {
  Bytes out(size);
  // i * 31 alone repeats every 256 bytes; adding i >> 8 shifts each block by one, so misplaced
  // blocks show. With seed 5, index 0 gives 5 and index 256 gives 6.
  for (size_t i = 0; i < size; ++i) out[i] = static_cast<uint8_t>(seed + i * 31 + (i >> 8));
  return out;
}

}  // namespace vorn_test
