#include "loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace vorn_test {
namespace {

using Clock = std::chrono::steady_clock;

int RemainingMs(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

bool WaitReadable(int fd, Clock::time_point deadline) {
  pollfd p{fd, POLLIN, 0};
  for (;;) {
    int rc = poll(&p, 1, RemainingMs(deadline));
    if (rc < 0 && errno == EINTR) continue;
    return rc > 0;
  }
}

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// `width` bytes of `v`, least significant first, as the wire carries them.
void PutLittleEndian(Bytes& out, uint64_t v, int width) {
  for (int i = 0; i < width; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

ServerPeer::ServerPeer(int fd) : fd_(fd) {
  int one = 1;
  setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

ServerPeer::~ServerPeer() { Close(); }

void ServerPeer::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void ServerPeer::Send(const Bytes& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    Check(n > 0, "server send");
    done += static_cast<size_t>(n);
  }
}

void ServerPeer::SendBytewise(const Bytes& bytes) {
  for (uint8_t b : bytes) Send(Bytes{b});
}

Bytes ServerPeer::Read(size_t n, milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  Bytes out;
  uint8_t buffer[65536];
  out.reserve(std::min(n, sizeof buffer));
  while (out.size() < n) {
    if (!WaitReadable(fd_, deadline)) break;
    ssize_t got = ::recv(fd_, buffer, std::min(sizeof buffer, n - out.size()), 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    out.insert(out.end(), buffer, buffer + got);
  }
  return out;
}

Bytes ServerPeer::ReadUntilClosed(milliseconds limit) { return Read(std::numeric_limits<size_t>::max(), limit); }

bool ServerPeer::WaitClosed(milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  uint8_t buffer[4096];
  for (;;) {
    if (!WaitReadable(fd_, deadline)) return false;
    ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return true;
  }
}

LoopbackServer::LoopbackServer(Options options) : ipv6_(options.ipv6) {
  fd_ = ::socket(ipv6_ ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  Check(fd_ >= 0, "server socket");
  int one = 1;
  setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  if (options.receive_buffer > 0)
    setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &options.receive_buffer, sizeof options.receive_buffer);
  if (ipv6_) {
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_addr = in6addr_loopback;
    Check(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0, "bind");
    socklen_t length = sizeof address;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin6_port);
  } else {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    Check(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0, "bind");
    socklen_t length = sizeof address;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  Check(::listen(fd_, options.backlog) == 0, "listen");
}

LoopbackServer::~LoopbackServer() { ::close(fd_); }

std::unique_ptr<ServerPeer> LoopbackServer::Accept(milliseconds limit) {
  if (!WaitReadable(fd_, Clock::now() + limit)) return nullptr;
  int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return nullptr;
  return std::make_unique<ServerPeer>(fd);
}

uint16_t UnusedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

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
  for (size_t i = 0; i < size; ++i) out[i] = static_cast<uint8_t>(seed + i * 31 + (i >> 8));
  return out;
}

}  // namespace vorn_test
