/*
 * Drives web requests into failures, time-outs and aborts, and checks the final state and which
 * callbacks still run. Callbacks are delivered while the engine is stepped, so each test sends,
 * steps until a condition holds, and then compares counts. Tests of aborts open the server's gate
 * afterwards and step a little longer, which gives a late answer the chance to show up wrongly. A
 * gate that is not opened keeps its answer, or the rest of its body, back.
 */
#include "kiln/web/web_request.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kiln/web/web_request_service.h"
#include "support/http_server.h"
#include "support/raw_peer.h"
#include "support/refusing_port.h"
#include "web_frames.h"

namespace {

using namespace std::chrono_literals;
using kiln::WebRequest;
using kiln::WebRequestService;
using kiln::WebRequestState;
using web_test::StepFor;
using web_test::StepUntil;

// The server is declared before the engine and so is destroyed after it: requests still in flight
// lose their engine first, not their peer.
class WebFaults : public ::testing::Test {
 protected:
  vorn_test::HttpServer server;
  kiln::Engine engine;
  WebRequestService& web = WebRequestService::Of(engine);
  web_test::CallbackLog log;

  // Counts finish and progress calls in the log shared by the whole test, so tests with several
  // requests compare against a count taken beforehand.
  std::shared_ptr<WebRequest> Watched(const std::string& url) {
    auto request = web.Create(url);
    request->OnFinished([this](WebRequest&) { log.Note(log.finished); });
    request->OnDownloadProgress([this](WebRequest&, int64_t, int64_t) { log.Note(log.progress); });
    return request;
  }
  // True only says that the request ended, whether by success, error or time-out; callers check
  // the state themselves.
  bool RunToEnd(const std::shared_ptr<WebRequest>& request) {
    request->Send();
    return StepUntil(engine, [&] { return request->isDone(); });
  }
};

// Peers that never give a usable answer: each ends with the state the
// consumers put in their messages, no response, and one callback.
TEST_F(WebFaults, BrokenPeersEndWithoutAResponse) {
  vorn_test::RawPeer garbage("this is not http\r\n\r\n");
  vorn_test::RawPeer silent_close("");
  vorn_test::RawPeer bad_status("HTTP/1.1 abc\r\n\r\n");
  // Must live as long as the cases below, which use its port number.
  const vorn_test::RefusingPort refusing;
  struct Case {
    const char* name;
    std::string url;
  };
  const std::vector<Case> cases = {
      {"garbage", garbage.url("/")},
      {"closed without a reply", silent_close.url("/")},
      {"malformed status line", bad_status.url("/")},
      {"refused", vorn_test::LoopbackUrl(refusing.port(), "/")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = log.finished;
    auto request = Watched(c.url);
    ASSERT_TRUE(RunToEnd(request));
    EXPECT_EQ(request->state(), WebRequestState::Error);
    EXPECT_FALSE(request->response());
    EXPECT_FALSE(request->succeeded());
    EXPECT_FALSE(request->error().empty());
    EXPECT_EQ(log.finished, before + 1);
  }
}

// A server that takes the request and never answers: a time-out after the
// connect, also on a kept-alive connection taken again (curl reports no
// connect time for one), where a game's requests mostly go.
TEST_F(WebFaults, StalledServerTimesOut) {
  server.Stall("/stuck");
  server.Serve("/ok", "fine");
  for (const bool reused : {false, true}) {
    SCOPED_TRACE(reused ? "kept-alive connection" : "new connection");
    // The first request has to succeed and end before the stalled one is sent, so that its
    // connection is free to be taken again.
    if (reused) {
      auto first = web.Create(server.url("/ok"));
      ASSERT_TRUE(RunToEnd(first));
      ASSERT_TRUE(first->succeeded()) << first->error();
    }
    const int before = log.finished;
    auto request = Watched(server.url("/stuck"));
    request->SetTimeout(300ms);
    ASSERT_TRUE(RunToEnd(request));
    EXPECT_EQ(request->state(), WebRequestState::TimedOut);
    EXPECT_EQ(kiln::ToString(request->state()), "TimedOut");
    EXPECT_FALSE(request->response());
    EXPECT_NE(request->error().find("timed out"), std::string::npos) << request->error();
    EXPECT_EQ(log.finished, before + 1);
  }
  // One hit for each pass: a timed-out request is not sent a second time.
  EXPECT_EQ(server.hits("/stuck"), 2);
}

TEST_F(WebFaults, StallMidBodyTimesOutWithoutIsLast) {
  // No one opens the gate "never", so the body stops part way. Fragments may already have been
  // handed out by then, but none may be marked as the last, or a consumer would take half a body
  // for a whole one.
  server.Stream("/half", {{std::string(800, 'x'), std::string(800, 'y')}, 1, "never"});
  auto request = Watched(server.url("/half"));
  request->SetStreaming(100);
  bool saw_last = false;
  request->OnFragments([&](WebRequest&, std::vector<WebRequest::Fragment>, bool is_last) { saw_last |= is_last; });
  request->SetTimeout(400ms);
  ASSERT_TRUE(RunToEnd(request));
  EXPECT_EQ(request->state(), WebRequestState::TimedOut);
  EXPECT_FALSE(saw_last);
  EXPECT_FALSE(request->response());
}

TEST_F(WebFaults, UnansweredConnectTimesOutAsConnectionTimedOut) {
  vorn_test::DeafListener deaf;
  auto request = Watched(deaf.url("/"));
  request->SetConnectTimeout(300ms);
  ASSERT_TRUE(RunToEnd(request));
  // A time-out before the connection stands has its own state, distinct from the TimedOut of a
  // server that connects and then stalls.
  EXPECT_EQ(request->state(), WebRequestState::ConnectionTimedOut);
  EXPECT_FALSE(request->response());
  EXPECT_EQ(log.finished, 1);
}

TEST_F(WebFaults, AbortOneCallsNothing) {
  server.Stall("/slow", "go", "late");
  server.Serve("/fast", "quick");
  auto slow = Watched(server.url("/slow"));
  auto fast = Watched(server.url("/fast"));
  slow->Send();
  fast->Send();
  // Waits for both: the slow request must have reached the server, and the fast one must have
  // delivered its callbacks, before the count is taken.
  ASSERT_TRUE(StepUntil(engine, [&] { return server.inFlight() == 1 && fast->isDone(); }));
  EXPECT_EQ(slow->state(), WebRequestState::Processing);
  // Takes the total and not just the finishes, so a progress call after the abort would be noticed
  // as well.
  const int before = log.total();
  slow->Abort();
  EXPECT_EQ(slow->state(), WebRequestState::Aborted);
  server.OpenGate("go");
  StepFor(engine, 100ms);
  EXPECT_EQ(log.total(), before);
  EXPECT_EQ(slow->state(), WebRequestState::Aborted);
  EXPECT_FALSE(slow->response());
  EXPECT_EQ(fast->state(), WebRequestState::Finished);
  EXPECT_EQ(web.activeCount(), 0u);
  slow->Abort();  // harmless once ended
  fast->Abort();
  // Abort on a request that has ended changes nothing: Finished does not turn into Aborted.
  EXPECT_EQ(fast->state(), WebRequestState::Finished);
}

TEST_F(WebFaults, AbortAllCallsNothingEvenForAnswersAlreadyIn) {
  server.Stall("/slow", "go");
  server.Serve("/fast", "quick");
  std::vector<std::shared_ptr<WebRequest>> requests;
  for (int i = 0; i < 3; ++i) requests.push_back(Watched(server.url("/slow")));
  for (auto& r : requests) r->Send();
  ASSERT_TRUE(StepUntil(engine, [&] { return server.inFlight() == 3; }));
  // An answer that arrives before the pump must not be delivered either.
  auto fast = Watched(server.url("/fast"));
  fast->Send();
  ASSERT_TRUE(StepUntil(engine, [&] { return server.hits("/fast") == 1; }));
  // Waits without stepping the engine, so an answer can come in here and still be undelivered when
  // AbortAll runs.
  web.WaitForActivity(50ms);
  // Stepping until the server saw the request may already have delivered the fast answer. The
  // count is therefore taken only now, and the state check below accepts Finished as well as
  // Aborted.
  const int before = log.finished;
  web.AbortAll();
  server.OpenGate("go");
  StepFor(engine, 100ms);
  EXPECT_EQ(log.finished, before);
  for (auto& r : requests) EXPECT_EQ(r->state(), WebRequestState::Aborted);
  EXPECT_TRUE(fast->state() == WebRequestState::Aborted || fast->state() == WebRequestState::Finished);
  EXPECT_EQ(web.activeCount(), 0u);
}

TEST_F(WebFaults, AbortAllFromACallbackSilencesTheRest) {
  server.Serve("/fast", "quick");
  server.Stall("/slow", "go");
  auto slow = Watched(server.url("/slow"));
  // Not made with Watched, so the shared log counts the slow request alone and must stay at zero.
  auto fast = web.Create(server.url("/fast"));
  fast->OnFinished([&](WebRequest&) { web.AbortAll(); });
  slow->Send();
  fast->Send();
  ASSERT_TRUE(StepUntil(engine, [&] { return fast->isDone(); }));
  server.OpenGate("go");
  StepFor(engine, 100ms);
  EXPECT_EQ(slow->state(), WebRequestState::Aborted);
  EXPECT_EQ(log.finished, 0);
}

TEST_F(WebFaults, AbortFromProgressStopsTheFinish) {
  server.Stream("/s", {{std::string(500, 'a'), std::string(500, 'b')}, 1, "later"});
  auto request = web.Create(server.url("/s"));
  int progress = 0, finished = 0;
  request->OnDownloadProgress([&](WebRequest& self, int64_t done, int64_t) {
    ++progress;
    // Progress may be reported before any body byte has come; aborting only above zero makes sure
    // the transfer is under way. The second half waits for its gate, so the request cannot finish
    // first.
    if (done > 0) self.Abort();
  });
  request->OnFinished([&](WebRequest&) { ++finished; });
  request->Send();
  ASSERT_TRUE(StepUntil(engine, [&] { return request->isDone(); }));
  server.OpenGate("later");
  StepFor(engine, 50ms);
  EXPECT_EQ(request->state(), WebRequestState::Aborted);
  EXPECT_EQ(finished, 0);
  EXPECT_GE(progress, 1);
}

// Requests that outlive their engine end quietly and refuse to be sent.
TEST(WebRequestLifetime, EngineGoingAwayAbortsWithoutCallbacks) {
  vorn_test::HttpServer server;
  server.Stall("/slow");
  // Declared outside the block below so that the requests outlive the engine; the callback counter
  // has to outlive it too, since the callback holds a reference to it.
  std::shared_ptr<WebRequest> in_flight, unsent;
  int callbacks = 0;
  {
    kiln::Engine engine;
    auto& web = WebRequestService::Of(engine);
    in_flight = web.Create(server.url("/slow"));
    in_flight->OnFinished([&](WebRequest&) { ++callbacks; });
    in_flight->Send();
    unsent = web.Create(server.url("/slow"));
    ASSERT_TRUE(StepUntil(engine, [&] { return server.inFlight() == 1; }));
  }
  // The engine is gone at this point. The request in flight was aborted by that, and a further
  // Abort does no harm, while sending the unsent one throws.
  EXPECT_EQ(in_flight->state(), WebRequestState::Aborted);
  EXPECT_EQ(callbacks, 0);
  in_flight->Abort();
  EXPECT_THROW(unsent->Send(), std::logic_error);
}

}  // namespace
