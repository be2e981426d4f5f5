// One engine frame over 10,000 active behaviours doing trivial work in
// Update, against a loop making a real virtual call on as many contiguous
// objects of the behaviour's size (and, for scale, the old reference whose
// call is inlined); and the same frame, at 10,000 and at 50,000 behaviours, with the
// behaviours from the component pool and from the plain heap. Repetitions
// run interleaved, so drift of the machine reaches every variant, and each
// variant counts by its fastest repetition.
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#include "kiln/engine.h"
#include "ratio_reporter.h"

namespace {

constexpr int kCount = 10000;
constexpr int kCrowd = 50000;  // past a core's second-level cache

class Counter : public kiln::Behaviour {
 public:
  explicit Counter(long& sink) : sink_(sink) {}

 protected:
  void Update() override { ++sink_; }

 private:
  long& sink_;
};

// The same behaviour, but a plain heap object instead of a pooled one.
class HeapCounter : public Counter {
 public:
  using Counter::Counter;
  static void* operator new(std::size_t size) { return ::operator new(size); }
  static void operator delete(void* block) noexcept { ::operator delete(block); }
};

template <class Behaviour>
void EngineFrame(benchmark::State& state, int count) {
  kiln::Engine engine;
  long sink = 0;
  for (int i = 0; i < count; ++i) engine.CreateGameObject("b").AddComponent<Behaviour>(sink);
  engine.step(0.016);  // starts them all
  for (auto _ : state) {
    engine.step(0.001);  // below the fixed step: the frame is Update and LateUpdate
    benchmark::DoNotOptimize(sink);
  }
}

void BM_EngineFrame(benchmark::State& state) { EngineFrame<Counter>(state, kCount); }
void BM_EngineFrameHeap(benchmark::State& state) { EngineFrame<HeapCounter>(state, kCount); }
void BM_CrowdFrame(benchmark::State& state) { EngineFrame<Counter>(state, kCrowd); }
void BM_CrowdFrameHeap(benchmark::State& state) { EngineFrame<HeapCounter>(state, kCrowd); }

struct Plain {
  virtual ~Plain() = default;
  virtual void Update() = 0;
};
struct PlainCounter final : Plain {
  explicit PlainCounter(long& sink) : sink_(sink) {}
  void Update() override { ++sink_; }
  long& sink_;
};

void BM_PlainVirtualLoop(benchmark::State& state) {
  long sink = 0;
  std::vector<std::unique_ptr<Plain>> objects;
  for (int i = 0; i < kCount; ++i) objects.push_back(std::make_unique<PlainCounter>(sink));
  for (auto _ : state) {
    for (auto& o : objects) o->Update();
    benchmark::DoNotOptimize(sink);
  }
}

// The honest reference: a virtual call the compiler cannot inline, over
// contiguous objects as large as the behaviour.
struct SizedCounter : Plain {
  explicit SizedCounter(long& sink) : sink_(sink) {}
  [[gnu::noinline]] void Update() override { ++sink_; }
  long& sink_;
  std::byte pad_[sizeof(Counter) - sizeof(Plain) - sizeof(long*)] = {};
};
static_assert(sizeof(SizedCounter) == sizeof(Counter));

void BM_ContiguousVirtualLoop(benchmark::State& state) {
  long sink = 0;
  std::vector<SizedCounter> objects;
  objects.reserve(kCount);
  std::vector<Plain*> calls;
  for (int i = 0; i < kCount; ++i) calls.push_back(&objects.emplace_back(sink));
  benchmark::DoNotOptimize(calls.data());
  for (auto _ : state) {
    for (Plain* o : calls) o->Update();
    benchmark::DoNotOptimize(sink);
  }
}

// Short repetitions, forty of each (see main).
BENCHMARK(BM_EngineFrame)->MinTime(0.02);
BENCHMARK(BM_EngineFrameHeap)->MinTime(0.02);
BENCHMARK(BM_CrowdFrame)->MinTime(0.02);
BENCHMARK(BM_CrowdFrameHeap)->MinTime(0.02);
BENCHMARK(BM_PlainVirtualLoop)->MinTime(0.02);
BENCHMARK(BM_ContiguousVirtualLoop)->MinTime(0.02);

}  // namespace

int main(int argc, char** argv) {
  vorn_bench::RatioReporter reporter;
  vorn_bench::RunInterleaved(argc, argv, 40, reporter);
  const auto print = [&](const char* subject, const char* reference, double target) {
    vorn_bench::PrintRatio(subject, reference, reporter.Ratio(subject, reference), target);
  };
  print("BM_EngineFrame", "BM_ContiguousVirtualLoop", 1.5);
  // For scale: the old reference, whose call the compiler inlines.
  print("BM_EngineFrame", "BM_PlainVirtualLoop", 3.0);
  // The component pool stays while it takes at least 10% off the frame.
  print("BM_EngineFrame", "BM_EngineFrameHeap", 0.9);
  print("BM_CrowdFrame", "BM_CrowdFrameHeap", 0.9);
  return 0;
}
