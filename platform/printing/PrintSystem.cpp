/*
 * Lists print queues and their papers, and submits, follows and cancels print jobs through
 * libcups. Each call that talks to the server opens its own Connection, which closes itself on
 * return; between calls a PrintJob carries just its printer name and job number. The two queries
 * pass the connection on to Destinations, which stays empty when connecting failed, so an
 * unreachable server gives an empty result. Submitting and cancelling turn the last CUPS error
 * into an Error for the caller, while a state query reports Unknown instead.
 */
#include "platform/printing/PrintSystem.h"

#include <cups/cups.h>

#include <algorithm>
#include <memory>
#include <string>

namespace pf {

namespace {

// One connection to the server the environment names, closed when it goes out of scope.
struct Connection {
  http_t* http = nullptr;
  // The connect blocks, for at most 5000 ms; when it fails, http stays null and the users of the
  // connection have to allow for that.
  Connection() { http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr); }
  ~Connection() {
    if (http) httpClose(http);
  }
  // A copy would close the same connection a second time.
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
};

// The destinations of the server, freed when they go out of scope.
struct Destinations {
  cups_dest_t* dests = nullptr;
  int count = 0;
  explicit Destinations(http_t* http) {
    if (http) count = cupsGetDests2(http, &dests);
  }
  ~Destinations() { cupsFreeDests(count, dests); }
  Destinations(const Destinations&) = delete;
  Destinations& operator=(const Destinations&) = delete;
  // The result points into dests, so it may be used only while this object lives. It is null when
  // no destination has the name, which includes the empty list of a failed connection.
  cups_dest_t* find(const std::string& name) const { return cupsGetDest(name.c_str(), nullptr, count, dests); }
};

// CUPS gives paper sizes in hundredths of a millimetre, and an inch is 2540 of them or 72 points:
// A4's width of 21000 becomes about 595.3.
float points(int hundredthsOfMillimetre) { return float(hundredthsOfMillimetre) * 72.0f / 2540.0f; }

// Reads the error CUPS remembers from its latest operation, so it has to be called before another
// request replaces it. The reason is appended only when CUPS has a text for it.
Ref<Error> lastError(const char* what) {
  const char* reason = cupsLastErrorString();
  std::string text = std::string(what) + (reason && *reason ? std::string(": ") + reason : std::string());
  return Error::make(PrintErrorDomain, int64_t(cupsLastError()), String::fromUTF8(text));
}

}  // namespace

std::vector<PrinterInfo> availablePrinters() {
  std::vector<PrinterInfo> out;
  Connection connection;
  Destinations destinations(connection.http);
  for (int i = 0; i < destinations.count; ++i) {
    const cups_dest_t& dest = destinations.dests[i];
    // An instance is a named set of options saved for the same queue; listing it would show the
    // queue's name twice.
    if (dest.instance) continue;
    const char* info = cupsGetOption("printer-info", dest.num_options, dest.options);
    out.push_back({String::fromUTF8(dest.name), String::fromUTF8(info && *info ? info : dest.name), dest.is_default != 0});
  }
  // The comparison ranks nothing but the default flag, and the stable sort keeps the other
  // printers in the order CUPS gave: A, B, C with C as default becomes C, A, B.
  std::stable_sort(out.begin(), out.end(), [](const PrinterInfo& a, const PrinterInfo& b) {
    return a.isDefault && !b.isDefault;
  });
  return out;
}

std::vector<PaperInfo> papersOfPrinter(const String& printer) {
  std::vector<PaperInfo> out;
  Connection connection;
  Destinations destinations(connection.http);
  // A destination is found only if the connection succeeded, so the calls below need no check of
  // connection.http.
  cups_dest_t* dest = destinations.find(printer.utf8());
  if (!dest) return out;
  cups_dinfo_t* info = cupsCopyDestInfo(connection.http, dest);
  if (!info) return out;
  const int count = cupsGetDestMediaCount(connection.http, dest, info, CUPS_MEDIA_FLAGS_DEFAULT);
  for (int i = 0; i < count; ++i) {
    cups_size_t size{};
    if (!cupsGetDestMediaByIndex(connection.http, dest, info, i, CUPS_MEDIA_FLAGS_DEFAULT, &size)) continue;
    if (size.width <= 0 || size.length <= 0) continue;
    out.push_back({String::fromUTF8(size.media), Size{points(size.width), points(size.length)}, points(size.left),
                   points(size.bottom), points(size.right), points(size.top)});
  }
  cupsFreeDestInfo(info);
  return out;
}

