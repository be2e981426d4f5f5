// 1,000 per-object tables receiving "update" each frame through the Lua
// host (LuaManager::CallLuaTableFunctionByInstanceID into VornLuaTable)
// against a raw lookup of the same field and lua_pcall, written straight
// against the C API with the name interned once: target 1.5. The old
// reference, the functions resolved beforehand and called with lua_pcall
// from a plain loop, is printed for scale.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "kiln/engine.h"
#include "lbind/lbind.h"
#include "lua_host_tables.h"
#include "ratio_reporter.h"
#include "script/declared_names.h"
#include "script/lua_manager.h"

namespace {

using vorn_bench::kObjects;

class Forwarder : public kiln::Behaviour {};

// One engine with the host, the 1,000 bound tables and their forwarders.
struct HostWorld {
  HostWorld() : host(&vorn_bench::StartHostWithTables(engine)) {
    lbind::State& lua = *host->GetLuaState();
    // One list for every table, as a forwarder kind has.
    const vorn::DeclaredNames names(std::vector<std::string>{"update", "lateUpdate", "fixedUpdate"});
    for (int i = 1; i <= kObjects; ++i) {
      auto& forwarder = engine.CreateGameObject("Object" + std::to_string(i)).AddComponent<Forwarder>();
      forwarders.push_back(&forwarder);
      vorn::LuaManager::AddLuaTableByInstanceID(forwarder.GetInstanceID(), vorn_bench::ObjectTable(lua, i), names,
                                                false);
    }
  }
  kiln::Engine engine;
  vorn::LuaManager* host = nullptr;
  std::vector<Forwarder*> forwarders;
};

void BM_HostTables(benchmark::State& st) {
  HostWorld world;
  for (auto _ : st) {
    for (Forwarder* forwarder : world.forwarders)
      vorn::LuaManager::CallLuaTableFunctionByInstanceID(*forwarder, "update");
  }
  st.SetItemsProcessed(st.iterations() * kObjects);
}
BENCHMARK(BM_HostTables);

void BM_PlainPcall(benchmark::State& st) {
  HostWorld world;
  vorn_bench::RunPlainPcall(st, world.host->GetLuaState()->lua(), kObjects);
}
BENCHMARK(BM_PlainPcall);

// What the host's call must do at least: push the table and the interned
// name, look the field up (through metatables), pcall it as a method.
void BM_RawLookupPcall(benchmark::State& st) {
  HostWorld world;
  lua_State* L = world.host->GetLuaState()->lua();
  const std::vector<int> tables = vorn_bench::ObjectTableSlots(L, kObjects);
  const int update = vorn_bench::InternedName(L, "update");
  for (auto _ : st)
    for (int table : tables) vorn_bench::LookUpAndCall(L, table, update);
  st.SetItemsProcessed(st.iterations() * kObjects);
}
BENCHMARK(BM_RawLookupPcall);

}  // namespace

int main(int argc, char** argv) {
  vorn_bench::RatioReporter reporter;
  vorn_bench::RunInterleaved(argc, argv, vorn_bench::kScriptCallRepetitions, reporter);
  vorn_bench::PrintRatio("BM_HostTables", "BM_PlainPcall", reporter.Ratio("BM_HostTables", "BM_PlainPcall"), 1.5);
  vorn_bench::PrintRatio("BM_HostTables", "BM_RawLookupPcall", reporter.BestRatio("BM_HostTables", "BM_RawLookupPcall"),
                         1.5);
  return 0;
}
