#include "platform/graphics/PDFFileWriter.h"

#include <cstdio>
#include <utility>

#include "platform/graphics/PDFSyntax.h"

namespace pf {

PDFFileWriter::PDFFileWriter(size_t threads) : tasks_(threads) {
  // A binary comment on the second line tells transfer programs the file is not text.
  out_ = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
}

uint32_t PDFFileWriter::reserve() {
  offsets_.push_back(0);
  return uint32_t(offsets_.size() - 1);
}

void PDFFileWriter::addObject(uint32_t number, std::string value) {
  Pending& pending = pending_.emplace_back();
  pending.number = number;
  pending.entries = std::move(value);
  pending.ready.store(true, std::memory_order_release);
  flush();
}

void PDFFileWriter::addStream(uint32_t number, std::string entries, std::string data, int level) {
  Pending& pending = pending_.emplace_back();
  pending.number = number;
  pending.entries = std::move(entries);
  pending.data = std::move(data);
  pending.level = level;
  pending.stream = true;
  if (level <= 0) {
    pending.ready.store(true, std::memory_order_release);
  } else {
    tasks_.run([&pending] {
      pending.data = pdf::deflate(pending.data, pending.level);
      pending.ready.store(true, std::memory_order_release);
    });
  }
  flush();
}

void PDFFileWriter::flush() {
  while (!pending_.empty() && pending_.front().ready.load(std::memory_order_acquire)) {
    place(pending_.front());
    pending_.pop_front();
  }
}

void PDFFileWriter::endPiece() {
  if (out_.empty()) return;
  written_ += out_.size();
  // A piece holds its bytes and little more: the room left by its last growth is given back.
  if (out_.capacity() > out_.size() + out_.size() / 8) out_.shrink_to_fit();
  pieces_.push_back(std::move(out_));
  out_ = std::string();
}

void PDFFileWriter::place(Pending& pending) {
  // Room for a piece and the object that ends it, so that a piece does not grow by copies.
  if (out_.capacity() < kPieceBytes) out_.reserve(kPieceBytes + kPieceBytes / 4);
  if (pending.number < offsets_.size()) offsets_[pending.number] = size();
  pdf::appendInteger(out_, pending.number);
  out_ += " 0 obj\n";
  if (!pending.stream) {
    out_ += pending.entries;
  } else {
    out_ += "<<";
    out_ += pending.entries;
    out_ += "/Length";
    pdf::appendInteger(out_, int64_t(pending.data.size()));
    if (pending.level > 0) out_ += "/Filter/FlateDecode";
    out_ += ">>\nstream\n";
    if (pending.data.size() >= kPieceBytes / 4) {
      endPiece();
      out_ = std::move(pending.data);
      endPiece();
    } else {
      out_ += pending.data;
    }
    out_ += "\nendstream";
  }
  out_ += "\nendobj\n";
  if (out_.size() >= kPieceBytes) endPiece();
}

std::vector<std::string> PDFFileWriter::finish(uint32_t root, uint32_t info) {
  tasks_.wait();
  flush();
  // A number handed out for an object that never came stands for null.
  for (size_t i = 1; i < offsets_.size(); ++i) {
    if (offsets_[i]) continue;
    offsets_[i] = size();
    pdf::appendInteger(out_, int64_t(i));
    out_ += " 0 obj\nnull\nendobj\n";
  }
  const uint64_t table = size();
  out_ += "xref\n0 ";
  pdf::appendInteger(out_, int64_t(offsets_.size()));
  out_ += "\n0000000000 65535 f \n";
  char entry[21];
  for (size_t i = 1; i < offsets_.size(); ++i) {
    std::snprintf(entry, sizeof entry, "%010llu 00000 n \n", static_cast<unsigned long long>(offsets_[i]));
    out_.append(entry, 20);
  }
  out_ += "trailer\n<</Size";
  pdf::appendInteger(out_, int64_t(offsets_.size()));
  out_ += "/Root";
  pdf::appendReference(out_, root);
  if (info) {
    out_ += "/Info";
    pdf::appendReference(out_, info);
  }
  out_ += ">>\nstartxref\n";
  pdf::appendInteger(out_, int64_t(table));
  out_ += "\n%%EOF\n";
  endPiece();
  return std::move(pieces_);
}

}  // namespace pf
