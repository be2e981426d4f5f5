// Asset packages against libzip reading the same entries directly, in the
// same run, with TZ set for both (printed; the host sets it at start-up):
//   - 1,000 small assets loaded from one package (target: at most 1.2x);
//   - 50 entries of 1 MB, stored and deflated, read whole through the
//     package reader, in MB/s (target: at least 0.9x);
//   - the heap an open package holds per entry (for scale, with libzip's
//     share), and a loaded small asset beyond its payload (target: at most
//     256 B); malloc'd bytes, libzip's included. The archive itself is a
//     file mapping, not heap.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <malloc.h>
#include <unistd.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "kiln/assets/text_asset.h"
#include "kiln/engine.h"
#include "kiln/local_time_zone.h"
#include "kiln/packages/asset_bundle.h"
#include "kiln/packages/zip_archive.h"
#include "package_builder.h"
#include "ratio_reporter.h"

namespace {
namespace fs = std::filesystem;
constexpr int kAssets = 1000;
constexpr size_t kAssetBytes = 200;
constexpr int kLargeEntries = 50;
constexpr size_t kLargeBytes = size_t{1} << 20;

// 1 MB of words: deflates about 3:1, as text and meshes do.
std::string Words(std::mt19937& random) {
  static const char* kWords[] = {"vertex", "normal", "alpha", "sprite", "atlas", "frame", "0.125", "-7", "{", "}"};
  std::string out;
  out.reserve(kLargeBytes + 16);
  while (out.size() < kLargeBytes) out.append(kWords[random() % 10]).push_back(' ');
  out.resize(kLargeBytes);
  return out;
}

std::string Noise(std::mt19937& random) {
  std::string out(kLargeBytes, '\0');
  for (char& c : out) c = static_cast<char>(random());
  return out;
}

// A zip of `count` 1 MB entries, stored (noise) or deflated (words).
void WriteLargeZip(const fs::path& path, bool deflated) {
  std::mt19937 random(deflated ? 3 : 5);
  int code = 0;
  zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  std::vector<std::string> contents;
  contents.reserve(kLargeEntries);
  for (int i = 0; i < kLargeEntries; ++i) {
    contents.push_back(deflated ? Words(random) : Noise(random));
    zip_source_t* source = zip_source_buffer(zip, contents.back().data(), contents.back().size(), 0);
    const zip_int64_t index = zip_file_add(zip, fmt::format("large/{}.bin", i).c_str(), source, ZIP_FL_ENC_UTF_8);
    zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), deflated ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
  }
  zip_close(zip);
}

// A folder of the run's own, removed with what it holds.
struct TempRoot {
  explicit TempRoot(std::string_view what)
      : path(fs::temp_directory_path() / fmt::format("bench_packages_{}_{}", what, ::getpid())) {
    fs::create_directories(path);
  }
  ~TempRoot() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

struct PackagesOnDisk {
  TempRoot temp{"small"};
  fs::path root = temp.path;
  fs::path package = root / "out" / "small.bytes";
  std::vector<std::string> names;
  PackagesOnDisk() {
    fs::create_directories(root / "src" / "small");
    for (int i = 0; i < kAssets; ++i) {
      const std::string file = fmt::format("item{}.txt", i);
      std::ofstream(root / "src" / "small" / file) << std::string(kAssetBytes, static_cast<char>('a' + i % 26));
      names.push_back("assets/small/" + file);
    }
    vorn::pack::Build({root / "src", root / "out", "Android", "assets"});
  }
};

PackagesOnDisk& Fixture() {
  static PackagesOnDisk fixture;
  return fixture;
}

struct LargeZips {
  TempRoot temp{"large"};
  fs::path stored = temp.path / "stored.zip";
  fs::path deflated = temp.path / "deflated.zip";
  std::vector<std::string> names;
  LargeZips() {
    WriteLargeZip(stored, false);
    WriteLargeZip(deflated, true);
    for (int i = 0; i < kLargeEntries; ++i) names.push_back(fmt::format("large/{}.bin", i));
  }
};

LargeZips& Large() {
  static LargeZips zips;
  return zips;
}

// What libzip alone does for one entry: its size, then the whole entry.
size_t ReadWithLibzip(zip_t* zip, const std::string& name) {
  zip_stat_t st;
  zip_stat(zip, name.c_str(), 0, &st);
  std::vector<uint8_t> data(st.size);
  zip_file_t* f = zip_fopen(zip, name.c_str(), 0);
  const auto got = static_cast<size_t>(zip_fread(f, data.data(), data.size()));
  zip_fclose(f);
  benchmark::DoNotOptimize(data.data());
  return got;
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
    // The same entries the package reads: its index, then the assets.
    size_t bytes = ReadWithLibzip(zip, "index.json");
    for (const std::string& name : fx.names) bytes += ReadWithLibzip(zip, name);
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

// Large entries through the package reader: open, read every entry, close.
void BM_LargeEntries(benchmark::State& state) {
  auto& fx = Large();
  const fs::path& path = state.range(0) ? fx.deflated : fx.stored;
  for (auto _ : state) {
    auto zip = kiln::ZipArchive::OpenFile(path);
    if (!zip) return state.SkipWithError(zip.error().c_str());
    for (const std::string& name : fx.names) {
      auto data = zip->Read(name);
      if (!data) return state.SkipWithError(data.error().c_str());
      benchmark::DoNotOptimize(data->data());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kLargeEntries * kLargeBytes));
}

void BM_LargeEntriesWithLibzip(benchmark::State& state) {
  auto& fx = Large();
  const fs::path& path = state.range(0) ? fx.deflated : fx.stored;
  for (auto _ : state) {
    int code = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    for (const std::string& name : fx.names) ReadWithLibzip(zip, name);
    zip_discard(zip);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kLargeEntries * kLargeBytes));
}

BENCHMARK(BM_OpenAndClose)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFromPackage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadWithLibzip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargeEntries)->ArgName("deflated")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargeEntriesWithLibzip)->ArgName("deflated")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

