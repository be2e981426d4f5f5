#pragma once
// VornReporter: hands Lua errors and engine errors to the scripts' error
// handler "__G__TRACKBACK_ERROR__" (prefix, message, stack).
//
// Asking for an error back is scoped to one call: the call that wants it
// (a per-object table call) says so in the LuaError it is reported with, so
// nested calls neither steal nor lose the request.
//
// While the handler runs, errors it causes (a failing handler, an engine
// error logged by native code it calls) are not sent to it again; the engine
// log already holds them once.
//
// Engine errors may come from any thread; they reach the scripts on the main
// thread (posted to the engine), at most kMaxPendingReports waiting at once.
//
// The Lua side (calling the handler, the host's error flags) is filled in by
// the Lua host, which lives above this layer. One reporter per engine.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {
class Engine;
}

namespace vorn {

class VornReporter {
 public:
  static constexpr std::string_view kLuaErrorPrefix = "LUA ERROR: ";
  static constexpr std::string_view kNativeErrorPrefix = "NATIVE ERROR: ";
  static constexpr std::string_view kHandlerName = "__G__TRACKBACK_ERROR__";
  static constexpr std::string_view kCrashHandlerName = "__G__TRACKBACK_CRASH__";
  static constexpr size_t kMaxPendingReports = 64;

  // The Lua host's side, installed by the host. The default does nothing
  // and writes nothing: its calls come from inside the log's error path.
  class LuaCalls {
   public:
    virtual ~LuaCalls() = default;
    // Sets the host's luaCallHasError and luaCallTranslateHasError.
    virtual void MarkError() {}
    // Calls the global `name` with the given texts (no-op without a state).
    virtual void Call(std::string_view /*name*/, const std::vector<std::string>& /*texts*/) {}
    virtual bool HasState() { return false; }
    // The Lua state's stack trace, for crash reports.
    virtual std::string CrashStack() { return {}; }
  };

  struct LuaError {
    std::string_view message;
    std::string_view traceback;
    // The failed call asked to get its error back (ThrowErrorOnce of that call).
    bool throw_once = false;
  };

  // Main thread. Binds the reporter to the current engine and makes it the
  // destination of VornLog's engine-error hook.
  static void Install(kiln::Engine& engine);
  // Main thread, current engine; null puts back the default.
  static void SetLuaCalls(std::unique_ptr<LuaCalls> calls);

  // A Lua error from the binding layer (main thread). True when the error
  // must be raised again to the call that met it.
  static bool ERROR(const LuaError& error);
  // An engine error or exception: main thread, or any thread through the
  // VornLog hook that Install sets. Drops the engine's error about
  // an asset package whose files are already loaded.
  static void ERROR(kiln::Engine& engine, std::string_view message, std::string_view stack);
  // Main thread, current engine.
  static void ERROR(std::string_view message, std::string_view stack);
  // Drops "EGL_BAD_NATIVE_WINDOW"; otherwise calls the handler with the
  // native prefix. Main thread.
  static void ERROR2(std::string_view message, std::string_view stack);
  // Calls "__G__TRACKBACK_CRASH__"(path, crash stack) when Lua has a state.
  static void CRASH(std::string_view path);

  // Reports that were posted from other threads and not yet delivered.
  static size_t PendingReports(kiln::Engine& engine);
};

}  // namespace vorn
