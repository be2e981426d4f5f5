#include "support/raw_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

namespace vorn_test {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kHeadWait = std::chrono::seconds(2);
constexpr auto kWriteStall = std::chrono::seconds(5);
// Long enough for a client to close after a broken answer, short enough
// not to slow a test whose client keeps a good connection.
constexpr auto kCloseWait = std::chrono::milliseconds(200);
constexpr size_t kMaxHead = 64 * 1024;

// Closes its descriptor when it goes.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// A listening TCP socket on 127.0.0.1 and a free port.
Fd ListenLoopback(int backlog, int& port) {
  Fd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd.get() < 0) throw std::system_error(errno, std::generic_category(), "socket");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (::bind(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(fd.get(), backlog) != 0 ||
      ::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&addr), &len) != 0)
    throw std::system_error(errno, std::generic_category(), "listen on 127.0.0.1");
  port = ntohs(addr.sin_port);
  return fd;
}

enum class Waited { Ready, Stopped, TimedOut };

// Waits for `events` on `fd`, the stop signal on `wake`, or `deadline`.
Waited WaitFor(int fd, short events, int wake, std::optional<Clock::time_point> deadline) {
  for (;;) {
    int timeout = -1;
    if (deadline) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now());
      if (left.count() <= 0) return Waited::TimedOut;
      timeout = static_cast<int>(left.count());
    }
    pollfd fds[2] = {{fd, events, 0}, {wake, POLLIN, 0}};
    const int n = ::poll(fds, 2, timeout);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || fds[1].revents) return Waited::Stopped;
    if (n > 0) return Waited::Ready;
  }
}

}  // namespace

char PatternByte(size_t offset) { return static_cast<char>('a' + offset % 26); }

std::string LoopbackUrl(int port, std::string_view path) {
  std::string url = "http://127.0.0.1:";
  url.append(std::to_string(port)).append(path);
  return url;
}

// --- RawPeer ----------------------------------------------------------------------

struct RawPeer::State {
  Fd listener;
  Fd wake{::eventfd(0, EFD_CLOEXEC)};
  std::vector<Answer> answers;  // read-only once the thread runs
  std::thread thread;

  mutable std::mutex mutex;  // guards heads
  std::vector<std::string> heads;

  void Serve() {
    for (size_t index = 0;; ++index) {
      if (WaitFor(listener.get(), POLLIN, wake.get(), std::nullopt) != Waited::Ready) return;
      Fd conn(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
      if (conn.get() < 0) continue;
      std::string head = ReadHead(conn.get());
      {
        std::lock_guard lock(mutex);
        heads.push_back(std::move(head));
      }
      const Answer& answer = answers[std::min(index, answers.size() - 1)];
      if (!Send(conn.get(), answer)) continue;
      if (answer.hold) {
        if (!AwaitClose(conn.get(), std::nullopt)) return;
        continue;
      }
      // A close with unread input would reset the connection and could take
      // the answer with it; half-close and let the client go first.
      ::shutdown(conn.get(), SHUT_WR);
      if (!AwaitClose(conn.get(), Clock::now() + kCloseWait)) return;
    }
  }

  // Up to the blank line that ends the head, within a bound of size and time.
  std::string ReadHead(int fd) {
    std::string head;
    const auto deadline = Clock::now() + kHeadWait;
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < kMaxHead) {
      if (WaitFor(fd, POLLIN, wake.get(), deadline) != Waited::Ready) break;
      char buf[4096];
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) break;
      if (n > 0) head.append(buf, static_cast<size_t>(n));
    }
    return head;
  }

  bool Send(int fd, const Answer& answer) {
    if (!Write(fd, answer.bytes.data(), answer.bytes.size())) return false;
    std::array<char, 16 * 1024> chunk;
    for (size_t offset = 0; offset < answer.filler; offset += chunk.size()) {
      const size_t size = std::min(chunk.size(), answer.filler - offset);
      for (size_t i = 0; i < size; ++i) chunk[i] = PatternByte(offset + i);
      if (!Write(fd, chunk.data(), size)) return false;
    }
    return true;
  }

  // False when the client went away, stalled too long or the peer stops.
  bool Write(int fd, const char* data, size_t size) {
    while (size > 0) {
      const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
      if (n > 0) {
        data += n;
        size -= static_cast<size_t>(n);
      } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
        if (WaitFor(fd, POLLOUT, wake.get(), Clock::now() + kWriteStall) != Waited::Ready) return false;
      } else {
        return false;
      }
    }
    return true;
  }

  // Discards input until the client closes or `deadline` passes; false
  // when the peer stops meanwhile.
  bool AwaitClose(int fd, std::optional<Clock::time_point> deadline) {
    for (;;) {
      const Waited waited = WaitFor(fd, POLLIN, wake.get(), deadline);
      if (waited != Waited::Ready) return waited != Waited::Stopped;
      char buf[4096];
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return true;
    }
  }
};

RawPeer::RawPeer(std::string reply) : RawPeer(Answer{std::move(reply)}) {}

RawPeer::RawPeer(Answer answer) : RawPeer(std::vector<Answer>{std::move(answer)}) {}

RawPeer::RawPeer(std::vector<Answer> answers) : state_(std::make_unique<State>()) {
  if (answers.empty()) throw std::invalid_argument("raw peer: no answers");
  if (state_->wake.get() < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
  state_->answers = std::move(answers);
  state_->listener = ListenLoopback(16, port_);
  state_->thread = std::thread([s = state_.get()] { s->Serve(); });
}

RawPeer::~RawPeer() {
  const uint64_t one = 1;
  (void)::write(state_->wake.get(), &one, sizeof one);
  state_->thread.join();
}

std::string RawPeer::url(std::string_view path) const { return LoopbackUrl(port_, path); }

int RawPeer::connections() const {
  std::lock_guard lock(state_->mutex);
  return static_cast<int>(state_->heads.size());
}

std::vector<std::string> RawPeer::requests() const {
  std::lock_guard lock(state_->mutex);
  return state_->heads;
}

// --- DeafListener -------------------------------------------------------------------

DeafListener::DeafListener() {
  Fd listener = ListenLoopback(0, port_);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port_));
  std::vector<Fd> fillers;
  // Connect until one is left hanging: from then on the kernel drops new SYNs.
  for (int i = 0; i < 16; ++i) {
    Fd fd(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (fd.get() < 0) break;
    const int raw = fd.get();
    fillers.push_back(std::move(fd));
    if (::connect(raw, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) continue;
    if (errno != EINPROGRESS) break;
    pollfd p{raw, POLLOUT, 0};
    if (::poll(&p, 1, 300) == 0) {
      // Hanging: the queue is full. Keep the descriptors from here on.
      listen_fd_ = listener.Release();
      for (Fd& f : fillers) fillers_.push_back(f.Release());
      return;
    }
  }
  throw std::runtime_error("deaf listener: could not fill the accept queue");
}

DeafListener::~DeafListener() {
  for (int fd : fillers_) ::close(fd);
  if (listen_fd_ >= 0) ::close(listen_fd_);
}

std::string DeafListener::url(std::string_view path) const { return LoopbackUrl(port_, path); }

}  // namespace vorn_test
