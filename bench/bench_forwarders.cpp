// 1,000 objects with a LuaBehaviourEvent whose table defines "update", one
// engine frame per iteration (the forwarders also pass "fixedUpdate" and
// "lateUpdate", which the tables lack), against the same 1,000 Lua
// functions called with lua_pcall from a plain loop. BM_PlainBehaviours is
// the frame loop alone, with 1,000 native Update calls, for scale.
// BM_RawForwardingFloor is the least the per-frame events cost in raw Lua C
// API: the frame is held to 1.5x of it. BM_ForwarderUpdateCalls is the
// "update" call alone through the forwarders, for the share of the other
// events. Also prints the native heap one binding holds (target 0.5 KB).

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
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

size_t HeapInUse() { return mallinfo2().uordblks; }

struct World {
  World() : host(&vorn_bench::StartHostWithTables(engine)) {
    lbind::State& lua = *host->GetLuaState();
    std::vector<vorn::LuaBehaviourEvent*> forwarders;
    for (int i = 1; i <= kObjects; ++i)
      forwarders.push_back(
          &engine.CreateGameObject("Object" + std::to_string(i)).AddComponent<vorn::LuaBehaviourEvent>());
    std::vector<lbind::TableRef> tables;
    for (int i = 1; i <= kObjects; ++i) tables.push_back(vorn_bench::ObjectTable(lua, i));
    // Native heap only: Lua's own allocator keeps the registry slots.
    const size_t before = HeapInUse();
    for (int i = 0; i < kObjects; ++i) forwarders[i]->set_luaTable(std::move(tables[i]));
    heap_per_binding = static_cast<double>(HeapInUse() - before) / kObjects;
    engine.step(kFrame);  // Start runs on the first frame
  }
  kiln::Engine engine;
  vorn::LuaManager* host = nullptr;
  double heap_per_binding = 0;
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
  const std::vector<int> tables = vorn_bench::ObjectTableSlots(L, kObjects);
  const int update = vorn_bench::InternedName(L, "update");
  const int late = vorn_bench::InternedName(L, "lateUpdate");
  const int fixed = vorn_bench::InternedName(L, "fixedUpdate");
  int frame = 0;
  for (auto _ : st) {
    const bool fixed_step = ++frame % 6 != 0;
    for (int table : tables) {
      if (fixed_step) vorn_bench::LookUpAndCall(L, table, fixed);
      vorn_bench::LookUpAndCall(L, table, update);
      vorn_bench::LookUpAndCall(L, table, late);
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
  vorn_bench::RatioReporter reporter;
  vorn_bench::RunInterleaved(argc, argv, vorn_bench::kScriptCallRepetitions, reporter);
  vorn_bench::PrintRatio("BM_ForwarderFrame", "BM_PlainPcall", reporter.Ratio("BM_ForwarderFrame", "BM_PlainPcall"),
                         1.5);
  vorn_bench::PrintRatio("BM_ForwarderFrame", "BM_RawForwardingFloor",
                         reporter.BestRatio("BM_ForwarderFrame", "BM_RawForwardingFloor"), 1.5);
  const double heap = World().heap_per_binding;
  std::printf("heap per binding: %.0f B (target <= 512 B) %s\n", heap, heap <= 512 ? "MET" : "MISSED");
  return 0;
}
