// Reading the RTF of the large mixed document (4,000 paragraphs of Hebrew, Arabic and English, a footnote in every
// third; target under 1 s and 300 MB) as two writers write it: ours, and LibreOffice's after it read ours (its style
// sheet, associated formatting and per-run groups make the larger and slower file). LibreOffice's import of each file
// is timed beside ours: the ratio lines at the end say how many times faster ours is. LibreOffice's time includes its
// start-up, as a person opening the file waits for it; so does the whole command's (tavren-convert from the RTF to a
// zipped document: start-up, font matching, reading, styles and saving; target under 1 s).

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

const std::filesystem::path& folder() {
  static const std::filesystem::path f = [] {
    const std::filesystem::path made = std::filesystem::temp_directory_path() / "tavren-rtf-import-bench";
    std::filesystem::create_directories(made);
    return made;
  }();
  return f;
}

// LibreOffice's RTF of the document (it reads ours and writes its own), made once; empty when it is not installed.
const pf::Data& libreOfficeRTF() {
  static pf::Ref<pf::Data> data = [] {
    pf::Ref<pf::Error> error;
    const std::filesystem::path in = folder() / "ours.rtf";
    pf::writeFileAtomically(in, rtf(), &error);
    std::string message;
    LWOfficeSuiteLimits limits;
    limits.timeLimitSeconds = 600;
    std::unique_ptr<LWOfficeSuiteJob> job = LWConvertWithOfficeSuite(in, kOfficeSuiteRTFFormat, limits, &message);
    pf::Ref<pf::Data> read = job ? pf::readFile(job->result()) : nullptr;
    return read ? read : pf::make<pf::Data>();
  }();
  return *data;
}

const pf::Data& source(int64_t which) { return which == 0 ? rtf() : libreOfficeRTF(); }
const char* sourceName(int64_t which) { return which == 0 ? "ours" : "libreoffice"; }

void BM_RTFIn(benchmark::State& state) {
  const pf::Data& data = source(state.range(0));
  if (!data.length()) {
    state.SkipWithError("LibreOffice could not write its RTF");
    return;
  }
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
  state.SetLabel(sourceName(state.range(0)));
  state.counters["rtf_MB"] = double(data.length()) / (1 << 20);
  state.counters["MB_per_s"] =
      benchmark::Counter(double(data.length()) / (1 << 20) * double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["text_units"] = length;
  state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024;
}
BENCHMARK(BM_RTFIn)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LibreOfficeRTFImport(benchmark::State& state) {
  const pf::Data& data = source(state.range(0));
  if (!data.length()) {
    state.SkipWithError("LibreOffice could not write its RTF");
    return;
  }
  pf::Ref<pf::Error> error;
  const std::filesystem::path in = folder() / (std::string(sourceName(state.range(0))) + "-in.rtf");
  pf::writeFileAtomically(in, data, &error);
  std::string message;
  LWOfficeSuiteLimits limits;
  limits.timeLimitSeconds = 600;
  for (auto _ : state) {
    if (!LWConvertWithOfficeSuite(in, "txt", limits, &message)) {
      state.SkipWithError(message.c_str());
      break;
    }
  }
  state.SetLabel(sourceName(state.range(0)));
}
BENCHMARK(BM_LibreOfficeRTFImport)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ConvertCommand(benchmark::State& state) {
  const pf::Data& data = source(state.range(0));
  if (!data.length()) {
    state.SkipWithError("LibreOffice could not write its RTF");
    return;
  }
  pf::Ref<pf::Error> error;
  const std::string name = sourceName(state.range(0));
  std::string in = (folder() / (name + "-in.rtf")).string(), out = (folder() / (name + ".tavren")).string();
  pf::writeFileAtomically(in, data, &error);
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
  state.SetLabel(name);
}
BENCHMARK(BM_ConvertCommand)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* which : {"0", "1"}) {
    const std::string kind = which[0] == '0' ? "our" : "LibreOffice's";
    const std::string lo = std::string("BM_LibreOfficeRTFImport/") + which + "/iterations:1";
    reporter.printRatio(std::string("BM_RTFIn/") + which, lo,
                        ("LibreOffice's import of " + kind + " RTF / our reader").c_str());
    reporter.printRatio(std::string("BM_ConvertCommand/") + which + "/iterations:5", lo,
                        ("LibreOffice's import of " + kind + " RTF / our whole command").c_str());
  }
  std::error_code ec;
  std::filesystem::remove_all(folder(), ec);
  benchmark::Shutdown();
  return 0;
}
