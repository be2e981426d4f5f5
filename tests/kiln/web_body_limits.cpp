/*
 * Checks how much of a response body a web request holds in memory and what happens at its size
 * limit. The tests start peers that send a chosen head and a body of a chosen size, run a request
 * to its end by stepping the engine, then check state, error text and byte counts. Where memory
 * matters, the meter starts just before the request is sent, so buffers built during set-up do not
 * count towards the peak.
 */
#include "kiln/web/web_request.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kiln/web/web_request_service.h"
#include "support/alloc_meter.h"
#include "support/raw_peer.h"
#include "support/temp_dir.h"
#include "web_frames.h"

namespace {

using namespace std::chrono_literals;
using kiln::WebRequest;
using kiln::WebRequestService;
using kiln::WebRequestState;
using vorn_test::RawPeer;
using Answer = vorn_test::RawPeer::Answer;
using web_test::StepUntil;

constexpr size_t kMiB = size_t{1} << 20;

// Gives the bytes a peer sends as its body, so the kept part of a response can be compared
// exactly.
std::string Pattern(size_t size) {
  std::string s(size, '\0');
  for (size_t i = 0; i < size; ++i) s[i] = vorn_test::PatternByte(i);
  return s;
}

// A status line and a Content-Length of `length`, ready for the body.
std::string HeadWithLength(const std::string& status, size_t length) {
  return fmt::format("HTTP/1.1 {}\r\nContent-Length: {}\r\n\r\n", status, length);
}

class WebBodyLimits : public ::testing::Test {
 protected:
  kiln::Engine engine;
  WebRequestService& web = WebRequestService::Of(engine);

  // The result is false when the request has not ended within 30 seconds, so callers assert on it
  // before they look at the outcome.
  bool Run(const std::shared_ptr<WebRequest>& request) {
    request->Send();
    return StepUntil(engine, [&] { return request->isDone(); }, 30s);
  }
};

// A 100 MB error page once took twice its size in memory, on requests that
// stream precisely so that nothing large is held.
TEST_F(WebBodyLimits, ErrorPagesKeepOnlyTheirStart) {
  const size_t page = 16 * kMiB;
  RawPeer peer(Answer{HeadWithLength("500 Internal Server Error", page), page});
  for (const bool streamed : {false, true}) {
    SCOPED_TRACE(streamed ? "streamed" : "in memory");
    auto request = web.Create(peer.url("/pkg"));
    int fragment_calls = 0;
    if (streamed) {
      request->SetStreaming(64 * 1024);
      request->OnFragments([&](WebRequest&, std::vector<WebRequest::Fragment>, bool) { ++fragment_calls; });
    }
    vorn_test::AllocMeter meter;
    ASSERT_TRUE(Run(request));
    // The page is 16 MiB, so a peak under 1 MiB shows it was never held whole. This is read before
    // the call to Pattern below, which allocates memory too.
    EXPECT_LT(meter.peak_above_start(), 1 * kMiB);
    // A 500 answer still ends as Finished, with a response to read.
    EXPECT_EQ(request->state(), WebRequestState::Finished) << request->error();
    ASSERT_TRUE(request->response());
    EXPECT_EQ(request->response()->statusCode, 500);
    EXPECT_EQ(request->response()->text(), Pattern(WebRequest::kMaxErrorBodySize));
    // The count covers the whole page although only the first kMaxErrorBodySize bytes are kept.
    // With streaming on, the page still goes to the response and not to the fragment callback.
    EXPECT_EQ(request->downloadedBytes(), static_cast<int64_t>(page));
    EXPECT_EQ(fragment_calls, 0);
  }
}

TEST_F(WebBodyLimits, MemoryBodiesPastTheirLimitFail) {
  const size_t limit = 1 * kMiB;
  const size_t big = 16 * kMiB;
  vorn_test::TempDir dir;
  const std::string file_url = "file://" + dir.Write("big.bytes", Pattern(2 * kMiB)).string();
  RawPeer announced(Answer{HeadWithLength("200 OK", big), big});
  RawPeer until_close(Answer{"HTTP/1.1 200 OK\r\n\r\n", big});
  // Chunk sizes are hexadecimal: 1000000 is 16 to the 6th, or 16777216 bytes, the same 16 MiB as
  // the other bodies.
  RawPeer chunked(Answer{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1000000\r\n", big});
  // Only the head arrives: the announced length alone must end it, not the time-out.
  RawPeer announced_only(Answer{HeadWithLength("200 OK", size_t{1} << 40), 0, true});
  struct Case {
    const char* name;
    std::string url;
  };
  const std::vector<Case> cases = {
      {"announced", announced.url("/")},
      {"read until close", until_close.url("/")},
      {"chunked", chunked.url("/")},
      {"announced, nothing sent", announced_only.url("/")},
      {"file", file_url},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto request = web.Create(c.url);
    request->SetMaxBodySize(limit);
    // Shorter than the 30 seconds in Run, so a request that merely timed out would still end here
    // and then fail the check for Error.
    request->SetTimeout(20s);
    vorn_test::AllocMeter meter;
    ASSERT_TRUE(Run(request));
    EXPECT_LT(meter.peak_above_start(), 4 * limit);
    EXPECT_EQ(request->state(), WebRequestState::Error);
    EXPECT_FALSE(request->response());
    EXPECT_NE(request->error().find("limit of 1048576 bytes"), std::string::npos) << request->error();
  }
}

TEST_F(WebBodyLimits, BodiesUpToTheLimitAndStreamedBodiesPass) {
  const size_t limit = 1 * kMiB;
  // The limit is inclusive: a body of exactly 1048576 bytes passes.
  RawPeer exact(Answer{HeadWithLength("200 OK", limit), limit});
  auto whole = web.Create(exact.url("/"));
  whole->SetMaxBodySize(limit);
  ASSERT_TRUE(Run(whole));
  EXPECT_TRUE(whole->succeeded()) << whole->error();
  EXPECT_EQ(whole->response()->data.size(), limit);

  // The limit is for what is held; a streamed body goes out as it comes.
  RawPeer twice(Answer{HeadWithLength("200 OK", 2 * limit), 2 * limit});
  auto streamed = web.Create(twice.url("/"));
  streamed->SetMaxBodySize(limit);
  streamed->SetStreaming(64 * 1024);
  size_t received = 0;
  streamed->OnFragments([&](WebRequest&, std::vector<WebRequest::Fragment> fragments, bool) {
    for (const auto& f : fragments) received += f.size();
  });
  ASSERT_TRUE(Run(streamed));
  EXPECT_TRUE(streamed->succeeded()) << streamed->error();
  EXPECT_EQ(received, 2 * limit);
}

}  // namespace
