/*
 * Drives VornLog with a fixed clock and checks the lines it hands to callbacks, their stamps and
 * formatting, and the daily log file. A message enters through VornLog or engine.debug() and
 * reaches the fixture's callback, which stores it for Lines(). File tests switch file logging on,
 * send a message and read the file back. The current engine belongs to a thread, so a worker calls
 * MakeCurrent before it logs, except where the absence of an engine is the point.
 */
#include "core/vorn_log.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <cstdio>
#include <time.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/vorn_def.h"
#include "kiln/engine.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono;
using vorn::VornLog;
using vorn::VornLogLevel;

// Holds copies, because the callback receives string_views that may not outlive the call.
struct Captured {
  std::string message;
  std::string stack;
  VornLogLevel level;
};

// One engine with a fixed clock and every engine message captured.
class VornLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.application().persistentDataPath = dir.path().string();
    // The lambda reads the member at the time of the call, so a test that changes now moves the
    // clock as well.
    VornLog::SetClock([this] { return now; });
    VornLog::AddLogCallback([this](std::string_view m, std::string_view s, VornLogLevel l) {
      // Messages from worker threads arrive here too, so lines is touched only under the mutex.
      std::lock_guard lock(mutex);
      lines.push_back({std::string(m), std::string(s), l});
    });
  }
  // Returns a copy made under the lock, so a test can walk through it while other threads still
  // log.
  std::vector<Captured> Lines() {
    std::lock_guard lock(mutex);
    return lines;
  }
  std::filesystem::path LogFolder() const { return dir.path() / "Logs"; }
  // The name is built from the same clock that VornLog uses, so it matches the file written at
  // now.
  std::filesystem::path TodayFile() const {
    return LogFolder() / ("game_" + std::to_string(VornLog::DayNumber(now)) + ".log");
  }

  // Members are destroyed in reverse order, so the folder outlives the engine declared after it.
  vorn_test::TempDir dir;
  kiln::Engine engine;
  system_clock::time_point now = sys_days{2026y / 12 / 30} + 10h + 11min + 12s + 345678us;
  std::mutex mutex;
  std::vector<Captured> lines;
};

TEST_F(VornLogTest, WarningLineHasTimeTagAndFormattedMessage) {
  VornLog::Warning("Net", "lost {0} of {1}", 3, "packets");
  auto got = Lines();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].message, VornLog::FormatTime(now) + ": [Net]: lost 3 of packets");
  EXPECT_EQ(got[0].level, VornLogLevel::Warning);
  // The stack of a warning names the calling source file, here the test itself.
  EXPECT_NE(got[0].stack.find("test_vorn_log.cpp"), std::string::npos);
}

TEST_F(VornLogTest, TimeHasFourFractionDigits) {
  std::string text = VornLog::FormatTime(now);
  // Eight characters for the hours, minutes and seconds, a dot and four digits make 13. The 345678
  // microseconds are cut to .3456, not rounded to .3457.
  ASSERT_EQ(text.size(), 13u);
  EXPECT_EQ(text.substr(8), ".3456");
  EXPECT_EQ(text[2], ':');
  EXPECT_EQ(text[5], ':');
}

// What the time stamp must read, worked out afresh for every call.
std::string ExpectedTime(system_clock::time_point when) {
  // floor goes towards the past, which matters before 1970. Half a second before the epoch becomes
  // second -1 plus 500 ms; truncation would give second 0 and a negative fraction.
  auto seconds = floor<std::chrono::seconds>(when);
  std::time_t t = system_clock::to_time_t(seconds);
  std::tm tm{};
  // The reentrant form is needed because several threads call this helper at once.
  localtime_r(&t, &tm);
  // Integer division drops the rest: 1234 microseconds give 12, printed as .0012.
  auto tenth_ms = duration_cast<microseconds>(when - seconds).count() / 100;
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%04d", tm.tm_hour, tm.tm_min, tm.tm_sec,
                static_cast<int>(tenth_ms));
  return text;
}

