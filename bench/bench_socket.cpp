// SocketConnection against a plain blocking socket with the same buffer
// sizes: 100,000 frames of 64 bytes to a loopback echo server and back, the
// two sides interleaved pair by pair. Prints the rate and the process CPU
// per message of each pair, and the medians of the pairs' ratios.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "kiln/engine.h"
#include "net/socket_connection.h"
#include "ratio_reporter.h"

namespace {

constexpr int kFrames = 100000;
constexpr size_t kPayload = 64;
// The socket buffer sizes the client sets (socket_connection_threads.cpp).
constexpr int kClientReceiveBuffer = 20480;
constexpr int kClientSendBuffer = 8192;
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

// One side's run: messages per second and process CPU per message.
struct Sample {
  double rate = 0;
  double cpu_us = 0;
};

Sample RunClient(benchmark::State& state) {
  EchoServer server;
  kiln::Engine engine;
  auto& connection = vorn::SocketConnection::Create(engine);
  int received = 0;
  bool connected = false;
  connection.OnSocketConnected = [&](vorn::SocketConnection&) { connected = true; };
  connection.OnSocketMessage = [&](vorn::SocketConnection&, uint16_t, uint32_t, uint32_t, const Bytes& payload) {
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
  while (received < kFrames) {
    connection.WaitForEvents(std::chrono::milliseconds(100));
    engine.step(1.0 / 60);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  Sample sample{kFrames / seconds, (ProcessCpuSeconds() - cpu_start) * 1e6 / kFrames};
  connection.Disconnect();
  return sample;
}

void SetBuffer(int fd, int option, int bytes) { setsockopt(fd, SOL_SOCKET, option, &bytes, sizeof bytes); }

// A blocking socket with the client's buffer sizes and no delay, one
// writer thread sending frame by frame as the client's send thread does.
Sample RunPlain(benchmark::State& state) {
  EchoServer server;
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  SetBuffer(fd, SO_RCVBUF, kClientReceiveBuffer);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(server.port());
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
    state.SkipWithError("connect failed");
  NoDelay(fd);
  SetBuffer(fd, SO_SNDBUF, kClientSendBuffer);
  const double cpu_start = ProcessCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  std::thread writer([fd] {
    uint8_t frame[10 + kPayload];
    std::memset(frame, 0x5A, sizeof frame);
    frame[0] = kPayload;
    frame[1] = frame[2] = frame[3] = 0;
    for (int i = 0; i < kFrames; ++i)
      if (!WriteAll(fd, frame, sizeof frame)) return;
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
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ::close(fd);
  return {kFrames / seconds, (ProcessCpuSeconds() - cpu_start) * 1e6 / kFrames};
}

struct Pairs {
  std::vector<Sample> plain, client;
};

Pairs& Results() {
  static Pairs pairs;
  return pairs;
}

// Each iteration is one pair, the order alternating, so both sides see the
// same state of a busy machine.
void BM_InterleavedPairs(benchmark::State& state) {
  Pairs& pairs = Results();
  for (auto _ : state) {
    const bool plain_first = pairs.plain.size() % 2 == 0;
    Sample plain, client;
    if (plain_first) plain = RunPlain(state);
    client = RunClient(state);
    if (!plain_first) plain = RunPlain(state);
    pairs.plain.push_back(plain);
    pairs.client.push_back(client);
    state.SetIterationTime(2 * kFrames / (plain.rate + client.rate));
  }
}

BENCHMARK(BM_InterleavedPairs)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const Pairs& pairs = Results();
  if (pairs.plain.empty()) return 0;
  std::vector<double> rate_ratios, cpu_ratios;
  double best_plain = 0, best_client = 0;
  for (size_t i = 0; i < pairs.plain.size(); ++i) {
    const Sample& plain = pairs.plain[i];
    const Sample& client = pairs.client[i];
    std::printf("pair %zu: plain socket %.0f msgs/s %.2f us CPU/msg, SocketConnection %.0f msgs/s %.2f us CPU/msg\n",
                i + 1, plain.rate, plain.cpu_us, client.rate, client.cpu_us);
    rate_ratios.push_back(client.rate / plain.rate);
    cpu_ratios.push_back(client.cpu_us / plain.cpu_us);
    best_plain = std::max(best_plain, plain.rate);
    best_client = std::max(best_client, client.rate);
  }
  std::printf("best of %zu: plain socket: %.0f msgs/s, SocketConnection: %.0f msgs/s, ratio %.2fx\n",
              pairs.plain.size(), best_plain, best_client, best_client / best_plain);
  vorn_bench::PrintRatio("SocketConnection rate", "plain socket rate (median of interleaved pairs)",
                         Median(rate_ratios), 0.7, vorn_bench::Better::Higher);
  vorn_bench::PrintRatio("SocketConnection CPU per message", "plain socket CPU per message (median of pairs)",
                         Median(cpu_ratios), 2.0);
  return 0;
}
