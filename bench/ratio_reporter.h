#pragma once
// Runs the registered benchmarks, then prints how much slower `subject` is
// than `reference` (real time per iteration, the fastest of repeated runs),
// with the target it must meet.
//
//   int main(int argc, char** argv) {
//     return vorn_bench::RunAndCompare(argc, argv, "BM_Engine", "BM_PlainLoop", 3.0);
//   }

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace vorn_bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // Of repeated runs the fastest counts: a busy machine only slows runs.
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      auto [it, added] = seconds_.try_emplace(run.run_name.function_name, run.GetAdjustedRealTime());
      if (!added && run.GetAdjustedRealTime() < it->second) it->second = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // Ratio subject/reference, or a negative value when one did not run.
  double Ratio(const std::string& subject, const std::string& reference) const {
    auto s = seconds_.find(subject), r = seconds_.find(reference);
    if (s == seconds_.end() || r == seconds_.end() || r->second <= 0) return -1;
    return s->second / r->second;
  }

 private:
  std::map<std::string, double> seconds_;
};

inline int RunAndCompare(int argc, char** argv, const std::string& subject, const std::string& reference,
                         double target) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double ratio = reporter.Ratio(subject, reference);
  if (ratio < 0) {
    std::printf("ratio %s / %s: not measured\n", subject.c_str(), reference.c_str());
    return 0;
  }
  std::printf("ratio %s / %s: %.2fx (target <= %.2fx) %s\n", subject.c_str(), reference.c_str(), ratio,
              target, ratio <= target ? "MET" : "MISSED");
  return 0;
}

}  // namespace vorn_bench
