#pragma once
// A loopback HTTPS server (127.0.0.1, a free port) whose certificate is
// self-signed and made afresh for each server, so no trust store knows it:
// a client that checks certificates must refuse it before any request gets
// through. It answers every GET with 200 "hello" and counts the requests
// that reached it.

#include <memory>
#include <string>
#include <string_view>

namespace vorn_test {

class SelfSignedHttpsServer {
 public:
  SelfSignedHttpsServer();  // listening when it returns
  ~SelfSignedHttpsServer();
  SelfSignedHttpsServer(const SelfSignedHttpsServer&) = delete;
  SelfSignedHttpsServer& operator=(const SelfSignedHttpsServer&) = delete;

  int port() const { return port_; }
  // "https://127.0.0.1:PORT" + path
  std::string url(std::string_view path) const;
  int hits() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
  int port_ = 0;
};

}  // namespace vorn_test
