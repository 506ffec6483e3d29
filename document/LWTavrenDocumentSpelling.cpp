// The document's spelling commands over the whole document: the next misspelled word from the selection on (the
// main text with its notes at the places they are anchored), its correction, ignoring a word in this document,
// checking the selection or every text, and batch mode around many edits.
#include "document/LWTavrenDocument.h"
#include "editing/LWEditAttributedStringAdditions.h"
#include "editing/LWEditableTextModel.h"
#include "editing/LWSpellingMarks.h"
#include "model/notes/LWNote.h"
#include "model/parts/LWDocumentTextRange.h"
#include "model/text/LWLayoutStringAdditions.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWTextLocationQueries.h"
#include "model/textmodel/LWTextModel.h"
#include "platform/foundation/Beep.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/spelling/SpellChecker.h"

namespace {

const LWTextLocationRange kNotFound = LWTextLocationRangeMake(LWTextLocationMakePlain(pf::NotFound), 0);
bool notFound(const LWTextLocationRange& range) { return range.location.rootOffset == pf::NotFound; }

}  // namespace

bool LWTavrenDocument::selectNextMisspelledWord() {
  LWMultipartEditor* editor = multipartEditor();
  LWEditableTextModel* model = textModel();
  if (!editor || !model || !model->text()) return false;
  try {
    LWTextLocationRange selection{};
    pf::Ref<LWDocumentPart> part = getCurrentEditorDocumentPart(&selection);
    if (!part) return false;
    // From the start of the main text after a failure at this very place, and from a header or footer.
    if ((lastSpellingScanFailed_ && lastFailedScanPart_ && lastFailedScanPart_->isEqualToDocumentPart(part.get()) &&
         LWTextLocationRangesEqual(selection, lastFailedScanSelection_)) ||
        part->isHooterType()) {
      part = LWDocumentPart::mainColumnPart();
      selection = LWTextLocationRangeMake(LWTextLocationMakePlain(0), 0);
    }
    lastSpellingScanFailed_ = false;
    lastFailedScanPart_ = nullptr;
    LWTextLocation start = LWTextLocationRangeGetLocationAfter(selection);
    const pf::AttributedString& root = *model->text();
    // Each turn searches one part; a note is entered where it is anchored and left after its anchor.
    for (uint32_t turns = 0;; ++turns) {
      pf::Ref<pf::AttributedString> text = editor->stringForDocumentPart(*part);
      if (!text || turns > 1000000) break;
      const LWTextLocationRange word =
          LWSpellingMarks::checkSpellingStartingAtTextLocation(*text, start, spellDocumentTag, model->autotitleSetup());
      if (part->type() == LWDocumentPart::kDPNote) {
        if (!notFound(word)) return setFoundMisspelledWord(word, *part);
        const LWTextLocation anchor = findNoteTextLocationWithDocumentPart(root, *part);
        if (LWTextLocationNotFound(anchor)) break;
        part = LWDocumentPart::mainColumnPart();
        start = LWTextLocationStepOneCharacter(anchor);
        continue;
      }
      const LWTextLocation note = searchForNextNoteStartingAt(*text, start, nullptr, false);
      const bool noNote = note.rootOffset == 0x7fffffff;
      if (noNote && notFound(word)) break;
      if (!notFound(word) && (noNote || LWTextLocationsCompare(note, word.location) != -1))
        return setFoundMisspelledWord(word, *part);
      // The note comes first: its text is searched from its start.
      pf::Ref<LWNote> inline_ = noteAtTextLocation(*text, note);
      if (!inline_) break;
      part = LWDocumentPart::documentPartWithNote(inline_, note);
      start = LWTextLocationMakePlain(0);
    }
  } catch (const pf::Exception& e) {
    // The spelling service failed: the search ends, said once per run of the program.
    pf::log(pf::String(u"checkSpelling: the spelling service failed: ") + pf::String::fromUTF8(e.what()));
    return false;
  }
  // No further word: remembered, so that asking again here starts over from the top.
  setFoundMisspelledWord(kNotFound, *LWDocumentPart::mainColumnPart());
  lastSpellingScanFailed_ = true;
  lastFailedScanPart_ = getCurrentEditorDocumentPart(&lastFailedScanSelection_);
  pf::beep();
  return false;
}

bool LWTavrenDocument::setFoundMisspelledWord(const LWTextLocationRange& range, const LWDocumentPart& part) {
  lastMisspelledWordRange_ = range;
  lastMisspelledWordPart_ = notFound(range) ? nullptr : pf::Ref<LWDocumentPart>(const_cast<LWDocumentPart*>(&part));
  if (notFound(range)) {
    misspelledWord_ = pf::String();
    return false;
  }
  if (!selectTextLocationRange(range, part, 3)) return false;
  misspelledWord_ = getSelectionAsString();
  return true;
}

bool LWTavrenDocument::correctSpelling(const pf::String& word) {
  LWTextEditor* editor = currentEventResponderEditor();
  if (lastMisspelledWordPart_ && editor && editingEnabled_) {
    LWTextLocationRange selection{};
    pf::Ref<LWDocumentPart> part = getCurrentEditorDocumentPart(&selection);
    // Only while the selection is still the word found.
    if (part && part->isEqualToDocumentPart(lastMisspelledWordPart_.get()) &&
        LWTextLocationRangesEqual(selection, lastMisspelledWordRange_)) {
      editor->clearTypingSequance();
      {
        const TriggersDisabled triggers(*this);
        editor->replaceSelectionWithString(word);
      }
      lwUndoManager()->closeAllOpenGroups();
      tellSelectionChanged(true);
      return true;
    }
    lastMisspelledWordPart_ = nullptr;
    lastMisspelledWordRange_ = kNotFound;
  }
  pf::beep();
  return false;
}

void LWTavrenDocument::ignoreSpelling(const pf::String& word) {
  if (word.isEmpty()) return;
  pf::SpellChecker::sharedSpellChecker()->ignoreWord(word, spellDocumentTag);
  if (textModel()) textModel()->removeSpellingMarks();
  tell(&LWTavrenDocumentClient::documentClearSpellingMarks);
}

void LWTavrenDocument::learnSpelling(const pf::String& word) {
  if (word.isEmpty()) return;
  pf::SpellChecker::sharedSpellChecker()->learnWord(word);
  if (textModel()) textModel()->removeSpellingMarks();
  tell(&LWTavrenDocumentClient::documentClearSpellingMarks);
}

pf::Ref<pf::Array> LWTavrenDocument::guessesForMisspelledWord() {
  if (misspelledWord_.isEmpty()) return pf::make<pf::Array>();
  pf::Ref<pf::Array> guesses = pf::SpellChecker::sharedSpellChecker()->guessesForWord(misspelledWord_);
  return guesses ? guesses : pf::make<pf::Array>();
}

void LWTavrenDocument::checkSpellingInDocument() {
  // Checking needs marks: spelling while typing is switched on first.
  if (_spellAsYouTypeState == 0) setSpellAsYouTypeMode(1);
  if (!textModel()) return;
  // The marks come with the layout run of the texts they damage.
  {
    const TriggersDisabled triggers(*this);
    textModel()->checkSpellingInEntireDocument(spellDocumentTag);
  }
}

void LWTavrenDocument::enterBatchMode() {
  if (LWMultipartEditor* editor = multipartEditor()) editor->disableTriggers();
  disableTriggers();
}

void LWTavrenDocument::exitBatchMode() {
  if (LWMultipartEditor* editor = multipartEditor()) editor->enableTriggers();
  enableTriggers();
}
