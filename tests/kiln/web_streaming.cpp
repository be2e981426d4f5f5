/*
 * Checks requests that hand their body to OnFragments piece by piece instead of keeping it in the
 * response. A transfer thread collects fragments up to a bound, and each engine step passes the
 * held ones to the handler on the main thread; the final batch carries is_last and OnFinished
 * follows it. The fixture's Streaming records every batch and joins the bytes. The tests then
 * steer the timing: server gates hold back parts of a body, sleeping without frames lets a
 * transfer fill up, and OnFragmentsWanted lets the consumer refuse. A transfer that fails must end
 * without is_last.
 */
#include "kiln/web/web_request.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "kiln/web/web_request_service.h"
#include "support/http_server.h"
#include "support/temp_dir.h"
#include "web_frames.h"

namespace {

using kiln::WebRequest;
using kiln::WebRequestService;
using kiln::WebRequestState;
using web_test::StepUntil;

// Describes one call of the fragment handler; the bytes themselves go to `received`.
struct Batch {
  std::vector<size_t> sizes;
  bool is_last;
  // True if OnFinished had already run at the time of the call, which would break the rule that
  // fragments come before the end.
  bool finished_before;
};

class WebStreaming : public ::testing::Test {
 protected:
  // Declared first and so destroyed last, after the engine and its transfers are gone.
  vorn_test::HttpServer server;
  kiln::Engine engine;
  WebRequestService& web = WebRequestService::Of(engine);
  web_test::CallbackLog log;
  std::vector<Batch> batches;
  // Fragments joined in the order they were handed over, so one comparison with the sent body
  // shows loss, doubling and reordering.
  std::string received;

