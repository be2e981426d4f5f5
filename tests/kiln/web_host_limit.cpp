#include "kiln/web/web_request_service.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/http_server.h"
#include "web_frames.h"

namespace {

using namespace std::chrono_literals;
using kiln::WebRequest;
using kiln::WebRequestService;
using kiln::WebRequestState;

// Eight downloads from one host with a limit of two: the server never sees
// more than two at once, yet two do run side by side, and every one of them
// completes with its own body.
TEST(WebHostLimit, EightDownloadsShareTwoConnections) {
  vorn_test::HttpServer server;
  for (int i = 0; i < 8; ++i) {
    server.Handle("/file/" + std::to_string(i), [&server, i](const vorn_test::SeenRequest&) {
      vorn_test::Reply reply;
      reply.body = server.WaitGate("go") ? "body " + std::to_string(i) : "";
      return reply;
    });
  }
  kiln::Engine engine;
  auto& web = WebRequestService::Of(engine);
  web.SetMaxConnectionsPerHost(2);

  std::vector<std::shared_ptr<WebRequest>> requests;
  int finished = 0;
  for (int i = 0; i < 8; ++i) {
    auto request = web.Create(server.url("/file/" + std::to_string(i)));
    request->OnFinished([&](WebRequest&) { ++finished; });
    request->Send();
    requests.push_back(request);
  }
  ASSERT_TRUE(web_test::StepUntil(engine, [&] { return server.inFlight() == 2; }));
  // Without a limit the other six would be in the server within this window.
  web_test::StepFor(engine, 150ms);
  EXPECT_EQ(server.inFlight(), 2);
  int waiting = 0;
  for (auto& r : requests) waiting += r->state() == WebRequestState::Queued;
  EXPECT_EQ(waiting, 6) << "requests beyond the limit wait their turn";

  server.OpenGate("go");
  ASSERT_TRUE(web_test::StepUntil(engine, [&] { return finished == 8; }));
  EXPECT_EQ(server.peakInFlight(), 2);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(requests[i]->succeeded());
    EXPECT_EQ(requests[i]->response()->text(), "body " + std::to_string(i));
  }
  EXPECT_EQ(web.activeCount(), 0u);
}

}  // namespace

namespace {

// A download queued behind a slow one must not use up its time-out waiting.
TEST(WebHostLimit, TimeOutsStartWhenTheTurnComes) {
  vorn_test::HttpServer server;
  server.Stall("/slow", "go", "slow");
  server.Serve("/quick", "quick");
  kiln::Engine engine;
  auto& web = WebRequestService::Of(engine);
  web.SetMaxConnectionsPerHost(1);
  auto slow = web.Create(server.url("/slow"));
  auto quick = web.Create(server.url("/quick"));
  quick->SetTimeout(300ms);
  slow->Send();
  quick->Send();
  ASSERT_TRUE(web_test::StepUntil(engine, [&] { return server.inFlight() == 1; }));
  web_test::StepFor(engine, 500ms);
  EXPECT_EQ(quick->state(), WebRequestState::Queued);
  EXPECT_EQ(server.hits("/quick"), 0);
  server.OpenGate("go");
  ASSERT_TRUE(web_test::StepUntil(engine, [&] { return quick->isDone(); }));
  EXPECT_TRUE(slow->succeeded());
  EXPECT_TRUE(quick->succeeded()) << kiln::ToString(quick->state()) << " " << quick->error();
}

// Raising the limit lets waiting requests go at once.
TEST(WebHostLimit, RaisingTheLimitStartsWaitingRequests) {
  vorn_test::HttpServer server;
  server.Stall("/a", "go");
  server.Stall("/b", "go");
  kiln::Engine engine;
  auto& web = WebRequestService::Of(engine);
  web.SetMaxConnectionsPerHost(1);
  auto a = web.Create(server.url("/a"));
  auto b = web.Create(server.url("/b"));
  a->Send();
  b->Send();
  ASSERT_TRUE(web_test::StepUntil(engine, [&] { return server.inFlight() == 1; }));
  web.SetMaxConnectionsPerHost(2);
  ASSERT_TRUE(web_test::StepUntil(engine, [&] { return server.inFlight() == 2; }));
  server.OpenGate("go");
  ASSERT_TRUE(web_test::StepUntil(engine, [&] { return a->isDone() && b->isDone(); }));
  EXPECT_TRUE(a->succeeded());
  EXPECT_TRUE(b->succeeded());
}

}  // namespace
