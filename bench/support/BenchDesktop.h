#pragma once
// What the desktop benchmarks share: the large mixed document written once per process as a zipped package in the
// temporary folder, and a main function that runs the benchmarks inside a QApplication on Qt's offscreen platform
// (unless QT_QPA_PLATFORM names another) and removes the package afterwards.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>

#include <filesystem>
#include <string>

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
