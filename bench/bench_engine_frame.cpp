// One engine frame over 10,000 active behaviours doing trivial work in
// Update, against a plain loop calling a virtual function on as many heap
// objects.
#include <memory>
#include <vector>

#include "kiln/engine.h"
#include "ratio_reporter.h"

namespace {

constexpr int kCount = 10000;

class Counter : public kiln::Behaviour {
 public:
  explicit Counter(long& sink) : sink_(sink) {}

 protected:
  void Update() override { ++sink_; }

 private:
  long& sink_;
};

struct Plain {
  virtual ~Plain() = default;
  virtual void Update() = 0;
};
struct PlainCounter final : Plain {
  explicit PlainCounter(long& sink) : sink_(sink) {}
  void Update() override { ++sink_; }
  long& sink_;
};

void BM_EngineFrame(benchmark::State& state) {
  kiln::Engine engine;
  long sink = 0;
  for (int i = 0; i < kCount; ++i) engine.CreateGameObject("b").AddComponent<Counter>(sink);
  engine.step(0.016);  // starts them all
  for (auto _ : state) {
    engine.step(0.001);  // below the fixed step: the frame is Update and LateUpdate
    benchmark::DoNotOptimize(sink);
  }
}
BENCHMARK(BM_EngineFrame);

void BM_PlainVirtualLoop(benchmark::State& state) {
  long sink = 0;
  std::vector<std::unique_ptr<Plain>> objects;
  for (int i = 0; i < kCount; ++i) objects.push_back(std::make_unique<PlainCounter>(sink));
  for (auto _ : state) {
    for (auto& o : objects) o->Update();
    benchmark::DoNotOptimize(sink);
  }
}
BENCHMARK(BM_PlainVirtualLoop);

}  // namespace

int main(int argc, char** argv) {
  return vorn_bench::RunAndCompare(argc, argv, "BM_EngineFrame", "BM_PlainVirtualLoop", 3.0);
}
