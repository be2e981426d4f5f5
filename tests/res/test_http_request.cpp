/*
 * Sends requests to local servers and checks the state, the response and the callbacks each one
 * ends with. The usual path is to make a request, add callbacks that keep what they are given,
 * send it, and step the engine until it has ended, because replies are delivered while the engine
 * steps. Requests with callbacks also stand in a shared list that needs a current engine; the
 * tests read it to see what is still to be delivered. Where something must happen between sending
 * and delivery, a gate at the server holds the reply back.
 */
#include "res/http_request.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/service_registry.h"
#include "http_requests_fixture.h"
#include "kiln/web/web_request_service.h"
#include "res/http_response.h"
#include "res/res_wiring.h"
#include "support/alloc_meter.h"
#include "support/raw_peer.h"
#include "support/refusing_port.h"
#include "support/tls_server.h"

namespace vorn_test {
namespace {

using namespace std::chrono_literals;
using kiln::WebRequestState;
using vorn::HttpRequest;

constexpr size_t kMiB = size_t{1} << 20;

using HttpResponses = HttpRequestsFixture;
using HttpRequestForms = HttpRequestsFixture;

// Adds a request caught in mid-flight, for tests that reset or quit after Send but before the
// reply.
class HttpRequestCallbacks : public HttpRequestsFixture {
 protected:
  // Sent, with its reply held at the server until the gate "go" opens.
  std::shared_ptr<HttpRequest> SendHeld(std::vector<Response>& got) {
    server.Stall("/slow", "go", "late");
    auto request = HttpRequest::Request(server.url("/slow"), "GET", 0, "");
    request->AddCallback(Keep(got));
    request->Send();
    // Without this wait the caller could act before the request has reached the server and would
    // test another case. EXPECT is used because an ASSERT returns without a value, which this
    // function cannot do.
    EXPECT_TRUE(StepUntil([&] { return server.inFlight() == 1; }));
    return request;
  }
};
using HttpRequestMisuse = HttpRequestsFixture;

// The form usage is checked for a GET too, so even a request without fields needs a valid one; 0
// will do.
std::shared_ptr<HttpRequest> Get(const std::string& url) { return HttpRequest::Request(url, "GET", 0, ""); }

TEST_F(HttpResponses, SuccessIsA2xxOrA304AndRedirectsAreNotFollowed) {
  server.Serve("/ok", "fine", 200);
  server.Serve("/empty", "", 204);
  server.Serve("/same", "", 304);
  server.Redirect("/moved", "/ok", 302);
  server.Serve("/missing", "no such page", 404);
  server.Serve("/broken", "oops", 500);
  struct Case {
    std::string path;
    int status;
    bool success;
    std::string message;
    std::string body;
  };
  // Success follows the status alone: the 302 and the 500 carry a body and end as Finished like
  // the rest, yet do not count as a success.
  const std::vector<Case> cases = {
      {"/ok", 200, true, "OK", "fine"},
      {"/empty", 204, true, "No Content", ""},
      {"/same", 304, true, "Not Modified", ""},
      {"/moved", 302, false, "Found", "moved to /ok"},
      {"/missing", 404, false, "Not Found", "no such page"},
      {"/broken", 500, false, "Internal Server Error", "oops"},
  };
  std::vector<std::shared_ptr<HttpRequest>> requests;
  // Sized in full before the loop because each callback fills its own element later; growing the
  // outer vector after that would move the elements away from the callbacks.
  std::vector<std::vector<Response>> got(cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    requests.push_back(Get(server.url(cases[i].path)));
    requests.back()->AddCallback(Keep(got[i]));
    requests.back()->Send();
  }
  ASSERT_TRUE(StepUntil([&] { return std::all_of(requests.begin(), requests.end(), Ended); }));
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.path);
    ASSERT_EQ(got[i].size(), 1u);
    const vorn::HttpResponse& response = *got[i][0];
    EXPECT_EQ(response.StatusCode(), c.status);
    EXPECT_EQ(response.IsSuccess(), c.success);
    EXPECT_EQ(response.ReqState(), WebRequestState::Finished);
    EXPECT_EQ(response.Message(), c.message);
    // An answer with an empty body, such as the 204, still has data of size 0. Data is absent only
    // when no answer came, as the time-out test shows.
    ASSERT_TRUE(response.Data());
    EXPECT_EQ(response.DataAsText(), c.body);
    EXPECT_EQ(response.Data()->size(), c.body.size());
  }
  // The single hit is the "/ok" row's own request; had the 302 been followed, the count would be
  // 2.
  EXPECT_EQ(server.hits("/ok"), 1) << "the redirect is the answer, not followed";
  EXPECT_TRUE(Complaints().empty()) << "an answer of any status is no failure of the request";
}

