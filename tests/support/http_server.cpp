/*
 * Runs an httplib server on the loopback interface whose replies a test scripts path by path.
 * Every registered method leads to State::Dispatch, which records the request, looks up the route
 * for its path and runs it on a worker thread. Serve, Redirect, Handle, Stall, Drop and Stream
 * each only store such a route, so they can be called while the server is running. Gates let a
 * test hold a reply back until it calls OpenGate. Routes, gates, recorded requests and counters
 * share one mutex, which is never held while a route runs.
 */
#include "support/http_server.h"

#include "support/httplib_listen.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

namespace vorn_test {
namespace {

std::string Lower(std::string s) {
  // tolower is undefined for negative values, which a plain char may hold, hence the cast to
  // unsigned char.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

SeenRequest Convert(const httplib::Request& req) {
  SeenRequest seen;
  seen.method = req.method;
  seen.path = req.path;
  seen.body = req.body;
  seen.remotePort = req.remote_port;
  // Header names are stored in lower case and SeenRequest::header lowers its argument, so lookups
  // ignore case. Parameter names keep theirs.
  for (const auto& [name, value] : req.headers) seen.headers.emplace(Lower(name), value);
  for (const auto& [name, value] : req.params) seen.params.emplace(name, value);
  for (const auto& [name, file] : req.files)
    seen.parts.push_back({file.name, file.filename, file.content_type, file.content});
  return seen;
}

// httplib answers a Range request with 206 only while the status is unset.
void SetStatus(httplib::Response& res, int status) {
  if (status != 200) res.status = status;
}

}  // namespace

std::string SeenRequest::header(const std::string& name) const {
  auto it = headers.find(Lower(name));
  // A missing header and one with an empty value both give an empty string.
  return it == headers.end() ? std::string() : it->second;
}

std::string SeenRequest::param(const std::string& name) const {
  auto it = params.find(name);
  return it == params.end() ? std::string() : it->second;
}

// --- HttpServer ----------------------------------------------------------------

struct HttpServer::State {
  using Route = std::function<void(const SeenRequest&, httplib::Response&)>;

  httplib::Server server;
  std::thread thread;

  mutable std::mutex mutex;  // guards everything below
  std::condition_variable gate_changed;
  // Held by shared_ptr so that Dispatch can keep a route alive while it runs, even if Add replaces
  // it meanwhile.
  std::map<std::string, std::shared_ptr<const Route>> routes;
  std::set<std::string> open_gates;
  bool stopping = false;
  std::vector<SeenRequest> seen;
  int in_flight = 0;
  int peak = 0;

  void Dispatch(const httplib::Request& req, httplib::Response& res) {
    // Copied before taking the lock, so other requests are not kept waiting by a large body.
    SeenRequest request = Convert(req);
    std::shared_ptr<const Route> route;
    {
      std::lock_guard lock(mutex);
      seen.push_back(request);
      // Counted before the route runs, so requests held at a gate are included: two overlapping
      // requests give a peak of 2.
      peak = std::max(peak, ++in_flight);
      if (auto it = routes.find(request.path); it != routes.end()) route = it->second;
    }
    // Lowers the count on every way out, including the 404 return and an exception from the route.
    // Its destructor takes the mutex itself, so it must live outside the locked block above.
    struct Leave {
      State& s;
      ~Leave() {
        std::lock_guard lock(s.mutex);
        --s.in_flight;
      }
    } leave{*this};
    if (!route) {
      res.status = 404;
      res.set_content("no route for " + request.path, "text/plain");
      return;
    }
    (*route)(request, res);
  }

  bool WaitGate(const std::string& gate) {
    std::unique_lock lock(mutex);
    // Gates are never closed again, so waiting on one already open returns at once. When the
    // server is stopping the result is false, even if the gate is open.
    gate_changed.wait(lock, [&] { return stopping || open_gates.count(gate) > 0; });
    return !stopping;
  }

