#pragma once
// One Lua state (LuaJIT 2.1) and everything the host asks of it: scripts,
// globals, the error handler, the script reader behind `require`, and the
// registration roots. Closing it (or destroying it) invalidates in O(1)
// every reference, delegate and wait made from it. Main thread only.

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "lbind/error.h"
#include "lbind/refs.h"
#include "lbind/script_reader.h"
#include "lbind/state_handle.h"

namespace lbind {

class Module;
namespace detail {
struct ClassInfo;
class ClassTable;
}  // namespace detail

class State {
 public:
  // Opens LuaJIT's standard libraries, the layer's own support code and the
  // `require` searcher that asks the script reader; `require` looks only in
  // package.preload and the reader (never package.path or package.cpath).
  State();
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  ~State();

  // Idempotent. Every handle, reference and delegate made from this state
  // reads as dead afterwards; later calls on them do nothing.
  void Close();
  bool is_open() const { return core_->L != nullptr; }
  // The main thread; null once closed. For glue that needs the raw API.
  lua_State* lua() const { return core_->L; }
  StateHandle handle() const { return StateHandle(core_); }
  detail::StateCore* core() const { return core_.get(); }
  uint64_t generation() const { return core_->generation; }
  // The State a Lua thread belongs to (null for a foreign lua_State).
  static State* From(lua_State* L);

  // Second half of start-up, after the host registered its classes: runs the
  // layer's Lua-side support (beat events "UpdateBeat", "LateUpdateBeat",
  // "FixedUpdateBeat"). Idempotent.
  void Start();

  // --- registration roots ----------------------------------------------------
  Module Global();
  // A module table at a dotted path from the globals ("vorn", "vorn.mgrs"),
  // made (with its parents) when missing.
  Module ModuleAt(std::string_view dotted);

  // --- running scripts -------------------------------------------------------
  // Compile and run; errors go to the error handler. `chunk_name` as Lua's
  // ("=name" or "@file.lua").
  CallStatus DoString(std::string_view code, std::string_view chunk_name = "=string");
  // Runs a script through the reader. A missing script logs
  // "cannot open <name>" with the reader's FindFileError text and gives
  // NotCallable.
  CallStatus DoFile(std::string_view name);
  // `require(name)` from C++; the module's value, or empty on error.
  std::optional<Value> Require(std::string_view name);

  void SetReader(std::shared_ptr<ScriptReader> reader);
  ScriptReader& reader() { return *reader_; }
  void AddSearchPath(std::string path) { reader_->AddSearchPath(std::move(path)); }

  // --- globals ---------------------------------------------------------------
  // Dotted paths walk tables from the globals ("vorn.setUISprite").
  // GetFunction logs "function '<path>' not found" when missing; FindFunction
  // is silent.
  FunctionRef GetFunction(std::string_view path);
  FunctionRef FindFunction(std::string_view path);
  TableRef GetTable(std::string_view path);
  TableRef NewTable();
  // The loaded-modules table (registry "_LOADED") and package.preload.
  TableRef LoadedTable();
  TableRef PreloadTable();
  template <class T>
  std::optional<T> GetGlobal(std::string_view path);
  template <class T>
  void SetGlobal(std::string_view name, const T& value);

  // Full collection.
  void Collect();
  // Drops whatever was left on the main stack (settop 0).
  void ClearStack();
  // Forgets delegate wrappers whose Lua side has gone; safe any time.
  void RefreshDelegateMap();

  // --- errors and logging ----------------------------------------------------
  // Without a handler an error is logged and the requested action applies.
  void SetErrorHandler(ErrorHandler handler) { error_handler_ = std::move(handler); }
  void SetLogger(LogSink sink) { logger_ = std::move(sink); }
  void Log(std::string_view line) const;
  // Sends one Lua error through the handler (used by every call path).
  // Returns the action to take.
  ErrorAction ReportError(std::string_view message, std::string_view traceback,
                          ErrorAction requested);

  // --- per-state data of the layer's parts (beats, routines, classes) --------
  template <class T>
  T& Extension() {
    auto& slot = extensions_[typeid(T)];
    if (!slot) slot = std::make_shared<T>();
    return *std::static_pointer_cast<T>(slot);
  }
  template <class T>
  T* FindExtension() const {
    auto it = extensions_.find(typeid(T));
    return it == extensions_.end() ? nullptr : std::static_pointer_cast<T>(it->second).get();
  }
  detail::ClassTable& classes() { return *classes_; }
  // The text of a C++ exception on its way to becoming a Lua error.
  std::string& pending_error() { return pending_error_; }

 private:
  std::shared_ptr<detail::StateCore> core_;
  std::shared_ptr<ScriptReader> reader_;
  std::unique_ptr<detail::ClassTable> classes_;
  ErrorHandler error_handler_;
  LogSink logger_;
  std::string pending_error_;
  bool in_error_handler_ = false;
  bool started_ = false;
  std::unordered_map<std::type_index, std::shared_ptr<void>> extensions_;
};

}  // namespace lbind
