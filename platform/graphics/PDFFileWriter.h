#pragma once
// The bytes of a PDF file as its objects are added: object numbers are handed out first and objects added later, in
// any order; streams are compressed on worker threads while the caller goes on, and every object goes into the file
// in the order it was added, so the file is the same for any number of threads. finish() adds the cross-reference
// table and the trailer. The file is kept in pieces of about a mebibyte (a large stream a piece of its own), so that
// it is never copied whole as it grows.

#include <atomic>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/foundation/TaskGroup.h"

namespace pf {

class PDFFileWriter {
 public:
  // Compresses streams on up to `threads` worker threads (0: on the caller's thread, as they are added).
  explicit PDFFileWriter(size_t threads);
  PDFFileWriter(const PDFFileWriter&) = delete;
  PDFFileWriter& operator=(const PDFFileWriter&) = delete;

  uint32_t reserve();
  // An object: its value (a dictionary, an array, a number).
  void addObject(uint32_t number, std::string value);
  // A stream object: the entries of its dictionary other than /Length and /Filter, and its data, deflated at the
  // level (1 to 12) or stored as it is (0).
  void addStream(uint32_t number, std::string entries, std::string data, int level);
  // Waits for the streams, adds the table and the trailer (catalogue root, information dictionary or 0) and answers
  // the file's bytes in pieces, in order; the writer is spent. Another thread may call it once the adding thread has
  // let go of the writer.
  std::vector<std::string> finish(uint32_t root, uint32_t info);

  static constexpr size_t kPieceBytes = size_t(1) << 20;

 private:
  struct Pending {
    uint32_t number = 0;
    std::string entries;
    std::string data;
    int level = 0;
    bool stream = false;
    std::atomic<bool> ready{false};
  };
  // Moves the objects that are ready, from the first on, into the file.
  void flush();
  void place(Pending& pending);
  uint64_t size() const { return written_ + out_.size(); }
  // Moves the open piece to the finished ones.
  void endPiece();

  std::vector<std::string> pieces_;
  uint64_t written_ = 0;  // the bytes of the finished pieces
  std::string out_;       // the open piece
  std::vector<uint64_t> offsets_{0};  // by object number; 0 for none yet
  std::deque<Pending> pending_;
  // Declared after the pending entries the tasks write into: it is destroyed first, and its destructor waits for
  // every task (dropping what they threw), so no task outlives the entries.
  TaskGroup tasks_;
};

}  // namespace pf
