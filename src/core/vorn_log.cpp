/*
 * Turns tagged messages into time-stamped lines and hands them to the engine's log, or to standard
 * output when the thread has no engine. Ordinary messages go straight to DoLog; errors pass
 * through LogErrorAt, which prints them, sends them through DoLog and then raises them to the
 * error receivers. Callbacks, clock and file switch live in the current VornLogState, and the
 * calls that need it do nothing or return an empty value when there is none.
 */
#include "core/vorn_log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>

#include "core/vorn_log_state.h"
#include "kiln/engine.h"

namespace vorn {
namespace {

// localtime_r fills the caller's own struct, so threads do not share a result buffer as they would
// with localtime.
std::tm LocalTm(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

// Writes exactly two characters and no terminator: 7 becomes "07". Meant for 0 to 99; higher
// digits are dropped.
void PutTwoDigits(char* at, int value) {
  at[0] = static_cast<char>('0' + value / 10 % 10);
  at[1] = static_cast<char>('0' + value % 10);
}

// Every log line asks for its time twice and many lines share a second, so
// each thread keeps the local "HH:mm:ss" of the last second it formatted.
// The zone's identity is part of the key: after a tzset() to another zone
// the same second reads differently.
class SecondText {
 public:
  // Returns eight characters without a terminator, so callers must copy by length. The next call
  // may overwrite them.
  const char* For(std::time_t second) {
    const Zone zone{::timezone, ::daylight, ::tzname[0], ::tzname[1]};
    if (!valid_ || second != second_ || zone != zone_) {
      std::tm tm = LocalTm(second);
      PutTwoDigits(text_, tm.tm_hour);
      text_[2] = ':';
      PutTwoDigits(text_ + 3, tm.tm_min);
      text_[5] = ':';
      PutTwoDigits(text_ + 6, tm.tm_sec);
      second_ = second;
      zone_ = zone;
      valid_ = true;
    }
    return text_;
  }

 private:
  struct Zone {
    long offset;
    int daylight;
    const char* standard_name;
    const char* daylight_name;
    bool operator==(const Zone&) const = default;
  };
  bool valid_ = false;
  std::time_t second_ = 0;
  Zone zone_{};
  char text_[8] = {};
};

std::string LocationText(const std::source_location& where) {
  return fmt::format("{}:{}\t{}", where.file_name(), where.line(), where.function_name());
}

// DoLog filters by kLogLevel first, so with the threshold at Warning only Warning and Error reach
// this switch.
kiln::LogType ChannelOf(VornLogLevel level) {
  switch (level) {
    case VornLogLevel::Trace:
    case VornLogLevel::Warning: return kiln::LogType::Warning;
    case VornLogLevel::Error: return kiln::LogType::Error;
    default: return kiln::LogType::Log;
  }
}

// The message of an exception nested inside `e`, if any.
std::optional<std::string> InnerMessage(const std::exception& e) {
  // std::throw_with_nested adds std::nested_exception as a second base, which only a dynamic_cast
  // can find. The null test matters because rethrow_nested() calls std::terminate when nothing is
  // held. Only one level is unwrapped.
  auto* nested = dynamic_cast<const std::nested_exception*>(&e);
  if (!nested || !nested->nested_ptr()) return std::nullopt;
  try {
    nested->rethrow_nested();
  } catch (const std::exception& inner) {
    return std::string(inner.what());
  } catch (...) {
    return std::string("unknown exception");
  }
  return std::nullopt;
}

}  // namespace

// Copies the text in one pass and gives up at the first item that does not fit. With arguments "a"
// and "bc", "{1,-5}" splits into index "1" and rest ",-5", and yields "bc" plus three spaces.
// Unused arguments are accepted, and anything after ':' is ignored, so "{0:x}" gives the plain
// value.
std::optional<std::string> VornLog::FormatComposite(std::string_view text,
                                                    std::span<const std::string> args) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '}') {
      if (i + 1 < text.size() && text[i + 1] == '}') {
        out += '}';
        ++i;
        continue;
      }
      return std::nullopt;
    }
    if (c != '{') {
      out += c;
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '{') {
      out += '{';
      ++i;
      continue;
    }
    size_t close = text.find('}', i + 1);
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view item = text.substr(i + 1, close - i - 1);
    std::string_view index_text = item.substr(0, item.find_first_of(",:"));
    std::string_view rest = item.substr(index_text.size());
    while (!index_text.empty() && index_text.back() == ' ') index_text.remove_suffix(1);
    if (index_text.empty()) return std::nullopt;
    size_t index = 0;
    for (char d : index_text) {
      if (d < '0' || d > '9') return std::nullopt;
      index = index * 10 + static_cast<size_t>(d - '0');
      // Checked after each digit, so a long run of digits cannot overflow the index.
      if (index > 1000000) return std::nullopt;
    }
    if (index >= args.size()) return std::nullopt;
    long width = 0;
    if (!rest.empty() && rest.front() == ',') {
      // Takes what lies between ',' and ':'. For ",-5:x" the colon is at 3, so two characters from
      // position 1 give "-5".
      std::string_view align = rest.substr(1, rest.find(':') == std::string_view::npos
                                                  ? std::string_view::npos
                                                  : rest.find(':') - 1);
      std::string buffer(align);
      char* end = nullptr;
      width = std::strtol(buffer.c_str(), &end, 10);
      // strtol needs the terminated copy above. A stop before its end means stray characters, and
      // an overflowing number comes back as the largest or smallest long, which the range test
      // refuses.
      if (buffer.empty() || *end != '\0' || width > 100000 || width < -100000) return std::nullopt;
    }
    const std::string& value = args[index];
    // A positive width pads on the left, a negative one on the right. Sizes are in bytes, so
    // non-ASCII text gets fewer spaces than its visible length suggests; a longer value is never
    // cut.
    size_t pad = static_cast<size_t>(width < 0 ? -width : width);
    if (width > 0 && value.size() < pad) out.append(pad - value.size(), ' ');
    out += value;
    if (width < 0 && value.size() < pad) out.append(pad - value.size(), ' ');
    i = close;
  }
  return out;
}

