// 1,000 objects with a LuaBehaviourEvent whose table defines "update", one
// engine frame per iteration (the forwarders also pass "fixedUpdate" and
// "lateUpdate", which the tables lack), against the same 1,000 Lua
// functions called with lua_pcall from a plain loop. BM_PlainBehaviours is
// the frame loop alone, with 1,000 native Update calls, for scale. Prints
// the ratio; the target is 1.5. BM_RawForwardingFloor is the least the
// per-frame events cost in raw Lua C API. BM_ForwarderUpdateCalls is the "update"
// call alone through the forwarders, for the share of the other events.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "kiln/engine.h"
#include "lbind/lbind.h"
#include "lua_host_tables.h"
#include "ratio_reporter.h"
#include "script/behaviour_event_forwarder.h"
#include "script/lua_manager.h"

namespace {

using vorn_bench::kObjects;
constexpr double kFrame = 1.0 / 60;

struct World {
  World() : host(&vorn_bench::StartHostWithTables(engine)) {
    lbind::State& lua = *host->GetLuaState();
    for (int i = 1; i <= kObjects; ++i) {
      auto& forwarder = engine.CreateGameObject("Object" + std::to_string(i)).AddComponent<vorn::LuaBehaviourEvent>();
      forwarder.set_luaTable(vorn_bench::ObjectTable(lua, i));
    }
    engine.step(kFrame);  // Start runs on the first frame
  }
  kiln::Engine engine;
  vorn::LuaManager* host = nullptr;
};

void BM_ForwarderFrame(benchmark::State& st) {
  World world;
  for (auto _ : st) world.engine.step(kFrame);
  st.SetItemsProcessed(st.iterations() * kObjects);
}
BENCHMARK(BM_ForwarderFrame);

// The "update" event alone through the forwarders (no frame loop).
void BM_ForwarderUpdateCalls(benchmark::State& st) {
  World world;
  auto forwarders = world.engine.FindObjectsOfType<vorn::LuaBehaviourEvent>();
  for (auto _ : st)
    for (vorn::LuaBehaviourEvent* forwarder : forwarders) forwarder->CallLuaFunction("update");
  st.SetItemsProcessed(st.iterations() * kObjects);
}
BENCHMARK(BM_ForwarderUpdateCalls);

void BM_PlainPcall(benchmark::State& st) {
  World world;
  vorn_bench::RunPlainPcall(st, world.host->GetLuaState()->lua(), kObjects);
}
BENCHMARK(BM_PlainPcall);

// The least any forwarder must do per frame, in raw Lua C API with the
// names interned once: look up "update" in the table at call time (through
// metatables, as class tables need) and pcall it as a method, and look up
// "lateUpdate" and, five frames in six at 60 fps, "fixedUpdate", which the
// tables lack. The floor of BM_ForwarderFrame.
void BM_RawForwardingFloor(benchmark::State& st) {
  World world;
  lua_State* L = world.host->GetLuaState()->lua();
  std::vector<int> tables;
  lua_getglobal(L, "objects");
  for (int i = 1; i <= kObjects; ++i) {
    lua_rawgeti(L, -1, i);
    tables.push_back(luaL_ref(L, LUA_REGISTRYINDEX));
  }
  lua_pop(L, 1);
  auto intern = [L](const char* name) {
    lua_pushstring(L, name);
    return luaL_ref(L, LUA_REGISTRYINDEX);
  };
  const int update = intern("update"), late = intern("lateUpdate"), fixed = intern("fixedUpdate");
  auto probe = [L](int table, int name) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, table);
    lua_rawgeti(L, LUA_REGISTRYINDEX, name);
    lua_gettable(L, -2);
    if (lua_type(L, -1) == LUA_TFUNCTION) {
      lua_pushvalue(L, -2);
      if (lua_pcall(L, 1, 0, 0) != 0) lua_pop(L, 1);
      lua_pop(L, 1);
    } else {
      lua_pop(L, 2);
    }
  };
  int frame = 0;
  for (auto _ : st) {
    const bool fixed_step = ++frame % 6 != 0;
    for (int table : tables) {
      if (fixed_step) probe(table, fixed);
      probe(table, update);
      probe(table, late);
    }
  }
  st.SetItemsProcessed(st.iterations() * kObjects);
}
BENCHMARK(BM_RawForwardingFloor);

class Counter : public kiln::Behaviour {
 public:
  int n = 0;

 protected:
  void Update() override { benchmark::DoNotOptimize(++n); }
};

void BM_PlainBehaviours(benchmark::State& st) {
  kiln::Engine engine;
  engine.debug().set_console(nullptr);
  for (int i = 0; i < kObjects; ++i) engine.CreateGameObject("Object").AddComponent<Counter>();
  engine.step(kFrame);
  for (auto _ : st) engine.step(kFrame);
  st.SetItemsProcessed(st.iterations() * kObjects);
}
BENCHMARK(BM_PlainBehaviours);

}  // namespace

int main(int argc, char** argv) {
  return vorn_bench::RunAndCompare(argc, argv, "BM_ForwarderFrame", "BM_PlainPcall", 1.5);
}
