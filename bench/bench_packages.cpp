// Loading 1,000 small assets from one package against reading the same
// entries with libzip directly. Prints the ratio (target: at most 1.5).
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "kiln/assets/text_asset.h"
#include "kiln/engine.h"
#include "kiln/packages/asset_bundle.h"
#include "package_builder.h"

namespace {
namespace fs = std::filesystem;
constexpr int kAssets = 1000;

struct PackageOnDisk {
  fs::path root = fs::temp_directory_path() / ("bench_packages_" + std::to_string(::getpid()));
  fs::path package = root / "out" / "small.bytes";
  std::vector<std::string> names;
  PackageOnDisk() {
    fs::create_directories(root / "src" / "small");
    for (int i = 0; i < kAssets; ++i) {
      std::string file = "item" + std::to_string(i) + ".txt";
      std::ofstream(root / "src" / "small" / file) << std::string(200, static_cast<char>('a' + i % 26));
      names.push_back("assets/small/" + file);
    }
    vorn::pack::Build({root / "src", root / "out", "Android", "assets"});
  }
  ~PackageOnDisk() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

PackageOnDisk& Fixture() {
  static PackageOnDisk fixture;
  return fixture;
}

void BM_LoadFromPackage(benchmark::State& state) {
  auto& fx = Fixture();
  kiln::Engine engine;
  for (auto _ : state) {
    kiln::AssetBundle* bundle = kiln::AssetBundle::LoadFromFile(engine, fx.package.string());
    size_t bytes = 0;
    for (const std::string& name : fx.names) bytes += bundle->LoadAsset<kiln::TextAsset>(name)->bytes().size();
    benchmark::DoNotOptimize(bytes);
    bundle->Unload(true);
  }
  state.SetItemsProcessed(state.iterations() * kAssets);
}

void BM_ReadWithLibzip(benchmark::State& state) {
  auto& fx = Fixture();
  for (auto _ : state) {
    int code = 0;
    zip_t* zip = zip_open(fx.package.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    size_t bytes = 0;
    for (const std::string& name : fx.names) {
      zip_stat_t st;
      zip_stat(zip, name.c_str(), 0, &st);
      std::vector<uint8_t> data(st.size);
      zip_file_t* f = zip_fopen(zip, name.c_str(), 0);
      bytes += static_cast<size_t>(zip_fread(f, data.data(), data.size()));
      zip_fclose(f);
    }
    benchmark::DoNotOptimize(bytes);
    zip_discard(zip);
  }
  state.SetItemsProcessed(state.iterations() * kAssets);
}

// The fixed cost inside the package load: open (index parse) and close.
void BM_OpenAndClose(benchmark::State& state) {
  auto& fx = Fixture();
  kiln::Engine engine;
  for (auto _ : state) kiln::AssetBundle::LoadFromFile(engine, fx.package.string())->Unload(true);
}

BENCHMARK(BM_OpenAndClose)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFromPackage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadWithLibzip)->Unit(benchmark::kMillisecond);

// Keeps each run's time per iteration for the ratio line.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> times;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration) times[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto package = reporter.times.find("BM_LoadFromPackage");
  auto direct = reporter.times.find("BM_ReadWithLibzip");
  if (package != reporter.times.end() && direct != reporter.times.end() && direct->second > 0)
    std::printf("package load / direct libzip read: %.2fx (target <= 1.5x)\n", package->second / direct->second);
  benchmark::Shutdown();
  return 0;
}
