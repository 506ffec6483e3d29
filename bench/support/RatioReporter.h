#pragma once
// A console reporter that also keeps each benchmark's real time per iteration, so that a benchmark program can print
// how its own code compares with the reference it runs beside it.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // With `fastestProcessorTime`, each benchmark's figure is its least processor time over its repetitions, which a
  // machine busy with other work disturbs least.
  explicit RatioReporter(bool fastestProcessorTime = false) : fastestProcessorTime_(fastestProcessorTime) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.iterations <= 0) continue;
      const std::string name = r.run_name.function_name;
      if (!fastestProcessorTime_) {
        times_[r.benchmark_name()] = r.GetAdjustedRealTime();
        continue;
      }
      const double t = r.GetAdjustedCPUTime();
      auto it = times_.find(name);
      if (it == times_.end() || t < it->second) times_[name] = t;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // Prints "<label>: <reference time / our time>" when both ran; above 1 means ours is faster.
  void printRatio(const std::string& ours, const std::string& reference, const char* label) const {
    auto o = times_.find(ours), r = times_.find(reference);
    if (o != times_.end() && r != times_.end() && o->second > 0) std::printf("%s: %.2fx\n", label, r->second / o->second);
  }

 private:
  bool fastestProcessorTime_;
  std::map<std::string, double> times_;
};

// Runs the registered benchmarks and prints the ratio of the two named ones.
inline int runBenchmarksWithRatio(int argc, char** argv, const std::string& ours, const std::string& reference,
                                  const char* label) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printRatio(ours, reference, label);
  benchmark::Shutdown();
  return 0;
}
