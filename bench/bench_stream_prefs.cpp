// Loading, encoding and saving a stream-preferences file of 10,000
// lazy-download records, in the same run as:
//   - load: reading the same entries written as one JSON object with
//     simdjson's DOM parser, the file read included and a view taken of
//     every key and value (target: at most 0.75x);
//   - encode: nlohmann's dump of the same entries (target: at most 0.35x);
//   - save: stdio writing as many bytes to a temp file, fsync of it and its
//     folder and a rename, so the disk's flush cost is on both sides
//     (target: at most 1.5x).
// The old lines, load and save against plain stdio, stay for scale.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <simdjson.h>

#include "core/stream_prefs.h"
#include "core/stream_prefs_codec.h"
#include "kiln/engine.h"
#include "ratio_reporter.h"

namespace {

namespace fs = std::filesystem;
// Setup writes this many entries, and they feed the load, encode and save figures alike, so
// changing the count moves both sides of each ratio together.
constexpr int kEntries = 10000;

// Builds the same entries in each form the benchmarks need: a saved preferences file, a vector of
// pairs, a JSON object in memory and that object as a file. For i = 123 the key is
// "__lazy_web_download__ui/atlas_123" and its value holds size 123000 and version 1.0.23.
struct Setup {
  Setup() {
    // mkdtemp overwrites the X's in place, so the pattern has to be a writable string rather than
    // a literal.
    std::string pattern = (fs::temp_directory_path() / "vorn-bench-XXXXXX").string();
    folder = ::mkdtemp(pattern.data());
    engine.application().persistentDataPath = folder.string();
    prefs.SetEnabled(true);
    prefs.Load();
    entries.reserve(kEntries);
    for (int i = 0; i < kEntries; ++i) {
      const std::string res = fmt::format("ui/atlas_{}", i);
      entries.emplace_back(fmt::format("__lazy_web_download__{}", res),
                           fmt::format(R"({{"res":"{}","md5":"0123456789abcdef0123456789abcdef","size":{},)"
                                       R"("type":4,"version":"1.0.{}"}})",
                                       res, i * 1000, i % 50));
      prefs.SetString(entries.back().first, entries.back().second);
    }
    // The save has to come before file_size: bytes is measured from the written file and later
    // sets the read buffer, the plain write's length and the throughput figures.
    prefs.Save();
    bytes = fs::file_size(prefs.path());
    // Values go in as strings although they contain JSON text, so dump() has to escape their inner
    // quotes.
    for (const auto& [key, value] : entries) json[key] = value;
    json_file = folder / "entries.json";
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // benchmark opens it.
    std::ofstream(json_file) << json.dump();
  }
  ~Setup() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  fs::path folder;
  kiln::Engine engine;
  // Declared after engine because it is constructed from it; members are built in declaration
  // order and destroyed in reverse.
  vorn::StreamPrefs prefs{engine};
  std::vector<std::pair<std::string, std::string>> entries;
  nlohmann::json json = nlohmann::json::object();
  fs::path json_file;
  size_t bytes = 0;
};

// Built on the first call and shared from then on. Each benchmark calls this ahead of its timed
// loop, which keeps the setup out of the figures; the static's destructor removes the folder at
// program exit.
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

void BM_SimdjsonDom(benchmark::State& state) {
  Setup& s = Shared();
  // Kept outside the loop so its internal buffers are reused between iterations. The parsed object
  // refers to memory held by the parser, so it is valid only until the next parse.
  simdjson::dom::parser parser;
  for (auto _ : state) {
    simdjson::padded_string text;
    if (simdjson::padded_string::load(s.json_file.string()).get(text) != simdjson::SUCCESS)
      return state.SkipWithError("cannot read the JSON file");
    simdjson::dom::object object;
    if (parser.parse(text).get(object) != simdjson::SUCCESS) return state.SkipWithError("cannot parse");
    // Summing the lengths forces a view of every key and value, and passing the sum to
    // DoNotOptimize stops the compiler from dropping the walk.
    size_t seen = 0;
    for (auto [key, value] : object) {
      std::string_view text_value;
      if (value.get(text_value) != simdjson::SUCCESS) return state.SkipWithError("not a string");
      seen += key.size() + text_value.size();
    }
    benchmark::DoNotOptimize(seen);
  }
  // Uses the JSON file's own size, since the same entries take a different number of bytes there
  // than in the preferences file.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fs::file_size(s.json_file)));
}
BENCHMARK(BM_SimdjsonDom);

void BM_StdioRead(benchmark::State& state) {
  Setup& s = Shared();
  for (auto _ : state) {
    std::FILE* in = std::fopen(s.prefs.path().c_str(), "rb");
    // new char[] leaves the buffer uninitialised, so no clearing is added to the cost of the read.
    std::unique_ptr<char[]> buffer(new char[s.bytes]);
    size_t got = std::fread(buffer.get(), 1, s.bytes, in);
    std::fclose(in);
    benchmark::DoNotOptimize(got);
    benchmark::DoNotOptimize(buffer.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.bytes));
}
BENCHMARK(BM_StdioRead);

void BM_StreamPrefsEncode(benchmark::State& state) {
  Setup& s = Shared();
  for (auto _ : state) {
    // A new encoder per iteration, so its construction and Finish() count towards the time, as the
    // creation of the output string does for dump().
    vorn::StreamPrefsEncoder encoder(s.entries.size());
    for (const auto& [key, value] : s.entries) encoder.Add(key, vorn::StreamPrefsValueView(std::string_view(value)));
    std::string out = encoder.Finish();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.bytes));
}
BENCHMARK(BM_StreamPrefsEncode);

