// Reading the RTF of the large mixed document (4,000 paragraphs of Hebrew, Arabic and English, a footnote in every
// third; target under 1 s and 300 MB), with LibreOffice's import of the same file timed beside it: the ratio lines
// at the end say how many times faster ours is. LibreOffice's time includes its start-up, as a person opening the
// file waits for it; so does the whole command's (tavren-convert from the RTF to a zipped document: start-up, font
// matching, reading, styles and saving; target under 1 s).

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "bench/interchange/BenchMixedDocument.h"
#include "bench/support/RatioReporter.h"
#include "interchange/LWDocumentImport.h"
#include "interchange/rtf/LWRTFExporter.h"
#include "interchange/rtf/LWRTFIDocumentBuilder.h"
#include "interchange/rtf/LWRTFParser.h"
#include "platform/foundation/FileUtilities.h"

extern char** environ;

namespace {

using interchange_bench::Document;
using interchange_bench::document;

// The writer's RTF of the document, made once.
const pf::Data& rtf() {
  static pf::Ref<pf::Data> data = [] {
    Document& d = document();
    auto exporter = pf::make<LWRTFExporter>(d.text.get(), d.setup.get(), std::vector<pf::Ref<LWChangeAuthor>>{},
                                            d.notes.get(), nullptr, nullptr, std::vector<LWRTFExporter::FloaterEntry>{},
                                            false, true, false);
    return exporter->produceRTF(nullptr, nullptr, nullptr, 1);
  }();
  return *data;
}

void BM_RTFIn(benchmark::State& state) {
  const pf::Data& data = rtf();
  uint32_t length = 0;
  for (auto _ : state) {
    auto set = LWStyleSet::styleSetWithName("Bench");
    auto builder = pf::make<LWRTFIDocumentBuilder>(set.get());
    LWRTFParser(std::string_view(reinterpret_cast<const char*>(data.bytes()), data.length()), builder.get(), nullptr)
        .parseRTF();
    builder->buildStyles(nullptr);
    length = builder->text()->length();
    benchmark::DoNotOptimize(length);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["rtf_MB"] = double(data.length()) / (1 << 20);
  state.counters["text_units"] = length;
  state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024;
}
BENCHMARK(BM_RTFIn)->Unit(benchmark::kMillisecond);

void BM_LibreOfficeRTFImport(benchmark::State& state) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "tavren-rtf-import-bench";
  std::filesystem::create_directories(folder);
  pf::Ref<pf::Error> error;
  pf::writeFileAtomically(folder / "mixed.rtf", rtf(), &error);
  std::string message;
  LWOfficeSuiteLimits limits;
  limits.timeLimitSeconds = 600;
  for (auto _ : state) {
    if (!LWConvertWithOfficeSuite(folder / "mixed.rtf", "txt", limits, &message)) {
      state.SkipWithError(message.c_str());
      break;
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_LibreOfficeRTFImport)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ConvertCommand(benchmark::State& state) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "tavren-rtf-command-bench";
  std::filesystem::create_directories(folder);
  pf::Ref<pf::Error> error;
  pf::writeFileAtomically(folder / "mixed.rtf", rtf(), &error);
  std::string in = (folder / "mixed.rtf").string(), out = (folder / "mixed.tavren").string();
  std::string program = TAVREN_CONVERT_PATH;
  char* argv[] = {program.data(), in.data(), out.data(), nullptr};
  // (The child's peak memory cannot be read here: a spawned child starts with this process's high-water mark.)
  for (auto _ : state) {
    pid_t pid = 0;
    int status = -1;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0 || waitpid(pid, &status, 0) != pid ||
        status != 0) {
      state.SkipWithError("tavren-convert failed");
      break;
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_ConvertCommand)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printRatio("BM_RTFIn", "BM_LibreOfficeRTFImport/iterations:1", "LibreOffice's import of the same RTF / ours");
  reporter.printRatio("BM_ConvertCommand/iterations:5", "BM_LibreOfficeRTFImport/iterations:1",
                      "LibreOffice's import of the same RTF / our whole command");
  benchmark::Shutdown();
  return 0;
}