TEST_F(HttpResponses, TimeOutsEndWithTheirOwnStateAndNoResponse) {
  server.Stall("/stuck");
  DeafListener deaf;
  // The two requests run out of different limits. This one reaches a server that never answers and
  // uses up its total time, while the other gets no further than connecting. The token in the
  // query is there to be looked for in the log below.
  auto stalled = Get(server.url("/stuck?token=s3cret"));
  stalled->SetTimeout(1);
  auto unanswered = Get(deaf.url("/"));
  unanswered->SetConnectTimeout(1);
  std::vector<Response> stalled_got;
  std::vector<Response> unanswered_got;
  stalled->AddCallback(Keep(stalled_got));
  unanswered->AddCallback(Keep(unanswered_got));
  stalled->Send();
  unanswered->Send();
  ASSERT_TRUE(StepUntil([&] { return Ended(stalled) && Ended(unanswered); }));

  EXPECT_EQ(stalled->State(), WebRequestState::TimedOut);
  EXPECT_EQ(unanswered->State(), WebRequestState::ConnectionTimedOut);
  for (const auto* got : {&stalled_got, &unanswered_got}) {
    ASSERT_EQ(got->size(), 1u);
    const vorn::HttpResponse& response = *got->front();
    EXPECT_EQ(response.StatusCode(), -1);
    EXPECT_FALSE(response.IsSuccess());
    EXPECT_FALSE(response.Data());
    EXPECT_EQ(response.DataAsText(), "");
    EXPECT_EQ(response.Message(), "");
  }
  // The plain numbers are checked besides the names: reordering the states would leave the
  // comparisons by name passing and fail here.
  EXPECT_EQ(static_cast<int>(stalled_got[0]->ReqState()), 7);
  EXPECT_EQ(static_cast<int>(unanswered_got[0]->ReqState()), 6);

  const auto lines = Complaints();
  ASSERT_EQ(lines.size(), 2u);
  for (const auto& line : lines) {
    EXPECT_NE(line.find("HttpRequest"), std::string::npos) << line;
    EXPECT_NE(line.find("127.0.0.1"), std::string::npos) << line;
    // "TimedOut" is also the tail of "ConnectionTimedOut", so one search fits both lines.
    EXPECT_NE(line.find("TimedOut"), std::string::npos) << line;
    // Script urls carry tokens in their queries; the log goes to support.
    EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
  }
}

