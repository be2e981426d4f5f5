/*
 * Routes engine log messages to registered callbacks, to the error reporter and, through a
 * callback of its own, to the log file. One engine hook is installed on first need and feeds
 * OnEngineLog, which picks a level, calls the reporter for errors and then runs the callbacks.
 * What the hook needs sits in Shared, reached through weak pointers, so a message arriving late
 * finds either live data or nothing. Shared's mutex is held only to copy or change data, not while
 * user functions run; a separate mutex guards the hook and the file registration.
 */
#include "core/vorn_log_state.h"

#include <exception>

#include <fmt/format.h>

#include "core/vorn_def.h"
#include "kiln/engine.h"

namespace vorn {

struct VornLogState::Shared {
  explicit Shared(kiln::Engine& engine) : files(engine.files()), debug(engine.debug()) {}

  kiln::FileSystem& files;
  kiln::Debug& debug;
  // Held while the callbacks run: one message at a time reaches them, from
  // whichever thread logged. Recursive, so a callback whose work comes back
  // into the hook on its own thread cannot deadlock.
  std::recursive_mutex calling;
  std::mutex mutex;  // guards everything below
  List<VornLog::LogCallback> callbacks;
  List<VornLog::ErrorReceiver> receivers;
  // One counter numbers callbacks and receivers alike, so an id from one list does not match an
  // entry in the other.
  VornLog::Id next_id = 1;
  VornLog::ErrorReporter reporter;
  VornLog::Clock clock;
  std::shared_ptr<VornLogFile> file;

  std::chrono::system_clock::time_point Now() {
    // The clock runs on a copy, outside the lock, so it may log or call back into this state
    // without deadlocking on the mutex. An empty clock means system time.
    VornLog::Clock copy;
    {
      std::lock_guard lock(mutex);
      copy = clock;
    }
    return copy ? copy() : std::chrono::system_clock::now();
  }
};

VornLogState::VornLogState(kiln::Engine& engine)
    : engine_(engine), shared_(std::make_shared<Shared>(engine)) {}

VornLogState::~VornLogState() {
  // hook_ is empty when neither a callback nor a reporter was ever set. A hook call already under
  // way holds its own reference to Shared, which therefore outlives this object until the call
  // ends.
  if (hook_) engine_.debug().RemoveHook(*hook_);
}

VornLogState* VornLogState::Current() {
  kiln::Engine* engine = kiln::Engine::Current();
  if (!engine) return nullptr;
  if (auto* state = engine->instances().Get<VornLogState>()) return state;
  return &engine->instances().GetOrCreate<VornLogState>(*engine);
}

VornLog::Id VornLogState::AddCallback(VornLog::LogCallback callback) {
  VornLog::Id id;
  {
    std::lock_guard lock(shared_->mutex);
    id = shared_->next_id++;
    // The function sits behind a shared_ptr, so the list copy made for each message is cheap and
    // keeps a callback alive even if it is removed meanwhile.
    shared_->callbacks.emplace_back(id, std::make_shared<VornLog::LogCallback>(std::move(callback)));
  }
  // Called after the lock above is released, so the two mutexes are not nested here.
  InstallHookOnce();
  return id;
}

void VornLogState::RemoveCallback(VornLog::Id id) {
  std::lock_guard lock(shared_->mutex);
  // A message already being handed out works on its own copy of the list, so the callback may
  // still run after this returns. An unknown id changes nothing.
  std::erase_if(shared_->callbacks, [id](const auto& entry) { return entry.first == id; });
}

VornLog::Id VornLogState::AddErrorReceiver(VornLog::ErrorReceiver receiver) {
  std::lock_guard lock(shared_->mutex);
  VornLog::Id id = shared_->next_id++;
  shared_->receivers.emplace_back(id, std::make_shared<VornLog::ErrorReceiver>(std::move(receiver)));
  return id;
}

void VornLogState::RemoveErrorReceiver(VornLog::Id id) {
  std::lock_guard lock(shared_->mutex);
  std::erase_if(shared_->receivers, [id](const auto& entry) { return entry.first == id; });
}

void VornLogState::RaiseError(std::string_view error) {
  List<VornLog::ErrorReceiver> receivers;
  {
    std::lock_guard lock(shared_->mutex);
    // Copied so that a receiver can add or remove receivers while it runs; such changes count from
    // the next error on.
    receivers = shared_->receivers;
  }
  for (auto& [id, receiver] : receivers) (*receiver)(error);
}

void VornLogState::SetReporter(VornLog::ErrorReporter reporter) {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->reporter = std::move(reporter);
  }
  // The reporter hears the engine through the hook, callbacks or not.
  InstallHookOnce();
}

void VornLogState::SetClock(VornLog::Clock clock) {
  std::lock_guard lock(shared_->mutex);
  shared_->clock = std::move(clock);
}

std::chrono::system_clock::time_point VornLogState::Now() const { return shared_->Now(); }

