#pragma once
// Runs the registered benchmarks, then prints how much slower `subject` is
// than `reference` (real time per iteration, the fastest of repeated runs),
// with the target it must meet.
//
//   int main(int argc, char** argv) {
//     return vorn_bench::RunAndCompare(argc, argv, "BM_Engine", "BM_PlainLoop", 3.0);
//   }
//
// Programs with several figures keep a RatioReporter and print each with
// PrintRatio; Best() is the fastest repetition of a run by its full name
// ("BM_UpdateBeat/1000"), the one least disturbed by other work on a busy
// machine.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace vorn_bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal, so that the ratio lines of a saved run
  // start their lines.
  RatioReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    // Of repeated runs the fastest counts: a busy machine only slows runs.
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      const double seconds = run.GetAdjustedRealTime();
      auto [it, added] = seconds_.try_emplace(run.run_name.function_name, seconds);
      if (!added) it->second = std::min(it->second, seconds);
      auto [best, best_added] = best_.emplace(run.benchmark_name(), seconds);
      if (!best_added) best->second = std::min(best->second, seconds);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // Ratio subject/reference, or a negative value when one did not run.
  double Ratio(const std::string& subject, const std::string& reference) const {
    auto s = seconds_.find(subject), r = seconds_.find(reference);
    if (s == seconds_.end() || r == seconds_.end() || r->second <= 0) return -1;
    return s->second / r->second;
  }
  // The fastest repetition's time per iteration, or a negative value.
  double Best(const std::string& name) const {
    auto it = best_.find(name);
    return it == best_.end() ? -1 : it->second;
  }
  // Best(subject) / Best(reference), or a negative value.
  double BestRatio(const std::string& subject, const std::string& reference) const {
    const double s = Best(subject), r = Best(reference);
    return s < 0 || r <= 0 ? -1 : s / r;
  }

 private:
  std::map<std::string, double> seconds_;  // fastest, by function name
  std::map<std::string, double> best_;     // fastest, by full name
};

enum class Better { Lower, Higher };

// "ratio <subject> / <reference>: N.NNx (target <= T) MET|MISSED"; a
// negative ratio prints as not measured.
inline void PrintRatio(const std::string& subject, const std::string& reference, double ratio, double target,
                       Better better = Better::Lower) {
  if (ratio < 0) {
    std::printf("ratio %s / %s: not measured\n", subject.c_str(), reference.c_str());
    return;
  }
  const bool met = better == Better::Lower ? ratio <= target : ratio >= target;
  std::printf("ratio %s / %s: %.2fx (target %s %.2fx) %s\n", subject.c_str(), reference.c_str(), ratio,
              better == Better::Lower ? "<=" : ">=", target, met ? "MET" : "MISSED");
}

// The command line with repeated, interleaved runs added, unless the caller
// chose its own repetitions: on a busy machine a subject and its reference
// then share the same disturbances.
class InterleavedArgs {
 public:
  InterleavedArgs(int argc, char** argv, int repetitions)
      : reps_(std::string("--benchmark_repetitions=").append(std::to_string(repetitions))), args_(argv, argv + argc) {
    bool chosen = false;
    for (int i = 1; i < argc; ++i) chosen = chosen || std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0;
    if (!chosen) {
      args_.push_back(reps_.data());
      args_.push_back(interleave_.data());
    }
    count_ = static_cast<int>(args_.size());
  }
  InterleavedArgs(const InterleavedArgs&) = delete;
  InterleavedArgs& operator=(const InterleavedArgs&) = delete;
  int* argc() { return &count_; }
  char** argv() { return args_.data(); }

 private:
  std::string reps_;
  std::string interleave_ = "--benchmark_enable_random_interleaving=true";
  std::vector<char*> args_;
  int count_ = 0;
};

// For the script layer's per-call benchmarks: a repetition that builds a new
// state moves by up to half with that state's memory layout, and the others
// with the machine; the fastest of five still swung across a target from run
// to run, the fastest of eleven settles.
inline constexpr int kScriptCallRepetitions = 11;

// Runs the registered benchmarks, repeated and interleaved (see above),
// into `reporter`.
inline void RunInterleaved(int argc, char** argv, int repetitions, RatioReporter& reporter) {
  InterleavedArgs args(argc, argv, repetitions);
  benchmark::Initialize(args.argc(), args.argv());
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
}

inline int RunAndCompare(int argc, char** argv, const std::string& subject, const std::string& reference,
                         double target) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  PrintRatio(subject, reference, reporter.Ratio(subject, reference), target);
  return 0;
}

}  // namespace vorn_bench
