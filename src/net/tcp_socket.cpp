/*
 * Carries one TCP connection over asio with two descriptors for the same kernel socket: one
 * connects and reads on the I/O thread, the other is written by a sending thread that blocks up to
 * a limit. A socket goes through Open and AsyncConnect, whose completion splits it in two, and
 * then AsyncRead and Write can run side by side. Close may come at any point; it sets a flag that
 * both sides check, and results after that become operation_canceled.
 */
#include "net/tcp_socket.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <unistd.h>

#include <asio/dispatch.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/post.hpp>
#include <cstring>
#include <optional>
#include <thread>

namespace vorn {
namespace {

using asio::ip::tcp;

tcp::endpoint ToEndpoint(const ResolvedAddress& address) {
  // make_address throws on text that is no address; ResolveHost produces the text with to_string,
  // so it parses back. AsyncConnect converts before posting, so a throw would reach its caller.
  return {asio::ip::make_address(address.address), address.port};
}

// asio's own system category maps no codes onto std::errc conditions, so
// every code handed out is moved to std::system_category.
std::error_code Portable(const std::error_code& error) {
  // End of stream has a category of its own in asio and passes unchanged, which is why
  // IsEndOfStream still recognises it after this.
  if (error.category() == asio::error::get_system_category())
    return {error.value(), std::system_category()};
  return error;
}

std::error_code Aborted() { return std::make_error_code(std::errc::operation_canceled); }

}  // namespace

// --- the I/O thread ----------------------------------------------------------------

struct SocketIoThread::Context {
  asio::io_context io{1};
  // Keeps run() from returning while no connect or read is pending.
  asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
  std::thread thread;
};

SocketIoThread::SocketIoThread() : context_(std::make_unique<Context>()) {
  context_->thread = std::thread([io = &context_->io] { io->run(); });
}

SocketIoThread::~SocketIoThread() {
  context_->work.reset();
  // Handlers that have not run by now are discarded, not called. The destructor must not run on
  // the I/O thread, which cannot join itself.
  context_->io.stop();
  context_->thread.join();
}

// --- names and errors ----------------------------------------------------------------

kiln::Expected<std::vector<ResolvedAddress>> ResolveHost(const std::string& host, uint16_t port) {
  // The resolver reads a C string: a NUL would silently cut the name.
  if (host.find('\0') != std::string::npos) return kiln::Failure{"host name contains a NUL byte"};
  // The resolver would take an empty name as the local machine.
  if (host.empty()) return kiln::Failure{"host name is empty"};
  // The lookup is synchronous and needs no running context; it blocks the calling thread, not the
  // I/O thread.
  asio::io_context io;
  tcp::resolver resolver(io);
  std::error_code error;
  const tcp::resolver::results_type found = resolver.resolve(host, std::to_string(port), error);
  if (error) return kiln::Failure{fmt::format("No such host is known: {} ({})", host, error.message())};
  std::vector<ResolvedAddress> addresses;
  for (const auto& entry : found) {
    const tcp::endpoint endpoint = entry.endpoint();
    addresses.push_back({endpoint.address().is_v6(), endpoint.address().to_string(), endpoint.port()});
  }
  if (addresses.empty()) return kiln::Failure{fmt::format("No address found for host: {}", host)};
  return addresses;
}

// A refused connection on Linux gives "+ECONNREFUSED;111;Connection refused". Codes without an
// errno name show category and number instead.
std::string SocketErrorText(const std::error_code& error) {
  const std::error_code portable = Portable(error);
  const char* errno_name =
      portable.category() == std::system_category() ? strerrorname_np(error.value()) : nullptr;
  const std::string name = errno_name ? std::string(errno_name)
                                      : fmt::format("{}:{}", error.category().name(), error.value());
  return fmt::format("+{};{};{}", name, error.value(), error.message());
}

bool IsEndOfStream(const std::error_code& error) { return error == asio::error::eof; }

// --- the socket --------------------------------------------------------------------------

struct TcpSocket::Sides {
  explicit Sides(asio::io_context& io) : io(io), socket(io), writer(write_io) {}
  asio::io_context& io;          // the I/O thread's
  tcp::socket socket;            // connects and reads; the I/O thread's once connecting
  // Declared before writer, which needs its context while being built and destroyed.
  asio::io_context write_io{1};  // run inside Write by the writing thread
  tcp::socket writer;            // the writing thread's, once connected
  tcp protocol = tcp::v4();
  std::atomic<bool> writable{false};  // the writer is set up
};

TcpSocket::TcpSocket(SocketIoThread& io) : sides_(std::make_unique<Sides>(io.context_->io)) {}

TcpSocket::~TcpSocket() = default;

std::error_code TcpSocket::Open(bool ipv6, const Options& options) {
  options_ = options;
  sides_->protocol = ipv6 ? tcp::v6() : tcp::v4();
  std::error_code error;
  sides_->socket.open(sides_->protocol, error);
  // The receive buffer is set before connecting because TCP settles its window scaling during the
  // handshake.
  if (!error && options.receive_buffer > 0)
    sides_->socket.set_option(asio::socket_base::receive_buffer_size(options.receive_buffer), error);
  return Portable(error);
}

void TcpSocket::AsyncConnect(const ResolvedAddress& address, ConnectHandler done) {
  asio::post(sides_->io, [self = shared_from_this(), endpoint = ToEndpoint(address),
                          done = std::move(done)]() mutable {
    // Close may have come between the post and this handler.
    if (self->closed()) return done(Aborted());
    self->sides_->socket.async_connect(endpoint, [self, done = std::move(done)](std::error_code error) {
      // A connect that succeeds just as Close is called is still reported as cancelled.
      if (!error && self->closed()) error = Aborted();
      if (!error) error = self->BecomeConnected();
      done(Portable(error));
    });
  });
}

std::error_code TcpSocket::BecomeConnected() {
  Sides& sides = *sides_;
  std::error_code error;
  // Frames are written whole; waiting for more would only add latency.
  std::error_code ignored;
  // Failure here costs only latency and is ignored, while a refused send buffer size fails the
  // connect.
  sides.socket.set_option(tcp::no_delay(true), ignored);
  if (options_.send_buffer > 0)
    sides.socket.set_option(asio::socket_base::send_buffer_size(options_.send_buffer), error);
  if (error) return error;
  // Both sides become adopted descriptors: each then leaves its epoll set
  // explicitly on close, as the other still holds the connection open.
  const int descriptor = sides.socket.release(error);
  if (error) return error;
  sides.socket.assign(sides.protocol, descriptor, error);
  if (error) {
    ::close(descriptor);
    return error;
  }
  const int copy = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return {errno, std::system_category()};
  sides.writer.assign(sides.protocol, copy, error);
  if (error) {
    ::close(copy);
    return error;
  }
  // Without this, write_some would itself wait for room, with no time limit.
  sides.writer.non_blocking(true, error);
  if (error) return error;
  // Stored once the writer is complete, and before connected_, so a sender that sees the
  // connection finds the writer ready.
  sides.writable.store(true);
  connected_.store(true);
  return {};
}

void TcpSocket::AsyncRead(std::span<uint8_t> into, ReadHandler done) {
  // On the I/O thread this starts the read at once; from another thread it is queued there. The
  // caller keeps the buffer alive until done runs.
  asio::dispatch(sides_->io, [self = shared_from_this(), into, done = std::move(done)]() mutable {
    self->sides_->socket.async_read_some(
        asio::buffer(into.data(), into.size()),
        [self, done = std::move(done)](std::error_code error, size_t got) {
          // After Close even data that did arrive is reported as cancelled.
          if (self->closed()) {
            error = Aborted();
          } else if (error) {
            self->MarkBroken();
          }
          done(Portable(error), got);
        });
  });
}

// written is valid on failure too, so the caller can continue from there. The limit applies to
// each wait for room, not to the whole call: at 15000 ms, a server that makes room every 10
// seconds never causes a time-out.
TcpSocket::WriteResult TcpSocket::Write(std::span<const uint8_t> bytes,
                                        std::chrono::milliseconds limit) {
  WriteResult result;
  if (!sides_->writable.load()) {
    result.error = closed() ? Aborted() : std::make_error_code(std::errc::not_connected);
    return result;
  }
  while (result.written < bytes.size()) {
    if (closed()) {
      result.error = Aborted();
      return result;
    }
    std::error_code error;
    result.written += sides_->writer.write_some(
        asio::buffer(bytes.data() + result.written, bytes.size() - result.written), error);
    if (!error) continue;
    if (error != asio::error::would_block && error != asio::error::try_again) {
      result.error = closed() ? Aborted() : Portable(error);
      return result;
    }
    if (std::error_code waited = WaitWritable(limit)) {
      result.error = waited;
      return result;
    }
  }
  return result;
}

std::error_code TcpSocket::WaitWritable(std::chrono::milliseconds limit) {
  Sides& sides = *sides_;
  std::optional<std::error_code> waited;
  // The handler writes to a local variable, so this function must not return before it has run.
  sides.writer.async_wait(tcp::socket::wait_write,
                          [&waited](const std::error_code& error) { waited = error; });
  // A context that ran out of work stays stopped, and without the restart the next run would
  // return at once.
  sides.write_io.restart();
  if (limit.count() < 0) {
    sides.write_io.run();
  } else {
    sides.write_io.run_for(limit);
  }
  if (!waited) {
    std::error_code ignored;
    // On a time-out the wait is still pending; it is cancelled and run to its end so that nothing
    // refers to waited afterwards.
    sides.writer.cancel(ignored);
    sides.write_io.restart();
    sides.write_io.run();  // the cancelled wait completes
    if (closed()) return Aborted();
    return std::make_error_code(std::errc::timed_out);
  }
  // Close ends the wait by cancelling it, which is not a time-out.
  if (*waited == asio::error::operation_aborted || closed()) return Aborted();
  return Portable(*waited);
}

void TcpSocket::Close() {
  // Later calls return here, so the socket is shut down once.
  if (closed_.exchange(true)) return;
  connected_.store(false);
  asio::post(sides_->io, [self = shared_from_this()] {
    std::error_code ignored;
    // Closing this descriptor alone would leave the connection open through the writer's copy;
    // shutdown ends it for both.
    self->sides_->socket.shutdown(tcp::socket::shutdown_both, ignored);
    self->sides_->socket.close(ignored);
  });
  // Wakes a write waiting for room; with none waiting, the next wait runs
  // it and returns at once.
  asio::post(sides_->write_io, [writer = &sides_->writer] {
    std::error_code ignored;
    writer->cancel(ignored);
  });
}

}  // namespace vorn
