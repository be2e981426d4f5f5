// 1,000 per-object tables receiving "update" each frame through the Lua
// host (LuaManager::CallLuaTableFunctionByInstanceID into VornLuaTable)
// against the same Lua functions called with lua_pcall from a plain loop.
// Prints the ratio; the target is 1.5.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "kiln/engine.h"
#include "lbind/lbind.h"
#include "plain_pcall.h"
#include "ratio_reporter.h"
#include "script/lua_manager.h"

namespace {

constexpr int kObjects = 1000;

constexpr char kTables[] = R"(
  local function update(self) self.n = self.n + 1 end
  objects = {}
  for i = 1, 1000 do objects[i] = { n = 0, update = update } end
)";

class Forwarder : public kiln::Behaviour {};

// One engine with the host, the 1,000 bound tables and their forwarders.
struct HostWorld {
  HostWorld() {
    engine.MakeCurrent();
    engine.debug().set_console(nullptr);
    engine.application().dataPath = std::filesystem::temp_directory_path().string();
    engine.application().persistentDataPath = engine.application().dataPath;
    host = &engine.CreateGameObject("LuaHost").AddComponent<vorn::LuaManager>();
    host->StartInit();
    lbind::State& lua = *host->GetLuaState();
    lua.DoString(kTables, "=bench");
    lbind::TableRef objects = lua.GetTable("objects");
    for (int i = 1; i <= kObjects; ++i) {
      auto& forwarder = engine.CreateGameObject("Object" + std::to_string(i)).AddComponent<Forwarder>();
      forwarders.push_back(&forwarder);
      lua_State* L = lua.lua();
      objects.Push(L);
      lua_rawgeti(L, -1, i);
      lbind::TableRef table = lbind::TableRef::FromStack(L, -1);
      lua_pop(L, 2);
      vorn::LuaManager::AddLuaTableByInstanceID(forwarder.GetInstanceID(), std::move(table),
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