// Lines within one second share the formatted second: it must follow the
// clock forwards, backwards and across days, and a change of time zone.
TEST(VornLogTime, StampFollowsEverySecondAndZoneChange) {
  const char* old = getenv("TZ");
  // The text is copied, since the setenv calls below may invalidate the pointer that getenv
  // returned.
  std::string saved = old ? old : "";
  const auto base = sys_days{2026y / 12 / 30} + 23h + 59min + 58s;
  struct Case {
    const char* zone;
    system_clock::time_point when;
  };
  // The order of the rows is part of the test, as a wrongly reused second shows only against the
  // row before it. From 23:59:58, the fourth row must read 00:00:00.0000 and the fifth
  // 23:59:59.0012. In the zone names the sign is reversed: XST-8 lies eight hours east of UTC.
  const std::vector<Case> cases = {
      {"UTC0", base},
      {"UTC0", base + 999900us},        // same second, last tenth of a millisecond
      {"UTC0", base + 1s},              // the next second
      {"UTC0", base + 2s + 50us},       // past midnight: a new day
      {"UTC0", base + 1s + 1234us},     // the clock went back
      {"UTC0", base - 24h},             // a day earlier, same time of day
      {"XST-8", base - 24h},            // same instant, another zone
      {"XST-8", base - 24h + 5000us},
      {"YST+3", base - 24h + 5000us},   // and another, same second
      {"UTC0", base},
      {"UTC0", sys_days{1969y / 12 / 31} + 23h + 59min + 59s + 500ms},  // before 1970
  };
  for (const auto& c : cases) {
    setenv("TZ", c.zone, 1);
    // localtime_r is not required to notice a changed TZ by itself, so tzset makes the library
    // read it.
    tzset();
    EXPECT_EQ(VornLog::FormatTime(c.when), ExpectedTime(c.when)) << c.zone;
  }
  // An unset TZ is not the same as an empty one, so the variable is removed again if it was not
  // there before.
  if (old) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
  tzset();
}

