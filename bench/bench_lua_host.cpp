// 1,000 per-object tables receiving "update" each frame through the Lua
// host (LuaManager::CallLuaTableFunctionByInstanceID into VornLuaTable)
// against the same Lua functions called with lua_pcall from a plain loop.
// Prints the ratio; the target is 1.5.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "kiln/engine.h"
#include "lbind/lbind.h"
#include "lua_host_tables.h"
#include "ratio_reporter.h"
#include "script/lua_manager.h"

namespace {

using vorn_bench::kObjects;

class Forwarder : public kiln::Behaviour {};

// One engine with the host, the 1,000 bound tables and their forwarders.
struct HostWorld {
  HostWorld() : host(&vorn_bench::StartHostWithTables(engine)) {
    lbind::State& lua = *host->GetLuaState();
    for (int i = 1; i <= kObjects; ++i) {
      auto& forwarder = engine.CreateGameObject("Object" + std::to_string(i)).AddComponent<Forwarder>();
      forwarders.push_back(&forwarder);
      vorn::LuaManager::AddLuaTableByInstanceID(forwarder.GetInstanceID(), vorn_bench::ObjectTable(lua, i),
                                                std::vector<std::string>{"update", "lateUpdate", "fixedUpdate"},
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

}  // namespace

int main(int argc, char** argv) { return vorn_bench::RunAndCompare(argc, argv, "BM_HostTables", "BM_PlainPcall", 1.5); }
