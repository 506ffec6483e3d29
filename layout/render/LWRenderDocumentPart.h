#pragma once
// The part of a document a point of a page falls in, as the render tree answers it: the main text, a header or
// footer, a note (or its symbol), or a floating element. A plain value naming notes by their layout protocol; the
// document turns it into its own document part (model/parts/) where the model's notes are known.
#include <cstdint>

#include "platform/foundation/String.h"

class LWLayoutNote;

struct LWRenderDocumentPart {
  enum Kind : int32_t { MainColumn = 0, Header = 1, Footer = 2, Note = 3, NoteSymbol = 4, FloatingElement = 5 };
  Kind kind = MainColumn;
  int32_t pageIndex = 0;
  int32_t pageType = 0;
  uint32_t rangeStart = 0;
  const LWLayoutNote* note = nullptr;
  pf::String floatingElementID;

  bool isHooterType() const { return kind == Header || kind == Footer; }
  static LWRenderDocumentPart mainColumnPart() { return {}; }
  static LWRenderDocumentPart header(int32_t pageIndex, int32_t pageType, uint32_t rangeStart) {
    return {Header, pageIndex, pageType, rangeStart, nullptr, {}};
  }
  static LWRenderDocumentPart footer(int32_t pageIndex, int32_t pageType, uint32_t rangeStart) {
    return {Footer, pageIndex, pageType, rangeStart, nullptr, {}};
  }
  static LWRenderDocumentPart withNote(const LWLayoutNote* note) { return {Note, 0, 0, 0, note, {}}; }
  static LWRenderDocumentPart withNoteSymbol(const LWLayoutNote* note) { return {NoteSymbol, 0, 0, 0, note, {}}; }
  static LWRenderDocumentPart floatingElement(uint32_t rangeStart, const pf::String& id) {
    return {FloatingElement, 0, 0, rangeStart, nullptr, id};
  }
};
