/*
 * Checks a recorder that keeps the lines written to an engine's debug log, each with its type and
 * stack. Each test makes its own engine, hooks one or more captures to it, logs through
 * engine.debug() and reads the captures back by index, type or substring. The cases cover
 * filtering by type, reads past the end, a capture that goes before its engine, logging from many
 * threads and waits with a time limit.
 */
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "kiln/engine.h"

namespace {

using kiln::LogType;
using vorn_test::LogCapture;

TEST(LogCapture, KeepsLinesInOrderWithTheirTypeAndStack) {
  kiln::Engine engine;
  LogCapture all(engine);
  // A capture given a set of types keeps just those, so this one ends up with lines three and four
  // while the other holds all four.
  LogCapture problems(engine, {LogType::Error, LogType::Exception});
  engine.debug().Log("one");
  engine.debug().LogWarning("two");
  engine.debug().Write(LogType::Exception, "three", "at main.lua:3");
  engine.debug().LogError("four");

  EXPECT_EQ(all.Messages(), (std::vector<std::string>{"one", "two", "three", "four"}));
  EXPECT_EQ(problems.Messages(), (std::vector<std::string>{"three", "four"}));
  ASSERT_EQ(all.Lines().size(), 4u);
  EXPECT_EQ(all.Lines()[2].type, LogType::Exception);
  EXPECT_EQ(all.Lines()[2].stack, "at main.lua:3");
  EXPECT_EQ(all.Count(LogType::Warning), 1);
  EXPECT_EQ(problems.Count(LogType::Warning), 0);
  EXPECT_TRUE(all.Contains("thr"));
  EXPECT_FALSE(problems.Contains("two"));
  // The match is by substring: "three" has no o and drops out, and the others stay in the order
  // logged.
  EXPECT_EQ(all.Containing("o"), (std::vector<std::string>{"one", "two", "four"}));
  EXPECT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0], "three");
  EXPECT_EQ(problems.front(), "three");
  EXPECT_EQ(problems.back(), "four");
  problems.clear();
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(all.size(), 4u) << "each capture keeps its own lines";
}

// A test that reads past the end gets an error, not another test's memory.
TEST(LogCapture, ReadingPastTheEndThrows) {
  kiln::Engine engine;
  LogCapture log(engine);
  EXPECT_THROW(log[0], std::out_of_range);
  EXPECT_THROW(log.back(), std::out_of_range);
  engine.debug().Log("only");
  EXPECT_THROW(log[1], std::out_of_range);
}

// Its hook goes with it: later lines reach only the captures still there.
TEST(LogCapture, StopsWhenItGoes) {
  kiln::Engine engine;
  LogCapture kept(engine);
  {
    LogCapture gone(engine);
    engine.debug().Log("both");
    EXPECT_EQ(gone.size(), 1u);
  }
  engine.debug().Log("after");
  EXPECT_EQ(kept.Messages(), (std::vector<std::string>{"both", "after"}));
}

// Hooks run on the thread that logged: lines from many threads at once are
// all kept, and reads meanwhile are safe (the sanitizer builds check it).
TEST(LogCapture, LinesFromManyThreads) {
  kiln::Engine engine;
  LogCapture log(engine);
  constexpr int kThreads = 8, kEach = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is copied because the loop goes on changing it while the thread runs; the engine can go by
    // reference, since the threads are joined before it dies.
    threads.emplace_back([&engine, t] {
      for (int i = 0; i < kEach; ++i) engine.debug().Log("worker " + std::to_string(t));
    });
  }
  // Reads while the workers write.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (log.size() < kThreads * kEach && std::chrono::steady_clock::now() < deadline) (void)log.Containing("worker 3");
  // The loop above also ends at its deadline, so lost lines show as a wrong count and not as a
  // hang. Joining first makes the total of 8 * 200 = 1600 lines final.
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(log.size(), static_cast<size_t>(kThreads * kEach));
  EXPECT_EQ(log.Containing("worker 7").size(), static_cast<size_t>(kEach));
}

TEST(LogCapture, WaitForIsBounded) {
  kiln::Engine engine;
  LogCapture log(engine);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(log.WaitFor("never", std::chrono::milliseconds(50)));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));

  std::thread late([&engine] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    engine.debug().LogWarning("ready at last");
  });
  EXPECT_TRUE(log.WaitFor("ready", std::chrono::seconds(10)));
  // The thread holds the engine by reference, so it must end before the engine does.
  late.join();
}

}  // namespace