// Each thread keeps its own second: threads stamping different seconds at
// once never see each other's.
TEST(VornLogTime, ThreadsStampTheirOwnSeconds) {
  const auto base = sys_days{2026y / 12 / 30} + 10h;
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        // The ranges of the threads do not overlap: thread 0 uses seconds 0 to 2, thread 1 uses 7
        // to 9, and so on. A second taken from another thread would therefore give a wrong stamp.
        auto when = base + seconds{t * 7 + i % 3} + microseconds{i * 37 % 1000000};
        if (VornLog::FormatTime(when) != ExpectedTime(when)) ++wrong;
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST_F(VornLogTest, LevelsBelowWarningAreDropped) {
  VornLog::Trace("T", "trace");
  VornLog::Debug("T", "debug");
  VornLog::Info("T", "info {0}", 1);
  VornLog::Logs("T", 1, "two", 3.5);
  // The filter applies to VornLog's own methods. Plain engine messages still reach the callbacks
  // at level Info, as the test of the engine kinds shows.
  EXPECT_TRUE(Lines().empty());
}

TEST_F(VornLogTest, ErrorLineNamesCallerAndRaisesRawText) {
  std::vector<std::string> raised;
  VornLog::AddLogErrorEvent([&](std::string_view e) { raised.emplace_back(e); });
  // Has to stay directly above the Error call, because the message is expected to name the line of
  // that call.
  int line = __LINE__ + 1;
  VornLog::Error("Res", "missing {0}", "a.bytes");
  auto got = Lines();
  ASSERT_EQ(got.size(), 1u);
  // The stack follows the text after a blank line. The error event further down gets the bare text
  // instead, without stamp, tag or stack.
  std::string prefix = VornLog::FormatTime(now) + ": [Res]: [ERROR]missing a.bytes\n\n";
  EXPECT_EQ(got[0].message.substr(0, prefix.size()), prefix);
  EXPECT_NE(got[0].message.find("test_vorn_log.cpp:" + std::to_string(line) + "\t"),
            std::string::npos);
  EXPECT_EQ(got[0].level, VornLogLevel::Error);
  EXPECT_EQ(raised, std::vector<std::string>{"missing a.bytes"});
}

TEST_F(VornLogTest, ExceptionTextCarriesInnerMessage) {
  std::vector<std::string> raised;
  VornLog::AddLogErrorEvent([&](std::string_view e) { raised.emplace_back(e); });
  try {
    try {
      throw std::runtime_error("inner");
    } catch (...) {
      // Attaches the exception being handled to the new one, so LogException can reach "inner"
      // through "outer".
      std::throw_with_nested(std::runtime_error("outer"));
    }
  } catch (const std::exception& e) {
    VornLog::LogException("Core", e);
  }
  ASSERT_EQ(raised.size(), 1u);
  // rfind with position 0 matches at the very start only, which makes this a prefix test. What
  // follows the comma is left open.
  EXPECT_EQ(raised[0].rfind("Exception: outer InnerException: inner , ", 0), 0u) << raised[0];
}

// An empty expected value means that the text cannot be formatted with these arguments.
struct FormatCase {
  std::string text;
  std::vector<std::string> args;
  std::optional<std::string> expected;
};

TEST(VornLogFormat, CompositeFormatting) {
  // A width of 4 pads on the left and -4 on the right, so "ab" becomes "  ab" and "ab  ". The
  // arguments are already text, so a format such as X2 has no effect and "7" does not become "07".
  // An index past the arguments, an unclosed or lone brace and a name instead of a number all give
  // nullopt.
  const std::vector<FormatCase> cases = {
      {"a {0} b {1}", {"x", "y"}, "a x b y"},
      {"{1}{0}{1}", {"x", "y"}, "yxy"},
      {"{{literal}} {0}", {"v"}, "{literal} v"},
      {"[{0,4}] [{0,-4}]", {"ab"}, "[  ab] [ab  ]"},
      {"{0:X2}", {"7"}, "7"},
      {"{2}", {"a"}, std::nullopt},
      {"{0", {"a"}, std::nullopt},
      {"a } b", {"a"}, std::nullopt},
      {"{x}", {"a"}, std::nullopt},
      {"no placeholders", {"a"}, "no placeholders"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VornLog::FormatComposite(c.text, c.args), c.expected) << c.text;
  }
}

TEST_F(VornLogTest, MismatchedOrMissingArgumentsKeepTheText) {
  VornLog::Warning("T", "keep {0} and {1}");  // no arguments: no formatting
  VornLog::Warning("T", "keep {3}", 1);       // out of range: unformatted
  auto got = Lines();
  // A line whose formatting fails must still come out with its raw text, so both calls are
  // counted.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_TRUE(got[0].message.ends_with("[T]: keep {0} and {1}"));
  EXPECT_TRUE(got[1].message.ends_with("[T]: keep {3}"));
}

TEST(VornLogText, ValuesAsScriptsPrintThem) {
  // Booleans are spelled out with a capital, where a C++ stream would print 1 and 0 by default.
  EXPECT_EQ(VornLog::ToText(true), "True");
  EXPECT_EQ(VornLog::ToText(false), "False");
  EXPECT_EQ(VornLog::ToText(42), "42");
  EXPECT_EQ(VornLog::ToText(std::string("s")), "s");
}

TEST(VornLogDay, DayNumberIsLocalMidnightSinceLocalEpoch) {
  const char* old = getenv("TZ");
  std::string saved = old ? old : "";
  setenv("TZ", "XST-8", 1);  // eight hours east of UTC, no daylight saving
  tzset();
  auto when = sys_days{2026y / 12 / 30} + 20h;  // local: the 31st, 04:00
  // The value is the instant of local midnight in Unix seconds: midnight of the 31st in UTC less
  // eight hours, which is 16:00 UTC on the 30th. In such a zone it is not a multiple of 86400.
  int64_t expected = sys_days{2026y / 12 / 31}.time_since_epoch().count() * 86400LL - 8 * 3600;
  EXPECT_EQ(VornLog::DayNumber(when), expected);
  // Past 2038 the number does not wrap.
  EXPECT_GT(VornLog::DayNumber(sys_days{2040y / 1 / 1}), int64_t{1} << 31);
  if (old) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
  tzset();
}

TEST_F(VornLogTest, CallbacksRunInOrderAndStopWhenRemoved) {
  std::vector<int> order;
  // The returned handle is what RemoveLogCallback needs later. The fixture's own callback runs as
  // well but adds nothing to order.
  auto first = VornLog::AddLogCallback([&](auto, auto, auto) { order.push_back(1); });
  VornLog::AddLogCallback([&](auto, auto, auto) { order.push_back(2); });
  engine.debug().Log("one");
  VornLog::RemoveLogCallback(first);
  engine.debug().Log("two");
  EXPECT_EQ(order, (std::vector<int>{1, 2, 2}));
}

TEST_F(VornLogTest, EngineKindsMapToLevelsAndErrorsReachTheReporter) {
  std::vector<std::string> reported;
  // Joins message and stack with a bar, so one comparison covers both.
  VornLog::SetErrorReporter(
      [&](std::string_view m, std::string_view s) { reported.push_back(std::string(m) + "|" + std::string(s)); });
  engine.debug().Write(kiln::LogType::Log, "plain");
  engine.debug().Write(kiln::LogType::Assert, "assert");
  engine.debug().Write(kiln::LogType::Warning, "warn");
  engine.debug().Write(kiln::LogType::Error, "err", "at x");
  engine.debug().Write(kiln::LogType::Exception, "exc", "at y");
  auto got = Lines();
  ASSERT_EQ(got.size(), 5u);
  std::vector<VornLogLevel> levels;
  for (auto& l : got) levels.push_back(l.level);
  // Assert maps to Info, not Error, and for that reason is also missing from the reported messages
  // below. Exception shares the level Error and is reported.
  EXPECT_EQ(levels, (std::vector<VornLogLevel>{VornLogLevel::Info, VornLogLevel::Info,
                                                VornLogLevel::Warning, VornLogLevel::Error,
                                                VornLogLevel::Error}));
  EXPECT_EQ(reported, (std::vector<std::string>{"err|stack traceback:\nat x",
                                                "exc|stack traceback:\nat y"}));
}

// A callback that logs must neither deadlock nor feed itself.
TEST_F(VornLogTest, CallbackThatLogsDoesNotReenter) {
  int calls = 0;
  VornLog::AddLogCallback([&](auto, auto, auto) {
    ++calls;
    VornLog::Warning("Inner", "from callback");
  });
  VornLog::Warning("Outer", "first");
  // The line logged inside the callback must not be handed back to it, otherwise calls would pass
  // 1 and keep growing.
  EXPECT_EQ(calls, 1);
}

// Receivers are written for one message at a time; calls that overlap
// from two threads interleave their state.
TEST_F(VornLogTest, CallbacksFromManyThreadsRunOneAtATime) {
  constexpr int kThreads = 8;
  constexpr int kPerThread = 50;
  std::atomic<int> inside{0};
  std::atomic<int> overlaps{0};
  std::atomic<int> calls{0};
  VornLog::AddLogCallback([&](std::string_view message, auto, auto) {
    // The counter is 0 before a lone call enters. Any other value means that a second call is
    // already inside.
    if (inside.fetch_add(1) != 0) overlaps.fetch_add(1);
    // Logging from inside the callback comes back on this thread.
    if (message.find("[Inner]") == std::string_view::npos) VornLog::Warning("Inner", "nested");
    // Gives other threads a chance to run while this call is still inside, which makes an overlap
    // easier to catch.
    std::this_thread::yield();
    inside.fetch_sub(1);
    calls.fetch_add(1);
  });
  std::mutex done_mutex;
  std::condition_variable done_changed;
  int done = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      // Without a current engine on this thread the lines would go to standard output and miss the
      // callback.
      engine.MakeCurrent();
      for (int i = 0; i < kPerThread; ++i) VornLog::Warning("Worker", "line {0}", i);
      std::lock_guard lock(done_mutex);
      ++done;
      done_changed.notify_all();
    });
  }
  {
    std::unique_lock lock(done_mutex);
    // A deadlock fails here in bounded time (the stuck threads then abort the run).
    ASSERT_TRUE(done_changed.wait_for(lock, std::chrono::seconds(20), [&] { return done == kThreads; }));
  }
  for (auto& thread : threads) thread.join();
  // 8 threads with 50 lines make 400 calls. The nested lines must not add to this, or the total
  // would be higher.
  EXPECT_EQ(calls.load(), kThreads * kPerThread);
  EXPECT_EQ(overlaps.load(), 0);
}

