/*
 * Checks how the engine deals with threads other than its own: work, messages and log lines handed
 * in by workers, the current engine of each thread, and messages that find no handler. Posted work
 * and messages wait until the main thread calls step, so the expectations on them follow a step.
 */
#include "kiln/engine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/log_capture.h"

namespace {

// Adds nothing of its own; it gives a message handler a component to belong to, and destroying
// that component ends the handler.
class Receiver : public kiln::Behaviour {};

// Work posted from many threads all lands on the main thread, at a frame
// start, each item once, in each thread's own order.
TEST(EngineThreads, PostAndSendMessageFromEightThreads) {
  kiln::Engine engine;
  kiln::GameObject& bridge = engine.CreateGameObject("Bridge");
  auto& owner = bridge.AddComponent<Receiver>();
  const auto main_id = std::this_thread::get_id();
  constexpr int kThreads = 8, kEach = 500;
  // Sized before the workers start, so later appends touch only the inner vectors. No lock guards
  // them, which is right only as long as posted work runs on the main thread.
  std::vector<std::vector<int>> posted(kThreads);
  std::vector<std::string> messages;
  bool off_main = false;
  bridge.AddMessageHandler(owner, "OnNative", [&](const std::string& text) {
    off_main |= std::this_thread::get_id() != main_id;
    messages.push_back(text);
  });
  vorn_test::LogCapture logged(engine);

  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        engine.post([&, t, i] {
          off_main |= std::this_thread::get_id() != main_id;
          posted[t].push_back(i);
        });
        if (i % 50 == 0) engine.SendMessage("Bridge", "OnNative", std::to_string(t));
        if (i % 100 == 0) engine.debug().Log("from a worker");
      }
    });
  }
  // Frames run while the workers post.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (logged.size() < kThreads * (kEach / 100) && std::chrono::steady_clock::now() < deadline) engine.step(0.016);
  for (auto& th : threads) th.join();
  EXPECT_EQ(logged.size(), static_cast<size_t>(kThreads * (kEach / 100)));
  // The loop above can end with the 40th log line, while a thread still has its items 401 to 499
  // to post. After the join nothing more can be queued, so one frame runs the rest.
  engine.step(0.016);

  EXPECT_FALSE(off_main);
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(posted[t].size(), static_cast<size_t>(kEach)) << t;
    for (int i = 0; i < kEach; ++i) ASSERT_EQ(posted[t][i], i);
  }
  // Items 0, 50 and so on up to 450 send a message: 10 per thread, 80 in all.
  EXPECT_EQ(messages.size(), static_cast<size_t>(kThreads * (kEach / 50)));
}

// Code that cannot work without an engine fails with a clear error on a
// thread that has none, instead of reading through a null engine.
TEST(EngineThreads, TheCurrentEngineIsPerThread) {
  kiln::Engine engine;
  EXPECT_EQ(&kiln::CurrentEngine(), &engine);
  // Starts non-null, so the null checked below must have been written by the worker.
  kiln::Engine* seen = &engine;
  std::string error;
  std::thread([&] {
    seen = kiln::Engine::Current();
    try {
      kiln::CurrentEngine();
    } catch (const kiln::NoCurrentEngine& e) {
      error = e.what();
    }
  }).join();
  EXPECT_EQ(seen, nullptr);
  EXPECT_EQ(error, "no current engine");
}

TEST(EngineThreads, MessagesToMissingOrInactiveObjectsAreDropped) {
  kiln::Engine engine;
  kiln::GameObject& bridge = engine.CreateGameObject("Bridge");
  auto& owner = bridge.AddComponent<Receiver>();
  int calls = 0;
  bridge.AddMessageHandler(owner, "OnNative", [&](const std::string&) { ++calls; });
  engine.SendMessage("Nobody", "OnNative", "x");
  engine.SendMessage("Bridge", "Unknown", "x");
  engine.step(0.016);
  EXPECT_EQ(calls, 0);
  bridge.SetActive(false);
  engine.SendMessage("Bridge", "OnNative", "x");
  engine.step(0.016);
  EXPECT_EQ(calls, 0);
  // The message sent while the object was inactive is dropped, not kept for later: the count below
  // reaches 1, not 2.
  bridge.SetActive(true);
  engine.SendMessage("Bridge", "OnNative", "x");
  engine.step(0.016);
  EXPECT_EQ(calls, 1);
  // The handler dies with its owner.
  engine.DestroyImmediate(&owner);
  engine.SendMessage("Bridge", "OnNative", "x");
  engine.step(0.016);
  EXPECT_EQ(calls, 1);
}

}  // namespace
