#include "net/tcp_socket.h"

#include <fmt/format.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace vorn {
namespace {

std::string ErrnoMessage(int code) {
  char buffer[256];
  // GNU strerror_r may return a static string instead of filling the buffer.
  return strerror_r(code, buffer, sizeof buffer);
}

void SetOption(int fd, int level, int name, int value) {
  if (setsockopt(fd, level, name, &value, sizeof value) != 0) throw SocketException(errno);
}

}  // namespace

SocketException::SocketException(int code) : std::runtime_error(ErrnoMessage(code)), code_(code) {}

std::string SocketException::name() const {
  const char* text = strerrorname_np(code_);
  return text ? std::string(text) : fmt::format("E{}", code_);
}

std::string SocketException::ToErrorText() const {
  return fmt::format("+{};{};{}", name(), code_, what());
}

std::string ResolvedAddress::ToString() const {
  char text[INET6_ADDRSTRLEN] = {};
  if (is_v6()) {
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(&storage)->sin6_addr, text,
              sizeof text);
  } else {
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&storage)->sin_addr, text,
              sizeof text);
  }
  return text;
}

std::vector<ResolvedAddress> ResolveHost(const std::string& host, uint16_t port) {
  // The resolver reads a C string: a NUL would silently cut the name.
  if (host.find('\0') != std::string::npos)
    throw std::invalid_argument("host name contains a NUL byte");
  if (host.empty()) throw std::invalid_argument("host name is empty");
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &found); rc != 0) {
    std::string reason = rc == EAI_SYSTEM ? ErrnoMessage(errno) : gai_strerror(rc);
    throw std::runtime_error("No such host is known: " + host + " (" + reason + ")");
  }
  std::vector<ResolvedAddress> out;
  for (addrinfo* it = found; it; it = it->ai_next) {
    if (it->ai_family != AF_INET && it->ai_family != AF_INET6) continue;
    ResolvedAddress address;
    std::memcpy(&address.storage, it->ai_addr, it->ai_addrlen);
    address.length = it->ai_addrlen;
    out.push_back(address);
  }
  freeaddrinfo(found);
  if (out.empty()) throw std::runtime_error("No address found for host: " + host);
  return out;
}

TcpSocket::TcpSocket(int family) {
  fd_ = socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
  if (fd_ < 0) throw SocketException(errno);
  wake_fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wake_fd_ < 0) {
    const int code = errno;
    ::close(fd_);
    throw SocketException(code);
  }
  // Frames are written whole; waiting for more would only add latency.
  int one = 1;
  setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

TcpSocket::~TcpSocket() {
  ::close(fd_);
  ::close(wake_fd_);
}

void TcpSocket::SetReceiveBufferSize(int bytes) { SetOption(fd_, SOL_SOCKET, SO_RCVBUF, bytes); }
void TcpSocket::SetSendBufferSize(int bytes) { SetOption(fd_, SOL_SOCKET, SO_SNDBUF, bytes); }

void TcpSocket::Close() {
  if (closed_.exchange(true)) return;
  connected_.store(false);
  shutdown(fd_, SHUT_RDWR);
  const uint64_t one = 1;
  [[maybe_unused]] auto written = ::write(wake_fd_, &one, sizeof one);
}

int TcpSocket::WaitFor(short events, int timeout_ms, bool& closed) {
  pollfd fds[2] = {{fd_, events, 0}, {wake_fd_, POLLIN, 0}};
  for (;;) {
    if (closed_.load()) {
      closed = true;
      return 0;
    }
    const int rc = poll(fds, 2, timeout_ms);
    if (rc < 0) {
      if (errno == EINTR) continue;
      throw SocketException(errno);
    }
    if (fds[1].revents || closed_.load()) {
      closed = true;
      return 0;
    }
    closed = false;
    return rc == 0 ? 0 : fds[0].revents;
  }
}

TcpSocket::Outcome TcpSocket::Connect(const ResolvedAddress& address) {
  if (closed_.load()) return Outcome::Closed;
  if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address.storage), address.length) != 0) {
    if (errno != EINPROGRESS) throw SocketException(errno);
    bool closed = false;
    while (WaitFor(POLLOUT, -1, closed) == 0)
      if (closed) return Outcome::Closed;
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0) throw SocketException(errno);
    if (error != 0) throw SocketException(error);
  }
  connected_.store(!closed_.load());
  return closed_.load() ? Outcome::Closed : Outcome::Done;
}

TcpSocket::Outcome TcpSocket::Read(std::span<uint8_t> into, size_t& got) {
  got = 0;
  for (;;) {
    const ssize_t n = ::recv(fd_, into.data(), into.size(), 0);
    if (n > 0) {
      got = static_cast<size_t>(n);
      return closed_.load() ? Outcome::Closed : Outcome::Done;
    }
    if (n == 0) {
      MarkBroken();
      return closed_.load() ? Outcome::Closed : Outcome::PeerClosed;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
      const int code = errno;
      MarkBroken();
      if (closed_.load()) return Outcome::Closed;
      throw SocketException(code);
    }
    bool closed = false;
    WaitFor(POLLIN, -1, closed);
    if (closed) return Outcome::Closed;
  }
}

TcpSocket::WriteResult TcpSocket::Write(std::span<const uint8_t> bytes, int timeout_ms) {
  WriteResult result;
  while (result.written < bytes.size()) {
    if (closed_.load()) {
      result.outcome = Outcome::Closed;
      return result;
    }
    const ssize_t n = ::send(fd_, bytes.data() + result.written, bytes.size() - result.written,
                             MSG_NOSIGNAL);
    if (n > 0) {
      result.written += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      result.error = errno;
      MarkBroken();
      result.outcome = closed_.load() ? Outcome::Closed : Outcome::Failed;
      return result;
    }
    bool closed = false;
    int revents = 0;
    try {
      revents = WaitFor(POLLOUT, timeout_ms, closed);
    } catch (const SocketException& e) {
      result.error = e.code();
      result.outcome = Outcome::Failed;
      return result;
    }
    if (closed) {
      result.outcome = Outcome::Closed;
      return result;
    }
    if (revents == 0) {
      result.outcome = Outcome::TimedOut;
      return result;
    }
  }
  result.outcome = Outcome::Done;
  return result;
}

}  // namespace vorn