// A badly formed message is still logged, as its raw text without the arguments.
std::string VornLog::FormatOrKeep(std::string_view text, std::span<const std::string> args) {
  auto formatted = FormatComposite(text, args);
  return formatted ? std::move(*formatted) : std::string(text);
}

std::string VornLog::FormatTime(std::chrono::system_clock::time_point when) {
  using namespace std::chrono;
  // floor, unlike a plain cast, rounds down before the epoch too, which keeps the fraction between
  // 0 and 9999.
  auto seconds = floor<std::chrono::seconds>(when);
  auto tenth_ms = static_cast<int>(duration_cast<microseconds>(when - seconds).count() / 100);
  thread_local SecondText second_text;
  // The fill supplies the dot at position 8; the other twelve characters are overwritten. For 37.5
  // ms the fraction is 375, written as "03" and "75".
  std::string text(13, '.');
  std::memcpy(text.data(), second_text.For(system_clock::to_time_t(seconds)), 8);
  PutTwoDigits(text.data() + 9, tenth_ms / 100);
  PutTwoDigits(text.data() + 11, tenth_ms % 100);
  return text;
}

// Counts seconds, not days. The local date is numbered as if it were UTC, then the zone's offset
// at the epoch is taken off: 2 January 1970 with an offset of 3600 gives 86400 - 3600 = 82800.
// Using that one offset keeps successive dates exactly 86400 apart across daylight-saving changes.
int64_t VornLog::DayNumber(std::chrono::system_clock::time_point when) {
  using namespace std::chrono;
  std::tm tm = LocalTm(system_clock::to_time_t(floor<seconds>(when)));
  year_month_day date{year{tm.tm_year + 1900}, month{static_cast<unsigned>(tm.tm_mon + 1)},
                      day{static_cast<unsigned>(tm.tm_mday)}};
  int64_t days = sys_days(date).time_since_epoch().count();
  int64_t offset_at_epoch = LocalTm(0).tm_gmtoff;
  return days * 86400 - offset_at_epoch;
}

