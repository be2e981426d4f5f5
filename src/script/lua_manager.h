#pragma once
// LuaManager: the single host of the Lua runtime, a component on the
// start-up scene. StartInit creates a fresh state (clearing the old one),
// opens the native libraries, registers the script API, adds the search
// paths "src/" and "src/base/", starts the state, runs the frame looper on
// the host's object and calls main() of the script "main".
//
// It also calls Lua globals by name, keeps per-object tables keyed by the
// forwarding component's instance id (an object's calls stop after
// maxErrorNums failures, until Lua starts again) and forwards pause, quit
// and screen-size changes. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kiln/behaviour.h"
#include "kiln/object.h"
#include "lbind/looper.h"
#include "lbind/refs.h"
#include "lbind/value.h"
#include "script/binding_index.h"
#include "script/vorn_lua_table.h"

namespace lbind {
class State;
}  // namespace lbind

namespace kiln {
class Component;
}

namespace vorn {

class LuaManager : public kiln::Behaviour {
 public:
  static constexpr std::string_view kBanner =
      "=============================== LUA STATUS ===============================";
  static constexpr std::string_view kEventTag = "LuaBehaviourEvent";
  static constexpr std::string_view kDebuggerTag = "NSLua";

  static LuaManager* Instance();

  LuaManager();
  ~LuaManager() override;

  // --- lifecycle (the application object) ------------------------------------
  void Reset() { ClearLua(); }
  void Run();
  void StartInit();
  // The first half of StartInit: a fresh state with the whole script API,
  // started, before any script runs (what `vorn api` lists).
  void OpenState();
  // Quit or the host's destruction: "OnApplicationQuit", looper stopped,
  // state disposed, Instance cleared.
  void Destroy();

  // --- calls into Lua ----------------------------------------------------------
  // 1 to 5 arguments go separately; 0 or more go as one array argument.
  void CallFunction(std::string_view name, const std::vector<lbind::Value>& args);
  // Every argument goes separately; the first result as R, or none when
  // there is no state or no such function, the call failed, or the result
  // does not convert.
  template <class R>
  std::optional<R> InvokeFunction(std::string_view name, const std::vector<lbind::Value>& args);
  void DoFile(std::string_view name);
  void LuaGC();
  void RefreshDelegateMap();
  lbind::State* GetLuaState() const { return state_.get(); }
  lbind::Looper* GetLuaLooper() const { return looper_.get(); }

  // --- per-object tables (no host: nothing) -----------------------------------
  static void AddLuaTableByInstanceID(int32_t instanceID, lbind::TableRef luaTable,
                                      VornLuaTable::Names functionNames, bool isStaticFunction);
  static void RemoveLuaTableByInstanceID(int32_t instanceID);
  // Read only: the host keeps what its calls read beside each binding.
  static const VornLuaTable* GetLuaTableByInstanceID(int32_t instanceID);
  static void CallLuaTableFunctionByInstanceID(kiln::Component& component, std::string_view function,
                                               std::span<const lbind::Value> funcParams = {});
  // What a forwarder keeps beside itself to reach its binding without the
  // map: it holds while the host, its state, its bindings and their error
  // counts are the ones it saw.
  struct BindingCache {
    const LuaManager* host = nullptr;
    uint64_t generation = 0;
    uint64_t epoch = 0;
    VornLuaTable* table = nullptr;
    // Set when the table may be called by its declared names: what such a
    // call reads, without touching the binding.
    bool hot = false;
    VornLuaTable::Hot record;
  };
  // The same call for a name of the forwarder kind's declared list.
  static void CallLuaTableFunctionByInstanceID(kiln::Component& component, DeclaredName function,
                                               BindingCache& cache, std::span<const lbind::Value> funcParams = {});
  static int GetErrorTimes(int32_t instanceID);

  // --- application events -------------------------------------------------------
  // The UI toolkit's event camera reports size differences (new minus old).
  static void OnScreenResize(int width_change, int height_change);

  bool luaCallHasError = false;
  bool luaCallTranslateHasError = false;
  int maxErrorNums = 2;

  const std::unordered_map<int32_t, VornLuaTable>& vornLuaTables() const { return tables_; }
  const std::unordered_map<int32_t, int>& instanceID2ErrorTimes() const { return error_times_; }

 protected:
  void Awake() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override { Destroy(); }
  void OnDestroy() override;

 private:
  void ClearLua();
  void BindInstance(bool bound);
  void OpenNativeLibraries();
  void OpenDebugger();
  void Bind();
  void PublishSwitches();
  void RunMain();
  void CallSilently(std::string_view name, const std::vector<lbind::Value>& args);
  VornLuaTable* FindTable(int32_t id) const { return index_.Find(id); }
  // What a call by name reads, kept in the id index beside its binding:
  // once its function cache is filled and while its table is alive, the
  // names of its list and call form and the table's registry slot (else
  // names is null and the call takes the full path); its error count.
  struct CallRecord {
    const NameSlots* names = nullptr;
    int table_slot = -1;
    int error_times = 0;
  };
  static CallRecord RecordOf(const VornLuaTable& table);
  // After anything that may change a binding's record.
  void RefreshRecord(int32_t id);
  void CallByName(kiln::Component& component, std::string_view function, std::span<const lbind::Value> params);
  void CallUnready(kiln::Component& component, int32_t id, std::string_view function,
                   std::span<const lbind::Value> params);
  void Unbind(int32_t id);
  void Refresh(const kiln::Component& component, BindingCache& cache);
  void Reload(const kiln::Component& component, BindingCache& cache);
  bool MayCall(const VornLuaTable* table) const;
  template <class Function>
  void CallOneTableFunction(kiln::Component& component, VornLuaTable* table, Function function,
                            std::span<const lbind::Value> params);
  // Any change of the map or of an error count: cached bindings are looked
  // up again.
  void BindingsChanged() { ++bindings_epoch_; }
  void LogTableError(kiln::Component& component, std::string_view function, bool bound,
                     std::string_view message, std::string_view stack, int32_t id);
  lbind::FunctionRef FindGlobal(std::string_view name, bool log_missing) const;

  std::unique_ptr<lbind::State> state_;
  // A handle: the looper component may be destroyed before the host.
  kiln::Ref<lbind::Looper> looper_;
  std::unordered_map<int32_t, int> error_times_;
  // Held in the nodes: one indirection less on every per-object call.
  std::unordered_map<int32_t, VornLuaTable> tables_;
  // The same bindings, for the per-object calls.
  BindingIndex<VornLuaTable, CallRecord> index_;
  // While a call runs inside a binding (its cache fill runs the table's
  // __index code, which may unbind or rebind it), unbound bindings stay
  // alive at their address until the outermost such call has returned.
  class KeepUnboundBindings {
   public:
    explicit KeepUnboundBindings(LuaManager& host);
    ~KeepUnboundBindings();
    KeepUnboundBindings(const KeepUnboundBindings&) = delete;
    KeepUnboundBindings& operator=(const KeepUnboundBindings&) = delete;

   private:
    LuaManager& host_;
  };
  int calls_into_bindings_ = 0;
  std::vector<std::unordered_map<int32_t, VornLuaTable>::node_type> unbound_during_calls_;
  uint64_t bindings_epoch_ = 0;
};

}  // namespace vorn

#include "script/lua_manager_invoke.h"
