#pragma once
// The text that takes typing as assistive technology reads it: the editor's text with each object read as a person
// sees it (a note's reference as its number, a table piece as its cells' texts, a numbered title, citation,
// hyperlink or reference as its shown text), paragraph and section breaks as line feeds and any other character of
// the text's own private use as the object replacement character. Offsets map both ways between this text and the
// editor's; an offset inside an object's reading maps to the object. Built on demand after it was marked stale
// (every hand-over of pages and every change of the part being edited).

#include <QString>

#include <cstdint>
#include <vector>

#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

class LWDocumentViewOwner;

class LWDocumentAccessibleText {
 public:
  // The reading of the owner's text that takes typing (empty without an owner).
  void build(const LWDocumentViewOwner* owner);
  bool isStale() const { return stale_; }
  void markStale() { stale_ = true; }
  // Counts the builds (from 1).
  uint64_t generation() const { return generation_; }

  const QString& text() const { return text_; }
  // An offset of the editor's text as an offset of this text, and back.
  int accessibleOffset(uint32_t offset) const;
  uint32_t textOffset(int accessibleOffset) const;
  // The offsets of the editor's text whose objects are notes, in text order.
  const std::vector<uint32_t>& noteOffsets() const { return notes_; }

 private:
  // One object read as other characters: [textOffset, +textLength) of the editor's text reads as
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
