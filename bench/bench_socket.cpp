// SocketConnection against a plain blocking socket: 100,000 frames of 64
// bytes to a loopback echo server and back, in the same run.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "kiln/engine.h"
#include "net/socket_connection.h"

namespace {

constexpr int kFrames = 100000;
constexpr size_t kPayload = 64;
using Bytes = std::vector<uint8_t>;

bool WriteAll(int fd, const uint8_t* data, size_t n) {
  size_t done = 0;
  while (done < n) {
    ssize_t w = ::send(fd, data + done, n - done, MSG_NOSIGNAL);
    if (w <= 0) return false;
    done += static_cast<size_t>(w);
  }
  return true;
}

void NoDelay(int fd) {
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// Accepts one client, answers every 10-byte-header frame with a 14-byte-header
// frame carrying the same payload, until the client closes.
class EchoServer {
 public:
  EchoServer() {
    listen_fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listen_fd_, 4) != 0)
      throw std::runtime_error("echo server: cannot listen");
    socklen_t length = sizeof address;
    getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~EchoServer() {
    thread_.join();
    ::close(listen_fd_);
  }
  uint16_t port() const { return port_; }

 private:
  void Serve() {
    int fd = ::accept(listen_fd_, nullptr, nullptr);
    if (fd < 0) return;
    NoDelay(fd);
    std::vector<uint8_t> in(1 << 16), out;
    size_t have = 0;
    for (;;) {
      ssize_t r = ::recv(fd, in.data() + have, in.size() - have, 0);
      if (r <= 0) break;
      have += static_cast<size_t>(r);
      size_t at = 0;
      out.clear();
      while (have - at >= 10) {
        uint32_t length = in[at] | in[at + 1] << 8 | in[at + 2] << 16 | uint32_t(in[at + 3]) << 24;
        if (have - at < 10 + length) break;
        out.insert(out.end(), in.begin() + at, in.begin() + at + 10);  // size, type, seq
        out.insert(out.end(), {0, 0, 0, 0});                           // second sequence
        out.insert(out.end(), in.begin() + at + 10, in.begin() + at + 10 + length);
        at += 10 + length;
      }
      std::memmove(in.data(), in.data() + at, have - at);
      have -= at;
      if (!out.empty() && !WriteAll(fd, out.data(), out.size())) break;
    }
    ::close(fd);
  }

  int listen_fd_ = -1;
  uint16_t port_ = 0;
  std::thread thread_;
};

// CPU seconds of the whole process (every thread, the echo server's too).
double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Best rate of each side over its iterations: on a busy machine the best
// run is the one least disturbed by other work.
std::map<std::string, double>& Rates() {
  static std::map<std::string, double> rates;
  return rates;
}
void Keep(const std::string& name, double rate) {
  double& best = Rates()[name];
  if (rate > best) best = rate;
}

void BM_SocketConnection(benchmark::State& state) {
  for (auto _ : state) {
    EchoServer server;
    kiln::Engine engine;
    auto& connection = vorn::SocketConnection::Create(engine);
    int received = 0;
    bool connected = false;
    connection.OnSocketConnected = [&](vorn::SocketConnection&) { connected = true; };
    connection.OnSocketMessage = [&](vorn::SocketConnection&, uint16_t, uint32_t, uint32_t,
                                     const Bytes& payload) {
      received += payload.size() == kPayload;
    };
    // The burst below queues every frame at once.
    connection.set_max_send_queue(size_t{64} << 20);
    connection.Connect("127.0.0.1", server.port());
    while (!connected) {
      connection.WaitForEvents(std::chrono::milliseconds(100));
      engine.step(1.0 / 60);
    }
    const Bytes payload(kPayload, 0x5A);
    const double cpu_start = ProcessCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i)
      if (!connection.Send(1, connection.NextSequence(), payload)) state.SkipWithError("send refused");
    const double queue_seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double written_seconds = 0;  // until the send thread has written every frame
    int pumps = 0;
    while (received < kFrames) {
      connection.WaitForEvents(std::chrono::milliseconds(100));
      engine.step(1.0 / 60);
      ++pumps;
      if (written_seconds == 0 && connection.QueuedFrameCount() == 0)
        written_seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["cpu_us_per_msg"] = (ProcessCpuSeconds() - cpu_start) * 1e6 / kFrames;
    state.counters["queue_ms"] = queue_seconds * 1000;
    state.counters["written_ms"] = written_seconds * 1000;
    state.counters["pumps"] = pumps;
    state.SetIterationTime(seconds);
    Keep("SocketConnection", kFrames / seconds);
    state.counters["msgs_per_s"] = kFrames / seconds;
    connection.Disconnect();
  }
}

void BM_PlainSocket(benchmark::State& state) {
  for (auto _ : state) {
    EchoServer server;
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(server.port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
      state.SkipWithError("connect failed");
    NoDelay(fd);
    const double cpu_start = ProcessCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    std::thread writer([fd] {
      uint8_t frame[10 + kPayload];
      std::memset(frame, 0x5A, sizeof frame);
      frame[0] = kPayload;
      frame[1] = frame[2] = frame[3] = 0;
      for (int i = 0; i < kFrames; ++i)
        if (!WriteAll(fd, frame, sizeof frame)) return;  // one write per frame, as the client does
    });
    // Buffered reads, so the baseline pays no more syscalls than it must.
    int received = 0;
    std::vector<uint8_t> buffer(1 << 16);
    size_t have = 0;
    while (received < kFrames) {
      ssize_t r = ::recv(fd, buffer.data() + have, buffer.size() - have, 0);
      if (r <= 0) break;
      have += static_cast<size_t>(r);
      size_t at = 0;
      constexpr size_t kFrame = 14 + kPayload;
      while (have - at >= kFrame) {
        received += buffer[at] == kPayload;
        at += kFrame;
      }
      std::memmove(buffer.data(), buffer.data() + at, have - at);
      have -= at;
    }
    writer.join();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    state.counters["cpu_us_per_msg"] = (ProcessCpuSeconds() - cpu_start) * 1e6 / kFrames;
    Keep("PlainSocket", kFrames / seconds);
    state.counters["msgs_per_s"] = kFrames / seconds;
    ::close(fd);
  }
}

BENCHMARK(BM_PlainSocket)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SocketConnection)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const double plain = Rates()["PlainSocket"];
  const double ours = Rates()["SocketConnection"];
  if (plain > 0 && ours > 0)
    std::printf("best of 5: plain socket: %.0f msgs/s, SocketConnection: %.0f msgs/s, ratio %.2fx "
                "(target >= 0.50x) %s\n",
                plain, ours, ours / plain, ours / plain >= 0.5 ? "MET" : "MISSED");
  return 0;
}