// A reply that breaks its own framing, or one past the memory cap, must end
// as a failure: a truncated body handed over as a success is corrupt data.
TEST_F(HttpResponses, PeersThatLieOrRefuseGiveNoResponse) {
  // One byte more than a request accepts by default, so the announced length by itself must be
  // enough to end the request.
  const size_t past_cap = kiln::WebRequest::kDefaultMaxBodySize + 1;
  // The body is ten bytes long against the 100 announced.
  RawPeer short_body("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly ten!!");
  RawPeer bad_length("HTTP/1.1 200 OK\r\nContent-Length: 12x\r\n\r\nhello");
  RawPeer not_http("SSH-2.0-OpenSSH_9.2\r\n\r\n");
  RawPeer too_big(RawPeer::Answer{fmt::format("HTTP/1.1 200 OK\r\nContent-Length: {}\r\n\r\n", past_cap), 4 * kMiB});
  const RefusingPort refusing;
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"body short of its length", short_body.url("/")},
      {"length that does not parse", bad_length.url("/")},
      {"not HTTP at all", not_http.url("/")},
      {"announced past the cap", too_big.url("/")},
      {"connection refused", LoopbackUrl(refusing.port(), "/")},
  };
  std::vector<std::shared_ptr<HttpRequest>> requests;
  std::vector<std::vector<Response>> got(cases.size());
  // Made after the peers and the result vectors, so that their memory is not counted. The peak
  // covers all five requests together and must stay below 2 MiB, whatever length a peer announces.
  AllocMeter meter;
  for (size_t i = 0; i < cases.size(); ++i) {
    requests.push_back(Get(cases[i].second));
    requests.back()->AddCallback(Keep(got[i]));
    requests.back()->Send();
  }
  ASSERT_TRUE(StepUntil([&] { return std::all_of(requests.begin(), requests.end(), Ended); }));
  EXPECT_LT(meter.peak_above_start(), 2 * kMiB);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].first);
    EXPECT_EQ(requests[i]->State(), WebRequestState::Error);
    ASSERT_EQ(got[i].size(), 1u);
    EXPECT_EQ(got[i][0]->StatusCode(), -1);
    EXPECT_FALSE(got[i][0]->IsSuccess());
    EXPECT_FALSE(got[i][0]->Data());
    EXPECT_EQ(got[i][0]->ReqState(), WebRequestState::Error);
  }
  // Each failure is reported exactly once, so five cases give five lines. Answers such as 404 or
  // 500 give none, as the status test checks.
  EXPECT_EQ(Complaints().size(), cases.size());
}

// Scripts reach any server; a certificate nobody vouches for must stop the
// request before it is sent.
TEST_F(HttpResponses, ASelfSignedCertificateIsRefused) {
  SelfSignedHttpsServer https;
  auto request = Get(https.url("/"));
  std::vector<Response> got;
  request->AddCallback(Keep(got));
  ASSERT_TRUE(SendAndWait(request));
  EXPECT_EQ(request->State(), WebRequestState::Error);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0]->StatusCode(), -1);
  // No hit means the connection was given up before the request went out, so neither its url nor
  // its headers reached the server.
  EXPECT_EQ(https.hits(), 0);
}

