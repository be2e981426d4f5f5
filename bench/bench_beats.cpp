// The frame beat "UpdateBeat" with N = 100, 1,000 and 10,000 handlers (a
// method and its object each, as scripts add them), fired from C++ as the
// looper fires it, against a Lua-side loop calling the same functions on
// the same objects under pcall, called from C++ through the same layer.
// Interleaved runs; the figure is time per handler.
// Target: at most 3 times the loop.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <map>
#include <memory>
#include <string>

#include "lbind/lbind.h"
#include "ratio_reporter.h"

namespace {

constexpr float kDelta = 1.0f / 60;
constexpr int kSizes[] = {100, 1000, 10000};

// The handlers, each in a state of its own for the subject and for the
// reference: a beat the JIT cannot compile blacklists the handlers'
// functions for its whole state, which must not slow the reference too.
void AddHandlers(lbind::State& state, int handlers) {
  state.Start();
  state.DoString(fmt::format(R"(
    local Mover = {{}} Mover.__index = Mover
    function Mover:Update(dt, udt) self.t = self.t + dt + udt end
    local objects, functions = {{}}, {{}}
    for i = 1, {} do
      local o = setmetatable({{ t = 0 }}, Mover)
      objects[i], functions[i] = o, o.Update
      UpdateBeat:Add(o.Update, o)
    end
    local pcall = pcall
    function pcall_loop(dt, udt)
      for i = 1, #objects do pcall(functions[i], objects[i], dt, udt) end
    end
  )", handlers), "=bench");
}

struct Beats {
  explicit Beats(int handlers) {
    AddHandlers(beat_state, handlers);
    AddHandlers(loop_state, handlers);
    update_beat = beat_state.GetTable("UpdateBeat");
    loop = loop_state.GetFunction("pcall_loop");
  }
  lbind::State beat_state;
  lbind::State loop_state;
  lbind::TableRef update_beat;
  lbind::FunctionRef loop;
};

Beats& For(int handlers) {
  static std::map<int, std::unique_ptr<Beats>> states;
  auto& beats = states[handlers];
  if (!beats) beats = std::make_unique<Beats>(handlers);
  return *beats;
}

void PerHandler(benchmark::State& st, int handlers) {
  st.counters["ns_per_handler"] =
      benchmark::Counter(static_cast<double>(st.iterations()) * handlers,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_UpdateBeat(benchmark::State& st) {
  const int handlers = static_cast<int>(st.range(0));
  const Beats& beats = For(handlers);
  for (auto _ : st)
    if (beats.update_beat.CallMethod("Fire", kDelta, kDelta).code != lbind::CallStatus::Ok)
      st.SkipWithError("Fire failed");
  PerHandler(st, handlers);
}

void BM_PcallLoop(benchmark::State& st) {
  const int handlers = static_cast<int>(st.range(0));
  const Beats& beats = For(handlers);
  for (auto _ : st)
    if (beats.loop.Call(kDelta, kDelta).code != lbind::CallStatus::Ok) st.SkipWithError("loop failed");
  PerHandler(st, handlers);
}

BENCHMARK(BM_UpdateBeat)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_PcallLoop)->Arg(100)->Arg(1000)->Arg(10000);

}  // namespace

int main(int argc, char** argv) {
  vorn_bench::RatioReporter reporter;
  vorn_bench::RunInterleaved(argc, argv, vorn_bench::kScriptCallRepetitions, reporter);
  for (int n : kSizes) {
    const std::string subject = fmt::format("BM_UpdateBeat/{}", n);
    const std::string reference = fmt::format("BM_PcallLoop/{}", n);
    vorn_bench::PrintRatio(subject, reference, reporter.BestRatio(subject, reference), 3.0);
  }
  return 0;
}