  void Add(const std::string& path, Route route) {
    std::lock_guard lock(mutex);
    // A second route for the same path replaces the first; requests already running finish with
    // the old one.
    routes[path] = std::make_shared<const Route>(std::move(route));
  }
};

HttpServer::HttpServer() : state_(std::make_shared<State>()) {
  State& s = *state_;
  // Enough workers that stalled handlers never starve the others; httplib
  // takes ownership of the queue it is given.
  s.server.new_task_queue = [] { return new httplib::ThreadPool(24); };
  // An idle kept-alive connection occupies a worker, so it is given up after one second.
  s.server.set_keep_alive_timeout(1);
  s.server.set_read_timeout(5, 0);
  s.server.set_write_timeout(5, 0);
  // Captures the State by reference. It stays valid because the destructor joins the server thread
  // before state_ is released.
  auto dispatch = [&s](const httplib::Request& req, httplib::Response& res) { s.Dispatch(req, res); };
  s.server.Get(".*", dispatch);
  s.server.Post(".*", dispatch);
  s.server.Put(".*", dispatch);
  s.server.Delete(".*", dispatch);
  s.server.Patch(".*", dispatch);
  s.server.Options(".*", dispatch);
  port_ = ListenOnLoopback(s.server, s.thread, "http server");
}

HttpServer::~HttpServer() {
  {
    std::lock_guard lock(state_->mutex);
    // Waiting handlers must be woken before the server stops. Otherwise their workers would stay
    // in WaitGate, and the join below would never return.
    state_->stopping = true;
  }
  state_->gate_changed.notify_all();
  state_->server.stop();
  if (state_->thread.joinable()) state_->thread.join();
}

std::string HttpServer::url(std::string_view path) const { return LoopbackUrl(port_, path); }

void HttpServer::Serve(const std::string& path, Reply reply) {
  state_->Add(path, [reply = std::move(reply)](const SeenRequest&, httplib::Response& res) {
    SetStatus(res, reply.status);
    for (const auto& [name, value] : reply.headers) res.set_header(name, value);
    res.set_content(reply.body, reply.contentType);
  });
}

void HttpServer::Serve(const std::string& path, std::string body, int status) {
  Reply reply;
  reply.status = status;
  reply.body = std::move(body);
  Serve(path, std::move(reply));
}

void HttpServer::Redirect(const std::string& path, const std::string& location, int status) {
  state_->Add(path, [location, status](const SeenRequest&, httplib::Response& res) {
    res.set_redirect(location, status);
    res.set_content("moved to " + location, "text/plain");
  });
}

void HttpServer::Handle(const std::string& path, std::function<Reply(const SeenRequest&)> handler) {
  // The handler runs on a worker thread, possibly several at once, so whatever it captures has to
  // allow that. No lock is held, so it may call methods such as hits() or WaitGate.
  state_->Add(path, [handler = std::move(handler)](const SeenRequest& req, httplib::Response& res) {
    Reply reply = handler(req);
    SetStatus(res, reply.status);
    for (const auto& [name, value] : reply.headers) res.set_header(name, value);
    res.set_content(reply.body, reply.contentType);
  });
}

void HttpServer::Stall(const std::string& path, const std::string& gate, std::string body) {
  // A raw pointer, because a shared_ptr stored in a route would make the State own itself and
  // never be freed.
  State* s = state_.get();
  state_->Add(path, [s, gate, body = std::move(body)](const SeenRequest&, httplib::Response& res) {
    // An empty gate name stands for a reply that is held until the server stops; the request then
    // ends with 503.
    if (!s->WaitGate(gate.empty() ? "\n(never)" : gate)) {
      res.status = 503;
      return;
    }
    res.set_content(body, "text/plain");
  });
}

void HttpServer::Drop(const std::string& path, size_t announced, size_t sent) {
  state_->Add(path, [announced, sent](const SeenRequest&, httplib::Response& res) {
    res.set_content_provider(announced, "application/octet-stream",
                             [sent](size_t offset, size_t length, httplib::DataSink& sink) {
                               // With 100 bytes announced and 40 sent, the first call writes 40
                               // bytes and the next, at offset 40, returns false. The client sees
                               // the body break off short of its Content-Length. `sent` must be
                               // below `announced` for this to happen.
                               if (offset >= sent) return false;  // httplib closes the connection
                               std::string piece(std::min(length, sent - offset), '\0');
                               // Each byte depends on its offset in the body, so the content is
                               // the same however httplib divides it into pieces.
                               for (size_t i = 0; i < piece.size(); ++i) piece[i] = PatternByte(offset + i);
                               return sink.write(piece.data(), piece.size());
                             });
  });
}

void HttpServer::Stream(const std::string& path, StreamPlan plan) {
  State* s = state_.get();
  auto shared_plan = std::make_shared<const StreamPlan>(std::move(plan));
  state_->Add(path, [s, shared_plan](const SeenRequest&, httplib::Response& res) {
    // Created for each request, so every client receives the stream from its first chunk. The
    // pointer lets copies of the provider share one position.
    auto next = std::make_shared<size_t>(0);
    res.set_chunked_content_provider(
        "application/octet-stream", [s, shared_plan, next](size_t, httplib::DataSink& sink) {
          const StreamPlan& p = *shared_plan;
          const size_t i = (*next)++;
          // With three chunks and holdBefore 1, the first chunk goes out, the second waits for the
          // gate, and the third follows and ends the stream. A holdBefore of 3 or more would never
          // wait.
          if (i == p.holdBefore && !s->WaitGate(p.gate)) return false;
          // Empty chunks are passed over, because a zero-length chunk marks the end of the body in
          // chunked coding.
          if (i < p.chunks.size() && !p.chunks[i].empty() &&
              !sink.write(p.chunks[i].data(), p.chunks[i].size()))
            return false;
          // Also true on the first call of a plan without chunks, which then ends as an empty
          // body.
          if (i + 1 >= p.chunks.size()) sink.done();
          return true;
        });
  });
}

void HttpServer::OpenGate(const std::string& gate) {
  {
    std::lock_guard lock(state_->mutex);
    state_->open_gates.insert(gate);
  }
  // Wakes all waiters, since they may be waiting for different gates and each checks its own.
  state_->gate_changed.notify_all();
}

bool HttpServer::WaitGate(const std::string& gate) { return state_->WaitGate(gate); }

int HttpServer::inFlight() const {
  std::lock_guard lock(state_->mutex);
  return state_->in_flight;
}

int HttpServer::peakInFlight() const {
  std::lock_guard lock(state_->mutex);
  return state_->peak;
}

int HttpServer::hits(const std::string& path) const {
  std::lock_guard lock(state_->mutex);
  // Counts requests as they arrive, so those still running and those answered with 404 are
  // included.
  return static_cast<int>(std::count_if(state_->seen.begin(), state_->seen.end(),
                                        [&](const SeenRequest& r) { return r.path == path; }));
}

std::vector<SeenRequest> HttpServer::requests() const {
  std::lock_guard lock(state_->mutex);
  // Returns a copy made under the lock, so the caller can read it while more requests come in.
  return state_->seen;
}

}  // namespace vorn_test
