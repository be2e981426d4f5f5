/*
 * Passes native and Lua errors to a script handler on the main thread. Install hooks the log's
 * error reporter: errors on the main thread go straight through ERROR and ERROR2 to CallHandler,
 * those from other threads are queued by DeliverOnMain. Each engine has one ReporterState, while
 * the counters and the main thread's id live in a shared CrossThread that queued reports keep
 * alive. Lua errors take a shorter way and also set the host's error flags.
 */
#include "core/vorn_reporter.h"

#include <atomic>
#include <memory>
#include <thread>

#include <fmt/format.h>

#include "core/vorn_log.h"
#include "kiln/engine.h"

namespace vorn {
namespace {

constexpr std::string_view kAlreadyLoaded = "another AssetBundle with the same files is already loaded";
constexpr std::string_view kBadWindow = "EGL_BAD_NATIVE_WINDOW";

// Shared with reports in flight from other threads.
struct CrossThread {
  std::thread::id main_thread;
  std::atomic<size_t> pending{0};
  std::atomic<size_t> dropped{0};
};

// Main-thread state of one engine's reporter.
struct ReporterState {
  std::shared_ptr<CrossThread> cross = std::make_shared<CrossThread>();
  // Never null, as SetLuaCalls replaces a null with the default, so callers use it unchecked.
  std::unique_ptr<VornReporter::LuaCalls> lua = std::make_unique<VornReporter::LuaCalls>();
  bool in_handler = false;
};

ReporterState* Current() {
  kiln::Engine* engine = kiln::Engine::Current();
  return engine ? engine->instances().Get<ReporterState>() : nullptr;
}

// Runs the handler with the re-entry guard; errors it causes stay in the log.
void CallHandler(ReporterState& state, std::string_view prefix, std::string_view message,
                 std::string_view stack) {
  if (state.in_handler) return;
  state.in_handler = true;
  // Clears the flag on leaving the scope, by exception too; otherwise one throwing handler would
  // silence all later reports.
  struct Leave {
    bool& flag;
    ~Leave() { flag = false; }
  } leave{state.in_handler};
  state.lua->Call(VornReporter::kHandlerName, {std::string(prefix), std::string(message), std::string(stack)});
}

void DeliverOnMain(kiln::Engine& engine, std::shared_ptr<CrossThread> cross, std::string message,
                   std::string stack) {
  // fetch_add returns the count before this report: with 64 waiting it returns 64, so the 65th
  // gives its slot back and is only counted as dropped.
  if (cross->pending.fetch_add(1) >= VornReporter::kMaxPendingReports) {
    cross->pending.fetch_sub(1);
    cross->dropped.fetch_add(1);
    return;
  }
  engine.post([cross, message = std::move(message), stack = std::move(stack)] {
    cross->pending.fetch_sub(1);
    // exchange takes the count and zeroes it in one step, so each drop is announced once, along
    // with the next report that gets through. It is logged as a warning because errors would come
    // back to this reporter.
    if (size_t dropped = cross->dropped.exchange(0)) {
      std::string line =
          fmt::format("[VornReporter] {} errors from other threads were not reported: too many waiting", dropped);
      if (kiln::Engine* current = kiln::Engine::Current()) current->debug().LogWarning(line);
    }
    VornReporter::ERROR2(message, stack);
  });
}

}  // namespace

void VornReporter::Install(kiln::Engine& engine) {
  auto& state = engine.instances().GetOrCreate<ReporterState>();
  state.cross->main_thread = std::this_thread::get_id();
  // The hook holds the counters by shared pointer and the engine by plain pointer, so the engine
  // has to outlive the hook.
  std::shared_ptr<CrossThread> cross = state.cross;
  kiln::Engine* target = &engine;
  VornLog::SetErrorReporter([target, cross](std::string_view message, std::string_view stack) {
    if (std::this_thread::get_id() == cross->main_thread) {
      VornReporter::ERROR(*target, message, stack);
    } else {
      // Filtered before queueing, so that these messages take up no pending slot.
      if (message.find(kAlreadyLoaded) != std::string_view::npos) return;
      DeliverOnMain(*target, cross, std::string(message), std::string(stack));
    }
  });
}

void VornReporter::SetLuaCalls(std::unique_ptr<LuaCalls> calls) {
  if (auto* engine = kiln::Engine::Current()) {
    auto& state = engine->instances().GetOrCreate<ReporterState>();
    // The state may be created here before Install has run. A default id matches no running
    // thread, so without this the main thread would be taken for a foreign one and its errors
    // queued.
    if (state.cross->main_thread == std::thread::id()) state.cross->main_thread = std::this_thread::get_id();
    state.lua = calls ? std::move(calls) : std::make_unique<LuaCalls>();
  }
}

bool VornReporter::ERROR(const LuaError& error) {
  if (auto* state = Current()) {
    // Marked before the re-entry guard is checked, so the host's flags are set even when the
    // handler is already running and this error is not passed on.
    state->lua->MarkError();
    CallHandler(*state, kLuaErrorPrefix, error.message, error.traceback);
  }
  return error.throw_once;
}

void VornReporter::ERROR(kiln::Engine& engine, std::string_view message, std::string_view stack) {
  if (message.find(kAlreadyLoaded) != std::string_view::npos) return;
  if (kiln::Engine::Current() != &engine) {
    // Not this engine's main thread: its instances are not ours to read.
    engine.post([message = std::string(message), stack = std::string(stack)] { ERROR2(message, stack); });
    return;
  }
  auto* state = engine.instances().Get<ReporterState>();
  if (state && std::this_thread::get_id() != state->cross->main_thread)
    return DeliverOnMain(engine, state->cross, std::string(message), std::string(stack));
  ERROR2(message, stack);
}

void VornReporter::ERROR(std::string_view message, std::string_view stack) {
  if (kiln::Engine* engine = kiln::Engine::Current()) ERROR(*engine, message, stack);
}

void VornReporter::ERROR2(std::string_view message, std::string_view stack) {
  if (message.find(kBadWindow) != std::string_view::npos) return;
  if (auto* state = Current()) CallHandler(*state, kNativeErrorPrefix, message, stack);
}

void VornReporter::CRASH(std::string_view path) {
  auto* state = Current();
  // The default LuaCalls reports no state, so nothing happens until a host is installed. The
  // re-entry guard is not consulted, so a crash inside the error handler is still passed on.
  if (!state || !state->lua->HasState()) return;
  std::string stack = state->lua->CrashStack();
  state->lua->Call(kCrashHandlerName, {std::string(path), std::move(stack)});
}

size_t VornReporter::PendingReports(kiln::Engine& engine) {
  auto* state = engine.instances().Get<ReporterState>();
  // A report stops counting when its delivery starts, before the handler runs.
  return state ? state->cross->pending.load() : 0;
}

}  // namespace vorn