TEST_F(VornLogTest, ThrowingCallbackDoesNotStopTheOthers) {
  int after = 0;
  VornLog::AddLogCallback([](auto, auto, auto) { throw std::runtime_error("bad receiver"); });
  VornLog::AddLogCallback([&](auto, auto, auto) { ++after; });
  VornLog::Warning("T", "x");
  // The fixture's callback was registered before the throwing one and this one after it, and both
  // must get the message. A count of one in Lines() also shows that the exception adds no captured
  // line of its own.
  EXPECT_EQ(after, 1);
  EXPECT_EQ(Lines().size(), 1u);
}

// --- the log file ------------------------------------------------------------

std::string ReadFile(const std::filesystem::path& p) { return vorn_test::TempDir::Read(p); }

TEST_F(VornLogTest, FileEntriesHaveTheirFormsByLevel) {
  VornLog::SetIsLogFile(true);
  EXPECT_TRUE(VornLog::IsLogFile());
  engine.debug().Write(kiln::LogType::Log, "plain", "ignored stack");
  engine.debug().Write(kiln::LogType::Warning, "warned", "the stack");
  std::string t = VornLog::FormatTime(now);
  // An entry of type Log drops its stack and ends with a blank line, while a warning has the stack
  // between the text and the blank line.
  EXPECT_EQ(ReadFile(TodayFile()),
            "[" + t + "] -- plain\n\n" + "[" + t + "] -- warned\nthe stack\n\n");
  EXPECT_EQ(VornLog::LogFullPath(), TodayFile().string());
}

