#pragma once
// The engine's log lines, collected for a test:
//
//   vorn_test::LogCapture log(engine);                          // every line
//   vorn_test::LogCapture errors(engine, {kiln::LogType::Error});  // only these types
//   ...
//   EXPECT_TRUE(log.Contains("saved"));
//   ASSERT_EQ(errors.size(), 1u);
//   EXPECT_NE(errors[0].find("Data"), std::string::npos);
//   EXPECT_TRUE(log.WaitFor("connected", std::chrono::seconds(5)));
//
// Hooks run on the thread that logged, so everything here is guarded by one
// lock and reads return copies. The hook is removed when the capture goes;
// declare it after the engine, so it goes first. A line being written while
// the capture goes lands in storage the hook still holds, never in freed
// memory.

#include <chrono>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kiln/debug.h"

namespace kiln {
class Engine;
}

namespace vorn_test {

struct LogLine {
  kiln::LogType type;
  std::string message;
  std::string stack;
};

class LogCapture {
 public:
  explicit LogCapture(kiln::Engine& engine);
  // Keeps only lines of the given types.
  LogCapture(kiln::Engine& engine, std::initializer_list<kiln::LogType> kept);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> Lines() const;
  std::vector<std::string> Messages() const;
  // The messages that contain `part`.
  std::vector<std::string> Containing(std::string_view part) const;
  bool Contains(std::string_view part) const;
  int Count(kiln::LogType type) const;
  // Blocks until a message containing `part` was logged (true), or `limit`
  // passed (false).
  bool WaitFor(std::string_view part, std::chrono::milliseconds limit) const;
  // Blocks until `done` holds for the lines so far (true), or `limit`
  // passed (false). `done` runs under the lock: it must not log.
  bool WaitUntil(const std::function<bool(const std::vector<LogLine>&)>& done, std::chrono::milliseconds limit) const;

  // The messages read as a list: copies, so a line logged meanwhile by
  // another thread does not move them. Out of range throws.
  size_t size() const;
  bool empty() const { return size() == 0; }
  std::string operator[](size_t index) const;
  std::string front() const { return (*this)[0]; }
  std::string back() const;
  void clear();

 private:
  struct Store;
  std::shared_ptr<Store> store_;
  kiln::Debug* debug_;
  kiln::Debug::HookId hook_;
};

}  // namespace vorn_test
