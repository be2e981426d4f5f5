#pragma once
// VornLog: the client's logging facade. Tagged, time-stamped lines go to the
// engine's log; with IsLogFile on, everything the engine logs (ours, the
// engine's, every package's) is also appended to the daily file
// "{LogPath}game_{day}.log".
//
// Nothing in the system logs a secret: login replies, tokens, passwords and
// session keys never go into a message, a tag or a format argument. Log
// lines end up in a file that is uploaded for support.
//
// State belongs to the current engine (kiln::Engine::Current()). Off the
// main thread, call engine.MakeCurrent() on the worker before logging, after
// the main thread has used VornLog once; a thread with no engine writes its
// lines to standard output instead, so nothing is lost.

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <source_location>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

namespace kiln {
class Engine;
}

namespace vorn {

enum class VornLogLevel : int32_t { All = 0, Trace = 1, Debug = 2, Info = 3, Warning = 4, Error = 5 };

// A message text together with where it was written, so the error line can
// name its caller without a stack walker.
struct LogText {
  LogText(const char* text, std::source_location where = std::source_location::current())
      : text(text), where(where) {}
  LogText(std::string_view text, std::source_location where = std::source_location::current())
      : text(text), where(where) {}
  LogText(const std::string& text, std::source_location where = std::source_location::current())
      : text(text), where(where) {}
  std::string_view text;
  std::source_location where;
};

class VornLog {
 public:
  using LogCallback =
      std::function<void(std::string_view message, std::string_view stack, VornLogLevel level)>;
  using ErrorReceiver = std::function<void(std::string_view error)>;
  // Where engine errors go before the callbacks (the error reporter).
  using ErrorReporter = std::function<void(std::string_view message, std::string_view stack)>;
  using Clock = std::function<std::chrono::system_clock::time_point()>;
  using Id = uint64_t;

  static constexpr int64_t MAX_FILE_LENGTH = 31457280;  // 30 MiB
  static constexpr VornLogLevel kLogLevel = VornLogLevel::Warning;

  template <class... Args>
  static void Trace(std::string_view tag, LogText log, const Args&... args) {
    Dispatch(tag, log, VornLogLevel::Trace, args...);
  }
  template <class... Args>
  static void Debug(std::string_view tag, LogText log, const Args&... args) {
    Dispatch(tag, log, VornLogLevel::Debug, args...);
  }
  template <class... Args>
  static void Info(std::string_view tag, LogText log, const Args&... args) {
    Dispatch(tag, log, VornLogLevel::Info, args...);
  }
  template <class... Args>
  static void Warning(std::string_view tag, LogText err, const Args&... args) {
    Dispatch(tag, err, VornLogLevel::Warning, args...);
  }
  // Formats, then logs with the caller's location and raises LogErrorEvent.
  template <class... Args>
  static void Error(std::string_view tag, LogText err, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
      LogErrorAt(tag, std::string(err.text), err.where);
    } else {
      std::vector<std::string> texts{ToText(args)...};
      LogErrorAt(tag, FormatOrKeep(err.text, texts), err.where);
    }
  }
  // Every value's text followed by ", ", at Info, unformatted.
  template <class... Values>
  static void Logs(std::string_view tag, const Values&... values) {
    std::string joined;
    ((joined += ToText(values), joined += ", "), ...);
    DoLog(tag, joined, nullptr, VornLogLevel::Info, std::source_location::current());
  }
  static void LogException(std::string_view tag, const std::exception& exception,
                           std::source_location where = std::source_location::current());
  // `stack` 2 is the caller; 0 and 1 are this facade's own frames.
  static void LogErrorWithStack(std::string_view tag, std::string_view err, int stack = 2,
                                std::source_location where = std::source_location::current());
  // "[tag]log" on standard output, never through the engine; any thread.
  template <class... Args>
  static void LogConsole_MultiThread(std::string_view tag, std::string_view log,
                                     const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
      WriteConsole(tag, std::string(log));
    } else {
      std::vector<std::string> texts{ToText(args)...};
      WriteConsole(tag, FormatOrKeep(log, texts));
    }
  }

  static bool IsLogFile();
  static void SetIsLogFile(bool on);

  // Receivers of every engine log message; the first add installs the hook.
  // They run on the thread that logged, one message at a time (a callback
  // that logs does not deadlock), in the order they were added.
  static Id AddLogCallback(LogCallback callback);
  static void RemoveLogCallback(Id id);
  static Id AddLogErrorEvent(ErrorReceiver receiver);
  static void RemoveLogErrorEvent(Id id);

  // Seams filled by the host and by tests.
  static void SetErrorReporter(ErrorReporter reporter);
  static void SetClock(Clock clock);

  // The open log file, or empty when none is open.
  static std::string LogFullPath();
  // Whole seconds from the epoch (taken in local time) to local midnight of
  // the day of `when`; 64-bit so it outlives 2038.
  static int64_t DayNumber(std::chrono::system_clock::time_point when);
  // "HH:mm:ss.ffff" in local time.
  static std::string FormatTime(std::chrono::system_clock::time_point when);
  // Composite formatting with "{0}", "{1,-5}", "{{" and "}}"; none when the
  // text and the arguments do not match.
  static std::optional<std::string> FormatComposite(std::string_view text,
                                                    std::span<const std::string> args);

  template <class T>
  static std::string ToText(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
      return value ? "True" : "False";
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
      return std::string(std::string_view(value));
    } else {
      return fmt::format("{}", value);
    }
  }

 private:
  template <class... Args>
  static void Dispatch(std::string_view tag, const LogText& log, VornLogLevel level,
                       const Args&... args) {
    if (level < kLogLevel) return;
    if constexpr (sizeof...(Args) == 0) {
      DoLog(tag, log.text, nullptr, level, log.where);
    } else {
      std::vector<std::string> texts{ToText(args)...};
      DoLog(tag, log.text, &texts, level, log.where);
    }
  }
  static std::string FormatOrKeep(std::string_view text, std::span<const std::string> args);
  static void DoLog(std::string_view tag, std::string_view log,
                    const std::vector<std::string>* args, VornLogLevel level,
                    std::source_location where);
  static void LogErrorAt(std::string_view tag, const std::string& err,
                         std::source_location where);
  static void WriteConsole(std::string_view tag, const std::string& line);
};

}  // namespace vorn
