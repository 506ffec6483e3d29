// The desktop application from the outside: the time from starting the process to the first page painted, with
// the 4,000-paragraph mixed document (target: under 1 s), and to the window of an empty new document (target: under
// 0.5 s). Each iteration starts tavren on Qt's offscreen platform with a private account and reads its
// --report-first-paint lines.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path scratch() {
  static const fs::path dir = [] {
    char pattern[] = "/tmp/tavren-bench-XXXXXX";
    return fs::path(mkdtemp(pattern));
  }();
  return dir;
}

const fs::path& longDocument() {
  static const fs::path doc = [] {
    fs::path p = scratch() / "Mixed.tavren";
    const std::string command = std::string(TAVREN_GENERATOR) + " " + p.string() + " 4000 --zipped >/dev/null";
    if (std::system(command.c_str()) != 0) std::abort();
    return p;
  }();
  return doc;
}

// Seconds from spawning tavren with args to the line `until` on its output; negative when it never came.
double timeToLine(const std::vector<std::string>& args, const std::string& until) {
  const fs::path home = scratch() / "home";
  fs::remove_all(home);
  fs::create_directories(home / "config");
  fs::create_directories(home / "data");
  // New documents come from the default template without the template chooser.
  fs::create_directories(home / "config" / "tavren");
  std::ofstream(home / "config" / "tavren" / "com.brisko.tavren.plist")
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
         "<key>LWTavrenDocumentControllerNewDocumentBehavior</key><integer>1</integer></dict></plist>\n";
  std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "HOME=" + home.string(),
                                  "XDG_CONFIG_HOME=" + (home / "config").string(),
                                  "XDG_DATA_HOME=" + (home / "data").string(), "TAVREN_RESOURCES=" TAVREN_RESOURCES};
  if (const char* path = std::getenv("PATH")) env.push_back(std::string("PATH=") + path);
  std::vector<char*> envp, argv;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = TAVREN_PROGRAM;
  argv.push_back(program.data());
  std::vector<std::string> copy = args;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);

  int pipefd[2];
  if (pipe(pipefd) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipefd[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipefd[0]);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(pipefd[1]);
  double seconds = -1;
  if (rc == 0) {
    FILE* out = fdopen(pipefd[0], "r");
    char line[256];
    while (out && std::fgets(line, sizeof line, out)) {
      if (std::string(line).rfind(until, 0) == 0) {
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        break;
      }
    }
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    if (out) std::fclose(out);
  } else {
    close(pipefd[0]);
  }
  return seconds;
}

void run(benchmark::State& state, const std::vector<std::string>& args, const std::string& until) {
  for (auto _ : state) {
    const double seconds = timeToLine(args, until);
    if (seconds < 0) {
      state.SkipWithError(("tavren never printed " + until).c_str());
      return;
    }
    state.SetIterationTime(seconds);
  }
}

void BM_StartToFirstPagePainted(benchmark::State& state) {
  run(state, {"--no-splash", "--report-first-paint", longDocument().string()}, "first-page-painted");
}
BENCHMARK(BM_StartToFirstPagePainted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_EmptyNewDocumentWindowUp(benchmark::State& state) {
  run(state, {"--no-splash", "--report-first-paint"}, "window-up");
}
BENCHMARK(BM_EmptyNewDocumentWindowUp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