void VornLog::DoLog(std::string_view tag, std::string_view log,
                    const std::vector<std::string>* args, VornLogLevel level,
                    std::source_location where) {
  if (level < kLogLevel) return;
  // Null `args` means the text is final and its braces stay as they are; an empty vector would
  // still have it parsed.
  std::string message = args ? FormatOrKeep(log, *args) : std::string(log);
  kiln::Engine* engine = kiln::Engine::Current();
  if (!engine) {
    WriteConsole(tag, message);
    return;
  }
  auto* state = VornLogState::Current();
  auto now = state ? state->Now() : std::chrono::system_clock::now();
  std::string line = fmt::format("{}: [{}]: {}", FormatTime(now), tag, message);
  engine->debug().Write(ChannelOf(level), line, LocationText(where));
}

// Prints and flushes first, so the error is out before engine code or a receiver runs. The line
// goes to DoLog with null arguments because it is already formatted and may hold braces from a
// value. Receivers get the bare `err`, without the location.
void VornLog::LogErrorAt(std::string_view tag, const std::string& err,
                         std::source_location where) {
  std::string line = fmt::format("[ERROR]{}\n\n{}:{}\t{}", err, where.file_name(), where.line(),
                                 where.function_name());
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
  DoLog(tag, line, nullptr, VornLogLevel::Error, where);
  if (auto* state = VornLogState::Current()) state->RaiseError(err);
}

// With `stack` below 2 the location names this function instead of the caller.
void VornLog::LogErrorWithStack(std::string_view tag, std::string_view err, int stack,
                                std::source_location where) {
  // Frames 0 and 1 are inside the facade; deeper ones are past what we know.
  LogErrorAt(tag, std::string(err), stack >= 2 ? where : std::source_location::current());
}

// An exception "a" holding "b" reads "Exception: a InnerException: b , " followed by the location.
// `where` is passed on explicitly, since the default argument would name this function.
void VornLog::LogException(std::string_view tag, const std::exception& exception,
                           std::source_location where) {
  std::string text = fmt::format("Exception: {}", exception.what());
  if (auto inner = InnerMessage(exception)) text += fmt::format(" InnerException: {}", *inner);
  text += " , ";
  text += LocationText(where);
  LogErrorWithStack(tag, text, 2, where);
}

void VornLog::WriteConsole(std::string_view tag, const std::string& line) {
  std::string text = fmt::format("[{}]{}\n", tag, line);
  // The line and its newline go out in one call, so lines from several threads do not mix.
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

bool VornLog::IsLogFile() {
  auto* state = VornLogState::Current();
  return state && state->is_log_file();
}

void VornLog::SetIsLogFile(bool on) {
  if (auto* state = VornLogState::Current()) state->SetLogFile(on);
}

// Without a state the callback is dropped and 0 returned.
VornLog::Id VornLog::AddLogCallback(LogCallback callback) {
  auto* state = VornLogState::Current();
  return state ? state->AddCallback(std::move(callback)) : 0;
}

void VornLog::RemoveLogCallback(Id id) {
  if (auto* state = VornLogState::Current()) state->RemoveCallback(id);
}

VornLog::Id VornLog::AddLogErrorEvent(ErrorReceiver receiver) {
  auto* state = VornLogState::Current();
  return state ? state->AddErrorReceiver(std::move(receiver)) : 0;
}

void VornLog::RemoveLogErrorEvent(Id id) {
  if (auto* state = VornLogState::Current()) state->RemoveErrorReceiver(id);
}

void VornLog::SetErrorReporter(ErrorReporter reporter) {
  if (auto* state = VornLogState::Current()) state->SetReporter(std::move(reporter));
}

// Without a state the clock is dropped, so the engine must be current before this is called.
void VornLog::SetClock(Clock clock) {
  if (auto* state = VornLogState::Current()) state->SetClock(std::move(clock));
}

std::string VornLog::LogFullPath() {
  auto* state = VornLogState::Current();
  return state ? state->log_full_path() : std::string();
}

}  // namespace vorn