  // Returned unsent, so that a test can still add OnFragmentsWanted or a time-out.
  std::shared_ptr<WebRequest> Streaming(const std::string& url, size_t fragment_size) {
    auto request = web.Create(url);
    request->SetStreaming(fragment_size);
    request->OnFragments([this](WebRequest&, std::vector<WebRequest::Fragment> fragments, bool is_last) {
      log.Note(log.fragments);
      // The order of the two callbacks has to be noted now, as the log cannot tell it afterwards.
      Batch batch{{}, is_last, log.finished > 0};
      for (const auto& f : fragments) {
        batch.sizes.push_back(f.size());
        received.append(f.begin(), f.end());
      }
      batches.push_back(batch);
    });
    request->OnFinished([this](WebRequest&) { log.Note(log.finished); });
    return request;
  }
};

// Repeats 23 consecutive byte values from the seed: Pattern(25, 'a') runs from a to w and then a,
// b. 23 divides none of the fragment sizes used here, so neighbouring fragments differ and a swap
// is noticed.
std::string Pattern(size_t size, char seed) {
  std::string s(size, '\0');
  for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>(seed + i % 23);
  return s;
}

// The first part must reach the handler while the server still holds the
// rest, so a large download never sits whole in memory.
TEST_F(WebStreaming, FragmentsArriveAsTheBodyDoesAndEndWithIsLast) {
  const std::vector<std::string> chunks = {Pattern(1500, 'a'), Pattern(1500, 'b'), Pattern(1500, 'c'),
                                           Pattern(2000, 'd')};
  std::string body;
  for (const auto& c : chunks) body += c;
  // The first two chunks, 3000 bytes, go out at once and the rest waits for the gate. That is
  // enough for full fragments of 1000, so a batch can arrive before the gate opens.
  server.Stream("/big", {chunks, 2, "rest"});

  auto request = Streaming(server.url("/big"), 1000);
  request->Send();
  ASSERT_TRUE(StepUntil(engine, [&] { return !batches.empty(); }));
  EXPECT_FALSE(batches.front().is_last);
  EXPECT_LE(received.size(), 3000u) << "only the first two chunks were sent";
  EXPECT_EQ(request->state(), WebRequestState::Processing);
  EXPECT_EQ(log.finished, 0);

  server.OpenGate("rest");
  ASSERT_TRUE(StepUntil(engine, [&] { return request->isDone(); }));
  EXPECT_EQ(request->state(), WebRequestState::Finished);
  EXPECT_TRUE(request->succeeded());
  EXPECT_EQ(received, body);
  ASSERT_FALSE(batches.empty());
  // How fragments group into batches depends on timing, so only what holds for every grouping is
  // checked: the flag is on the last batch alone, and every fragment but the very last is full.
  for (size_t i = 0; i < batches.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(batches[i].is_last, i + 1 == batches.size());
    EXPECT_FALSE(batches[i].finished_before);
    for (size_t j = 0; j < batches[i].sizes.size(); ++j) {
      const bool very_last = i + 1 == batches.size() && j + 1 == batches[i].sizes.size();
      if (!very_last) {
        EXPECT_EQ(batches[i].sizes[j], 1000u);
      }
    }
  }
  // The chunks add up to 6500 bytes, which makes six fragments of 1000 and one of 500.
  EXPECT_EQ(batches.back().sizes.back(), 500u);
  EXPECT_EQ(log.finished, 1);
  EXPECT_TRUE(request->response()->data.empty()) << "a streamed body is not kept";
  // Bytes are counted even though the response does not keep them.
  EXPECT_EQ(request->downloadedBytes(), static_cast<int64_t>(body.size()));
  EXPECT_FALSE(log.off_main_thread);
}

// 4096 is four times 1024, so no shorter remainder is left to mark the end. The flag must still
// come, and without an extra empty fragment, which the size check and the count of four would
// catch.
TEST_F(WebStreaming, ExactMultipleEndsWithAFullFragment) {
  server.Serve("/even", Pattern(4096, 'k'));
  auto request = Streaming(server.url("/even"), 1024);
  request->Send();
  ASSERT_TRUE(StepUntil(engine, [&] { return request->isDone(); }));
  EXPECT_EQ(received, Pattern(4096, 'k'));
  ASSERT_FALSE(batches.empty());
  EXPECT_TRUE(batches.back().is_last);
  size_t fragments = 0;
  for (const auto& b : batches) {
    for (size_t s : b.sizes) {
      EXPECT_EQ(s, 1024u);
      ++fragments;
    }
  }
  EXPECT_EQ(fragments, 4u);
}

TEST_F(WebStreaming, EmptyBodyStillEndsWithIsLast) {
  server.Serve("/empty", "");
  auto request = Streaming(server.url("/empty"), 64);
  request->Send();
  ASSERT_TRUE(StepUntil(engine, [&] { return request->isDone(); }));
  // With no bytes there is no fragment to carry the flag, so a single batch without fragments
  // announces the end.
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_TRUE(batches[0].is_last);
  EXPECT_TRUE(batches[0].sizes.empty());
  EXPECT_EQ(log.finished, 1);
}

// An error page must not be taken for the file being downloaded.
TEST_F(WebStreaming, ErrorAnswersKeepTheirBodyInTheResponse) {
  auto request = Streaming(server.url("/absent"), 16);
  request->Send();
  ASSERT_TRUE(StepUntil(engine, [&] { return request->isDone(); }));
  // Streaming was asked for, yet the 404 text bypasses the handler and stays in the response,
  // where the caller can read it.
  EXPECT_TRUE(batches.empty());
  ASSERT_TRUE(request->response());
  EXPECT_EQ(request->response()->statusCode, 404);
  EXPECT_EQ(request->response()->text(), "no route for /absent");
  EXPECT_EQ(log.finished, 1);
}

TEST_F(WebStreaming, FilesStreamToo) {
  vorn_test::TempDir dir;
  const auto path = dir.Write("pkg.bytes", Pattern(2500, 'p'));
  auto request = Streaming("file://" + path.string(), 1000);
  request->Send();
  ASSERT_TRUE(StepUntil(engine, [&] { return request->isDone(); }));
  EXPECT_TRUE(request->succeeded());
  EXPECT_EQ(received, Pattern(2500, 'p'));
  ASSERT_FALSE(batches.empty());
  EXPECT_TRUE(batches.back().is_last);
}

// A body cut short must never look complete: no isLast, no response.
TEST_F(WebStreaming, DroppedConnectionEndsInErrorWithoutIsLast) {
  // 10000 bytes are announced and the connection closes after 3000. That is three full fragments,
  // so the handler may have been called before the failure is known.
  server.Drop("/cut", 10000, 3000);
  auto request = Streaming(server.url("/cut"), 1000);
  request->Send();
  ASSERT_TRUE(StepUntil(engine, [&] { return request->isDone(); }));
  EXPECT_EQ(request->state(), WebRequestState::Error);
  EXPECT_FALSE(request->response());
  EXPECT_FALSE(request->error().empty());
  for (const auto& b : batches) EXPECT_FALSE(b.is_last);
  EXPECT_LE(received.size(), 3000u);
  EXPECT_EQ(log.finished, 1);
}

TEST_F(WebStreaming, AbortFromAFragmentHandlerStopsEverything) {
  const std::vector<std::string> chunks = {Pattern(2000, 'a'), Pattern(2000, 'b')};
  // The second chunk waits behind its gate, so the transfer is still running when the handler
  // aborts it.
  server.Stream("/two", {chunks, 1, "second"});
  auto request = web.Create(server.url("/two"));
  request->SetStreaming(500);
  int calls = 0;
  request->OnFragments([&](WebRequest& self, std::vector<WebRequest::Fragment>, bool) {
    ++calls;
    self.Abort();
  });
  request->OnFinished([&](WebRequest&) { log.Note(log.finished); });
  request->Send();
  ASSERT_TRUE(StepUntil(engine, [&] { return calls > 0; }));
  // Opened only after the abort: a transfer that was still alive would now deliver more fragments
  // and an end.
  server.OpenGate("second");
  web_test::StepFor(engine, std::chrono::milliseconds(100));
  EXPECT_EQ(calls, 1);
  // Abort is not reported through OnFinished; the caller who aborts already knows.
  EXPECT_EQ(log.finished, 0);
  EXPECT_EQ(request->state(), WebRequestState::Aborted);
  EXPECT_EQ(web.activeCount(), 0u);
}

// A frame hitch must not stall a download: bytes keep coming on the
// transfer thread, up to a bound, and the next frame hands them over.
TEST_F(WebStreaming, ABodyArrivesWhileNoFrameRunsUpToTheHeldBound) {
  constexpr size_t kFragment = size_t{1} << 20;
  constexpr size_t kHeldFragments = 8;  // the transfer's bound, in fragments
  // 24 fragments are three times the bound, so the body cannot be held whole however long the
  // pause lasts.
  const std::string body = Pattern(24 * kFragment, 'h');
  server.Serve("/large", body);
  auto request = Streaming(server.url("/large"), kFragment);
  request->Send();
  // The hitch: no frame for a while of real time.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  engine.step(web_test::kFrame);
  // A single step must hand over everything held so far in one batch.
  ASSERT_EQ(batches.size(), 1u) << "bytes came in while no frame ran";
  EXPECT_GE(batches[0].sizes.size(), 2u);
  EXPECT_LE(batches[0].sizes.size(), kHeldFragments) << "the transfer waits past its bound";
  EXPECT_FALSE(request->isDone()) << "the rest needs the held fragments taken";

  ASSERT_TRUE(StepUntil(engine, [&] { return request->isDone(); }));
  EXPECT_TRUE(request->succeeded()) << request->error();
  EXPECT_EQ(received.size(), body.size());
  EXPECT_TRUE(received == body) << "resumed in order, nothing lost or doubled";
  // The bound holds for each later batch too, as the transfer fills up again between frames.
  for (const Batch& batch : batches) EXPECT_LE(batch.sizes.size(), kHeldFragments);
  EXPECT_FALSE(log.off_main_thread);
}

TEST_F(WebStreaming, AbortOfAWaitingTransferCallsNothing) {
  server.Serve("/large", Pattern(24 << 20, 'w'));
  auto request = Streaming(server.url("/large"), size_t{1} << 20);
  request->Send();
  // No frame runs during this sleep, so whatever has arrived is held by the transfer and has not
  // reached a handler.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  request->Abort();
  web_test::StepFor(engine, std::chrono::milliseconds(100));
  // The total includes OnFinished: held fragments are dropped and no end is reported, even with
  // frames running after the abort.
  EXPECT_EQ(log.total(), 0);
  EXPECT_EQ(request->state(), WebRequestState::Aborted);
  EXPECT_EQ(web.activeCount(), 0u);
}

// A peer that gives up while the transfer waits for its consumer: what
// came is handed over, the cut is still found, and nothing looks complete.
TEST_F(WebStreaming, APeerThatDropsWhileTheTransferWaitsEndsInError) {
  // Of the 32 MiB announced, 16 are sent. That is 16 fragments, twice the bound of eight, so the
  // transfer has to wait with part of them still to be read.
  server.Drop("/cut", size_t{32} << 20, size_t{16} << 20);
  auto request = Streaming(server.url("/cut"), size_t{1} << 20);
  request->Send();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_TRUE(StepUntil(engine, [&] { return request->isDone(); }));
  EXPECT_EQ(request->state(), WebRequestState::Error);
  EXPECT_FALSE(request->response());
  for (const Batch& batch : batches) EXPECT_FALSE(batch.is_last);
  EXPECT_EQ(received.size(), size_t{16} << 20) << "every full fragment that came is handed over";
  EXPECT_EQ(log.finished, 1);
}

// A consumer that is behind (a disk slower than the network) holds the
// hand-over: the transfer waits at its bound, the end waits too, and once
// the consumer catches up nothing is lost or out of order.
TEST_F(WebStreaming, AConsumerThatIsBehindHoldsTheHandOverAndTheEnd) {
  // 20 fragments exceed the bound, so the transfer itself has to pause. Two fit below it, so there
  // only the end is left to hold back.
  for (size_t mib : {20u, 2u}) {
    SCOPED_TRACE(testing::Message() << mib << " MiB");
    batches.clear();
    received.clear();
    // Also takes the main thread's id anew, which is right because the test runs on that thread.
    log = {};
    const std::string body = Pattern(mib << 20, 'c');
    server.Serve("/body", body);
    bool wanted = false;
    int asked = 0;
    auto request = Streaming(server.url("/body"), size_t{1} << 20);
    request->OnFragmentsWanted([&] {
      ++asked;
      return wanted;
    });
    request->Send();
    // Frames do run here, unlike in the pause tests above, so it is the handler's answer of false
    // that holds the fragments back.
    web_test::StepFor(engine, std::chrono::milliseconds(600));
    EXPECT_GT(asked, 0);
    EXPECT_TRUE(batches.empty());
    EXPECT_FALSE(request->isDone()) << "the end waits for the fragments before it";
    wanted = true;
    ASSERT_TRUE(StepUntil(engine, [&] { return request->isDone(); }));
    EXPECT_TRUE(request->succeeded()) << request->error();
    EXPECT_TRUE(received == body);
    ASSERT_FALSE(batches.empty());
    EXPECT_TRUE(batches.back().is_last);
    EXPECT_EQ(log.finished, 1);
  }
}

// Holding the hand-over must not hold a failure: a stalled peer still
// times out, and the fragments nobody wanted are dropped.
TEST_F(WebStreaming, AConsumerThatIsBehindStillHearsATimeOut) {
  // The gate for the second chunk is never opened, so the request can end only by its time-out.
  server.Stream("/stalls", {{Pattern(2 << 20, 's'), "never sent"}, 1, "never"});
  auto request = Streaming(server.url("/stalls"), size_t{1} << 20);
  request->OnFragmentsWanted([] { return false; });
  request->SetTimeout(std::chrono::milliseconds(500));
  request->Send();
  ASSERT_TRUE(StepUntil(engine, [&] { return request->isDone(); }));
  EXPECT_EQ(request->state(), WebRequestState::TimedOut);
  // Two full fragments had been sent, but the consumer refused them until the end, so they must
  // not be handed over along with the failure.
  EXPECT_TRUE(batches.empty());
  EXPECT_EQ(log.finished, 1);
}

TEST_F(WebStreaming, AbortFromTheWantedCheckCallsNothingMore) {
  server.Serve("/body", Pattern(3 << 20, 'a'));
  auto request = Streaming(server.url("/body"), size_t{1} << 20);
  int asked = 0;
  request->OnFragmentsWanted([&] {
    ++asked;
    request->Abort();
    // Says yes after aborting, so that the abort has to win over the answer: no fragment may
    // follow.
    return true;
  });
  request->Send();
  // An aborted request counts as done, so this wait ends without OnFinished.
  ASSERT_TRUE(StepUntil(engine, [&] { return request->isDone(); }));
  // More frames after the abort show that the check is not asked a second time.
  web_test::StepFor(engine, std::chrono::milliseconds(50));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(request->state(), WebRequestState::Aborted);
  EXPECT_EQ(log.total(), 0);
}

// The engine may go while a transfer waits; its thread still stops.
TEST(WebStreamingEnd, AnEngineGoingAwayStopsAWaitingTransfer) {
  // Stays outside the inner scope so that it outlives the engine and the transfer still has a peer
  // while the engine shuts down.
  vorn_test::HttpServer server;
  server.Serve("/large", std::string(size_t{24} << 20, 'e'));
  int calls = 0;
  {
    kiln::Engine engine;
    auto request = WebRequestService::Of(engine).Create(server.url("/large"));
    request->SetStreaming(size_t{1} << 20);
    request->OnFragments([&](WebRequest&, std::vector<WebRequest::Fragment>, bool) { ++calls; });
    request->Send();
    // No frame is ever stepped, so the transfer fills to its bound and waits for a consumer that
    // will not come. Leaving the scope destroys the engine in that state, and the handler must not
    // be called on the way out.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  EXPECT_EQ(calls, 0);
}

}  // namespace
