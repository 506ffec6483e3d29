#pragma once
// Notes as editable text, and the walk over the notes of a text.
//
// A note's text gets an LWString attached to it (made once, kept on the note) whose changes become the note's
// rendering damage and travel, through the note's stream and container, to the editable text model, so that editing
// a note ends in a reflow of the main text.

#include "editing/LWString.h"
#include "foundation/text/LWTextLocation.h"
#include "model/notes/LWNote.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Object.h"

// The note's editable string, made on first use; its undo manager is set to the stream's on every call.
LWString* lwStringWrapper(LWNote& note);
// Undoable change of the note's stream: drops the note's caches and tells the new stream.
void setStreamWithUndo(LWNote& note, pf::Ref<LWNoteStream> stream);
// Undoable replacement of the note's text: clears its line cache and tells its stream.
void setTextWithUndo(LWNote& note, const pf::AttributedString& text);

// Walks the notes of a text in text order, notes in table cells included.
class LWNewNoteEnumerator final : public pf::Object {
 public:
  LWNewNoteEnumerator(pf::Ref<pf::AttributedString> string, LWTextLocation location, bool backwards)
      : string_(std::move(string)), location_(location), backwards_(backwards) {}
  static pf::Ref<LWNewNoteEnumerator> noteEmumeratorWithString(pf::Ref<pf::AttributedString> string);
  static pf::Ref<LWNewNoteEnumerator> backwardsNoteEmumeratorWithString(pf::Ref<pf::AttributedString> string);

  // The next note, or null at the end (and from then on).
  LWNote* nextNote();
  // Where the note last answered stands (in the backward form when walking backwards).
  LWTextLocation noteLocation() const { return location_; }

 private:
  pf::Ref<pf::AttributedString> string_;
  LWTextLocation location_;
  bool backwards_;
  bool beenThere_ = false;
};
