#include "kiln/debug.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::string Contents(std::FILE* file) {
  std::rewind(file);
  std::string text;
  for (int c; (c = std::fgetc(file)) != EOF;) text.push_back(static_cast<char>(c));
  return text;
}

// A throwing hook once failed whatever logged, even the engine's own catch
// handlers, so one bad hook could stop a frame.
TEST(Debug, AThrowingHookFailsNeitherTheLoggerNorTheOtherHooks) {
  kiln::Debug debug;
  std::unique_ptr<std::FILE, decltype(&std::fclose)> console(std::tmpfile(), &std::fclose);
  ASSERT_TRUE(console);
  debug.set_console(console.get());
  std::vector<std::string> heard;
  debug.AddHook([](std::string_view, std::string_view, kiln::LogType) { throw std::runtime_error("hook broke"); });
  debug.AddHook([&](std::string_view message, std::string_view, kiln::LogType) { heard.emplace_back(message); });

  EXPECT_NO_THROW(debug.LogError("first"));
  EXPECT_NO_THROW(debug.Log("second"));
  EXPECT_EQ(heard, (std::vector<std::string>{"first", "second"}));
  // The failure is on the console only: the hooks never hear their own.
  EXPECT_NE(Contents(console.get()).find("[exception] log hook: hook broke"), std::string::npos);
}

TEST(Debug, AHookThatLogsIsNotFedBack) {
  kiln::Debug debug;
  int calls = 0;
  debug.AddHook([&](std::string_view, std::string_view, kiln::LogType) {
    ++calls;
    debug.LogWarning("from the hook");
  });
  debug.Log("line");
  EXPECT_EQ(calls, 1);
}

}  // namespace

namespace {

// The console line is "[kind] text", the text ending at a NUL as a C string
// would, whatever its length or bytes.
TEST(Debug, ConsoleLinesByKindAndText) {
  struct Case {
    kiln::LogType type;
    std::string message;
    std::string line;
  };
  const std::string big(20000, 'x');
  const std::vector<Case> cases = {
      {kiln::LogType::Log, "plain", "[log] plain\n"},
      {kiln::LogType::Warning, "", "[warning] \n"},
      {kiln::LogType::Error, "two\nlines", "[error] two\nlines\n"},
      {kiln::LogType::Assert, std::string("cut\0here", 8), "[assert] cut\n"},
      {kiln::LogType::Exception, std::string("\0", 1), "[exception] \n"},
      {kiln::LogType::Log, "%s %d %n", "[log] %s %d %n\n"},
      {kiln::LogType::Log, "\xff\xfe bytes", "[log] \xff\xfe bytes\n"},
      {kiln::LogType::Log, big, "[log] " + big + "\n"},
  };
  for (const auto& c : cases) {
    kiln::Debug debug;
    std::unique_ptr<std::FILE, decltype(&std::fclose)> console(std::tmpfile(), &std::fclose);
    ASSERT_TRUE(console);
    debug.set_console(console.get());
    debug.Write(c.type, c.message, "stack");
    EXPECT_EQ(Contents(console.get()), c.line) << c.message.substr(0, 40);
  }
}

}  // namespace
