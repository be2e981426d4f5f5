/*
 * Checks how web requests fit into the engine's frame: when callbacks run compared with Update,
 * how a routine waits for an answer, and what a throwing callback does to the others. Each test
 * steps the engine until its own condition holds, and results reach it only through those steps.
 */
#include "kiln/web/web_request_service.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "kiln/debug.h"
#include "kiln/routine.h"
#include "support/http_server.h"
#include "support/log_capture.h"
#include "web_frames.h"

namespace {

using kiln::WebRequest;
using kiln::WebRequestService;

class Host : public kiln::Behaviour {
 public:
  std::vector<std::string>* log = nullptr;
  std::shared_ptr<WebRequest> watched;

 protected:
  void Update() override {
    // Logs a single time, since the entry it adds is then the last one. This needs a log that is
    // not empty, which is why the test starts it with an entry; without a watched request the log
    // pointer is not touched.
    if (watched && watched->isDone() && log->back() != "update saw done") log->push_back("update saw done");
  }
};

// Results land at the start of a frame, so the same frame's Update and
// routines already see them.
TEST(WebFrameLoop, CallbacksRunBeforeUpdateOfTheSameFrame) {
  vorn_test::HttpServer server;
  server.Serve("/x", "x");
  kiln::Engine engine;
  auto& web = WebRequestService::Of(engine);
  std::vector<std::string> log{"start"};
  Host& host = engine.CreateGameObject("host").AddComponent<Host>();
  host.log = &log;
  auto request = web.Create(server.url("/x"));
  request->OnFinished([&](WebRequest&) { log.push_back("finished in frame " + std::to_string(engine.time().frameCount())); });
  host.watched = request;
  request->Send();
  ASSERT_TRUE(web_test::StepUntil(engine, [&] { return log.size() >= 3; }));
  // Exactly three entries: had Update seen the finished request before the callback ran, its entry
  // would stand second and the check on the prefix would fail.
  ASSERT_EQ(log.size(), 3u);
  // Tests for a prefix, as the frame number depends on how fast the answer comes.
  EXPECT_EQ(log[1].rfind("finished in frame ", 0), 0u);
  EXPECT_EQ(log[2], "update saw done");
}

TEST(WebFrameLoop, RoutinesCanAwaitARequest) {
  vorn_test::HttpServer server;
  server.Serve("/v", "v2");
  kiln::Engine engine;
  auto& web = WebRequestService::Of(engine);
  Host& host = engine.CreateGameObject("host").AddComponent<Host>();
  std::string got;
  // The coroutine reads its captures through this lambda object, so the lambda is kept in a named
  // variable that outlives the routine.
  auto fetch = [&]() -> kiln::Routine {
    auto request = web.Create(server.url("/v"));
    request->Send();
    // Named, not a temporary of the co_await: GCC 12 destroys such temporaries twice.
    auto done = kiln::WaitUntil([request] { return request->isDone(); });
    co_await std::move(done);
    // Failure also sets a text, so the loop below ends at once and the comparison shows what
    // happened.
    got = request->succeeded() ? request->response()->text() : "failed";
  };
  host.StartRoutine(fetch());
  ASSERT_TRUE(web_test::StepUntil(engine, [&] { return !got.empty(); }));
  EXPECT_EQ(got, "v2");
}

// A throwing callback is reported and does not hold up the other requests.
TEST(WebFrameLoop, ThrowingCallbackIsLoggedAndOthersGoOn) {
  vorn_test::HttpServer server;
  server.Serve("/a", "a");
  server.Serve("/b", "b");
  kiln::Engine engine;
  auto& web = WebRequestService::Of(engine);
  vorn_test::LogCapture errors(engine, {kiln::LogType::Exception});
  auto a = web.Create(server.url("/a?token=s3cret"));
  a->OnFinished([](WebRequest&) { throw std::runtime_error("script bug"); });
  auto b = web.Create(server.url("/b"));
  bool b_done = false;
  b->OnFinished([&](WebRequest&) { b_done = true; });
  a->Send();
  b->Send();
  // Waits for both, because either answer may arrive first.
  ASSERT_TRUE(web_test::StepUntil(engine, [&] { return b_done && a->isDone(); }));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("script bug"), std::string::npos);
  // The log entry names the path, so the failing request can be found, but leaves out the query.
  EXPECT_NE(errors[0].find("/a"), std::string::npos);
  EXPECT_EQ(errors[0].find("s3cret"), std::string::npos) << "tokens stay out of logs";
}

}  // namespace