void BM_NlohmannDump(benchmark::State& state) {
  Setup& s = Shared();
  for (auto _ : state) {
    std::string out = s.json.dump();
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_NlohmannDump);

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
  // Filled before the loop: only the number of bytes matters here, not their content.
  const std::string data(s.bytes, 'x');
  const fs::path target = s.folder / "plain";
  const fs::path temp = s.folder / "plain.tmp";
  for (auto _ : state) {
    std::FILE* out = std::fopen(temp.c_str(), "wb");
    std::fwrite(data.data(), 1, data.size(), out);
    // fflush hands stdio's buffer to the kernel first; fsync alone would not cover bytes still
    // held in the process.
    std::fflush(out);
    ::fsync(::fileno(out));
    std::fclose(out);
    std::rename(temp.c_str(), target.c_str());
    // The rename changes the folder's entry, so the folder itself is synced too, through a
    // descriptor of its own.
    int dir = ::open(s.folder.c_str(), O_RDONLY | O_DIRECTORY);
    ::fsync(dir);
    ::close(dir);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.bytes));
}
BENCHMARK(BM_StdioWrite);

}  // namespace

int main(int argc, char** argv) {
  vorn_bench::RatioReporter reporter;
  // Three interleaved repetitions unless the command line sets its own number. The ratios below
  // read what this run collected in the reporter, so it has to come first.
  vorn_bench::RunInterleaved(argc, argv, 3, reporter);
  struct Target {
    const char* subject;
    const char* reference;
    double limit;
  };
  std::printf("BM_StreamPrefsLoad / BM_StdioRead, for scale: %.2fx\n",
              reporter.BestRatio("BM_StreamPrefsLoad", "BM_StdioRead"));
  // Limits are upper bounds on subject time over reference time: a load taking 6 ms against 10 ms
  // gives 0.60x and meets 0.75.
  for (const Target& t : {Target{"BM_StreamPrefsLoad", "BM_SimdjsonDom", 0.75},
                          Target{"BM_StreamPrefsEncode", "BM_NlohmannDump", 0.35},
                          Target{"BM_StreamPrefsSave", "BM_StdioWrite", 1.5}})
    vorn_bench::PrintRatio(t.subject, t.reference, reporter.BestRatio(t.subject, t.reference), t.limit);
  return 0;
}
