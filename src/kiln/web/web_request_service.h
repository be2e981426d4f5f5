#pragma once
// The engine's web requests: makes them, moves their transfers on a thread
// of its own (so bytes arrive between frames) and delivers what arrived
// once per frame, at the start of the frame, on the main thread, where all
// callbacks run. One per engine; it goes away with the engine, aborting
// whatever is still in flight without callbacks.

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "kiln/web/web_request.h"

namespace kiln {

class Engine;

class WebRequestService {
 public:
  static constexpr int kDefaultMaxConnectionsPerHost = 6;

  explicit WebRequestService(Engine& engine);
  WebRequestService(const WebRequestService&) = delete;
  WebRequestService& operator=(const WebRequestService&) = delete;
  ~WebRequestService();

  // The service of `engine`, made on first use.
  static WebRequestService& Of(Engine& engine);

  // http://, https:// or file:// urls. Throws std::invalid_argument for an
  // empty url or one holding a NUL, which the network library would cut
  // there and fetch another path.
  std::shared_ptr<WebRequest> Create(std::string url, HttpMethod method = HttpMethod::Get);

  // Every request in flight ends as Aborted; no callback runs.
  void AbortAll();
  size_t activeCount() const;

  // Transfers to one host (scheme, name, port) at once; further requests
  // wait their turn, Queued, and their time-outs start only when it comes.
  // Throws std::out_of_range outside 1..255.
  void SetMaxConnectionsPerHost(int count);
  int maxConnectionsPerHost() const;

  // True once the application is quitting; consumers stay silent then.
  bool isApplicationQuitting() const;

  // Blocks until some transfer has had network activity since the last
  // frame or `maxWait` passed, so a real-time loop (or a test) can wait for
  // I/O between frames instead of spinning. Returns at once when nothing is
  // in flight.
  void WaitForActivity(std::chrono::milliseconds maxWait);

 private:
  Engine& engine_;
  std::shared_ptr<detail::WebRequestCore> core_;
  uint64_t hook_ = 0;
};

}  // namespace kiln
