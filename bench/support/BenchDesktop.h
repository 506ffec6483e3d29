#pragma once
// What the desktop benchmarks share: the large mixed document written once per process as a zipped package in the
// temporary folder, and a main function that runs the benchmarks inside a QApplication on Qt's offscreen platform
// (unless QT_QPA_PLATFORM names another) and removes the package afterwards.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/BenchMixedPackage.h"

// name: a word for the file, so that two benchmarks running at once never share it.
inline std::filesystem::path desktopBenchMixedPackage(const char* name) {
  static const std::filesystem::path path = [name] {
    const std::filesystem::path out = std::filesystem::temp_directory_path() /
                                      ("tavren-" + std::string(name) + "-" + std::to_string(getpid()) + ".tavren");
    writeMixedDocumentPackage(out);
    return out;
  }();
  return path;
}

// Milliseconds of a steady-clock duration, and the p-th percentile (0..1) of timings.
using BenchClock = std::chrono::steady_clock;
inline double benchMilliseconds(BenchClock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
inline double benchPercentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

inline int runDesktopBenchmarks(int argc, char** argv, const std::filesystem::path& package) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove(package, ignored);
  return 0;
}