TEST_F(HttpRequestForms, TheServerParsesWhatEachFormUsageSends) {
  server.Serve("/form", "taken");
  // The length is passed because the literal holds a NUL; without it the string would end after
  // the "a" and the test would no longer cover raw bytes.
  const std::string bytes("a\0b\xff", 4);
  enum class Sent { UrlEncoded, Multipart, Json };
  struct Case {
    int usage;
    bool binary;
    Sent sent;
  };
  // Usages 0 and 4 choose by content: plain fields go url-encoded, and one binary part turns the
  // whole form into multipart. Usage 1 stays url-encoded and 2 stays multipart either way. Usage 3
  // with a binary part has no row because Send refuses it, which the misuse test checks.
  const Case cases[] = {
      {0, false, Sent::UrlEncoded}, {0, true, Sent::Multipart}, {1, false, Sent::UrlEncoded},
      {1, true, Sent::UrlEncoded},  {2, false, Sent::Multipart}, {2, true, Sent::Multipart},
      {3, false, Sent::Json},       {4, false, Sent::UrlEncoded}, {4, true, Sent::Multipart},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("usage {}{}", c.usage, c.binary ? " with binary parts" : ""));
    auto request = HttpRequest::Request(server.url("/form"), "POST", c.usage, "");
    request->AddField("name", "\xc3\x85sa");
    // The "&" and "=" would split this value into further fields if a url-encoded body did not
    // escape them.
    request->AddField("note", "a b&c=d");
    if (c.binary) {
      request->AddBinaryData("raw", {bytes.begin(), bytes.end()});
      request->AddBinaryData("pic", {'P', 'N', 'G'}, "a.png");
      request->AddBinaryData("doc", {'{', '}'}, "d.json", "application/json");
    }
    std::vector<Response> got;
    request->AddCallback(Keep(got));
    ASSERT_TRUE(SendAndWait(request));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0]->IsSuccess());
    // The cases run one at a time, each waiting for its reply, so the last request the server saw
    // is this one.
    const SeenRequest seen = server.requests().back();
    EXPECT_EQ(seen.method, "POST");
    switch (c.sent) {
      case Sent::UrlEncoded:
        EXPECT_NE(seen.header("content-type").find("application/x-www-form-urlencoded"), std::string::npos);
        EXPECT_EQ(seen.param("name"), "\xc3\x85sa");
        EXPECT_EQ(seen.param("note"), "a b&c=d");
        // In a url-encoded body the binary parts turn into ordinary parameters, with no place for
        // a file name or a content type, so only the values are compared.
        if (c.binary) {
          EXPECT_EQ(seen.param("raw"), bytes);
          EXPECT_EQ(seen.param("doc"), "{}");
        }
        break;
      case Sent::Multipart: {
        EXPECT_NE(seen.header("content-type").find("multipart/form-data"), std::string::npos);
        std::map<std::string, SeenRequest::Part> parts;
        // Looked up by name, so the order of the parts does not matter. A part that never came is
        // read as an empty one and fails its comparison instead of stopping the test.
        for (const auto& part : seen.parts) parts[part.name] = part;
        EXPECT_EQ(parts["name"].content, "\xc3\x85sa");
        EXPECT_EQ(parts["note"].content, "a b&c=d");
        if (c.binary) {
          EXPECT_EQ(parts["raw"].content, bytes);
          EXPECT_EQ(parts["raw"].fileName, "raw") << "no file name: the field's";
          EXPECT_EQ(parts["raw"].contentType, "application/octet-stream");
          EXPECT_EQ(parts["pic"].fileName, "a.png");
          EXPECT_EQ(parts["pic"].contentType, "application/octet-stream");
          EXPECT_EQ(parts["doc"].fileName, "d.json");
          EXPECT_EQ(parts["doc"].contentType, "application/json");
          EXPECT_EQ(parts["doc"].content, "{}");
        }
        break;
      }
      case Sent::Json:
        EXPECT_NE(seen.header("content-type").find("application/json"), std::string::npos);
        // Compared after parsing, so the order of keys and the spacing are free to change.
        EXPECT_EQ(nlohmann::json::parse(seen.body), (nlohmann::json{{"name", "\xc3\x85sa"}, {"note", "a b&c=d"}}));
        break;
    }
  }
}

TEST_F(HttpRequestCallbacks, EachRunsOnceInTheOrderAddedAndTheRequestIsListedOnce) {
  server.Serve("/ok", "fine");
  auto request = Get(server.url("/ok"));
  std::vector<std::string> calls;
  // Plain pointers are enough, since they are only compared with each other to show that one
  // response served every callback.
  std::vector<const vorn::HttpResponse*> seen;
  request->AddCallback([&](const Response& response) {
    calls.push_back("first");
    seen.push_back(response.get());
    // Added during the delivery: it runs in the same pass, after the others.
    request->AddCallback([&](const Response& late) {
      calls.push_back("added during delivery");
      seen.push_back(late.get());
    });
  });
  request->AddCallback([&](const Response& response) {
    calls.push_back("second");
    seen.push_back(response.get());
  });
  // A null callback is dropped, which is why the count below is 2 and not 3. The two that remain
  // give the request one entry in the list, not one for each callback.
  request->AddCallback(nullptr);
  EXPECT_EQ(request->callbackCount(), 2u);
  ASSERT_EQ(HttpRequest::CallbackRequestList().size(), 1u);
  EXPECT_EQ(HttpRequest::CallbackRequestList()[0], request);

  auto cleared = Get(server.url("/ok"));
  std::vector<Response> cleared_got;
  cleared->AddCallback(Keep(cleared_got));
  cleared->ClearCallbacks();
  EXPECT_EQ(HttpRequest::CallbackRequestList().size(), 2u) << "clearing leaves the request listed";

  request->Send();
  cleared->Send();
  ASSERT_TRUE(StepUntil([&] { return Ended(request) && Ended(cleared); }));
  // Steps on after both requests have ended, so that a callback run a second time would show up in
  // the list of calls.
  web_test::StepFor(engine, 100ms);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "added during delivery"}));
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], seen[1]) << "one response for every callback";
  EXPECT_EQ(seen[1], seen[2]);
  EXPECT_TRUE(cleared_got.empty());
  EXPECT_TRUE(HttpRequest::CallbackRequestList().empty()) << "nothing is left to deliver";
  EXPECT_EQ(request->callbackCount(), 0u);
}

