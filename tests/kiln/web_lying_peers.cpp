/*
 * Feeds hand-written HTTP answers from a raw peer to a WebRequest and checks how it ends when the
 * framing headers and the bytes sent disagree, and when they agree. Each case joins Head with a
 * body, gives it to a fresh RawPeer and passes the peer's url to Fetch, which steps the engine
 * until the request is done and condenses the result into an Outcome. One table must end in Error,
 * in memory and streamed; the other must end in Finished with the exact body, so refusing every
 * odd header would not pass either.
 */
#include "kiln/web/web_request.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kiln/web/web_request_service.h"
#include "support/raw_peer.h"
#include "web_frames.h"

namespace {

using kiln::WebRequest;
using kiln::WebRequestService;
using kiln::WebRequestState;
using web_test::StepUntil;

// The caller gives the status and header lines without a final line break, and the blank line that
// ends the headers is added here. Whatever is appended to the result is therefore body.
std::string Head(const std::string& status_and_headers) {
  return std::string("HTTP/1.1 ").append(status_and_headers).append("\r\n\r\n");
}

class WebLyingPeers : public ::testing::Test {
 protected:
  kiln::Engine engine;
  // Taken from `engine`, so it has to stay declared after it.
  WebRequestService& web = WebRequestService::Of(engine);

  struct Outcome {
    WebRequestState state;
    bool has_response;
    // Only the fragment handler sets this, so it stays false for a fetch in memory.
    bool saw_last;
    std::string body;
    std::string error;
  };

  // Fetches `url` with the body in memory or streamed in small fragments.
  Outcome Fetch(const std::string& url, bool streamed) {
    auto request = web.Create(url);
    Outcome out{};
    if (streamed) {
      request->SetStreaming(4);
      // Writes to locals of Fetch by reference, so it may run only while Fetch is still waiting
      // below.
      request->OnFragments([&](WebRequest&, std::vector<WebRequest::Fragment> fragments, bool is_last) {
        out.saw_last |= is_last;
        for (const auto& f : fragments) out.body.append(f.begin(), f.end());
      });
    }
    request->Send();
    EXPECT_TRUE(StepUntil(engine, [&] { return request->isDone(); }));
    out.state = request->state();
    out.has_response = request->response().has_value();
    // A streamed body was already gathered by the handler, and assigning here would overwrite it.
    if (out.has_response && !streamed) out.body = request->response()->text();
    out.error = request->error();
    return out;
  }
};

// A download that ends short must never look complete, whatever the length
// header says: a lying or unreadable one leaves curl reading to the close.
TEST_F(WebLyingPeers, ShortOrMisframedBodiesAreNeverASuccess) {
  struct Case {
    const char* name;
    std::string headers;
    std::string body;
  };
  // Several bodies fit a tempting misreading: 0x10 is 16, the size of the hex row's body, and the
  // twelve bytes of the differing rows match one of their two lengths. 2^63 and 2^64 are each one
  // more than a signed and an unsigned 64-bit integer can hold.
  const std::vector<Case> cases = {
      {"2^63", "200 OK\r\nContent-Length: 9223372036854775808", "0123456789"},
      {"2^64", "200 OK\r\nContent-Length: 18446744073709551616", "0123456789"},
      {"far beyond 64 bits", "200 OK\r\nContent-Length: 99999999999999999999999999", "0123456789"},
      {"hex", "200 OK\r\nContent-Length: 0x10", "0123456789abcdef"},
      {"plus sign", "200 OK\r\nContent-Length: +10", "0123456789"},
      {"negative", "200 OK\r\nContent-Length: -1", "0123456789"},
      {"trailing junk", "200 OK\r\nContent-Length: 10abc", "0123456789"},
      {"empty", "200 OK\r\nContent-Length: ", "0123456789"},
      {"differing list", "200 OK\r\nContent-Length: 10, 12", "0123456789ab"},
      {"differing headers", "200 OK\r\nContent-Length: 12\r\nContent-Length: 10", "0123456789ab"},
      {"cut short", "200 OK\r\nContent-Length: 100", "0123456789"},
      {"error page cut short", "404 Not Found\r\nContent-Length: 100", "gone"},
  };
  for (const bool streamed : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (streamed ? ", streamed" : ", in memory"));
      vorn_test::RawPeer peer(Head(c.headers) + c.body);
      const Outcome out = Fetch(peer.url("/pkg"), streamed);
      EXPECT_EQ(out.state, WebRequestState::Error) << kiln::ToString(out.state);
      // Holds for the 404 row too: its status line arrived whole, but a cut body leaves no answer
      // to report.
      EXPECT_FALSE(out.has_response);
      EXPECT_FALSE(out.saw_last);
      EXPECT_FALSE(out.error.empty());
    }
  }
}

TEST_F(WebLyingPeers, HonestFramingStillFinishes) {
  struct Case {
    const char* name;
    std::string headers;
    std::string body;
    std::string expected;
  };
  // 0010 has to be read as decimal ten, since octal eight would lose the last two bytes. In the
  // chunked row "a" is hexadecimal for ten bytes and the chunk of size 0 ends the body, so the
  // announced 99 must not count.
  const std::vector<Case> cases = {
      {"exact", "200 OK\r\nContent-Length: 10", "0123456789", "0123456789"},
      {"blanks around", "200 OK\r\nContent-Length:   10  ", "0123456789", "0123456789"},
      {"repeated list", "200 OK\r\nContent-Length: 10, 10", "0123456789", "0123456789"},
      {"repeated headers", "200 OK\r\nContent-Length: 10\r\nContent-Length: 10", "0123456789", "0123456789"},
      {"zero", "200 OK\r\nContent-Length: 0", "", ""},
      {"leading zeros", "200 OK\r\nContent-Length: 0010", "0123456789", "0123456789"},
      {"until close", "200 OK", "0123456789", "0123456789"},
      {"chunked wins over a length", "200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: 99",
       "a\r\n0123456789\r\n0\r\n\r\n", "0123456789"},
      // No body follows these, whatever length they announce.
      {"not modified", "304 Not Modified\r\nContent-Length: 500", "", ""},
      {"no content", "204 No Content\r\nContent-Length: 500", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vorn_test::RawPeer peer(Head(c.headers) + c.body);
    const Outcome out = Fetch(peer.url("/x"), false);
    EXPECT_EQ(out.state, WebRequestState::Finished) << out.error;
    EXPECT_TRUE(out.has_response);
    EXPECT_EQ(out.body, c.expected);
  }
}

}  // namespace
