/*
 * Runs requests against a local HTTP server and the file system and checks what callers see of
 * them. In the fixture, Get creates a request whose end is counted in the log, and Run sends it
 * and steps frames until it is done; the test then reads state, response and error. Three endings
 * are kept apart: a complete 2xx answer is Finished and a success, another complete answer is
 * Finished without success, and a failed transfer is Error with a message and no response. Wrong
 * use of the setters, of Send and of the service's connection limit must throw.
 */
#include "kiln/web/web_request_service.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "kiln/web/web_request.h"
#include "support/http_server.h"
#include "support/temp_dir.h"
#include "web_frames.h"

namespace {

using namespace std::chrono_literals;
using kiln::HttpMethod;
using kiln::WebRequest;
using kiln::WebRequestService;
using kiln::WebRequestState;
using web_test::StepUntil;

class WebRequests : public ::testing::Test {
 protected:
  vorn_test::HttpServer server;  // before the engine: clients close first
  kiln::Engine engine;
  // Refers to the service of `engine`, so it must be initialised after it.
  WebRequestService& web = WebRequestService::Of(engine);
  web_test::CallbackLog log;

  // Leaves the request unsent, because headers and time-outs can no longer be set after Send. The
  // handler holds `this`, so the fixture has to outlive the request's callbacks.
  std::shared_ptr<WebRequest> Get(const std::string& url) {
    auto request = web.Create(url);
    request->OnFinished([this](WebRequest&) { log.Note(log.finished); });
    return request;
  }
  // A failed ASSERT here returns from Run alone and the calling test goes on. Callers therefore
  // assert that there is a response before they read it.
  void Run(const std::shared_ptr<WebRequest>& request) {
    request->Send();
    ASSERT_TRUE(StepUntil(engine, [&] { return request->isDone(); }));
  }
};

TEST_F(WebRequests, GetDeliversStatusHeadersAndBodyInALaterFrame) {
  vorn_test::Reply reply;
  reply.body = "hello, world";
  reply.contentType = "text/plain";
  reply.headers = {{"X-Answer", "42"}};
  server.Serve("/hello", reply);

  auto request = Get(server.url("/hello"));
  // Neither start value equals the expected 12, the length of "hello, world", so a progress
  // handler that is never called fails the checks below.
  int64_t last_done = -1, last_total = -2;
  request->OnDownloadProgress([&](WebRequest&, int64_t done, int64_t total) {
    log.Note(log.progress);
    last_done = done;
    last_total = total;
  });
  request->Send();
  // Read before any frame has run: Send only queues the request, and callbacks have to wait for a
  // step.
  EXPECT_EQ(request->state(), WebRequestState::Queued);
  EXPECT_EQ(log.total(), 0) << "nothing is called back inside Send";
  ASSERT_TRUE(StepUntil(engine, [&] { return request->isDone(); }));

  EXPECT_EQ(request->state(), WebRequestState::Finished);
  ASSERT_TRUE(request->response());
  const kiln::WebResponse& response = *request->response();
  EXPECT_EQ(response.statusCode, 200);
  EXPECT_EQ(response.statusMessage, "OK");
  EXPECT_EQ(response.versionMajor, 1);
  EXPECT_EQ(response.versionMinor, 1);
  EXPECT_EQ(response.text(), "hello, world");
  // Asked for in another case than the server sent it, since HTTP header names ignore case. The
  // lookup gives an optional value, so a missing header can be told from an empty one.
  EXPECT_EQ(response.header("x-answer").value_or(""), "42");
  EXPECT_EQ(response.header("CONTENT-TYPE").value_or(""), "text/plain");
  EXPECT_FALSE(response.header("X-Missing"));
  EXPECT_TRUE(request->succeeded());
  EXPECT_TRUE(request->error().empty());
  EXPECT_EQ(request->downloadedBytes(), 12);
  EXPECT_EQ(last_done, 12);
  EXPECT_EQ(last_total, 12);
  EXPECT_EQ(log.finished, 1);
  EXPECT_FALSE(log.off_main_thread);
  EXPECT_EQ(web.activeCount(), 0u);
  EXPECT_EQ(request->uriHost(), "127.0.0.1");
}

// A redirect is not followed and, like every non-2xx answer, not a success;
// the response is still complete, so the request is Finished.
TEST_F(WebRequests, StatusCodesFinishAndOnly2xxSucceeds) {
  struct Case {
    std::string path;
    int status;
    bool success;
  };
  // /missing gets no route below, so the server answers it with its own 404.
  const std::vector<Case> cases = {
      {"/ok", 200, true},      {"/created", 201, true},  {"/moved", 302, false},
      {"/permanent", 301, false}, {"/unchanged", 304, false}, {"/missing", 404, false},
      {"/broken", 500, false},
  };
  server.Serve("/ok", "fine");
  server.Serve("/created", "made", 201);
  // Both redirects lead to /ok, which the first row fetches directly. A count of one hit at the
  // end thus shows that neither was followed.
  server.Redirect("/moved", server.url("/ok"));
  server.Redirect("/permanent", server.url("/ok"), 301);
  server.Serve("/unchanged", "", 304);
  server.Serve("/broken", "kaput", 500);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto request = Get(server.url(c.path));
    Run(request);
    EXPECT_EQ(request->state(), WebRequestState::Finished);
    ASSERT_TRUE(request->response());
    EXPECT_EQ(request->response()->statusCode, c.status);
    EXPECT_EQ(request->response()->isSuccess(), c.success);
    EXPECT_EQ(request->succeeded(), c.success);
  }
  EXPECT_EQ(server.hits("/ok"), 1) << "redirects must not be followed";
  // The log is shared by all rows, so this catches a request that reported its end twice or not at
  // all.
  EXPECT_EQ(log.finished, static_cast<int>(cases.size()));
}