TEST_F(HttpRequestCallbacks, TheResetStepBetweenSendAndReplySilencesThem) {
  // Wired first because the reset is run through its slot in the registry, not by calling
  // HttpRequest::Reset directly.
  vorn::WireWebManager();
  std::vector<Response> got;
  auto request = SendHeld(got);
  vorn::ServiceRegistry::Instance().RunReset(vorn::ResetSlot::HttpRequest);
  EXPECT_TRUE(HttpRequest::CallbackRequestList().empty());
  server.OpenGate("go");
  ASSERT_TRUE(StepUntil([&] { return Ended(request); }));
  EXPECT_EQ(request->State(), WebRequestState::Finished) << "the request itself goes on";
  EXPECT_TRUE(got.empty());
  EXPECT_TRUE(HttpRequest::CallbackRequestList().empty());
}

TEST_F(HttpRequestCallbacks, NothingIsDeliveredWhileTheApplicationQuits) {
  std::vector<Response> got;
  auto request = SendHeld(got);
  // Quits while the reply is held, so the request finishes in an application that is already
  // quitting. Its callbacks are then dropped, not kept for later: the list is empty and the count
  // is 0.
  engine.Quit();
  server.OpenGate("go");
  ASSERT_TRUE(StepUntil([&] { return Ended(request); }));
  EXPECT_TRUE(got.empty());
  EXPECT_TRUE(HttpRequest::CallbackRequestList().empty());
  EXPECT_EQ(request->callbackCount(), 0u);
}

TEST_F(HttpRequestCallbacks, ASentRequestDeliversWithNobodyHoldingItAndIsFreedAfter) {
  server.Serve("/ok", "fine");
  std::vector<Response> got;
  std::weak_ptr<HttpRequest> watch;
  {
    auto request = Get(server.url("/ok"));
    request->AddCallback(Keep(got));
    request->Send();
    watch = request;
    // Emptying the list takes away its hold on the request. What keeps the request alive past the
    // end of this block is that it has been sent.
    HttpRequest::SetCallbackRequestList({});
  }
  EXPECT_FALSE(watch.expired());
  // Waits for the response because no pointer to the request is left to ask whether it has ended.
  ASSERT_TRUE(StepUntil([&] { return !got.empty(); }));
  EXPECT_EQ(got[0]->StatusCode(), 200);
  EXPECT_TRUE(watch.expired()) << "the response holds the engine's request only";
  EXPECT_EQ(got[0]->DataAsText(), "fine");

  {
    auto unsent = Get(server.url("/ok"));
    unsent->AddCallback(Keep(got));
    watch = unsent;
  }
  // The callback list is all that still holds this request, so dropping the list frees it. A sent
  // request would have lived on until its delivery.
  HttpRequest::Reset();
  EXPECT_TRUE(watch.expired()) << "an unsent request holds nothing of its own";
}

