/*
 * Collects log lines through a hook on the engine's debug object. The hook filters by type, stores
 * a copy of the line under the store's mutex and wakes waiting threads. Queries take the same
 * mutex, and the waits sleep on the store's condition variable until their condition holds or time
 * runs out.
 */
#include "support/log_capture.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

#include "kiln/engine.h"

namespace vorn_test {

struct LogCapture::Store {
  std::vector<kiln::LogType> kept;  // empty: every type; set before the hook exists
  mutable std::mutex mutex;         // guards lines
  mutable std::condition_variable logged;
  std::vector<LogLine> lines;

  bool Keeps(kiln::LogType type) const {
    return kept.empty() || std::find(kept.begin(), kept.end(), type) != kept.end();
  }
};

LogCapture::LogCapture(kiln::Engine& engine) : LogCapture(engine, {}) {}

LogCapture::LogCapture(kiln::Engine& engine, std::initializer_list<kiln::LogType> kept)
    : store_(std::make_shared<Store>()), debug_(&engine.debug()) {
  // Keeps() reads this list without the mutex, which works only because nothing writes to it once
  // the hook is added.
  store_->kept.assign(kept.begin(), kept.end());
  hook_ = debug_->AddHook([store = store_](std::string_view message, std::string_view stack, kiln::LogType type) {
    if (!store->Keeps(type)) return;
    {
      std::lock_guard lock(store->mutex);
      store->lines.push_back({type, std::string(message), std::string(stack)});
    }
    // Waiters may have different conditions, so all of them wake and each checks its own.
    store->logged.notify_all();
  });
}

LogCapture::~LogCapture() { debug_->RemoveHook(hook_); }

std::vector<LogLine> LogCapture::Lines() const {
  std::lock_guard lock(store_->mutex);
  return store_->lines;
}

std::vector<std::string> LogCapture::Messages() const {
  std::lock_guard lock(store_->mutex);
  std::vector<std::string> out;
  out.reserve(store_->lines.size());
  for (const LogLine& line : store_->lines) out.push_back(line.message);
  return out;
}

// An empty `part` matches every message, so Contains("") is true as soon as one line is stored.
std::vector<std::string> LogCapture::Containing(std::string_view part) const {
  std::lock_guard lock(store_->mutex);
  std::vector<std::string> out;
  for (const LogLine& line : store_->lines)
    if (line.message.find(part) != std::string::npos) out.push_back(line.message);
  return out;
}

bool LogCapture::Contains(std::string_view part) const { return !Containing(part).empty(); }

int LogCapture::Count(kiln::LogType type) const {
  std::lock_guard lock(store_->mutex);
  return static_cast<int>(
      std::count_if(store_->lines.begin(), store_->lines.end(), [type](const LogLine& l) { return l.type == type; }));
}

bool LogCapture::WaitFor(std::string_view part, std::chrono::milliseconds limit) const {
  return WaitUntil(
      [&](const std::vector<LogLine>& lines) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const LogLine& l) { return l.message.find(part) != std::string::npos; });
      },
      limit);
}

bool LogCapture::WaitUntil(const std::function<bool(const std::vector<LogLine>&)>& done,
                           std::chrono::milliseconds limit) const {
  std::unique_lock lock(store_->mutex);
  // The predicate is tested before the first sleep, so a line logged before the call counts too.
  // The mutex is released while sleeping, which lets the hook add lines.
  return store_->logged.wait_for(lock, limit, [&] { return done(store_->lines); });
}

size_t LogCapture::size() const {
  std::lock_guard lock(store_->mutex);
  return store_->lines.size();
}

std::string LogCapture::operator[](size_t index) const {
  std::lock_guard lock(store_->mutex);
  return store_->lines.at(index).message;
}

std::string LogCapture::back() const {
  std::lock_guard lock(store_->mutex);
  // Calling back() on an empty vector is undefined behaviour, so this throws the same exception
  // type that at() gives operator[].
  if (store_->lines.empty()) throw std::out_of_range("LogCapture::back: nothing was logged");
  return store_->lines.back().message;
}

// Waits look only at stored lines, so after this a WaitFor needs a new matching line.
void LogCapture::clear() {
  std::lock_guard lock(store_->mutex);
  store_->lines.clear();
}

}  // namespace vorn_test
