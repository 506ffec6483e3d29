#pragma once
// A text of the model as assistive technology reads it: each object read as its owner says a person sees it (in the
// document a note's reference as its number, a table piece as its cells' texts, a numbered title, citation,
// hyperlink or reference as its shown text), paragraph and section breaks as line feeds, a direction break as a
// space and any other character of the text's own private use as the object replacement character. Offsets map both
// ways between this text and the model's; an offset inside an object's reading maps to the object. Built on demand
// after it was marked stale (by the document view at every hand-over of pages and every change of the part being
// edited, by a rich-text field at every change of its text).

#include <QString>

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

class LWAccessibleTextReading {
 public:
  // How the object at an offset reads, and through *length how many characters of the text it covers (1 unless
  // told); a null string: it reads as its character.
  using ObjectReader = std::function<pf::String(uint32_t offset, uint32_t* length)>;
  // The reading of a text (the end-of-text character read as a line feed, like a paragraph break).
  void build(std::u16string_view text, const ObjectReader& readObject = {});
  bool isStale() const { return stale_; }
  void markStale() { stale_ = true; }
  // Counts the builds (from 1).
  uint64_t generation() const { return generation_; }

  const QString& text() const { return text_; }
  // An offset of the model's text as an offset of this text, and back.
  int accessibleOffset(uint32_t offset) const;
  uint32_t textOffset(int accessibleOffset) const;
  // The offsets of the model's text whose objects are notes, in text order.
  const std::vector<uint32_t>& noteOffsets() const { return notes_; }

 private:
  // One object read as other characters: [textOffset, +textLength) of the model's text reads as
  // [offset, +length) here.
  struct Reading {
    uint32_t textOffset, textLength;
    int offset, length;
  };
  QString text_;
  std::vector<Reading> readings_;
  std::vector<uint32_t> notes_;
  uint32_t textLength_ = 0;
  bool stale_ = true;
  uint64_t generation_ = 0;
};
