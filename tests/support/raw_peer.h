#pragma once
// Loopback peers below HTTP, for clients that must survive lying servers.
// RawPeer answers each connection with the bytes the test scripts (a length
// that lies, a body cut short, garbage, a connection held open); DeafListener
// never answers a connect at all. Both listen on 127.0.0.1 on a free port;
// every wait inside is bounded or released when the peer is destroyed.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vorn_test {

// The byte at `offset` of a generated body, so a test can check what arrived.
char PatternByte(size_t offset);
// "http://127.0.0.1:PORT" + path
std::string LoopbackUrl(int port, std::string_view path);

class RawPeer {
 public:
  // What one connection gets once its request head has arrived.
  struct Answer {
    std::string bytes;   // written verbatim first
    size_t filler = 0;   // then this many PatternByte bytes, generated as they go out
    bool hold = false;   // then the connection stays open until the client closes it
  };

  // Every connection gets `reply`, then the peer closes it.
  explicit RawPeer(std::string reply);
  // Every connection gets `answer`.
  explicit RawPeer(Answer answer);
  // Connection i gets answers[i]; the last one answers every later connection.
  explicit RawPeer(std::vector<Answer> answers);
  ~RawPeer();
  RawPeer(const RawPeer&) = delete;
  RawPeer& operator=(const RawPeer&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:PORT" + path
  std::string url(std::string_view path) const;

  int connections() const;
  // The request head of each connection, in order of arrival.
  std::vector<std::string> requests() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
  int port_ = 0;
};

// A listener whose accept queue is full and never drained: a connect to
// it gets no answer, as with a host that does not respond.
class DeafListener {
 public:
  DeafListener();
  ~DeafListener();
  DeafListener(const DeafListener&) = delete;
  DeafListener& operator=(const DeafListener&) = delete;
  int port() const { return port_; }
  std::string url(std::string_view path) const;

 private:
  int listen_fd_ = -1;
  std::vector<int> fillers_;
  int port_ = 0;
};

}  // namespace vorn_test
