// Cost of the binding layer against hand-written Lua C API code:
//   (a) Lua calling a hand-written lua_CFunction that adds two numbers
//       (luaL_checknumber, which also takes numeric strings)
//   (a1) the same with the layer's strict type checks, for reference
//   (b) the same function registered through the layer
//   (c) a member function on a userdata object through the layer
//   (c0) a hand-written lua_CFunction doing the same userdata check and call
//   (d) C++ calling a Lua global through FunctionRef
//   (d0) the same with lua_getglobal / lua_pcall
// After the run it prints (b)/(a1) (target 1.1), (c)/(c0) and (d)/(d0)
// (target 1.2), and (b)/(a) for scale. Each is the fastest of interleaved
// repetitions.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "lbind/lbind.h"
#include "ratio_reporter.h"

namespace {

constexpr int kCallsPerLoop = 1000;

double Add(double a, double b) { return a + b; }

int RawAdd(lua_State* L) {
  lua_pushnumber(L, luaL_checknumber(L, 1) + luaL_checknumber(L, 2));
  return 1;
}

// The same with the layer's strict checks (a numeric string is no number).
int RawStrictAdd(lua_State* L) {
  if (lua_type(L, 1) != LUA_TNUMBER || lua_type(L, 2) != LUA_TNUMBER) return luaL_error(L, "number expected");
  lua_pushnumber(L, lua_tonumber(L, 1) + lua_tonumber(L, 2));
  return 1;
}

struct Counter {
  double total = 0;
  double Add(double x) { return total += x; }
};

constexpr char kCounterMeta[] = "bench.Counter0";

int RawCounterAdd(lua_State* L) {
  auto* counter = *static_cast<Counter**>(luaL_checkudata(L, 1, kCounterMeta));
  lua_pushnumber(L, counter->Add(luaL_checknumber(L, 2)));
  return 1;
}

// One state with everything bound, and the Lua loops as compiled functions.
struct Fixture {
  lbind::State state;
  Counter raw_counter;
  lbind::FunctionRef loop_a, loop_a1, loop_b, loop_c, loop_c0, target;

  Fixture() {
    lua_State* L = state.lua();
    lua_register(L, "raw_add", &RawAdd);
    lua_register(L, "raw_strict_add", &RawStrictAdd);
    state.Global().Function<&Add>("lbind_add");
    state.Global().Class<Counter>("Counter").Constructor<>().Method<&Counter::Add>("Add");

    luaL_newmetatable(L, kCounterMeta);
    lua_newtable(L);
    lua_pushcfunction(L, &RawCounterAdd);
    lua_setfield(L, -2, "Add");
    lua_setfield(L, -2, "__index");
    lua_pop(L, 1);
    *static_cast<Counter**>(lua_newuserdata(L, sizeof(Counter*))) = &raw_counter;
    luaL_getmetatable(L, kCounterMeta);
    lua_setmetatable(L, -2);
    lua_setglobal(L, "raw_counter");

    const std::string n = std::to_string(kCallsPerLoop);
    state.DoString("counter = Counter.New()\n"
                   "function loop_a() local s = 0 for i = 1, " + n + " do s = raw_add(s, i) end return s end\n"
                   "function loop_a1() local s = 0 for i = 1, " + n + " do s = raw_strict_add(s, i) end return s end\n"
                   "function loop_b() local s = 0 for i = 1, " + n + " do s = lbind_add(s, i) end return s end\n"
                   "function loop_c() local c = counter for i = 1, " + n + " do c:Add(i) end end\n"
                   "function loop_c0() local c = raw_counter for i = 1, " + n + " do c:Add(i) end end\n"
                   "function target(a, b) return a + b end\n");
    loop_a = state.GetFunction("loop_a");
    loop_a1 = state.GetFunction("loop_a1");
    loop_b = state.GetFunction("loop_b");
    loop_c = state.GetFunction("loop_c");
    loop_c0 = state.GetFunction("loop_c0");
    target = state.GetFunction("target");
  }
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

// Runs a Lua loop with a bare pcall so that only the loop body differs.
void RunLoop(benchmark::State& st, const lbind::FunctionRef& loop) {
  lua_State* L = Shared().state.lua();
  for (auto _ : st) {
    loop.Push(L);
    if (lua_pcall(L, 0, 0, 0) != 0) {
      st.SkipWithError(lua_tostring(L, -1));
      lua_pop(L, 1);
      return;
    }
  }
  st.SetItemsProcessed(st.iterations() * kCallsPerLoop);
}

void BM_a_RawCFunction(benchmark::State& st) { RunLoop(st, Shared().loop_a); }
void BM_a1_RawStrictCFunction(benchmark::State& st) { RunLoop(st, Shared().loop_a1); }
void BM_b_BoundFunction(benchmark::State& st) { RunLoop(st, Shared().loop_b); }
void BM_c0_RawMethod(benchmark::State& st) { RunLoop(st, Shared().loop_c0); }
void BM_c_BoundMethod(benchmark::State& st) { RunLoop(st, Shared().loop_c); }

void BM_d_FunctionRef(benchmark::State& st) {
  const lbind::FunctionRef& target = Shared().target;
  double x = 0;
  for (auto _ : st) {
    for (int i = 0; i < kCallsPerLoop; ++i) x = target.Invoke<double>(x, 1.0).value_or(0);
    benchmark::DoNotOptimize(x);
  }
  st.SetItemsProcessed(st.iterations() * kCallsPerLoop);
}

void BM_d0_RawPcall(benchmark::State& st) {
  lua_State* L = Shared().state.lua();
  double x = 0;
  for (auto _ : st) {
    for (int i = 0; i < kCallsPerLoop; ++i) {
      lua_getglobal(L, "target");
      lua_pushnumber(L, x);
      lua_pushnumber(L, 1.0);
      if (lua_pcall(L, 2, 1, 0) != 0) {
        st.SkipWithError(lua_tostring(L, -1));
        lua_pop(L, 1);
        return;
      }
      x = lua_tonumber(L, -1);
      lua_pop(L, 1);
    }
    benchmark::DoNotOptimize(x);
  }
  st.SetItemsProcessed(st.iterations() * kCallsPerLoop);
}

BENCHMARK(BM_a_RawCFunction);
BENCHMARK(BM_a1_RawStrictCFunction);
BENCHMARK(BM_b_BoundFunction);
BENCHMARK(BM_c0_RawMethod);
BENCHMARK(BM_c_BoundMethod);
BENCHMARK(BM_d0_RawPcall);
BENCHMARK(BM_d_FunctionRef);

}  // namespace

int main(int argc, char** argv) {
  vorn_bench::RatioReporter reporter;
  vorn_bench::RunInterleaved(argc, argv, vorn_bench::kScriptCallRepetitions, reporter);
  // luaL_checknumber also takes numeric strings, so (a) checks less than
  // the layer does: its ratio is for scale only.
  std::printf("(b)/(a) bound function / raw lua_CFunction, for scale: %.2fx\n",
              reporter.BestRatio("BM_b_BoundFunction", "BM_a_RawCFunction"));
  struct Pair {
    const char* subject;
    const char* reference;
    double target;
  };
  const Pair pairs[] = {
      {"BM_b_BoundFunction", "BM_a1_RawStrictCFunction", 1.1},
      {"BM_c_BoundMethod", "BM_c0_RawMethod", 1.2},
      {"BM_d_FunctionRef", "BM_d0_RawPcall", 1.2},
  };
  for (const Pair& p : pairs)
    vorn_bench::PrintRatio(p.subject, p.reference, reporter.BestRatio(p.subject, p.reference), p.target);
  return 0;
}
