// tavren-previewer: previews and thumbnails of documents and templates (a package folder, a zipped package or an
// older binary document), made through the plug-in's entry table as a preview host would: factory, interface
// query, the generator function with a request, release.
//
//   tavren-previewer --pdf IN OUT.pdf [--limit N]    the preview as a PDF; --limit stands in for the application's
//                                                    preview limit setting (-1 every page, 0 ten pages, else N)
//   tavren-previewer --thumbnail SIZE IN OUT.png     the first page, its larger side SIZE pixels
//
// Either form may be preceded by --memory MIB (the memory budget, 1024 MiB unless told) and --time SECONDS (the time
// budget, 60 seconds unless told): a file manager runs the thumbnailer on files nobody chose, so a document that
// needs more ends with a message and status 1 instead of swapping the machine. OUT is replaced only when the preview
// was made; otherwise an error goes to standard error and the exit status is 1 (2 for wrong usage).

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "plugins/preview/QuickLookGeneratorPlugin.h"

#if defined(__SANITIZE_ADDRESS__)
// fontconfig loses a block while it parses its configuration, once per process; the leak checker of sanitizer
// builds passes over fontconfig's own allocations.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

namespace {

int usage(FILE* out, int status) {
  std::fprintf(out,
               "usage: tavren-previewer [--memory MIB] [--time SECONDS] --pdf IN OUT.pdf [--limit N]\n"
               "       tavren-previewer [--memory MIB] [--time SECONDS] --thumbnail SIZE IN OUT.png\n"
               "Writes the preview of a document as a PDF, or its first page as a PNG whose larger side is SIZE pixels.\n"
               "--limit N replaces the application's preview limit setting: -1 every page, 0 ten pages, else N pages.\n"
               "--memory MIB is the memory budget (default 1024 MiB, 1 GiB) and --time SECONDS the time budget\n"
               "(default 60): a document that needs more ends with a message and exit status 1.\n");
  return status;
}

bool parseInteger(const char* text, long long lowest, long long highest, long long* value) {
  if (!text || !*text) return false;
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(text, &end, 10);
  if (errno != 0 || *end != '\0' || v < lowest || v > highest) return false;
  *value = v;
  return true;
}

constexpr long long kDefaultMemoryMiB = 1024;
long long gMemoryMiB = kDefaultMemoryMiB;
constexpr long long kDefaultSeconds = 60;

// What the time budget's alarm writes before the process ends; made before the alarm is set, since only
// async-signal-safe calls may run in the handler.
char gTimeMessage[1024];
size_t gTimeMessageLength = 0;

void timeBudgetSpent(int) {
  ssize_t ignored = write(STDERR_FILENO, gTimeMessage, gTimeMessageLength);
  (void)ignored;
  _exit(1);
}

void setTimeBudget(const char* in, long long seconds) {
  int n = std::snprintf(gTimeMessage, sizeof gTimeMessage,
                        "tavren-previewer: %s: the document takes longer than the time budget of %lld s (--time)\n",
                        in, seconds);
  gTimeMessageLength = n < 0 ? 0 : std::min<size_t>(size_t(n), sizeof gTimeMessage - 1);
  struct sigaction action{};
  action.sa_handler = timeBudgetSpent;
  sigemptyset(&action.sa_mask);
  sigaction(SIGALRM, &action, nullptr);
  alarm(static_cast<unsigned>(seconds));
}

#if !defined(__SANITIZE_ADDRESS__)
// What the process holds in memory beyond its data (code and files mapped, shared memory), in bytes, from
// /proc/self/status; 0 when it cannot be read.
long long residentBeyondData() {
  FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return 0;
  long long total = 0;
  char line[256];
  while (std::fgets(line, sizeof line, status)) {
    long long kilobytes = 0;
    if (std::sscanf(line, "RssFile: %lld kB", &kilobytes) == 1 || std::sscanf(line, "RssShmem: %lld kB", &kilobytes) == 1)
      total += kilobytes << 10;
  }
  std::fclose(status);
  return total;
}
#endif

// The memory budget caps the process's data (heap and private mappings): past it an allocation fails and the
// request ends with "out of memory". So that everything the process holds stays within the budget (not only its
// data), the data may take the budget less what the process holds beyond its data when it starts and an allowance
// for the fonts it maps later; so the refusal comes before the budget is passed. Sanitizer builds reserve their
// shadow memory as data and run without it.
void setMemoryBudget(long long mib) {
#if !defined(__SANITIZE_ADDRESS__)
  constexpr long long kLaterMappings = 16LL << 20;
  const long long budget = mib << 20;
  const long long data = std::max(budget - residentBeyondData() - kLaterMappings, budget / 2);
  struct rlimit limit;
  limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(data);
  setrlimit(RLIMIT_DATA, &limit);
#else
  (void)mib;
#endif
}

// An absolute form of the path, so that it can be handed over as a file URL.
std::string absolutePath(const char* path) {
  if (path[0] == '/') return path;
  char* cwd = getcwd(nullptr, 0);
  if (!cwd) return {};
  std::string absolute = std::string(cwd) + "/" + path;
  std::free(cwd);
  return absolute;
}

// Runs one generator request through the entry table; the preview function when thumbnailPixels is 0.
int generate(const char* in, const char* out, uint32_t thumbnailPixels, bool hasLimit, long long limit) {
  const char* type = TavrenDocumentContentTypeOfFile(in);
  if (!type) {
    std::fprintf(stderr, "tavren-previewer: %s: no such document\n", in);
    return 1;
  }
  std::string path = absolutePath(in);
  char* url = path.empty() ? nullptr : TavrenCopyFileURLForPath(path.c_str());
  if (!url) {
    std::fprintf(stderr, "tavren-previewer: %s: the path cannot be resolved\n", in);
    return 1;
  }
  void* plugin = QuickLookGeneratorPluginFactory(nullptr, TAVREN_PREVIEW_GENERATOR_TYPE_ID);
  TavrenUUIDBytes interfaceID;
  void* generator = nullptr;
  if (!plugin || !TavrenUUIDFromString(TAVREN_PREVIEW_CALLBACKS_INTERFACE_ID, &interfaceID) ||
      QuickLookGeneratorQueryInterface(plugin, interfaceID, &generator) != 0) {
    std::fprintf(stderr, "tavren-previewer: the generator interface is missing\n");
    if (plugin) QuickLookGeneratorPluginRelease(plugin);
    std::free(url);
    return 1;
  }
  QuickLookGeneratorPluginRelease(plugin);
  auto* table = *static_cast<QLGeneratorInterfaceStruct**>(generator);

  TavrenPreviewRequest* request = thumbnailPixels ? TavrenPreviewRequestCreateForThumbnail(out, thumbnailPixels)
                                                  : TavrenPreviewRequestCreateForPDF(out);
  int status = 1;
  if (request) {
    if (hasLimit) TavrenPreviewRequestSetPageLimit(request, limit);
    if (!thumbnailPixels) TavrenPreviewRequestKeepDocument(request);
    if (thumbnailPixels)
      table->GenerateThumbnailForURL(generator, request, url, type, nullptr, thumbnailPixels, thumbnailPixels);
    else
      table->GeneratePreviewForURL(generator, request, url, type, nullptr);
    if (TavrenPreviewRequestWasWritten(request)) {
      status = 0;
#if !defined(__SANITIZE_ADDRESS__)
      // The file is written and closed and the command ends here: freeing the request would only tear down the
      // laid-out document it keeps (every page, line and glyph run), which the end of the process does at once.
      // Sanitizer builds still free it, so that their leak checker sees every other object released.
      std::fflush(stdout);
      std::fflush(stderr);
      std::_Exit(0);
#endif
    } else {
      const char* why = TavrenPreviewRequestError(request);
      if (why && std::strcmp(why, "out of memory") == 0)
        std::fprintf(stderr, "tavren-previewer: %s: out of memory: the document needs more than the memory budget of "
                     "%lld MiB (--memory)\n", in, gMemoryMiB);
      else
        std::fprintf(stderr, "tavren-previewer: %s: %s\n", in, why ? why : "the document cannot be read");
    }
    TavrenPreviewRequestFree(request);
  }
  table->Release(generator);
  std::free(url);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) return usage(stdout, 0);
  long long seconds = kDefaultSeconds;
  // The budgets come first; the rest is read as before.
  while (argc >= 3 && (std::strcmp(argv[1], "--memory") == 0 || std::strcmp(argv[1], "--time") == 0)) {
    const bool memory = std::strcmp(argv[1], "--memory") == 0;
    if (!parseInteger(argv[2], 1, memory ? (1LL << 30) : 86400, memory ? &gMemoryMiB : &seconds))
      return usage(stderr, 2);
    argv[2] = argv[0];
    argc -= 2;
    argv += 2;
  }
  if (argc >= 4) {
    setMemoryBudget(gMemoryMiB);
    setTimeBudget(std::strcmp(argv[1], "--pdf") == 0 ? argv[2] : argv[3], seconds);
  }
  try {
    if (argc >= 4 && std::strcmp(argv[1], "--pdf") == 0) {
      long long limit = 0;
      bool hasLimit = false;
      if (argc == 6 && std::strcmp(argv[4], "--limit") == 0) {
        if (!parseInteger(argv[5], -1, UINT32_MAX, &limit)) return usage(stderr, 2);
        hasLimit = true;
      } else if (argc != 4) {
        return usage(stderr, 2);
      }
      return generate(argv[2], argv[3], 0, hasLimit, limit);
    }
    if (argc == 5 && std::strcmp(argv[1], "--thumbnail") == 0) {
      long long size = 0;
      if (!parseInteger(argv[2], 1, 16384, &size)) return usage(stderr, 2);
      return generate(argv[3], argv[4], static_cast<uint32_t>(size), false, 0);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tavren-previewer: %s\n", e.what());
    return 1;
  }
  return usage(stderr, 2);
}