TEST_F(VornLogTest, SwitchingFileLoggingOffStopsWriting) {
  VornLog::SetIsLogFile(true);
  engine.debug().Log("kept");
  VornLog::SetIsLogFile(false);
  EXPECT_FALSE(VornLog::IsLogFile());
  engine.debug().Log("not kept");
  EXPECT_EQ(ReadFile(TodayFile()).find("not kept"), std::string::npos);
}

TEST_F(VornLogTest, OpeningClearsOldDaysAndForeignFiles) {
  // Day numbers count seconds, so the neighbouring days below lie 86400 apart.
  int64_t today = VornLog::DayNumber(now);
  std::filesystem::create_directories(LogFolder());
  struct Case {
    std::string name;
    bool survives;
  };
  // Yesterday's file stays and one two days old goes, while a file dated in the future is kept. A
  // name that does not read as game_, a number and .log is removed whatever its age, so nothing
  // else can be stored in this folder.
  const std::vector<Case> cases = {
      {"game_" + std::to_string(today - 86400) + ".log", true},        // yesterday
      {"game_" + std::to_string(today - 2 * 86400) + ".log", false},   // the day before
      {"game_" + std::to_string(today + 86400) + ".log", true},        // clock went back
      {"notes.txt", false},
      {"game_abc.log", false},
      {"a_b_c.log", false},
  };
  for (const auto& c : cases) dir.Write("Logs/" + c.name, "old\n");
  VornLog::SetIsLogFile(true);
  // The file is opened by a message and not by the switch above, so one is sent before the folder
  // is examined.
  engine.debug().Log("open");
  for (const auto& c : cases) {
    EXPECT_EQ(std::filesystem::exists(LogFolder() / c.name), c.survives) << c.name;
  }
}

TEST(VornLogFileDays, NextStartOnANewDayWritesANewFile) {
  vorn_test::TempDir dir;
  auto day1 = sys_days{2026y / 12 / 28} + 12h;
  std::vector<std::filesystem::path> files;
  // The starts fall on the 28th, 29th and 30th. At the third, the first file is two days old and
  // goes, while the second is one day old and stays.
  for (int d = 0; d < 3; ++d) {
    kiln::Engine engine;  // one process start per day
    engine.application().persistentDataPath = dir.path().string();
    auto now = day1 + days{d};
    // Captured by value, so the clock does not refer to a local variable of this pass.
    VornLog::SetClock([now] { return now; });
    VornLog::SetIsLogFile(true);
    engine.debug().Log("day " + std::to_string(d));
    files.push_back(VornLog::LogFullPath());
  }
  EXPECT_NE(files[0], files[1]);
  EXPECT_FALSE(std::filesystem::exists(files[0]));  // two days old at the third start
  EXPECT_TRUE(std::filesystem::exists(files[1]));
  EXPECT_NE(ReadFile(files[2]).find("day 2"), std::string::npos);
}

TEST_F(VornLogTest, FileOverTheCapIsDeletedAfterTheWriteAndStartsAfresh) {
  std::filesystem::create_directories(LogFolder());
  dir.Write("Logs/" + TodayFile().filename().string(), "");
  // resize_file sets the length without writing the content by hand. A file exactly at the cap
  // survives the open; the entry then lifts it over the cap, and it is deleted after that write.
  std::filesystem::resize_file(TodayFile(), VornLog::MAX_FILE_LENGTH);  // at the cap, kept
  VornLog::SetIsLogFile(true);
  engine.debug().Log("tips it over");
  EXPECT_FALSE(std::filesystem::exists(TodayFile()));
  engine.debug().Log("fresh");
  // Full equality shows that neither the old content nor the entry that went over the cap was
  // carried into the new file.
  EXPECT_EQ(ReadFile(TodayFile()), "[" + VornLog::FormatTime(now) + "] -- fresh\n\n");
}

