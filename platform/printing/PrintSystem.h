#pragma once
// The printing system (CUPS, through libcups): the printers it offers and the papers each one takes, and print jobs
// handed a finished PDF file, whose state is followed and which can be cancelled. The server is the one the
// environment names (CUPS_SERVER, the client configuration), reached over one connection per call; nothing here
// looks for printers on the network. Calls wait for the local server's answer (milliseconds), so they may run on
// the main thread; none of them holds a connection between calls.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

namespace pf {

inline const char* const PrintErrorDomain = "PFPrintErrorDomain";

struct PrinterInfo {
  String name;         // the queue's name
  String description;  // what the person calls it (the queue's name when it has no description)
  bool isDefault = false;
};

// A paper: its name, its size in points (portrait) and the margins a printer cannot print in, in points.
struct PaperInfo {
  String name;
  Size size;
  float left = 0, bottom = 0, right = 0, top = 0;
};

// The printers of the printing system, the default first; empty when it cannot be reached.
std::vector<PrinterInfo> availablePrinters();
// The papers a printer takes, with their margins; empty when it names none or cannot be asked.
std::vector<PaperInfo> papersOfPrinter(const String& printer);
// The paper sizes of the standards (ISO A3 to A6, B4, B5, US Letter, Legal, Tabloid, Executive), without margins.
const std::vector<PaperInfo>& standardPapers();

class PrintJob final : public Object {
 public:
  enum class State { Pending, Held, Processing, Stopped, Cancelled, Aborted, Completed, Unknown };

  // Hands the PDF file to the printer as one job (the server keeps its own copy: the file may go at once). Null with
  // *error when the printer refuses it or the server cannot be reached.
  static Ref<PrintJob> submit(const String& printer, const std::filesystem::path& pdf, const String& title,
                              int32_t copies, Ref<Error>* error);

  PrintJob(String printer, int32_t jobID) : printer_(std::move(printer)), jobID_(jobID) {}
  const String& printer() const { return printer_; }
  int32_t jobID() const { return jobID_; }
  // Asks the server; Unknown when it cannot say.
  State state() const;
  static bool isFinished(State state) {
    return state == State::Cancelled || state == State::Aborted || state == State::Completed;
  }
  // A word for the state, as the progress of a job shows it.
  static String stateDescription(State state);
  bool cancel(Ref<Error>* error = nullptr) const;

 private:
  String printer_;
  int32_t jobID_;
};

}  // namespace pf
