#pragma once
// A loopback HTTP server, then an engine made current whose requests use
// it (the clients go first), with every warning and error line the engine
// logs kept for the test. Waits step the engine's frames against a cap of
// real time, since the client's time-outs are real time.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kiln/engine.h"
#include "kiln/web_frames.h"  // the web tests' frame stepping, shared with kiln's
#include "res/http_request.h"
#include "res/http_response.h"
#include "support/http_server.h"
#include "support/log_capture.h"

namespace vorn_test {

class HttpRequestsFixture : public ::testing::Test {
 protected:
  using Request = std::shared_ptr<vorn::HttpRequest>;
  using Response = std::shared_ptr<vorn::HttpResponse>;

  HttpRequestsFixture() {
    engine.MakeCurrent();
  }

  static bool Ended(const Request& request) { return kiln::IsFinal(request->State()); }
  // Steps frames until `done` holds; false when `cap` of real time ran out.
  bool StepUntil(const std::function<bool()>& done, std::chrono::milliseconds cap = std::chrono::seconds(10)) {
    return web_test::StepUntil(engine, done, cap);
  }
  bool SendAndWait(const Request& request) {
    request->Send();
    return StepUntil([&] { return Ended(request); });
  }
  // A callback that keeps every response it is given.
  static vorn::HttpRequest::FinishDelegate Keep(std::vector<Response>& into) {
    return [&into](const Response& response) { into.push_back(response); };
  }
  std::vector<std::string> Complaints() { return complaints.Messages(); }

  HttpServer server;
  kiln::Engine engine;
  LogCapture complaints{engine, {kiln::LogType::Error, kiln::LogType::Assert, kiln::LogType::Warning,
                                 kiln::LogType::Exception}};
};

}  // namespace vorn_test
