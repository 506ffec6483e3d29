// The plain-text import panel's preview of a 5 MB Hebrew file in code page 1255 on Qt's offscreen platform: the
// time from choosing the file to its first stretch painted (target: under 200 ms), and until the whole file is
// shown in the slices that follow while the loop is idle.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "app/LWImportPanels.h"
#include "bench/support/BenchDesktop.h"

namespace {

using Clock = BenchClock;

std::filesystem::path fiveMegabyteFile() {
  static const std::filesystem::path path = [] {
    const auto out = std::filesystem::temp_directory_path() / ("tavren-import-preview-" + std::to_string(getpid()) + ".txt");
    // Hebrew letters of code page 1255 (0xE0 to 0xFA) in words and lines, with digits.
    std::ofstream file(out, std::ios::binary);
    std::string line;
    uint64_t written = 0;
    for (uint32_t n = 0; written < 5u << 20; ++n) {
      line.clear();
      for (int w = 0; w < 12; ++w) {
        for (int c = 0; c < 5; ++c) line.push_back(char(0xE0 + (n * 7 + w * 3 + c) % 27));
        line.push_back(' ');
      }
      line += std::to_string(n);
      line.push_back('\r');
      line.push_back('\n');
      file << line;
      written += line.size();
    }
    return out;
  }();
  return path;
}

void BM_ImportPreviewOf5MB(benchmark::State& state) {
  const QString path = QString::fromStdString(fiveMegabyteFile().string());
  std::vector<double> first, whole;
  for (auto _ : state) {
    LWPlainTextPreview preview;
    preview.resize(600, 300);
    preview.show();
    const auto start = Clock::now();
    preview.showFile(path, 6);
    preview.repaint();
    first.push_back(benchMilliseconds(Clock::now() - start));
    QElapsedTimer limit;
    limit.start();
    while (!preview.complete() && limit.elapsed() < 60000) QApplication::processEvents();
    whole.push_back(benchMilliseconds(Clock::now() - start));
  }
  state.counters["first_stretch_p50_ms"] = benchPercentile(first, 0.5);
  state.counters["first_stretch_max_ms"] = benchPercentile(first, 1.0);
  state.counters["whole_file_p50_ms"] = benchPercentile(whole, 0.5);
}
BENCHMARK(BM_ImportPreviewOf5MB)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove(fiveMegabyteFile());
  return 0;
}
