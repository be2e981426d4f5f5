#include "script/lua_manager.h"

#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "core/file_utils.h"
#include "core/script_apis.h"
#include "core/vorn_def.h"
#include "core/vorn_log.h"
#include "core/vorn_reporter.h"
#include "kiln/engine.h"
#include "lbind/lbind.h"
#include "script/lua_const.h"
#include "script/wrap_print.h"
#include "script/lua_script_source.h"
#include "script/object_path.h"
#include "script/table_call.h"

namespace vorn {
namespace {

// A state being filled holds almost nothing to collect, yet a young heap
// starts cycle after cycle over everything registered so far. The collector
// waits while the state is opened and then carries on as if a cycle had
// just ended (the threshold at twice the heap, as after any cycle).
class CollectorPause {
 public:
  explicit CollectorPause(lbind::State& state) : state_(state) { lua_gc(state_.lua(), LUA_GCSTOP, 0); }
  ~CollectorPause() {
    if (state_.is_open()) lua_gc(state_.lua(), LUA_GCRESTART, -1);
  }
  CollectorPause(const CollectorPause&) = delete;
  CollectorPause& operator=(const CollectorPause&) = delete;

 private:
  lbind::State& state_;
};

lbind::ErrorAction ToReporter(const lbind::ErrorEvent& event) {
  bool raise = VornReporter::ERROR(
      VornReporter::LuaError{event.message, event.traceback, event.requested == lbind::ErrorAction::Raise});
  return raise ? lbind::ErrorAction::Raise : lbind::ErrorAction::Report;
}

// The last host looked up on this thread: per-object calls ask for the
// instance thousands of times a frame, and the engine's instance table
// hashes a type name each time. Set and cleared only by the host itself.
struct InstanceCache {
  const kiln::Engine* engine = nullptr;
  LuaManager* host = nullptr;
};
thread_local InstanceCache instance_cache;

std::string_view NameOf(std::string_view function) { return function; }
std::string_view NameOf(DeclaredName function) { return function.name(); }

// The reporter's way into whichever host is current.
class ReporterCalls final : public VornReporter::LuaCalls {
 public:
  void MarkError() override {
    if (LuaManager* host = LuaManager::Instance()) {
      host->luaCallHasError = true;
      host->luaCallTranslateHasError = true;
    }
  }
  void Call(std::string_view name, const std::vector<std::string>& texts) override {
    if (LuaManager* host = LuaManager::Instance())
      host->CallFunction(name, std::vector<lbind::Value>(texts.begin(), texts.end()));
  }
  bool HasState() override {
    LuaManager* host = LuaManager::Instance();
    return host && host->GetLuaState();
  }
  std::string CrashStack() override {
    LuaManager* host = LuaManager::Instance();
    lbind::State* state = host ? host->GetLuaState() : nullptr;
    if (!state || !state->is_open()) return {};
    return state->GetFunction("debug.traceback").Invoke<std::string>().value_or(std::string());
  }
};

}  // namespace

namespace {

// Inlined into the per-object calls, which ask for it on every call.
inline LuaManager* CurrentHost() {
  kiln::Engine* engine = kiln::Engine::Current();
  if (!engine) return nullptr;
  if (instance_cache.engine == engine) [[likely]]
    return instance_cache.host;
  LuaManager* host = engine->instances().Get<LuaManager>();
  instance_cache = {engine, host};
  return host;
}

}  // namespace

LuaManager* LuaManager::Instance() { return CurrentHost(); }

void LuaManager::BindInstance(bool bound) {
  if (bound) engine().instances().Bind<LuaManager>(this);
  else engine().instances().Unbind<LuaManager>(this);
  instance_cache = {};
}

LuaManager::LuaManager() = default;
// Tables go before the state (member order), so nothing outlives it.
LuaManager::~LuaManager() = default;

void LuaManager::Awake() {
  BindInstance(true);
  VornReporter::SetLuaCalls(std::make_unique<ReporterCalls>());
}

void LuaManager::OnDestroy() {
  Destroy();
  BindInstance(false);
}

void LuaManager::Run() {
  auto& debug = engine().debug();
  debug.Log(kBanner);
  debug.Log(FileUtils::GetLuaStatus());
  debug.Log(kBanner);
}

// --- start and stop -------------------------------------------------------------

void LuaManager::StartInit() {
  OpenState();
  lbind::Looper* looper = gameObject().GetComponent<lbind::Looper>();
  if (!looper) looper = &gameObject().AddComponent<lbind::Looper>();
  looper_ = looper;
  looper->Run(*state_);
  RunMain();
}

void LuaManager::OpenState() {
  if (state_) ClearLua();
  state_ = std::make_unique<lbind::State>();
  CollectorPause pause(*state_);
  state_->SetErrorHandler(&ToReporter);
  state_->SetReader(MakeScriptSource());
  OpenNativeLibraries();
  state_->ClearStack();
  Bind();
  state_->AddSearchPath("src/");
  state_->AddSearchPath("src/base/");
  state_->Start();
  PublishSwitches();
}

void LuaManager::OpenNativeLibraries() {
  lbind::NativeLibraries libraries = lbind::OpenNativeLibraries(*state_);
  // One line for all: each log line is a write to the day's file.
  if (!libraries.missing.empty())
    engine().debug().Log(
        fmt::format("[LuaManager] native libraries not in this build: {}", fmt::join(libraries.missing, ", ")));
  if (LuaConst::openLuaDebugger) OpenDebugger();
}

void LuaManager::OpenDebugger() {
  // The remote debugger would run scripts from the writable data folder and
  // open a code-execution channel; this build does not carry it.
  VornLog::Warning(kDebuggerTag, "the remote Lua debugger is not available in this build");
}

void LuaManager::Bind() {
  ScriptApis::Instance().RegisterInto(*state_);
  InstallLuaPrint(*state_);
  lbind::InstallRoutines(*state_, *this);
  state_->ModuleAt("vorn");
}

void LuaManager::PublishSwitches() {
  const kiln::PlatformProfile profile = engine().application().profile();
  const bool windows = profile == kiln::PlatformProfile::Windows;
  const bool osx = profile == kiln::PlatformProfile::OSX;
  const bool standalone = windows || osx;
  const std::pair<std::string_view, bool> switches[] = {
      {"KILN_EDITOR", false},
      {"KILN_EDITOR_WIN", false},
      {"KILN_EDITOR_OSX", false},
      {"KILN_STANDALONE", standalone},
      {"KILN_STANDALONE_WIN", windows},
      {"KILN_STANDALONE_OSX", osx},
      {"KILN_IOS", false},
      {"KILN_ANDROID", profile == kiln::PlatformProfile::Android},
      {"VORN_DEBUG", VornDef::kVornDebug},
      {"VORN_BUNDLE", VornDef::kVornBundle},
      {"IS_CLIENT", true},
      {"VORN_TEST", VornDef::kVornTest},
      {"VORN_TESTLANG", VornDef::kVornTestLang},
      {"VORN_TESTAB", VornDef::kVornTestAB},
      {"VORN_KO_KR_TEST", VornDef::kVornKoKrTest},
  };
  for (const auto& [name, value] : switches) state_->SetGlobal(name, value);
}

void LuaManager::RunMain() {
  state_->DoFile("main");
  lbind::FunctionRef main = state_->GetFunction("main");
  if (!main.empty()) main.Call();
  main.Release();
}

void LuaManager::ClearLua() {
  if (looper_) looper_->Stop();
  looper_.reset();
  if (state_) state_->Close();
  state_.reset();
  error_times_.clear();
  BindingsChanged();
  index_.Clear();
  tables_.clear();
}

void LuaManager::Destroy() {
  if (state_) {
    CallSilently("OnApplicationQuit", {});
    if (looper_) looper_->Stop();
    looper_.reset();
    state_->Close();
    state_.reset();
  }
  BindInstance(false);
}

// --- calls into Lua -----------------------------------------------------------------

lbind::FunctionRef LuaManager::FindGlobal(std::string_view name, bool log_missing) const {
  if (!state_ || !state_->is_open()) return {};
  return log_missing ? state_->GetFunction(name) : state_->FindFunction(name);
}

void LuaManager::CallFunction(std::string_view name, const std::vector<lbind::Value>& args) {
  lbind::FunctionRef function = FindGlobal(name, true);
  if (function.empty()) return;
  constexpr size_t kMaxSpread = 5;
  if (args.empty() || args.size() > kMaxSpread) function.Call(args);
  else function.CallArray(args);
}

void LuaManager::CallSilently(std::string_view name, const std::vector<lbind::Value>& args) {
  lbind::FunctionRef function = FindGlobal(name, false);
  if (!function.empty()) function.CallArray(args);
}

void LuaManager::DoFile(std::string_view name) {
  if (state_) state_->DoFile(name);
}

void LuaManager::LuaGC() {
  if (state_) state_->Collect();
}

void LuaManager::RefreshDelegateMap() {
  if (state_) state_->RefreshDelegateMap();
}

// --- per-object tables -----------------------------------------------------------------

void LuaManager::AddLuaTableByInstanceID(int32_t instanceID, lbind::TableRef luaTable,
                                         VornLuaTable::Names functionNames, bool isStaticFunction) {
  LuaManager* host = Instance();
  if (!host) return;
  host->Unbind(instanceID);
  if (luaTable.empty()) return;
  auto [it, added] =
      host->tables_.emplace(std::piecewise_construct, std::forward_as_tuple(instanceID),
                            std::forward_as_tuple(std::move(luaTable), std::move(functionNames), isStaticFunction));
  // Rebinding keeps the object's count.
  if (auto count = host->error_times_.find(instanceID); count != host->error_times_.end())
    it->second.set_errorTimes(count->second);
  host->index_.Set(instanceID, &it->second, RecordOf(it->second));
}

LuaManager::CallRecord LuaManager::RecordOf(const VornLuaTable& table) {
  CallRecord record;
  record.error_times = table.errorTimes();
  if (std::optional<VornLuaTable::Hot> hot = table.HotRecord()) {
    record.names = hot->names;
    record.table_slot = hot->table_slot;
  }
  return record;
}

void LuaManager::RefreshRecord(int32_t id) {
  if (auto* entry = index_.FindEntry(id)) entry->record = RecordOf(*entry->value);
}

void LuaManager::Unbind(int32_t id) {
  BindingsChanged();
  index_.Erase(id);
  const auto it = tables_.find(id);
  if (it == tables_.end()) return;
  if (calls_into_bindings_ > 0) unbound_during_calls_.push_back(tables_.extract(it));
  else tables_.erase(it);
}

LuaManager::KeepUnboundBindings::KeepUnboundBindings(LuaManager& host) : host_(host) {
  ++host_.calls_into_bindings_;
}

LuaManager::KeepUnboundBindings::~KeepUnboundBindings() {
  if (--host_.calls_into_bindings_ == 0) host_.unbound_during_calls_.clear();
}

void LuaManager::RemoveLuaTableByInstanceID(int32_t instanceID) {
  if (LuaManager* host = Instance()) host->Unbind(instanceID);
}

const VornLuaTable* LuaManager::GetLuaTableByInstanceID(int32_t instanceID) {
  LuaManager* host = Instance();
  return host ? host->FindTable(instanceID) : nullptr;
}

int LuaManager::GetErrorTimes(int32_t instanceID) {
  LuaManager* host = Instance();
  if (!host) return 0;
  auto it = host->error_times_.find(instanceID);
  return it == host->error_times_.end() ? 0 : it->second;
}

// Reads the probed slot only, never the binding, while the record is ready:
// the checks are those of MayCall and VornLuaTable::CallFunction on a
// filled cache (a closed state's table is skipped by the call itself).
inline void LuaManager::CallByName(kiln::Component& component, std::string_view function,
                                   std::span<const lbind::Value> params) {
  const int32_t id = component.GetInstanceID();
  const auto* entry = index_.FindEntry(id);
  if (!entry) return;
  // A copy: the called function may rebind anything, and the index move.
  const CallRecord record = entry->record;
  const NameSlots* names = record.names;
  if (!names) [[unlikely]]
    return CallUnready(component, id, function, params);
  if (!state_ || names->core != state_->core()) return;
  if (record.error_times != 0 && record.error_times >= maxErrorNums) return;
  const std::optional<uint32_t> index = names->IndexOf(function);
  if (!index) return;
  try {
    CallThroughTable(names->core, record.table_slot, NameAtSlot{names->slots[*index]}, names->is_static, params);
  } catch (const lbind::ScriptError& e) {
    LogTableError(component, function, true, e.message(), e.traceback(), id);
  } catch (const std::exception& e) {
    LogTableError(component, function, true, e.what(), "", id);
  }
}

void LuaManager::CallLuaTableFunctionByInstanceID(kiln::Component& component, std::string_view function,
                                                  std::span<const lbind::Value> funcParams) {
  if (LuaManager* host = CurrentHost()) host->CallByName(component, function, funcParams);
}

// No filled cache yet, or no declared names: the full path, and the record
// is made again once the cache may have been filled.
void LuaManager::CallUnready(kiln::Component& component, int32_t id, std::string_view function,
                             std::span<const lbind::Value> params) {
  CallOneTableFunction(component, FindTable(id), function, params);
  RefreshRecord(id);
}

// Map nodes stay put until erased, and every erase or count changes the
// epoch; a new host (even at the same address) has a new state generation.
// A binding that was not callable is looked at again on every call.
inline void LuaManager::Refresh(const kiln::Component& component, BindingCache& cache) {
  const uint64_t generation = state_->generation();
  if (cache.host != this || cache.generation != generation || cache.epoch != bindings_epoch_ ||
      (!cache.hot && cache.table)) [[unlikely]]
    Reload(component, cache);
}

void LuaManager::Reload(const kiln::Component& component, BindingCache& cache) {
  const uint64_t generation = state_->generation();
  cache = {this, generation, bindings_epoch_, FindTable(component.GetInstanceID())};
  // A cache not filled yet is filled by the full path's call, which reports
  // a failing lookup as that call's error; the next call comes back here.
  if (!MayCall(cache.table)) return;
  if (std::optional<VornLuaTable::Hot> record = cache.table->HotRecord()) {
    cache.hot = true;
    cache.record = *record;
  }
}

void LuaManager::CallLuaTableFunctionByInstanceID(kiln::Component& component, DeclaredName function,
                                                  BindingCache& cache, std::span<const lbind::Value> funcParams) {
  LuaManager* host = Instance();
  if (!host || !host->state_) return;
  host->Refresh(component, cache);
  if (!cache.hot || cache.record.names->names != function.list)
    return host->CallOneTableFunction(component, cache.table, function, funcParams);
  const int32_t id = component.GetInstanceID();
  const NameSlots* names = cache.record.names;
  try {
    CallThroughTable(names->core, cache.record.table_slot, NameAtSlot{names->slots[function.index]}, names->is_static,
                     funcParams);
  } catch (const lbind::ScriptError& e) {
    host->LogTableError(component, function.name(), true, e.message(), e.traceback(), id);
  } catch (const std::exception& e) {
    host->LogTableError(component, function.name(), true, e.what(), "", id);
  }
}

// A binding of the current state whose object has not failed too often (an
// object with no count may always be called).
bool LuaManager::MayCall(const VornLuaTable* table) const {
  if (!table || !state_ || table->luaTable().state().core() != state_->core() || !state_->is_open()) return false;
  return table->errorTimes() == 0 || table->errorTimes() < maxErrorNums;
}

template <class Function>
void LuaManager::CallOneTableFunction(kiln::Component& component, VornLuaTable* table, Function function,
                                      std::span<const lbind::Value> params) {
  if (!MayCall(table)) return;
  const int32_t id = component.GetInstanceID();
  try {
    const KeepUnboundBindings keep(*this);
    table->CallFunction(function, params);
  } catch (const lbind::ScriptError& e) {
    LogTableError(component, NameOf(function), true, e.message(), e.traceback(), id);
  } catch (const std::exception& e) {
    LogTableError(component, NameOf(function), true, e.what(), "", id);
  }
}

void LuaManager::LogTableError(kiln::Component& component, std::string_view function, bool bound,
                               std::string_view message, std::string_view stack, int32_t id) {
  int times = error_times_[id];
  std::string text =
      fmt::format("go:{}\nfunction:{}\nlua_table:{}\nerror_msg:{}\n{}\nerror_times:{}\nlua_call_has_error:{}",
                  GetFullPath(component.gameObject()), function, bound ? "not null" : "null", message, stack,
                  times + 1, luaCallHasError ? "True" : "False");
  // Counted first: the log line may reach the scripts' handler, which may call back in.
  error_times_[id] = times + 1;
  // Looked up again: the failed function may have rebound or unbound the table.
  if (VornLuaTable* table = FindTable(id)) {
    table->set_errorTimes(times + 1);
    RefreshRecord(id);
  }
  BindingsChanged();
  VornLog::Error(kEventTag, text);
}

// --- application events -------------------------------------------------------------------

void LuaManager::OnApplicationPause(bool paused) {
  if (state_) CallSilently("OnApplicationPause", {paused});
}

void LuaManager::OnScreenResize(int width_change, int height_change) {
  LuaManager* host = Instance();
  if (host && host->state_) host->CallSilently("OnScreenResize", {width_change, height_change});
}

}  // namespace vorn