// The relative location must come back as the server wrote it, not resolved against the request's
// url.
TEST_F(WebRequests, RedirectKeepsItsLocationAndBody) {
  server.Redirect("/old", "/new");
  auto request = Get(server.url("/old"));
  Run(request);
  ASSERT_TRUE(request->response());
  EXPECT_EQ(request->response()->header("Location").value_or(""), "/new");
  EXPECT_EQ(request->response()->text(), "moved to /new");
  EXPECT_EQ(server.hits("/new"), 0);
}

// A followed redirect reports the last answer and its length alone; a
// server can never lead the request into local files, nor round forever.
TEST_F(WebRequests, FollowedRedirectsReportTheLastAnswer) {
  vorn_test::TempDir dir;
  const auto local = dir.Write("secret.txt", "local secret");
  server.Serve("/new", "the new body");
  server.Redirect("/old", "/new");
  server.Redirect("/twice", "/old", 301);
  server.Redirect("/to-file", "file://" + local.string());
  server.Redirect("/loop", "/loop");
  struct Case {
    std::string path;
    WebRequestState state;
    int status;
    std::string body;
  };
  // /twice takes two hops, through /old to /new, and the body must hold nothing of the redirect
  // answers passed on the way. /loop can end only by running out of redirects, which is an Error
  // and not a Finished 302.
  const std::vector<Case> cases = {
      {"/old", WebRequestState::Finished, 200, "the new body"},
      {"/twice", WebRequestState::Finished, 200, "the new body"},
      {"/to-file", WebRequestState::Error, 0, ""},
      {"/loop", WebRequestState::Error, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto request = Get(server.url(c.path));
    // Without this call the request would stop at the redirect itself, as the tests above show.
    request->SetMaxRedirects(WebRequest::kMaxRedirects);
    Run(request);
    EXPECT_EQ(request->state(), c.state);
    // Rows that end in Error have no response, so their status and body are not compared.
    if (c.state != WebRequestState::Finished) continue;
    ASSERT_TRUE(request->response());
    EXPECT_EQ(request->response()->statusCode, c.status);
    EXPECT_EQ(request->response()->text(), c.body);
  }
  // Together with the next line this tries the nearest values outside the accepted range, one
  // above the maximum and one below zero.
  EXPECT_THROW(web.Create(server.url("/new"))->SetMaxRedirects(WebRequest::kMaxRedirects + 1), std::invalid_argument);
  EXPECT_THROW(web.Create(server.url("/new"))->SetMaxRedirects(-1), std::invalid_argument);
}

TEST_F(WebRequests, NotFoundKeepsTheErrorPage) {
  auto request = Get(server.url("/nowhere"));
  Run(request);
  ASSERT_TRUE(request->response());
  EXPECT_EQ(request->response()->statusCode, 404);
  EXPECT_EQ(request->response()->text(), "no route for /nowhere");
  EXPECT_FALSE(request->succeeded());
  EXPECT_TRUE(request->error().empty()) << "a 404 is an answer, not a transport error";
}

TEST_F(WebRequests, RequestHeadersAndCacheSwitchReachTheServer) {
  server.Serve("/h", "x");
  auto request = Get(server.url("/h"));
  request->SetRequestHeader("X-Token", "abc");
  request->SetDisableCache(true);
  Run(request);
  // Has to be an ASSERT, since front() on an empty list is undefined.
  ASSERT_EQ(server.requests().size(), 1u);
  const auto seen = server.requests().front();
  EXPECT_EQ(seen.method, "GET");
  EXPECT_EQ(seen.header("x-token"), "abc");
  EXPECT_EQ(seen.header("cache-control"), "no-cache");
}

TEST_F(WebRequests, RangeRequestsGetPartialContent) {
  server.Serve("/r", "hello, world");
  auto request = Get(server.url("/r"));
  // Positions count from zero and both ends are included, so 2-4 of "hello, world" is "llo". The
  // 206 that answers it lies in the 2xx range and counts as a success.
  request->SetRequestHeader("Range", "bytes=2-4");
  Run(request);
  ASSERT_TRUE(request->response());
  EXPECT_EQ(request->response()->statusCode, 206);
  EXPECT_EQ(request->response()->text(), "llo");
  EXPECT_TRUE(request->succeeded());
}

TEST_F(WebRequests, FileUrlsReadLocalFiles) {
  vorn_test::TempDir dir;
  const auto path = dir.Write("content/v.json", R"({"v":1})");
  auto request = Get("file://" + path.string());
  Run(request);
  EXPECT_EQ(request->state(), WebRequestState::Finished);
  EXPECT_TRUE(request->succeeded());
  ASSERT_TRUE(request->response());
  // A file has no status line, so a full read is reported as 200 and the success check works as it
  // does for HTTP.
  EXPECT_EQ(request->response()->statusCode, 200);
  EXPECT_EQ(request->response()->text(), R"({"v":1})");
  EXPECT_EQ(request->uriHost(), "");

  // A missing file ends like a failed transfer, in Error without a response, and not as a 404
  // answer.
  auto missing = Get("file://" + (dir / "content/none.json").string());
  Run(missing);
  EXPECT_EQ(missing->state(), WebRequestState::Error);
  EXPECT_FALSE(missing->response());
  EXPECT_FALSE(missing->error().empty());
  EXPECT_EQ(log.finished, 2);
}

// Each once read as an empty file and finished as a success.
TEST_F(WebRequests, FileUrlsNamingNoRegularFileFail) {
  vorn_test::TempDir dir;
  const auto folder = dir / "content";
  std::filesystem::create_directories(folder);
  // With the file link below, this shows that the target decides: a link to a folder fails while a
  // link to a regular file is read.
  std::filesystem::create_directory_symlink(folder, dir / "link-to-folder");
  const auto file = dir.Write("content/real.json", "{}");
  std::filesystem::create_symlink(file, dir / "link-to-file");
  struct Case {
    std::string path;
    WebRequestState state;
  };
  // /dev/null can be opened and gives no bytes, so only a check of the file type tells it from an
  // empty file.
  const std::vector<Case> cases = {
      {folder.string(), WebRequestState::Error},
      {folder.string() + "/", WebRequestState::Error},
      {(dir / "link-to-folder").string(), WebRequestState::Error},
      {"/dev/null", WebRequestState::Error},
      {(dir / "link-to-file").string(), WebRequestState::Finished},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto request = Get("file://" + c.path);
    Run(request);
    EXPECT_EQ(request->state(), c.state) << request->error();
    EXPECT_EQ(request->response().has_value(), c.state == WebRequestState::Finished);
  }
  EXPECT_EQ(log.finished, static_cast<int>(cases.size()));
}

// The network library reads a url up to its first NUL: "/a\0/../b" would fetch "/a".
TEST_F(WebRequests, UrlHoldingANulIsRefusedNotCut) {
  // The explicit length keeps the NUL; std::string("\0") would be empty and the url would hold
  // none.
  const std::string url = server.url("/a") + std::string("\0", 1) + "/../b";
  EXPECT_THROW(web.Create(url), std::invalid_argument);
  EXPECT_EQ(server.requests().size(), 0u);
}

// Create and Send accept these urls and the failure arrives through OnFinished, so callers need
// only one path for it. The empty url at the end is different: Create throws.
TEST_F(WebRequests, UrlsThatCannotBeFetchedFailOnTheNextFrame) {
  for (std::string url : {"ftp://127.0.0.1/x", "gopher://127.0.0.1/", "not a url", "http://"}) {
    SCOPED_TRACE(url);
    const int before = log.finished;
    auto request = Get(url);
    EXPECT_NO_THROW(request->Send());
    EXPECT_EQ(log.finished, before);
    // One plain step instead of StepUntil, because the failure must not depend on any network
    // activity.
    engine.step(web_test::kFrame);
    EXPECT_EQ(log.finished, before + 1);
    EXPECT_EQ(request->state(), WebRequestState::Error);
    EXPECT_FALSE(request->error().empty());
    EXPECT_FALSE(request->response());
  }
  EXPECT_EQ(log.finished, 4);
  EXPECT_THROW(web.Create(""), std::invalid_argument);
}

// Settings that clash are refused at Send, while a single bad value throws from the setter that
// receives it. Once a request is sent, a second Send and further setters throw as well.
TEST_F(WebRequests, MisuseIsRefused) {
  auto get_with_body = web.Create(server.url("/x"));
  get_with_body->AddField("a", "b");
  EXPECT_THROW(get_with_body->Send(), std::logic_error);
  // A refused Send must leave the state untouched, neither queued nor ended.
  EXPECT_EQ(get_with_body->state(), WebRequestState::Initial);

  auto mixed = web.Create(server.url("/x"), HttpMethod::Post);
  mixed->AddField("a", "b");
  mixed->SetRawData({1, 2});
  EXPECT_THROW(mixed->Send(), std::logic_error);

  auto json_with_file = web.Create(server.url("/x"), HttpMethod::Post);
  json_with_file->SetFormUsage(kiln::FormUsage::RawJson);
  json_with_file->AddBinaryData("f", {1});
  EXPECT_THROW(json_with_file->Send(), std::logic_error);

  auto request = web.Create(server.url("/x"));
  // Each pair would break the header line it is written to: "a\r\nEvil: 1" would come out as two
  // headers. The length 3 keeps the NUL inside the last value.
  for (auto [name, value] : std::vector<std::pair<std::string, std::string>>{
           {"", "v"}, {"Bad Name", "v"}, {"X:Y", "v"}, {"X-Inject", "a\r\nEvil: 1"}, {"X-Nul", std::string("a\0b", 3)}}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(request->SetRequestHeader(name, value), std::invalid_argument);
  }
  EXPECT_THROW(request->SetStreaming(0), std::invalid_argument);
  EXPECT_THROW(request->SetTimeout(-1ms), std::invalid_argument);
  EXPECT_THROW(request->SetConnectTimeout(-1ms), std::invalid_argument);
  request->Send();
  EXPECT_THROW(request->Send(), std::logic_error);
  // One second is a valid time-out, so it is the state of the request that is refused here, not
  // the value.
  EXPECT_THROW(request->SetTimeout(1s), std::logic_error);
  EXPECT_THROW(request->SetRequestHeader("A", "b"), std::logic_error);
}

TEST_F(WebRequests, CallbacksMaySendFurtherRequests) {
  server.Serve("/first", "1");
  server.Serve("/second", "2");
  // Stays null until the first request's callback runs, hence the null check in the wait below.
  std::shared_ptr<WebRequest> second;
  auto first = web.Create(server.url("/first"));
  // Runs in the middle of a frame's callbacks, so Create and Send have to work while the service
  // is handing them out.
  first->OnFinished([&](WebRequest&) {
    second = Get(server.url("/second"));
    second->Send();
  });
  first->Send();
  ASSERT_TRUE(StepUntil(engine, [&] { return second && second->isDone(); }));
  EXPECT_EQ(second->response()->text(), "2");
}

// Callbacks that hold their own request must not keep it alive for ever.
TEST_F(WebRequests, EndedRequestsReleaseTheirCallbacks) {
  server.Serve("/x", "x");
  std::weak_ptr<WebRequest> watch;
  {
    auto request = web.Create(server.url("/x"));
    // The request owns a handler that owns the request, a cycle shared_ptr cannot undo by itself.
    // It goes away only if the request drops its handlers when it ends, and the progress handler
    // has to be dropped too.
    request->OnFinished([request](WebRequest&) {});
    request->OnDownloadProgress([request](WebRequest&, int64_t, int64_t) {});
    watch = request;
    request->Send();
  }
  ASSERT_TRUE(StepUntil(engine, [&] { return web.activeCount() == 0; }));
  EXPECT_TRUE(watch.expired());
}

TEST(WebRequestService, ConnectionsPerHostMustBeOneTo255) {
  kiln::Engine engine;
  auto& web = WebRequestService::Of(engine);
  EXPECT_EQ(web.maxConnectionsPerHost(), WebRequestService::kDefaultMaxConnectionsPerHost);
  // 0 and 256 lie just outside the accepted range, and 1 and 255 below are its two ends.
  for (int bad : {0, -1, 256, 1000}) EXPECT_THROW(web.SetMaxConnectionsPerHost(bad), std::out_of_range) << bad;
  for (int good : {1, 2, 255}) {
    web.SetMaxConnectionsPerHost(good);
    EXPECT_EQ(web.maxConnectionsPerHost(), good);
  }
  EXPECT_EQ(&WebRequestService::Of(engine), &web) << "one service per engine";
}

TEST(WebRequestState, NamesAsWrittenInMessages) {
  const std::vector<std::pair<WebRequestState, std::string>> names = {
      {WebRequestState::Initial, "Initial"},   {WebRequestState::Queued, "Queued"},
      {WebRequestState::Processing, "Processing"}, {WebRequestState::Finished, "Finished"},
      {WebRequestState::Error, "Error"},       {WebRequestState::Aborted, "Aborted"},
      {WebRequestState::ConnectionTimedOut, "ConnectionTimedOut"}, {WebRequestState::TimedOut, "TimedOut"},
  };
  for (const auto& [state, name] : names) EXPECT_EQ(kiln::ToString(state), name);
  // Pins the number as well as the name, so a change in the order of the states shows up here.
  EXPECT_EQ(static_cast<int>(WebRequestState::TimedOut), 7);
}

}  // namespace
