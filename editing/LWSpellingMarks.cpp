/*
 * Finds misspelled words in a text and the texts nested in it, and records them as an attribute on
 * the bad characters. The internal pass clears the old marks of a range, marks its words, then
 * descends into tables, inline objects and notes by calling itself on their texts. Tables and
 * notes are changed in place, while titles, citations and links are replaced by changed copies.
 * Removing marks follows the same places, so a text that must leave its source untouched first
 * gets tables and notes of its own. The search from a text location writes nothing and answers
 * just the next misspelling.
 */
#include "editing/LWSpellingMarks.h"

#include <exception>

#include "editing/LWBoundaries.h"
#include "editing/LWEditAttributedStringAdditions.h"
#include "editing/LWEditDictionaryAdditions.h"
#include "editing/LWNoteEditing.h"
#include "editing/LWSpellCheckerAdditions.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "model/autotitles/LWAutotitle.h"
#include "model/citations/LWExternalCitation.h"
#include "model/notes/LWNote.h"
#include "model/objects/LWHyperlink.h"
#include "model/tables/LWTable.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBool.h"
#include "model/values/LWTextLanguage.h"
#include "platform/foundation/CharacterSet.h"
#include "platform/spelling/SpellChecker.h"

namespace LWSpellingMarks {

namespace {

// Each of these characters stands in the text for an object, which lies in an attribute at the
// same offset.
constexpr char16_t kTable = 0xF400, kNote = 0xF600, kAutotitle = 0xF6FD, kCitation = 0xF6FE, kHyperlink = 0xF702;

// The role of a word's first character alone decides whether the word goes to the spelling
// service.
bool isCheckedRole(int32_t role) { return role == 8 || (role >= 12 && role <= 15); }

// Notes are missing here on purpose: they are reached through LWNewNoteEnumerator, which also
// finds those in table cells.
bool isDiggingPlace(char16_t c, bool tables) {
  return c == kAutotitle || c == kCitation || c == kHyperlink || (tables && c == kTable);
}

// Readers of the attribute test for its presence, so one shared value serves for all marks.
pf::Ref<pf::Object> mark() { return pf::Ref<pf::Object>(LWBool::yes()); }

// Expects whole to be the current string of text. Adding marks changes no characters, so the
// offsets of both stay in step throughout. A word that crosses the end of the range is still
// checked as a whole, as half a word would look misspelled.
void checkWords(pf::MutableAttributedString& text, const pf::String& whole, pf::Range range, int64_t tag,
                pf::SpellChecker& checker) {
  const std::u16string_view view = whole.view();
  const uint32_t end = range.location + range.length;
  uint32_t o = range.location;
  // Consecutive words of one run share its language.
  pf::Range runRange{0, 0};
  pf::String language;
  while (o < end) {
    pf::Range word = LWBoundaries::wordRangeAtOffset(view, o, false);
    // An empty word, or one ending at or before o, would stop the loop from advancing, so it moves
    // on by one character.
    if (word.length == 0 || word.location + word.length <= o) {
      ++o;
      continue;
    }
    if (word.location + word.length > view.size()) word.length = static_cast<uint32_t>(view.size()) - word.location;
    if (isCheckedRole(LWUDBGetCharacterWordBreakRole(view[word.location]))) {
      // Attributes are looked up again only when a word starts outside the last run; the initial
      // empty run makes the first word load them.
      if (word.location < runRange.location || word.location >= runRange.location + runRange.length) {
        pf::Ref<pf::Dictionary> attributes = text.attributesAtIndex(word.location, &runRange);
        LWTextLanguage* textLanguage = attributes ? resolveTextLanguage(*attributes) : nullptr;
        language = textLanguage ? textLanguage->spellingLanguage() : pf::String();
      }
      // Without a spelling language the word is left unmarked rather than checked in some default
      // one.
      if (!language.isNull() && language.length()) {
        pf::String characters(view.substr(word.location, word.length));
        pf::Range bad = LWSpellCheckerAdditions::tavrenCheckSpellingOfString(checker, characters, 0, language, tag);
        // The service saw the word alone, so its answer is relative: a word at 40 with bad {2, 3}
        // is marked at {42, 3}. An answer reaching beyond the word is dropped.
        if (bad.length && bad.location != pf::NotFound && bad.location + bad.length <= word.length)
          text.addAttribute(kCharacterSpellingKey, mark(), pf::Range{word.location + bad.location, bad.length});
      }
    }
    o = word.location + word.length;
  }
}

// Declared ahead because the functions below and pass call each other.
void pass(pf::MutableAttributedString& text, pf::Range range, int64_t tag, bool notes, bool tables, bool inlines,
          pf::SpellChecker& checker);

// A copy of a nested text with the pass over its first `length` characters.
pf::Ref<pf::MutableAttributedString> checkedCopy(const pf::AttributedString& nested, uint32_t length, int64_t tag,
                                                 pf::SpellChecker& checker) {
  // The nested text belongs to an object that other texts may share, so the marks go into a copy
  // and the caller installs a new object around it.
  auto copy = pf::make<pf::MutableAttributedString>(nested);
  pass(*copy, pf::Range{0, std::min(length, copy->length())}, tag, false, false, false, checker);
  return copy;
}

void digIntoInlines(pf::MutableAttributedString& text, const pf::String& whole, pf::Range range, int64_t tag,
                    bool tables, pf::SpellChecker& checker) {
  const std::u16string_view view = whole.view();
  const uint32_t end = range.location + range.length;
  for (uint32_t o = range.location; o < end && o < view.size();) {
    while (o < end && o < view.size() && !isDiggingPlace(view[o], tables)) ++o;
    if (o >= end || o >= view.size()) break;
    // Starts as the single object character; the attribute lookups below set it to the stretch
    // over which the value holds. An object covering several characters is thus replaced once over
    // its whole run, and the scan resumes behind it.
    pf::Range run{o, 1};
    const char16_t c = view[o];
    if (c == kTable) {
      if (auto* table = pf::cast<LWTable>(text.borrowedAttributeAtIndex(kInlineTableKey, o))) {
        for (const auto& cell : table->cells()) {
          // Cells are changed in place, hence the clearing of the table's rendering cache
          // afterwards. The last character of a cell is left out, so 12 characters are checked as
          // {0, 11}. Notes are not asked for here, because the enumerator in pass visits notes in
          // cells itself.
          pf::MutableAttributedString* contents = cell->willChangeContents();
          if (contents && contents->length() > 1)
            pass(*contents, pf::Range{0, contents->length() - 1}, tag, false, false, true, checker);
        }
        table->clearRenderingCache();
      }
      o += 1;
      continue;
    }
    if (c == kAutotitle) {
      pf::Ref<pf::Object> value = text.attributeAtIndex(kInlineAutotitleKey, o, &run);
      if (auto* autotitle = pf::cast<LWAutotitle>(value.get()); autotitle && autotitle->attributedTitle()) {
        auto title = checkedCopy(*autotitle->attributedTitle(), autotitle->attributedTitle()->length(), tag, checker);
        // The model string length is handed on unchanged, since marks do not alter the characters.
        text.addAttribute(kInlineAutotitleKey,
                          autotitle->autotitleByReplacingAttributedTitle(*title, autotitle->modelStringLength()), run);
      }
    } else if (c == kCitation) {
      pf::Ref<pf::Object> value = text.attributeAtIndex(kInlineExternalCitationKey, o, &run);
      auto* citation = pf::cast<LWExternalCitation>(value.get());
      // The last character of a rendered string stays outside the check, so a string of one
      // character has nothing to look at.
      if (citation && citation->renderedString() && citation->renderedString()->length() > 1) {
        auto rendered =
            checkedCopy(*citation->renderedString(), citation->renderedString()->length() - 1, tag, checker);
        text.addAttribute(kInlineExternalCitationKey, citation->citationBySettingNewRenderedString(*rendered), run);
      }
    } else if (c == kHyperlink) {
      pf::Ref<pf::Object> value = text.attributeAtIndex(kHyperlinkKey, o, &run);
      auto* link = pf::cast<LWHyperlink>(value.get());
      if (link && link->displayText() && link->displayText()->length() > 1) {
        auto display = checkedCopy(*link->displayText(), link->displayText()->length(), tag, checker);
        text.addAttribute(kHyperlinkKey, link->hyperlinkBySettingDisplayText(display.get()), run);
      }
    }
    // Moves on by at least one character even if the lookup answered an empty or earlier run.
    o = std::max(o + 1, run.location + run.length);
  }
}

void pass(pf::MutableAttributedString& text, pf::Range range, int64_t tag, bool notes, bool tables, bool inlines,
          pf::SpellChecker& checker) {
  const pf::String whole = text.string();
  if (range.location > whole.length()) return;
  // Cuts a range that reaches beyond the text; a range starting right at the end becomes empty and
  // returns below.
  range.length = std::min(range.length, whole.length() - range.location);
  // A single character is not checked as a word, but it may stand for a table or another object,
  // so the digging below still runs.
  if (range.length >= 2) {
    // checkWords only adds marks, so without this a corrected word would stay marked.
    text.removeAttribute(kCharacterSpellingKey, range);
    checkWords(text, whole, range, tag, checker);
  }
  if (range.length == 0) return;
  if (inlines || tables) digIntoInlines(text, whole, range, tag, tables, checker);
  if (notes) {
    auto walker = pf::make<LWNewNoteEnumerator>(pf::Ref<pf::AttributedString>(&text),
                                                LWTextLocationMakePlain(range.location), false);
    while (LWNote* note = walker->nextNote()) {
      // The root offset places a note inside a table cell at the table's own position in this
      // text. Notes come in text order, so the first one behind the range ends the walk.
      const uint32_t at = LWTextLocationRootOffset(walker->noteLocation());
      if (at < range.location || at >= range.location + range.length) break;
      if (note->text() && note->text()->length() > 1)
        pass(*note->text(), pf::Range{0, note->text()->length() - 1}, tag, false, true, true, checker);
      // Drops what was cached for the note before its marks changed.
      note->flushCaches();
    }
  }
}

}  // namespace

void checkSpellingInRange(pf::MutableAttributedString& text, pf::Range range, int64_t spellDocumentTag,
                          bool digInNotes, bool digInTables, bool digInInlines) {
  try {
    // An exception ends the pass where it stands; marks written up to then remain, and the caller
    // learns of the failure only through the alert or the log.
    pass(text, range, spellDocumentTag, digInNotes, digInTables, digInInlines, *pf::SpellChecker::sharedSpellChecker());
  } catch (const std::exception&) {
    LWSpellCheckerAdditions::notifySpellingServiceProblem();
  }
}

bool removeSpellingMarksInRange(pf::MutableAttributedString& text, pf::Range range) {
  // Looks first, so an unmarked text is not modified and the answer tells whether there was a
  // mark. Nested texts are not searched.
  if (getNextMispelledRangeInRange(text, range).location == pf::NotFound) return false;
  text.removeAttribute(kCharacterSpellingKey, range);
  return true;
}

pf::Range getNextMispelledRangeInRange(const pf::AttributedString& text, pf::Range range) {
  const uint32_t end = std::min(range.location + range.length, text.length());
  for (uint32_t o = range.location; o < end;) {
    pf::Range run;
    // The lookup is confined to the rest of the range, so an unmarked stretch is skipped in one
    // step. With a mark on 12 to 17 and the range {0, 15}, the answer is {12, 3}.
    pf::Ref<pf::Object> value = text.attributeAtIndexLongestEffectiveRange(kCharacterSpellingKey, o, &run,
                                                                           pf::Range{o, end - o});
    if (value) {
      // A range that begins inside a mark gets the remainder of that mark.
      const uint32_t start = std::max(run.location, o);
      return pf::Range{start, std::min(run.location + run.length, end) - start};
    }
    o = std::max(o + 1, run.location + run.length);
  }
  return pf::Range{pf::NotFound, 0};
}

// Clears the text's own marks first and then those of the nested texts the flags select. The
// result is true whether or not a mark was found.
bool removeSpellingAttributes(pf::MutableAttributedString& text, bool digInNotes, bool digInTables,
                              bool digInInlines) {
  text.removeAttribute(kCharacterSpellingKey, pf::Range{0, text.length()});
  if (digInTables || digInInlines) {
    const pf::String whole = text.string();
    const std::u16string_view view = whole.view();
    for (uint32_t o = 0; o < view.size();) {
      if (!isDiggingPlace(view[o], digInTables)) {
        ++o;
        continue;
      }
      pf::Range run{o, 1};
      if (view[o] == kTable) {
        if (auto* table = pf::cast<LWTable>(text.borrowedAttributeAtIndex(kInlineTableKey, o))) {
          // Tables and notes are not asked for inside cells; notes there are met by the enumerator
          // below when the caller wants them.
          for (const auto& cell : table->cells())
            if (pf::MutableAttributedString* contents = cell->willChangeContents())
              removeSpellingAttributes(*contents, false, false, true);
          table->clearRenderingCache();
        }
      } else if (view[o] == kAutotitle) {
        pf::Ref<pf::Object> value = text.attributeAtIndex(kInlineAutotitleKey, o, &run);
        if (auto* autotitle = pf::cast<LWAutotitle>(value.get()); autotitle && autotitle->attributedTitle()) {
          auto title = pf::make<pf::MutableAttributedString>(*autotitle->attributedTitle());
          // With all flags off, only the characters of the title itself are cleared.
          removeSpellingAttributes(*title, false, false, false);
          text.addAttribute(kInlineAutotitleKey,
                            autotitle->autotitleByReplacingAttributedTitle(*title, autotitle->modelStringLength()), run);
        }
      } else if (view[o] == kCitation) {
        pf::Ref<pf::Object> value = text.attributeAtIndex(kInlineExternalCitationKey, o, &run);
        auto* citation = pf::cast<LWExternalCitation>(value.get());
        if (citation && citation->renderedString() && citation->renderedString()->length() > 1) {
          auto rendered = pf::make<pf::MutableAttributedString>(*citation->renderedString());
          removeSpellingAttributes(*rendered, false, false, false);
          text.addAttribute(kInlineExternalCitationKey, citation->citationBySettingNewRenderedString(*rendered), run);
        }
      } else if (view[o] == kHyperlink) {
        pf::Ref<pf::Object> value = text.attributeAtIndex(kHyperlinkKey, o, &run);
        auto* link = pf::cast<LWHyperlink>(value.get());
        if (link && link->displayText() && link->displayText()->length() > 1) {
          auto display = pf::make<pf::MutableAttributedString>(*link->displayText());
          removeSpellingAttributes(*display, false, false, false);
          text.addAttribute(kHyperlinkKey, link->hyperlinkBySettingDisplayText(display.get()), run);
        }
      }
      o = std::max(o + 1, run.location + run.length);
    }
  }
  if (digInNotes) {
    auto notes = LWNewNoteEnumerator::noteEmumeratorWithString(pf::Ref<pf::AttributedString>(&text));
    // Notes are edited in place, with their tables and inlines but without a further search for
    // notes.
    while (LWNote* note = notes->nextNote())
      if (note->text()) removeSpellingAttributes(*note->text(), false, true, true);
  }
  return true;
}

namespace {

// Gives the text tables and notes of its own (copies, nested ones included), so that changing them leaves the
// texts it was copied from alone.
void copyNestedTexts(pf::MutableAttributedString& text) {
  // Titles, citations and links need no copies here, because removing marks replaces those objects
  // instead of editing them. One string serves the whole loop, since only attributes change.
  const pf::String whole = text.string();
  for (uint32_t o = 0; o < whole.length(); ++o) {
    const char16_t c = whole[o];
    if (c == kTable) {
      if (auto* table = pf::cast<LWTable>(text.borrowedAttributeAtIndex(kInlineTableKey, o))) {
        pf::Ref<LWTable> copy = table->tableCopy();
        // Goes down into the copied cells, as they may still refer to notes or tables of the
        // source.
        for (const auto& cell : copy->cells())
          if (cell->mutableContents()) copyNestedTexts(*cell->mutableContents());
        text.addAttribute(kInlineTableKey, copy, pf::Range{o, 1});
      }
    } else if (c == kNote) {
      if (auto* note = pf::cast<LWNote>(text.borrowedAttributeAtIndex(kInlineNoteKey, o)); note && note->text()) {
        // The new note keeps the stream of the old one and gets its text from it, but has an
        // identity of its own.
        auto copy = pf::make<LWNote>(*note->text(), pf::Ref<LWNoteStream>(note->stream()));
        copyNestedTexts(*copy->text());
        text.addAttribute(kInlineNoteKey, copy, pf::Range{o, 1});
      }
    }
  }
}

}  // namespace

pf::Ref<pf::AttributedString> attributedStringByRemovingSpellingMarks(const pf::AttributedString& text) {
  auto copy = pf::make<pf::MutableAttributedString>(text);
  // Must come before the removal: a copied text still points at the same tables and notes, and
  // clearing marks in them would change the source.
  copyNestedTexts(*copy);
  removeSpellingAttributes(*copy, true, true, true);
  return copy;
}

// Joins neighbouring runs as long as they resolve to the same language object; languages are
// compared by identity. Runs 0 to 8 and 8 to 20 in one language, then 20 to 30 in another, give
// {0, 20} for the range {0, 30}.
pf::Range getLanguageRangeInRange(const pf::AttributedString& text, pf::Range range, LWTextLanguage** language) {
  const uint32_t end = std::min(range.location + range.length, text.length());
  LWTextLanguage* first = nullptr;
  uint32_t o = range.location;
  // Needed beside first because null, meaning no language, is a valid value for the opening run.
  bool started = false;
  while (o < end) {
    pf::Range run;
    pf::Ref<pf::Dictionary> attributes = text.attributesAtIndex(o, &run);
    LWTextLanguage* here = attributes ? resolveTextLanguage(*attributes) : nullptr;
    if (!started) {
      first = here;
      started = true;
    } else if (here != first) {
      break;
    }
    o = std::max(o + 1, run.location + run.length);
  }
  if (language) *language = first;
  // The last run may go on behind the range, so the answer is cut at its end.
  return pf::Range{range.location, std::min(o, end) - range.location};
}

// Exceptions from the service are not caught here, unlike in checkSpellingInRange, so the caller
// has to deal with them.
LWTextLocationRange checkSpellingStartingAtTextLocation(const pf::AttributedString& root, LWTextLocation location,
                                                       int64_t spellDocumentTag, const LWAutotitleSetup* setup) {
  pf::SpellChecker& checker = *pf::SpellChecker::sharedSpellChecker();
  LWTextLocation at = location;
  for (;;) {
    pf::Range segment;
    // Moves at to the segment found and answers the string holding it, which may be a nested text;
    // the offsets below count in that string.
    const pf::AttributedString* string = nextSegmentWithTextLocation(root, &at, &segment, false, true, true, true, setup);
    if (!string) return LWTextLocationRangeMakeEmpty();
    const pf::String whole = string->string();
    const uint32_t end = segment.location + segment.length;
    for (uint32_t p = segment.location; p < end;) {
      LWTextLanguage* language = nullptr;
      pf::Range languageRange = getLanguageRangeInRange(*string, pf::Range{p, end - p}, &language);
      const uint32_t languageEnd = languageRange.location + languageRange.length;
      if (language && language->spellingLanguage().length()) {
        pf::Range bad = LWSpellCheckerAdditions::tavrenCheckSpellingOfString(checker, whole, p,
                                                                             language->spellingLanguage(),
                                                                             spellDocumentTag);
        // The service gets the whole string from p on and may read past this language, so a
        // misspelling counts only if it ends within the language range. Otherwise the next range
        // is tried with its own language.
        if (bad.length && bad.location != pf::NotFound && bad.location + bad.length <= languageEnd)
          return LWTextLocationRangeMake(LWTextLocationMakeByChangingFineOffset(at, bad.location), bad.length);
      }
      p = std::max(p + 1, languageEnd);
    }
    // Steps over the finished segment, or the next round would find it again.
    at = LWTextLocationStepCharacters(at, static_cast<int32_t>(segment.length));
  }
}

}  // namespace LWSpellingMarks
