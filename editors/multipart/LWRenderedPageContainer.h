#pragma once
// What the editors ask of the view that shows a document's rendered pages: to redraw, and which rendered container
// shows a header, a footer or a note. The document view answers for its pages.

#include <cstdint>

class LWNote;
class LWStrikeBox;

class LWRenderedPageContainer {
 public:
  virtual ~LWRenderedPageContainer() = default;
  // The whole view is redrawn.
  virtual void refresh() {}
  // The header or footer frame of a page; null when the page is not rendered.
  virtual const LWStrikeBox* hooterContainerOfPage(int32_t /*pageIndex*/, bool /*isFooter*/) { return nullptr; }
  // The note frame of the note, among the pages that hold a frame of it in column order, whose end lies past the
  // offset of the note's text; null when none.
  virtual const LWStrikeBox* strikeContainerForNote(const LWNote& /*note*/, uint32_t /*offsetInsideNote*/) {
    return nullptr;
  }
  // The same for a wrappable element anchored at an offset of the note.
  virtual const LWStrikeBox* strikeContainerForNoteWrappableInline(const LWNote& /*note*/, uint32_t /*offset*/) {
    return nullptr;
  }
  // Whether a container is a note frame of this very note.
  virtual bool isNoteFrameOfNote(const LWStrikeBox& /*container*/, const LWNote& /*note*/) { return false; }
};