TEST(HttpRequestEngine, ARequestOutlivingItsEngineIsAbortedAndHarmless) {
  // Both of these are declared outside the block: the request is meant to outlive the engine, and
  // its callbacks refer to the counter.
  std::shared_ptr<HttpRequest> survivor;
  int calls = 0;
  {
    HttpServer server;
    // Declared after the server and therefore destroyed before it, while the reply is still
    // stalled. That ends the request as Aborted, without a callback.
    kiln::Engine engine;
    engine.MakeCurrent();
    server.Stall("/slow");
    survivor = Get(server.url("/slow"));
    survivor->AddCallback([&](const std::shared_ptr<vorn::HttpResponse>&) { ++calls; });
    survivor->Send();
    web_test::StepFor(engine, 50ms);
  }
  EXPECT_EQ(survivor->State(), WebRequestState::Aborted);
  // Adding a callback to an ended request is accepted but never leads to a call, whereas changing
  // a setting throws.
  survivor->AddCallback([&](const std::shared_ptr<vorn::HttpResponse>&) { ++calls; });
  EXPECT_THROW(survivor->SetTimeout(3), std::logic_error);
  EXPECT_EQ(calls, 0);
  ASSERT_EQ(kiln::Engine::Current(), nullptr);
  EXPECT_THROW(Get("http://127.0.0.1/"), std::logic_error);
  EXPECT_THROW(HttpRequest::CallbackRequestList(), std::logic_error);
  // Unlike making a request or reading the list, a reset has to work with no engine, where there
  // is nothing to drop.
  EXPECT_NO_THROW(HttpRequest::Reset());
}

TEST_F(HttpRequestMisuse, BadArgumentsThrowAndMakeNothing) {
  const std::string url = server.url("/ok");
  // Methods are matched exactly, so a different case, a trailing space or a NUL is refused. The
  // last entry passes its length, as it would otherwise shrink to a valid "GET".
  const std::vector<std::string> methods = {"PUT", "get", "Post", "", "GET ", std::string("GET\0", 4)};
  for (const std::string& method : methods) {
    SCOPED_TRACE("method '" + method + "'");
    EXPECT_THROW(HttpRequest::Request(url, method, 0, ""), std::invalid_argument);
  }
  for (const int usage : {-1, 5, 1000}) EXPECT_THROW(HttpRequest::Request(url, "GET", usage, ""), std::invalid_argument);
  EXPECT_THROW(Get(""), std::invalid_argument);
  EXPECT_THROW(Get(std::string("http://127.0.0.1/a\0b", 21)), std::invalid_argument);
  EXPECT_EQ(kiln::WebRequestService::Of(engine).activeCount(), 0u);
  EXPECT_TRUE(HttpRequest::CallbackRequestList().empty());

  // Fields on a GET and binary parts in a JSON form are accepted when added; the combination is
  // refused only at Send.
  auto get_with_field = Get(url);
  get_with_field->AddField("a", "b");
  EXPECT_THROW(get_with_field->Send(), std::logic_error);
  auto json_with_part = HttpRequest::Request(url, "POST", 3, "");
  json_with_part->AddBinaryData("a", {1});
  EXPECT_THROW(json_with_part->Send(), std::logic_error);
  auto negative = Get(url);
  EXPECT_THROW(negative->SetTimeout(-1), std::invalid_argument);
  EXPECT_THROW(negative->SetConnectTimeout(-1), std::invalid_argument);

  server.Serve("/ok", "fine");
  auto twice = Get(url);
  std::vector<Response> got;
  twice->AddCallback(Keep(got));
  twice->Send();
  EXPECT_THROW(twice->Send(), std::logic_error);
  EXPECT_THROW(twice->SetTimeout(5), std::logic_error);
  EXPECT_THROW(twice->AddField("late", "x"), std::logic_error);
  ASSERT_TRUE(StepUntil([&] { return Ended(twice); }));
  EXPECT_EQ(got.size(), 1u) << "a refused second Send leaves the first one's delivery alone";

  // A sent request is kept alive until it ends. One refused at Send must not gain that hold, or it
  // would never be freed, as no end would come to release it.
  std::weak_ptr<HttpRequest> refused = get_with_field;
  get_with_field.reset();
  EXPECT_TRUE(refused.expired()) << "a refused Send leaves no hold on the request";
}

}  // namespace
}  // namespace vorn_test
