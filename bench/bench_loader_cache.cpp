// 100,000 requests for cached loaders, each given back at once, over 10,000
// live loaders, against the same lookups in a plain map from url to count.
// Prints the ratio of the fastest of repeated runs (target: at most 3).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kiln/assets/texture.h"
#include "kiln/engine.h"
#include "ratio_reporter.h"
#include "res/abstract_loader.h"

namespace {

constexpr int kLoaders = 10000;
constexpr int kPairs = 100000;

class BenchLoader : public vorn::AbstractLoader {
 public:
  void Finish(kiln::Object* result) { OnFinish(result); }
};

std::vector<std::string> Urls() {
  std::vector<std::string> urls;
  urls.reserve(kLoaders);
  for (int i = 0; i < kLoaders; ++i) {
    std::string url = "assets/ui/icons/item_";
    url.append(std::to_string(i)).append(".png");
    urls.push_back(std::move(url));
  }
  return urls;
}

void BM_CachedLoaderRequests(benchmark::State& state) {
  kiln::Engine engine;
  engine.MakeCurrent();
  const std::vector<std::string> urls = Urls();
  const std::type_index type = typeid(kiln::Texture2D);
  // Each held once, so a release never makes one unused.
  std::vector<std::shared_ptr<BenchLoader>> live;
  live.reserve(kLoaders);
  for (const std::string& url : urls) {
    auto loader = *vorn::AbstractLoader::AutoNew<BenchLoader>(url, type, vorn::LoaderMode::Sync);
    loader->Start();
    loader->Finish(&engine.CreateObject<kiln::Texture2D>(url, 1, 1));
    live.push_back(std::move(loader));
  }
  for (auto _ : state) {
    for (int i = 0; i < kPairs; ++i) {
      auto loader = vorn::AbstractLoader::AutoNew<BenchLoader>(urls[i % kLoaders], type, vorn::LoaderMode::Sync);
      (*loader)->Release();
      benchmark::DoNotOptimize(loader);
    }
  }
  state.SetItemsProcessed(state.iterations() * kPairs);
}

void BM_PlainMapLookups(benchmark::State& state) {
  const std::vector<std::string> urls = Urls();
  std::unordered_map<std::string, int> counts;
  for (const std::string& url : urls) counts.emplace(url, 1);
  for (auto _ : state) {
    for (int i = 0; i < kPairs; ++i) {
      auto it = counts.find(urls[i % kLoaders]);
      ++it->second;
      --it->second;
      benchmark::DoNotOptimize(it);
    }
  }
  state.SetItemsProcessed(state.iterations() * kPairs);
}

BENCHMARK(BM_CachedLoaderRequests)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainMapLookups)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Both touch megabytes of scattered nodes, so other work on the machine
  // moves them a lot: repeated, interleaved runs, the fastest of each.
  std::vector<char*> args(argv, argv + argc);
  std::string repetitions = "--benchmark_repetitions=15";
  std::string interleaving = "--benchmark_enable_random_interleaving=true";
  std::string min_time = "--benchmark_min_time=0.2";
  args.insert(args.begin() + 1, {repetitions.data(), interleaving.data(), min_time.data()});
  int count = static_cast<int>(args.size());
  return vorn_bench::RunAndCompare(count, args.data(), "BM_CachedLoaderRequests", "BM_PlainMapLookups", 3.0);
}
