/*
 * Converts a document by running LibreOffice in a bubblewrap sandbox and gives back the converted
 * file with its bookmarks restored. A job is prepared first, which finds the programs, makes and
 * locks a folder, has the input checked and builds the command line. The caller then forks, lets
 * the job set limits in the child before exec, waits, and passes the exit state to finish, which
 * yields a path or a message. The prepared input is kept in the job because its markers and counts
 * are needed again once the suite is done. The job owns the folder, so the result lasts only as
 * long as the job.
 */
#include "interchange/LWOfficeSuite.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "foundation/packages/LWDocumentPackageReader.h"
#include "foundation/packages/LWFileWrapperAdditions.h"
#include "interchange/LWDocumentImport.h"
#include "platform/foundation/FileUtilities.h"

namespace fs = std::filesystem;

namespace {

// Conversion folders are "tavren-import-" and six characters under the temporary folder; a folder its owner has
// locked holds kOwnedMark.
const char* const kFolderPrefix = "tavren-import-";
// Written only after the lock is taken, so a folder without it may still be on its way from
// creation to locking.
const char* const kOwnedMark = "owned";
// Where the sandbox shows the input and the work folder to the suite.
const char* const kSandboxInput = "/tavren/in";
const char* const kSandboxWork = "/tavren/work";

// The program's path on PATH, or empty.
std::string findProgram(const char* name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t a = 0;
  // The last piece has no colon after it and ends at the size: for "/usr/bin:/bin" a is 0, then 9,
  // then 14, which is past 13 and ends the loop.
  while (a <= dirs.size()) {
    size_t b = dirs.find(':', a);
    if (b == std::string::npos) b = dirs.size();
    const std::string dir = dirs.substr(a, b - a);
    // Empty and relative entries are passed over, so what is found never depends on the current
    // directory.
    if (!dir.empty() && dir.front() == '/') {
      const std::string candidate = dir + "/" + name;
      struct stat st;
      // access alone would accept a directory, whose execute bit means something else. stat
      // follows links, so a link to a program counts.
      if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
        return candidate;
    }
    a = b + 1;
  }
  return std::string();
}

// Compares whole path components, so "/usrlocal/x" is not under "/usr", and a folder is under
// itself. It looks at names only: the caller resolves links first.
bool isUnder(const fs::path& path, const fs::path& folder) {
  auto p = path.begin();
  for (auto f = folder.begin(); f != folder.end(); ++f, ++p)
    if (p == path.end() || *p != *f) return false;
  return true;
}

// The extension the suite sees the input under: the file's own when it is a plain one, else the kind's.
std::string sandboxExtension(const fs::path& input, LWOfficeSourceKind kind) {
  switch (kind) {
    case LWOfficeSourceKind::Word: return ".docx";
    case LWOfficeSourceKind::ODT: return ".odt";
    case LWOfficeSourceKind::FlatODT: return ".fodt";
    case LWOfficeSourceKind::HTML: return ".html";
    case LWOfficeSourceKind::Other: break;
  }
  std::string e = input.extension().string();
  for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // A dot and one to eight letters or digits: ".RTF" gives ".rtf", while ".a b" gives nothing. The
  // size test comes first, as begin() + 1 is invalid on an empty string.
  const bool plain = e.size() >= 2 && e.size() <= 9 &&
                     std::all_of(e.begin() + 1, e.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
  return plain ? e : std::string();
}

// The sandbox's arguments: the system's programs and libraries, fonts and the suite's own settings read only; a
// private /tmp, /proc and /dev; the input read only and the work folder; no network, no other namespace shared,
// no capability, no environment but what is set here.
std::vector<std::string> sandboxArguments(const std::string& bwrap, const std::string& suite, const fs::path& input,
                                          const std::string& inputName, const fs::path& work) {
  // --unshare-user is named besides --unshare-all because --disable-userns requires it, and
  // --unshare-all alone merely tries for a user namespace.
  std::vector<std::string> a = {bwrap,          "--unshare-all",   "--unshare-user", "--disable-userns",
                                "--die-with-parent", "--new-session", "--cap-drop",     "ALL",
                                "--ro-bind",    "/usr",            "/usr"};
  // The merged folders of the root are links into /usr; where they are folders of their own they are bound too.
  for (const char* top : {"/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32"}) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(top, ec);
    if (ec) continue;
    if (fs::is_symlink(status)) {
      // The target is passed on as it was read: a relative "usr/bin" resolves from the sandbox's
      // root into the /usr bound above.
      const fs::path target = fs::read_symlink(top, ec);
      if (!ec) a.insert(a.end(), {"--symlink", target.string(), top});
    } else if (fs::is_directory(status)) {
      a.insert(a.end(), {"--ro-bind", top, top});
    }
  }
  // The -try form skips a path this system does not have, where plain --ro-bind would make the
  // sandbox fail to start.
  for (const char* shared : {"/etc/fonts", "/etc/libreoffice", "/etc/ld.so.cache", "/etc/alternatives",
                             "/var/cache/fontconfig"})
    a.insert(a.end(), {"--ro-bind-try", shared, shared});
  // bwrap carries out mounts in the order given, so /tmp is laid before the binds that follow: a
  // suite folder under /tmp would otherwise be covered by it.
  a.insert(a.end(), {"--proc", "/proc", "--dev", "/dev", "--tmpfs", "/tmp"});
  // A suite installed elsewhere than /usr (as the tests' stand-in is) is seen where it is.
  std::error_code ec;
  // Links are followed first: a /usr/bin/soffice that points into /opt/suite/program is judged by
  // its target, and that folder is bound at the same path so that the link still leads to it.
  const fs::path real = fs::canonical(suite, ec);
  if (!ec && !isUnder(real, "/usr")) {
    const std::string folder = real.parent_path().string();
    a.insert(a.end(), {"--ro-bind", folder, folder});
  }
  // The file is shown under a fixed name, so nothing of its real name but a plain extension
  // reaches the suite's command line.
  a.insert(a.end(), {"--ro-bind", input.string(), std::string(kSandboxInput) + "/" + inputName});
  a.insert(a.end(), {"--bind", work.string(), kSandboxWork, "--chdir", kSandboxWork});
  // HOME lies in the work folder because the suite needs a place it can write to. --clearenv comes
  // before the --setenv options, which it would otherwise undo.
  a.insert(a.end(), {"--clearenv", "--setenv", "HOME", std::string(kSandboxWork) + "/home", "--setenv", "PATH",
                     "/usr/bin:/bin", "--setenv", "TMPDIR", "/tmp"});
  for (const char* name : {"LANG", "LC_ALL"})
    if (const char* value = std::getenv(name); value && *value) a.insert(a.end(), {"--setenv", name, value});
  // Ends bwrap's own options; prepare appends the suite's program and arguments after it.
  a.push_back("--");
  return a;
}

// The last lines of what the child wrote, at most a few kilobytes of them.
std::string tailOfFile(const fs::path& path) {
  pf::Ref<pf::Data> data = pf::readFile(path, nullptr, uint64_t(1) << 30);
  if (!data) return std::string();
  const size_t keep = 8192;
  // Of 10,000 bytes the last 8,192 are kept, from offset 1,808, so the first line may be the end
  // of a longer one.
  const size_t from = data->length() > keep ? data->length() - keep : 0;
  return std::string(reinterpret_cast<const char*>(data->bytes()) + from, data->length() - from);
}

// What the suite or the sandbox said about a failure, in one line: the sandbox's complaint, or the suite's
// "Error: ..." line (its file names are the sandbox's, which tell the person nothing, and go).
std::string reportedReason(const std::string& output) {
  // A later line of the same sort replaces an earlier one, so the last complaint is reported.
  std::string sandbox, suite;
  size_t start = 0;
  while (start < output.size()) {
    size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    std::string line = output.substr(start, end - start);
    start = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    // Both prefixes are seven characters long, hence substr(7) in each branch.
    if (line.rfind("bwrap: ", 0) == 0) sandbox = line.substr(7);
    else if (line.rfind("Error: ", 0) == 0) suite = line.substr(7);
    else if (line.find("bad_alloc") != std::string::npos) suite = "out of memory";
  }
  if (!sandbox.empty()) return "the sandbox it runs in could not be made (" + sandbox + ")";
  for (size_t at; (at = suite.find(" <file://")) != std::string::npos;) {
    const size_t close = suite.find('>', at);
    suite.erase(at, close == std::string::npos ? std::string::npos : close + 1 - at);
  }
  return suite;
}

// Soft and hard limit are set alike, so an unprivileged process cannot raise it again. Limits
// survive exec and are inherited by what the sandbox starts.
void setLimit(int resource, uint64_t bytes) {
  struct rlimit limit;
  limit.rlim_cur = limit.rlim_max = bytes;
  ::setrlimit(resource, &limit);
}

}  // namespace