size_t HeapInUse() { return mallinfo2().uordblks; }

// Heap held by an open package per entry, and by each loaded small asset
// beyond its payload.
void PrintHeapPerEntry() {
  auto& fx = Fixture();
  kiln::Engine engine;
  // Warm the engine's own first-use allocations (type tables, registries).
  kiln::AssetBundle::LoadFromFile(engine, fx.package.string())->LoadAsset(fx.names[0]);
  kiln::AssetBundle::GetAllLoadedAssetBundles(engine).front()->Unload(true);

  size_t zip_reader = 0;
  {
    const size_t before = HeapInUse();
    auto zip = kiln::ZipArchive::OpenFile(fx.package);
    zip_reader = HeapInUse() - before;
  }
  const size_t before_open = HeapInUse();
  kiln::AssetBundle* bundle = kiln::AssetBundle::LoadFromFile(engine, fx.package.string());
  const size_t open = HeapInUse() - before_open;
  const size_t before_loads = HeapInUse();
  for (const std::string& name : fx.names) bundle->LoadAsset<kiln::TextAsset>(name);
  const size_t loads = HeapInUse() - before_loads;
  bundle->Unload(true);
  const double per_entry = static_cast<double>(open) / (kAssets + 1);  // the index is an entry too
  const double per_asset = static_cast<double>(loads) / kAssets - static_cast<double>(kAssetBytes);
  std::printf("heap per open entry, for scale: %.0f B, of which the zip reader (libzip's directory and the "
              "entry checks) %.0f B\n",
              per_entry, static_cast<double>(zip_reader) / (kAssets + 1));
  std::printf("heap per loaded small asset beyond its %zu B payload: %.0f B (target <= 256 B) %s\n", kAssetBytes,
              per_asset, per_asset <= 256 ? "MET" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  const bool tz_given = std::getenv("TZ") != nullptr;
  kiln::PinLocalTimeZone();
  vorn_bench::RatioReporter reporter;
  vorn_bench::RunInterleaved(argc, argv, 3, reporter);
  std::printf("TZ=%s (%s)\n", std::getenv("TZ"), tz_given ? "from the environment" : "set by kiln::PinLocalTimeZone");
  vorn_bench::PrintRatio("BM_LoadFromPackage", "BM_ReadWithLibzip",
                         reporter.BestRatio("BM_LoadFromPackage", "BM_ReadWithLibzip"), 1.2);
  // MB/s: the reference's time over the subject's.
  for (const char* arg : {"0", "1"}) {
    const std::string subject = fmt::format("BM_LargeEntries/deflated:{}", arg);
    const std::string reference = fmt::format("BM_LargeEntriesWithLibzip/deflated:{}", arg);
    const double ratio = reporter.BestRatio(reference, subject);
    vorn_bench::PrintRatio(subject + " MB/s", reference + " MB/s", ratio, 0.9, vorn_bench::Better::Higher);
  }
  PrintHeapPerEntry();
  return 0;
}