// The size at the open counts once: a file over half the cap is appended to.
TEST_F(VornLogTest, FileOverHalfTheCapAtTheOpenIsKept) {
  std::filesystem::create_directories(LogFolder());
  dir.Write("Logs/" + TodayFile().filename().string(), "");
  // Counted twice, this size would come to about the cap plus 2048 bytes, and the file would be
  // deleted after the first write. Counted once, it leaves plenty of room.
  const auto before = static_cast<uintmax_t>(VornLog::MAX_FILE_LENGTH / 2 + 1024);
  std::filesystem::resize_file(TodayFile(), before);
  VornLog::SetIsLogFile(true);
  engine.debug().Log("still here");
  ASSERT_TRUE(std::filesystem::exists(TodayFile()));
  const std::string entry = "[" + VornLog::FormatTime(now) + "] -- still here\n\n";
  EXPECT_EQ(std::filesystem::file_size(TodayFile()), before + entry.size());
}

TEST_F(VornLogTest, FailedWriteIsRecordedAsLogFileError) {
  VornLog::SetIsLogFile(true);
  engine.debug().Log("first");
  // Injected after the first message has opened the file, so the fault strikes the write of the
  // second one. The text of that message must still reach the file, marked as LogFileError.
  engine.files().InjectFault({kiln::FileOp::Write, "game_", 0, 1, 0, std::errc::no_space_on_device});
  engine.debug().Log("second");
  std::string text = ReadFile(TodayFile());
  EXPECT_NE(text.find("LogFileError: second, "), std::string::npos) << text;
}

TEST_F(VornLogTest, FailedOpenIsTriedAgainAtTheNextMessage) {
  VornLog::SetIsLogFile(true);
  engine.files().InjectFault({kiln::FileOp::Open, "game_", 0, 2, 0, std::errc::permission_denied});
  engine.debug().Log("lost");  // open fails, and so does the fallback's open
  engine.debug().Log("kept");
  std::string text = ReadFile(TodayFile());
  // Equality also shows that the lost message is not kept back and written later.
  EXPECT_EQ(text, "[" + VornLog::FormatTime(now) + "] -- kept\n\n");
}

TEST_F(VornLogTest, BackgroundWarningReachesTheFileWithItsStack) {
  VornLog::SetIsLogFile(true);
  std::thread worker([this] {
    // Makes the fixture's engine current on the worker, so its warning takes the engine's path to
    // the file.
    engine.MakeCurrent();
    VornLog::Warning("Worker", "from a thread");
  });
  worker.join();
  std::string text = ReadFile(TodayFile());
  EXPECT_NE(text.find("[Worker]: from a thread\n"), std::string::npos) << text;
  EXPECT_NE(text.find("test_vorn_log.cpp:"), std::string::npos) << text;
}

// Two threads that log first at once must share one file and lose no line.
TEST_F(VornLogTest, ConcurrentWritersShareOneFile) {
  VornLog::SetIsLogFile(true);
  constexpr int kPerThread = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < 2; ++t) {
    threads.emplace_back([this, t] {
      engine.MakeCurrent();
      for (int i = 0; i < kPerThread; ++i) VornLog::Warning("T" + std::to_string(t), "line {0}", i);
    });
  }
  for (auto& th : threads) th.join();
  std::string text = ReadFile(TodayFile());
  size_t count = 0;
  // The separator occurs once per entry: a tag inside a message is followed by a colon and not by
  // dashes. Two threads with 200 lines must therefore give 400 hits.
  for (size_t pos = 0; (pos = text.find("] -- ", pos)) != std::string::npos; ++pos) ++count;
  EXPECT_EQ(count, 2u * kPerThread);
  // Counts the directory entries. A second file would mean that the threads had opened different
  // ones.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(LogFolder()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(VornLogNoEngine, LinesWithoutAnEngineGoToStandardOutput) {
  // A new thread has no current engine, whatever earlier tests did on the main thread.
  std::thread worker([] {
    testing::internal::CaptureStdout();
    VornLog::Warning("Lonely", "no engine {0}", 1);
    VornLog::LogConsole_MultiThread("Console", "x={0}", 2);
    std::string out = testing::internal::GetCapturedStdout();
    // Here the tag is followed directly by the text, without the colon and space of the lines that
    // go through the engine.
    EXPECT_NE(out.find("[Lonely]no engine 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("[Console]x=2\n"), std::string::npos) << out;
  });
  worker.join();
}

}  // namespace