// Clears conversion folders left behind by earlier processes. One is removed only when it carries
// the mark and its lock can be taken here, so conversions still running in other processes keep
// theirs.
void LWRemoveStaleOfficeSuiteFolders() {
  std::error_code ec;
  const std::string prefix = kFolderPrefix;
  // Gathered before anything is removed, since changing a directory while iterating over it gives
  // no dependable listing.
  std::vector<fs::path> candidates;
  for (fs::directory_iterator it(pf::temporaryDirectory(), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().native();
    if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0) candidates.push_back(it->path());
  }
  for (const fs::path& folder : candidates) {
    // A link or plain file with a fitting name fails to open. The checks that follow use the
    // descriptor, so they concern the folder opened here even if the name changes hands.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st;
    // Only the user's own; a folder not yet marked is still being made.
    if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && ::faccessat(fd, kOwnedMark, F_OK, 0) == 0 &&
        pf::lockTemporaryItem(fd))
      pf::removeItem(folder);
    ::close(fd);
  }
}

// Does everything that can be refused before a process is started, and returns null with a message
// on failure. Once folder_ is set, an early return destroys the job, which removes the folder.
std::unique_ptr<LWOfficeSuiteJob> LWOfficeSuiteJob::prepare(const fs::path& input, const char* format,
                                                             const LWOfficeSuiteLimits& limits, std::string* message) {
  std::string ignored;
  if (!message) message = &ignored;
  std::string suite = findProgram("soffice");
  if (suite.empty()) suite = findProgram("libreoffice");
  if (suite.empty()) {
    *message = "Word, HTML and ODT files are imported through LibreOffice, which is not installed "
               "(install the package libreoffice-writer-nogui)";
    return nullptr;
  }
  // Never run open: without the sandbox there is no conversion.
  const std::string bwrap = findProgram("bwrap");
  if (bwrap.empty()) {
    *message = "Word, HTML and ODT files are converted by LibreOffice in a sandbox that bubblewrap makes, and "
               "bubblewrap is not installed (install the package bubblewrap)";
    return nullptr;
  }
  std::error_code ec;
  const fs::path source = fs::absolute(input, ec);
  struct stat st;
  if (ec || ::stat(source.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    *message = "not a regular file";
    return nullptr;
  }

  LWRemoveStaleOfficeSuiteFolders();
  std::unique_ptr<LWOfficeSuiteJob> job(new LWOfficeSuiteJob());
  job->input_ = input;
  job->format_ = format;
  job->limits_ = limits;
  // Noted before the fork so that prepareChild can tell whether its parent is still the same
  // process.
  job->parent_ = ::getpid();
  job->folder_ = pf::makeTemporaryDirectory({}, kFolderPrefix);
  if (job->folder_.empty()) {
    *message = "no temporary folder for the conversion";
    return nullptr;
  }
  job->lock_ = ::open(job->folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The lock comes before the mark: the clean-up in another process removes a marked folder whose
  // lock is free, so the other order would leave a moment in which this one could be deleted.
  if (job->lock_ < 0 || !pf::lockTemporaryItem(job->lock_) ||
      !pf::writeFileAtomically(job->folder_ / kOwnedMark, std::string_view())) {
    *message = "no temporary folder for the conversion";
    return nullptr;
  }
  // Only this subfolder is writable in the sandbox. The mark, the output log and the final result
  // lie beside it, out of the suite's reach.
  const fs::path work = job->folder_ / "work";
  for (const char* sub : {"out", "profile", "home"}) fs::create_directories(work / sub, ec);
  if (ec) {
    *message = "no temporary folder for the conversion";
    return nullptr;
  }

  const LWOfficeSourceKind kind = LWOfficeSourceKindOfType(LWImportTypeOfFile(source).utf8(), source);
  if (!LWPrepareOfficeInput(source, kind, job->folder_, &job->prepared_, message)) return nullptr;

  const std::string inputName = "input" + sandboxExtension(source, kind);
  // A format may name a filter after a colon: "rtf:Some Filter" gives "rtf". The suite names its
  // output after the input, so the file to look for is "input.rtf".
  std::string outputExtension = format;
  outputExtension = outputExtension.substr(0, outputExtension.find(':'));
  job->written_ = work / "out" / ("input." + outputExtension);
  job->outputPath_ = job->folder_ / "suite-output.txt";
  job->command_ = sandboxArguments(bwrap, suite, job->prepared_.file, inputName, work);
  // A profile of its own keeps the conversion apart from the user's settings and from a
  // LibreOffice already running, which could otherwise take over the request.
  const std::string inside = kSandboxWork;
  job->command_.insert(job->command_.end(),
                       {suite, "--headless", "--norestore", "--nolockcheck", "--nologo", "--nodefault",
                        "-env:UserInstallation=file://" + inside + "/profile", "--convert-to", format, "--outdir",
                        inside + "/out", std::string(kSandboxInput) + "/" + inputName});
  return job;
}

// The folder goes before the lock is released, so no other process's clean-up works on it at the
// same time. A path from finish is invalid afterwards.
LWOfficeSuiteJob::~LWOfficeSuiteJob() {
  if (!folder_.empty()) pf::removeItem(folder_);
  if (lock_ >= 0) ::close(lock_);
}

void LWOfficeSuiteJob::prepareChild() const noexcept {
  ::setpgid(0, 0);
  // The parent's death (even by SIGKILL) ends the sandbox, which ends everything inside it.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  // If the parent died before prctl took effect, no signal will come; a changed parent process
  // shows that case.
  if (::getppid() != parent_) ::_exit(127);
  setLimit(RLIMIT_AS, limits_.addressSpaceBytes);
  // No file larger than a document can hold, and no core dump.
  setLimit(RLIMIT_FSIZE, LWMaximumImportSize() + (uint64_t(1) << 20));
  setLimit(RLIMIT_CORE, 0);
}

// Call once the child has been waited for, with its signal number or its exit code. Returns an
// empty path and sets a message on failure.
fs::path LWOfficeSuiteJob::finish(bool signalled, int codeOrSignal, std::string* message) {
  std::string ignored;
  if (!message) message = &ignored;
  const std::string reason = reportedReason(tailOfFile(outputPath_));
  std::error_code ec;
  const bool wrote = fs::is_regular_file(written_, ec);
  // The sandbox ends with 128 and the signal when the suite was killed by one.
  const int signal = signalled ? codeOrSignal : codeOrSignal > 128 && codeOrSignal < 160 ? codeOrSignal - 128 : 0;
  // Exit code 134 counts as signal 6, an abort. A file left by a killed suite is refused because
  // it may be cut short, while a nonzero exit with a file and no stated reason still passes.
  if (!wrote || signal || (!signalled && codeOrSignal != 0 && !reason.empty())) {
    // The file size limit set in prepareChild raises this signal. It is tested first because it
    // has a message of its own; an abort without any stated reason is reported as memory running
    // out.
    if (signal == SIGXFSZ)
      *message = "too large to import: LibreOffice's conversion grows past the " +
                 LWByteCountDescription(LWMaximumImportSize()) + " a document can hold";
    else if (reason == "out of memory" || (signal == SIGABRT && reason.empty()))
      *message = std::string(kOfficeSuiteConversionFailed) + ": it ran out of the " +
                 LWByteCountDescription(limits_.addressSpaceBytes) + " of memory a conversion may use";
    else if (!reason.empty())
      *message = std::string(kOfficeSuiteConversionFailed) + ": " + reason;
    else if (signal)
      *message = std::string(kOfficeSuiteConversionFailed) + ": it stopped on signal " + std::to_string(signal);
    else
      *message = kOfficeSuiteConversionFailed;
    return fs::path();
  }
  pf::Ref<pf::Error> error;
  pf::Ref<pf::Data> data = pf::readFile(written_, &error, LWMaximumImportSize());
  if (!data) {
    // The child may write 1 MiB more than is read here, so a conversion can finish whole and still
    // be too large.
    const uint64_t size = fs::file_size(written_, ec);
    *message = !ec && size > LWMaximumImportSize()
                   ? "too large to import: LibreOffice's conversion holds " + LWByteCountDescription(size) +
                         ", more than the " + LWByteCountDescription(LWMaximumImportSize()) + " a document can hold"
                   : std::string("the converted file cannot be read");
    return fs::path();
  }
  LWOfficeCounts found;
  const std::string restored = LWRestoreOfficeBookmarks(
      std::string_view(reinterpret_cast<const char*>(data->bytes()), data->length()), prepared_, &found);
  shortfall_ = LWOfficeShortfall(prepared_, found);
  // Named after the file converted, which names the new document.
  std::string stem = input_.stem().string();
  // Taken from the file the person chose, not from the prepared copy: "report.docx" converted to
  // RTF becomes "report.rtf".
  if (stem.empty() || !pf::isSafeFileName(std::string_view(stem))) stem = "Untitled";
  std::string extension = format_.substr(0, format_.find(':'));
  const fs::path result = folder_ / (stem + "." + extension);
  if (!pf::writeFileAtomically(result, std::string_view(restored), &error)) {
    *message = "the converted file cannot be written";
    return fs::path();
  }
  fs::remove(written_, ec);
  result_ = result;
  return result;
}

// Blocks until the conversion ends, is stopped or runs out of time. The caller must keep the
// returned job for as long as it uses the result file. stop and message may be null.
std::unique_ptr<LWOfficeSuiteJob> LWConvertWithOfficeSuite(const fs::path& input, const char* format,
                                                           const LWOfficeSuiteLimits& limits, std::string* message,
                                                           const volatile std::sig_atomic_t* stop) {
  std::unique_ptr<LWOfficeSuiteJob> job = LWOfficeSuiteJob::prepare(input, format, limits, message);
  if (!job) return nullptr;
  // Everything the child needs is made before it forks: between fork and exec it only calls what is safe there.
  std::vector<std::string> args = job->command();
  // These pointers lead into the strings of args, which must stay unchanged until exec.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // Both descriptors close on exec, but their dup2 copies at 0, 1 and 2 do not carry that flag and
  // stay open for the suite.
  const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  const int out = ::open(job->outputPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (in < 0 || out < 0) {
    if (in >= 0) ::close(in);
    if (out >= 0) ::close(out);
    if (message) *message = "LibreOffice could not be started";
    return nullptr;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(out, 2);
    job->prepareChild();
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(in);
  ::close(out);
  if (pid < 0) {
    if (message) *message = "LibreOffice could not be started";
    return nullptr;
  }
  ::setpgid(pid, pid);
  // A limit of zero or less counts as one second. The steady clock is not moved by changes to the
  // system time.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(std::max(limits.timeLimitSeconds, 1));
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    // Looked at only after waitpid, so a child that has already ended counts as done even past the
    // deadline.
    const bool late = std::chrono::steady_clock::now() > deadline;
    // The negative pid kills the whole process group. Parent and child both set that group, since
    // either may run first after the fork. The second waitpid reaps the child so that no zombie
    // remains.
    if (done < 0 || late || (stop && *stop)) {
      ::kill(-pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      if (message) *message = late ? kOfficeSuiteConversionTooLong : "cancelled";
      return nullptr;
    }
    // The wait is polled, so a stop request or the deadline is noticed about 50 milliseconds late
    // at most.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  const bool signalled = WIFSIGNALED(status);
  // Collected apart, so the caller's message is left alone when the conversion succeeds.
  std::string failure;
  if (job->finish(signalled, signalled ? WTERMSIG(status) : WEXITSTATUS(status), &failure).empty()) {
    if (message) *message = failure;
    return nullptr;
  }
  return job;
}
