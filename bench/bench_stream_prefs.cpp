// Loading and saving a stream-preferences file of 10,000 lazy-download
// records, against reading and writing the same number of bytes with plain
// stdio in the same run. Both read sides read into fresh memory, as a load
// at start-up does; both save sides fsync the file and its folder and
// rename a temp file, so the disk's flush cost is on both sides.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/stream_prefs.h"
#include "kiln/engine.h"
#include "ratio_reporter.h"

namespace {

namespace fs = std::filesystem;
constexpr int kEntries = 10000;

struct Setup {
  Setup() {
    std::string pattern = (fs::temp_directory_path() / "vorn-bench-XXXXXX").string();
    folder = ::mkdtemp(pattern.data());
    engine.application().persistentDataPath = folder.string();
    prefs.SetEnabled(true);
    prefs.Load();
    for (int i = 0; i < kEntries; ++i) {
      std::string res = "ui/atlas_" + std::to_string(i);
      prefs.SetString(std::string("__lazy_web_download__") + res,
                      "{\"res\":\"" + res + "\",\"md5\":\"0123456789abcdef0123456789abcdef\",\"size\":" +
                          std::to_string(i * 1000) + ",\"type\":4,\"version\":\"1.0." +
                          std::to_string(i % 50) + "\"}");
    }
    prefs.Save();
    bytes = fs::file_size(prefs.path());
  }
  ~Setup() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  fs::path folder;
  kiln::Engine engine;
  vorn::StreamPrefs prefs{engine};
  size_t bytes = 0;
};

Setup& Shared() {
  static Setup setup;
  return setup;
}

void BM_StreamPrefsLoad(benchmark::State& state) {
  Setup& s = Shared();
  for (auto _ : state) {
    bool loaded = s.prefs.Load(s.prefs.path(), true);
    benchmark::DoNotOptimize(loaded);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.bytes));
}
BENCHMARK(BM_StreamPrefsLoad);

void BM_StdioRead(benchmark::State& state) {
  Setup& s = Shared();
  for (auto _ : state) {
    std::FILE* in = std::fopen(s.prefs.path().c_str(), "rb");
    std::unique_ptr<char[]> buffer(new char[s.bytes]);
    size_t got = std::fread(buffer.get(), 1, s.bytes, in);
    std::fclose(in);
    benchmark::DoNotOptimize(got);
    benchmark::DoNotOptimize(buffer.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.bytes));
}
BENCHMARK(BM_StdioRead);

void BM_StreamPrefsSave(benchmark::State& state) {
  Setup& s = Shared();
  for (auto _ : state) {
    bool saved = s.prefs.Save();
    benchmark::DoNotOptimize(saved);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.bytes));
}
BENCHMARK(BM_StreamPrefsSave);

void BM_StdioWrite(benchmark::State& state) {
  Setup& s = Shared();
  const std::string data(s.bytes, 'x');
  const fs::path target = s.folder / "plain";
  const fs::path temp = s.folder / "plain.tmp";
  for (auto _ : state) {
    std::FILE* out = std::fopen(temp.c_str(), "wb");
    std::fwrite(data.data(), 1, data.size(), out);
    std::fflush(out);
    ::fsync(::fileno(out));
    std::fclose(out);
    std::rename(temp.c_str(), target.c_str());
    int dir = ::open(s.folder.c_str(), O_RDONLY | O_DIRECTORY);
    ::fsync(dir);
    ::close(dir);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.bytes));
}
BENCHMARK(BM_StdioWrite);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  vorn_bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  struct Target {
    const char* subject;
    const char* reference;
    double limit;
  };
  for (const Target& t : {Target{"BM_StreamPrefsLoad", "BM_StdioRead", 4.0},
                          Target{"BM_StreamPrefsSave", "BM_StdioWrite", 3.0}}) {
    double ratio = reporter.Ratio(t.subject, t.reference);
    if (ratio < 0) {
      std::printf("ratio %s / %s: not measured\n", t.subject, t.reference);
      continue;
    }
    std::printf("ratio %s / %s: %.2fx (target <= %.2fx) %s\n", t.subject, t.reference, ratio,
                t.limit, ratio <= t.limit ? "MET" : "MISSED");
  }
  return 0;
}
