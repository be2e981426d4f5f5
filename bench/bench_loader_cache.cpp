// 100,000 requests for cached loaders, each given back at once, over 10,000
// live loaders, against the same lookups in a plain map from url to count.
// Prints the ratio (target: at most 3).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <unordered_map>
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
  for (int i = 0; i < kLoaders; ++i) urls.push_back("assets/ui/icons/item_" + std::to_string(i) + ".png");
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
  return vorn_bench::RunAndCompare(argc, argv, "BM_CachedLoaderRequests", "BM_PlainMapLookups", 3.0);
}