std::string VornLogState::log_full_path() const {
  std::shared_ptr<VornLogFile> file;
  {
    std::lock_guard lock(shared_->mutex);
    file = shared_->file;
  }
  return file ? file->full_path() : std::string();
}

// Main thread (a property of the facade).
void VornLogState::SetLogFile(bool on) {
  is_log_file_ = on;
  // Read under the lock but used after it: AddCallback goes on to InstallHookOnce, which takes the
  // same non-recursive mutex_, so holding it across that call would deadlock.
  std::optional<VornLog::Id> registered;
  {
    std::lock_guard lock(mutex_);
    registered = file_callback_;
  }
  if (on && !registered) {
    // The folder is resolved here, on the main thread; the file itself
    // opens with the first message, on whichever thread logs it.
    auto file = std::make_shared<VornLogFile>(shared_->files, VornDef::LogPath());
    {
      std::lock_guard lock(shared_->mutex);
      // A file object from an earlier switch-on is kept, and the one just made is thrown away.
      // Switching off only removes the callback, so log_full_path can still report an open file
      // afterwards.
      if (!shared_->file) shared_->file = std::move(file);
    }
    // Weak, because Shared owns the callback list: a strong pointer inside a callback would make
    // Shared keep itself alive.
    std::weak_ptr<Shared> weak = shared_;
    VornLog::Id id = AddCallback(
        [weak](std::string_view message, std::string_view stack, VornLogLevel level) {
          if (auto shared = weak.lock()) WriteToFile(*shared, message, stack, level);
        });
    std::lock_guard lock(mutex_);
    file_callback_ = id;
  } else if (!on && registered) {
    RemoveCallback(*registered);
    std::lock_guard lock(mutex_);
    file_callback_.reset();
  }
}

void VornLogState::InstallHookOnce() {
  std::lock_guard lock(mutex_);
  if (hook_) return;
  std::weak_ptr<Shared> weak = shared_;
  hook_ = engine_.debug().AddHook(
      [weak](std::string_view message, std::string_view stack, kiln::LogType type) {
        if (auto shared = weak.lock()) OnEngineLog(*shared, message, stack, type);
      });
}

void VornLogState::OnEngineLog(Shared& shared, std::string_view message, std::string_view stack,
                               kiln::LogType type) {
  // Types other than error, exception and warning stay at Info.
  VornLogLevel level = VornLogLevel::Info;
  if (type == kiln::LogType::Error || type == kiln::LogType::Exception) {
    level = VornLogLevel::Error;
    VornLog::ErrorReporter reporter;
    {
      std::lock_guard lock(shared.mutex);
      reporter = shared.reporter;
    }
    // The reporter runs before the callbacks and outside both locks. It gets the stack under a
    // "stack traceback:" heading, while the callbacks get it bare.
    if (reporter) reporter(message, fmt::format("stack traceback:\n{}", stack));
  } else if (type == kiln::LogType::Warning) {
    level = VornLogLevel::Warning;
  }
  // Exceptions are collected so that one failing callback does not keep the rest from seeing the
  // message.
  std::vector<std::string> failures;
  {
    std::lock_guard calling(shared.calling);
    List<VornLog::LogCallback> callbacks;
    {
      // Taken while calling is held, so the order is calling first, then mutex. Code that holds
      // mutex must not wait for calling.
      std::lock_guard lock(shared.mutex);
      callbacks = shared.callbacks;
    }
    for (auto& [id, callback] : callbacks) {
      try {
        (*callback)(message, stack, level);
      } catch (const std::exception& e) {
        failures.emplace_back(e.what());
      } catch (...) {
        failures.emplace_back("unknown exception");
      }
    }
  }
  // Logged after the lock is released, from inside the hook: the engine does
  // not feed it back to us.
  for (const auto& failure : failures) {
    shared.debug.LogException(fmt::format("Exception: {}", failure));
  }
}

void VornLogState::WriteToFile(Shared& shared, std::string_view message, std::string_view stack,
                               VornLogLevel level) {
  std::shared_ptr<VornLogFile> file;
  {
    std::lock_guard lock(shared.mutex);
    file = shared.file;
  }
  if (!file) return;
  std::string entry(message);
  // Info entries leave the stack out. A warning "low disk" with stack "A" becomes "low disk", a
  // line with "A" and a blank line. The test relies on the order of the level values.
  if (level < VornLogLevel::Warning) {
    entry += "\n\n";
  } else {
    entry += "\n";
    entry += stack;
    entry += "\n\n";
  }
  // Now locks the mutex itself, so it must be called with the mutex free. Both attempts below
  // share this one time.
  auto now = shared.Now();
  std::error_code ec = file->Write(entry, now);
  if (!ec) return;
  std::string fallback = fmt::format("LogFileError: {}, {}", message, ec.message());
  // One retry with the error text added; it can succeed where the first write failed, because
  // Write opens a file again when none is open. A second failure goes to the console only.
  if (!file->Write(fallback, now)) return;
  VornLog::LogConsole_MultiThread("VornLog", "{0}", fallback);
}

}  // namespace vorn
