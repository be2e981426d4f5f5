/*
 * Binds before starting the thread, so the port is known early, then yields in a loop until the
 * server reports that it is running.
 */
#include "support/httplib_listen.h"

#include <chrono>
#include <stdexcept>
#include <string>

namespace vorn_test {

int ListenOnLoopback(httplib::Server& server, std::thread& thread, const char* who) {
  const int port = server.bind_to_any_port("127.0.0.1");
  if (port <= 0) throw std::runtime_error(std::string(who) + ": cannot bind 127.0.0.1");
  // The lambda holds `server` by reference, so the server must outlive this thread.
  thread = std::thread([&server] { server.listen_after_bind(); });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!server.is_running()) {
    if (std::chrono::steady_clock::now() > deadline) {
      server.stop();
      thread.join();
      throw std::runtime_error(std::string(who) + ": did not start");
    }
    std::this_thread::yield();
  }
  return port;
}

}  // namespace vorn_test