const std::vector<PaperInfo>& standardPapers() {
  // Built on the first call and kept for the whole run, so the returned reference stays valid.
  // Sizes are rounded to whole points (A4, 595.28 by 841.89, is 595 by 842), and the margins keep
  // their default of 0.
  static const std::vector<PaperInfo> papers = {
      {String("A3"), {842, 1191}},         {String("A4"), {595, 842}},     {String("A5"), {420, 595}},
      {String("A6"), {298, 420}},          {String("B4"), {709, 1001}},    {String("B5"), {499, 709}},
      {String("US Letter"), {612, 792}},   {String("US Legal"), {612, 1008}}, {String("Tabloid"), {792, 1224}},
      {String("Executive"), {522, 756}},
  };
  return papers;
}

Ref<PrintJob> PrintJob::submit(const String& printer, const std::filesystem::path& pdf, const String& title,
                               int32_t copies, Ref<Error>* error) {
  Connection connection;
  if (!connection.http) {
    if (error) *error = lastError("The printing system cannot be reached");
    return nullptr;
  }
  cups_option_t* options = nullptr;
  int count = 0;
  // CUPS takes option values as text. The count is held between 1 and 999, so 0 asks for one copy
  // and 5000 for 999.
  const std::string copiesText = std::to_string(std::clamp(copies, 1, 999));
  count = cupsAddOption("copies", copiesText.c_str(), count, &options);
  const std::string name = printer.utf8(), jobTitle = title.utf8();
  const int job = cupsPrintFile2(connection.http, name.c_str(), pdf.c_str(), jobTitle.c_str(), count, options);
  cupsFreeOptions(count, options);
  // Job numbers start at 1; 0 is how CUPS reports that the file was not accepted.
  if (job <= 0) {
    if (error) *error = lastError("The printer did not take the job");
    return nullptr;
  }
  return make<PrintJob>(printer, job);
}

PrintJob::State PrintJob::state() const {
  Connection connection;
  if (!connection.http) return State::Unknown;
  cups_job_t* jobs = nullptr;
  const std::string name = printer_.utf8();
  // Finished jobs are asked for too, as otherwise a completed or cancelled job would drop out of
  // the list and read as Unknown. The 0 includes the jobs of every user. A failed request gives no
  // positive count, so the loop is skipped and the state stays Unknown.
  const int count = cupsGetJobs2(connection.http, &jobs, name.c_str(), 0, CUPS_WHICHJOBS_ALL);
  State state = State::Unknown;
  for (int i = 0; i < count; ++i) {
    if (jobs[i].id != jobID_) continue;
    switch (jobs[i].state) {
      case IPP_JSTATE_PENDING: state = State::Pending; break;
      case IPP_JSTATE_HELD: state = State::Held; break;
      case IPP_JSTATE_PROCESSING: state = State::Processing; break;
      case IPP_JSTATE_STOPPED: state = State::Stopped; break;
      case IPP_JSTATE_CANCELED: state = State::Cancelled; break;
      case IPP_JSTATE_ABORTED: state = State::Aborted; break;
      case IPP_JSTATE_COMPLETED: state = State::Completed; break;
    }
  }
  cupsFreeJobs(count, jobs);
  return state;
}

String PrintJob::stateDescription(State state) {
  switch (state) {
    case State::Pending: return String("waiting");
    case State::Held: return String("held");
    case State::Processing: return String("printing");
    case State::Stopped: return String("stopped");
    case State::Cancelled: return String("cancelled");
    case State::Aborted: return String("failed");
    case State::Completed: return String("printed");
    case State::Unknown: break;
  }
  return String("unknown");
}

bool PrintJob::cancel(Ref<Error>* error) const {
  Connection connection;
  const std::string name = printer_.utf8();
  // The last argument, 0, cancels the job without purging it, so the server may still list it as
  // cancelled afterwards.
  if (connection.http && cupsCancelJob2(connection.http, name.c_str(), jobID_, 0) == IPP_STATUS_OK) return true;
  if (error) *error = lastError("The job could not be cancelled");
  return false;
}

}  // namespace pf
