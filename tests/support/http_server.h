#pragma once
// A loopback HTTP server for tests: 127.0.0.1 on a free port, serving
// routes that the test sets (also while it runs), with faults on demand: a
// route that stalls, one that drops the connection mid-body, one that
// streams its body in chunks and can hold between them. Handlers run on
// the server's own threads. Every wait inside is released when the server
// is destroyed, so a test never hangs on it.
//
// Declare the server before the engine whose requests use it, so the
// clients go first.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/raw_peer.h"  // the peers below HTTP, for the same tests

namespace vorn_test {

// What a handler saw. Header names are lower-case.
struct SeenRequest {
  struct Part {
    std::string name, fileName, contentType, content;
  };
  std::string method;
  std::string path;  // without the query
  std::string body;
  std::multimap<std::string, std::string> headers;
  std::multimap<std::string, std::string> params;  // query and url-encoded form fields
  std::vector<Part> parts;                          // multipart form
  int remotePort = 0;

  std::string header(const std::string& name) const;  // "" when absent
  std::string param(const std::string& name) const;   // "" when absent
};

struct Reply {
  int status = 200;
  std::string body;
  std::string contentType = "application/octet-stream";
  std::vector<std::pair<std::string, std::string>> headers;
};

class HttpServer {
 public:
  HttpServer();   // listening when it returns
  ~HttpServer();  // opens every gate, stops, joins
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:PORT" + path
  std::string url(std::string_view path) const;

  // Routes match the path exactly, for every method; a later one replaces an
  // earlier one. Unknown paths get 404. Fixed replies honour Range requests.
  void Serve(const std::string& path, Reply reply);
  void Serve(const std::string& path, std::string body, int status = 200);
  void Redirect(const std::string& path, const std::string& location, int status = 302);
  void Handle(const std::string& path, std::function<Reply(const SeenRequest&)> handler);
  // Reads the request, then answers nothing until `gate` opens (an empty
  // gate opens only when the server stops); then replies 200 `body`.
  void Stall(const std::string& path, const std::string& gate = {}, std::string body = {});
  // Announces `announced` bytes, sends the first `sent` of them, then closes.
  void Drop(const std::string& path, size_t announced, size_t sent);
  // Chunked transfer encoding, one write per chunk; before chunk
  // `holdBefore` it waits for `gate` to open.
  struct StreamPlan {
    std::vector<std::string> chunks;
    size_t holdBefore = static_cast<size_t>(-1);
    std::string gate;
  };
  void Stream(const std::string& path, StreamPlan plan);

  // Gates hold handlers until the test lets them go; once open, a gate stays open.
  void OpenGate(const std::string& gate);
  // In a handler: waits for the gate; false when the server is stopping.
  bool WaitGate(const std::string& gate);

  // Handlers running now (a stalled one counts), and the most at once.
  int inFlight() const;
  int peakInFlight() const;
  int hits(const std::string& path) const;
  std::vector<SeenRequest> requests() const;

 private:
  struct State;
  std::shared_ptr<State> state_;  // shared with handler threads
  int port_ = 0;
};

}  // namespace vorn_test
