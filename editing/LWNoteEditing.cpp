/*
 * Ties a note's text to an editable string and turns each reported change of that string into
 * damage on the note and a message to the note's stream. lwStringWrapper makes the string and its
 * listening client together, and the hook it installs takes them apart when the note dies. The two
 * undoable setters register their own inverse before they change the note, so undo and redo run
 * through the same code. The enumerator carries a text location from note to note, forwards or
 * backwards.
 */
#include "editing/LWNoteEditing.h"

#include "editing/LWEditAttributedStringAdditions.h"
#include "model/text/LWModelAttributeKeys.h"

namespace {

// Hears the note's string and passes its damage on; the string keeps it as a cookie, the note is not owned.
class LWNoteStringClient final : public pf::Object, public LWStringClient {
 public:
  explicit LWNoteStringClient(LWNote* note) : note_(note) {}
  void lwStringClientStringChanged(LWString*, const LWDemageRecord& d) override {
    if (!note_) return;
    // Computed in signed 64 bits because delta may be negative. Start 5, end 9 and delta -3 give
    // the range {5, 1}; an end that would fall at or before start gives an empty range.
    int64_t newEnd = int64_t(d.end) + d.delta;
    uint32_t end = newEnd > int64_t(d.start) ? uint32_t(newEnd) : d.start;
    note_->damageRendering(LWNoteTextDamage{pf::Range{d.start, end - d.start}, d.delta});
    if (LWNoteStream* stream = note_->stream()) stream->noteChanged(note_);
  }
  // Others may still hold the string once its note is gone; after this call its changes are
  // ignored instead of reaching a dead pointer.
  void forget() { note_ = nullptr; }

 private:
  LWNote* note_;
};

const pf::String& clientKey() {
  static const pf::String* key = new pf::String("LWNoteEditing");
  return *key;
}

// The client is silenced and unregistered before the wrapper is dropped, because s is a plain
// pointer and the note may hold the last reference to the string.
void noteWillDealloc(LWNote& note) {
  auto* s = dynamic_cast<LWString*>(note.stringWrapper());
  if (!s) return;
  if (auto* client = dynamic_cast<LWNoteStringClient*>(s->cookieForKey(clientKey()))) {
    client->forget();
    s->unregisterClient(client);
  }
  note.setStringWrapper(nullptr);
}

}  // namespace

LWString* lwStringWrapper(LWNote& note) {
  auto* s = dynamic_cast<LWString*>(note.stringWrapper());
  if (!s) {
    LWNoteHooksInstalled().willDealloc = noteWillDealloc;
    auto made = pf::make<LWString>(pf::Ref<pf::MutableAttributedString>(note.text()), nullptr, false, false);
    auto client = pf::make<LWNoteStringClient>(&note);
    made->registerClient(client.get());
    made->setCookie(clientKey(), client);
    note.setStringWrapper(made);
    s = made.get();
  }
  // Set again each time because the note may have moved to another stream since the string was
  // made.
  s->setUndoManager(note.stream() ? note.stream()->undoManager() : nullptr);
  return s;
}

void setStreamWithUndo(LWNote& note, pf::Ref<LWNoteStream> stream) {
  pf::Ref<LWNoteStream> old(note.stream());
  // The manager comes from the old stream, so a note that had none records no undo step.
  if (LWUndoManager* manager = old ? old->undoManager() : nullptr) {
    pf::Ref<LWNote> keep(&note);
    manager->willChange()->registerUndo(&note, [keep, old] { setStreamWithUndo(*keep, old); });
  }
  note.setStream(stream);
  note.flushCaches();
  if (stream) stream->noteChanged(&note);
}

void setTextWithUndo(LWNote& note, const pf::AttributedString& text) {
  LWString* s = lwStringWrapper(note);
  if (LWUndoManager* manager = note.stream() ? note.stream()->undoManager() : nullptr) {
    pf::Ref<LWNote> keep(&note);
    // Taken before setString runs, since the undo action needs the earlier content; keep holds the
    // note alive as long as the action exists.
    pf::Ref<pf::AttributedString> old = note.text()->attributedSubstring(pf::Range{0, note.text()->length()});
    manager->willChange()->registerUndo(&note, [keep, old] { setTextWithUndo(*keep, *old); });
  }
  s->setString(text);
  note.clearLineCache();
  if (LWNoteStream* stream = note.stream()) stream->noteChanged(&note);
}

pf::Ref<LWNewNoteEnumerator> LWNewNoteEnumerator::noteEmumeratorWithString(pf::Ref<pf::AttributedString> string) {
  return pf::make<LWNewNoteEnumerator>(std::move(string), LWTextLocationMakePlain(0), false);
}

pf::Ref<LWNewNoteEnumerator> LWNewNoteEnumerator::backwardsNoteEmumeratorWithString(
    pf::Ref<pf::AttributedString> string) {
  // Read before the next line moves string away.
  uint32_t end = string ? string->length() : 0;
  return pf::make<LWNewNoteEnumerator>(std::move(string), LWTextLocationMakePlain(end), true);
}

LWNote* LWNewNoteEnumerator::nextNote() {
  for (;;) {
    if (LWTextLocationNotFound(location_)) return nullptr;
    // Going forward, the location must leave the note last answered or the search would find it
    // again. The first call does not step, so a note right at the start is found.
    if (beenThere_ && !backwards_) location_ = LWTextLocationStepOneCharacter(location_);
    beenThere_ = true;
    if (!string_) {
      location_ = LWTextLocationMakeNotFound();
      return nullptr;
    }
    location_ = searchForNextNoteStartingAt(*string_, location_, nullptr, backwards_);
    if (LWTextLocationNotFound(location_)) return nullptr;
    // A backward location names a table one past its character: read in the forward form.
    LWTextLocation at = backwards_ ? LWTextLocationAdaptFromBackwards(location_) : location_;
    pf::Ref<pf::Dictionary> attributes = attributesAtTextLocation(*string_, at, true);
    if (auto* note = attributes ? attributes->objectForKeyOfClass<LWNote>(kInlineNoteKey) : nullptr) return note;
  }
}
