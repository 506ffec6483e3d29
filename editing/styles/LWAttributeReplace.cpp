/*
 * Gathers the attribute combinations used in a text into item arrays, and later swaps each
 * combination for the replacement set on its item. Both halves walk the text from front to back
 * and call themselves on the texts held inside it: table cells and notes for paragraph attributes,
 * and also citations, hyperlinks, autotitles and reference formats for character attributes.
 * Collecting and replacing have to extract attributes and step over objects in the same way, or a
 * collected item would not be found again. LWStringReplaceStyles drives the replacing half on a
 * copy, characters before paragraphs.
 */
#include "editing/styles/LWAttributeReplace.h"

#include "editing/LWString.h"
#include "editing/attributes/LWSADeepAttributeApplication.h"
#include "editing/styles/LWAttributeReplaceItem.h"
#include "editing/styles/LWOperationProgressNotifier.h"
#include "editing/trackchanges/LWSATrackChanges.h"
#include "model/autotitles/LWAutotitle.h"
#include "model/citations/LWExternalCitation.h"
#include "model/notes/LWNote.h"
#include "model/objects/LWHyperlink.h"
#include "model/references/LWReference.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/tables/LWTable.h"
#include "model/text/LWAttributesAdditions.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWModelStringAdditions.h"
#include "model/text/LWObjectCharacters.h"

namespace {

// Calls f for one stretch of equal attributes after another. f answers the offset to go on from,
// which may lie beyond the run when an object spans several runs: for a run from 0 to 5 inside a
// hyperlink that reaches 12, f answers 12 and the runs between 5 and 12 are not visited.
template <class F>
void walkRuns(const pf::AttributedString& text, LWRunProgress& progress, F&& f) {
  uint32_t p = 0;
  while (p < text.length()) {
    pf::Range run;
    auto a = text.attributesAtIndexLongestEffectiveRange(p, &run, pf::Range{p, text.length() - p});
    uint32_t next = f(pf::Range{p, run.max() - p}, *a);
    // An answer at or before p falls back to the end of the run, so f cannot hold the walk in
    // place.
    p = next > p ? next : run.max();
    progress.visited(p);
  }
}

// The text inside an object is collected before the run that carries the object, so inner
// combinations enter the array first. Nested calls pass no notifier, because their offsets do not
// relate to the length of the outer text.
void collectCharacters(const pf::AttributedString& text, LWAttributeReplaceItemArray& array, LWStyleSet* set,
                       LWOperationProgressNotifier* notifier) {
  LWRunProgress progress(notifier, "Collecting character styles...", text.length());
  walkRuns(text, progress, [&](pf::Range r, const pf::Dictionary& a) {
    uint32_t end = r.max();
    if (auto* table = a.objectForKeyOfClass<LWTable>(kInlineTableKey)) {
      for (const auto& cell : table->cells()) collectCharacters(*cell->contents(), array, set, nullptr);
    } else if (auto* note = a.objectForKeyOfClass<LWNote>(kInlineNoteKey)) {
      collectCharacters(*note->text(), array, set, nullptr);
    } else if (auto* citation = a.objectForKeyOfClass<LWExternalCitation>(kInlineExternalCitationKey)) {
      // A rendered string of one character or none is not entered; the replacing pass keeps to the
      // same limit.
      if (citation->renderedString() && citation->renderedString()->length() > 1)
        collectCharacters(*citation->renderedString(), array, set, nullptr);
      // Goes on after the whole citation. Later runs inside its range add no item, which fits the
      // replacing pass, where the attributes at the start decide for the full range.
      end = getCitationRangeAtOffset(text, r.location).max();
    } else if (auto* link = a.objectForKeyOfClass<LWHyperlink>(kHyperlinkKey)) {
      if (link->displayText() && link->displayText()->length()) collectCharacters(*link->displayText(), array, set, nullptr);
      end = getHyperlinkRangeAtOffset(text, r.location).max();
    } else if (auto* autotitle = a.objectForKeyOfClass<LWAutotitle>(kInlineAutotitleKey)) {
      if (autotitle->attributedTitle()) collectCharacters(*autotitle->attributedTitle(), array, set, nullptr);
      end = getAutotitleRangeAtOffset(text, r.location).max();
    } else if (auto* reference = a.objectForKeyOfClass<LWReference>(kInlineReferenceKey)) {
      if (reference->format())
        for (const auto& component : reference->format()->styledComponants()) collectCharacters(*component, array, set, nullptr);
      end = getReferenceRangeAtOffset(text, r.location).max();
    }
    // Runs that carry an object get an item for their own attributes too. Repeats are dropped by
    // the array, so there is no need to check for them here.
    array.addAttributeReplaceItem(pf::make<LWCharacterAttributeReplaceItem>(dictionaryByExtractingCharacterAttributes(a),
                                                                           pf::Ref<LWStyleSet>(set)));
    return end;
  });
}

// Works by run, not by paragraph: a paragraph of three runs may offer the same paragraph
// attributes three times, and the array keeps one. Hyperlinks, citations, autotitles and
// references are not entered, as in replaceParagraphStyles.
void collectParagraphs(const pf::AttributedString& text, LWAttributeReplaceItemArray& array, LWStyleSet* set,
                       LWOperationProgressNotifier* notifier) {
  LWRunProgress progress(notifier, "Collecting paragraph styles...", text.length());
  walkRuns(text, progress, [&](pf::Range r, const pf::Dictionary& a) {
    if (auto* table = a.objectForKeyOfClass<LWTable>(kInlineTableKey)) {
      for (const auto& cell : table->cells()) collectParagraphs(*cell->contents(), array, set, nullptr);
    } else if (auto* note = a.objectForKeyOfClass<LWNote>(kInlineNoteKey)) {
      collectParagraphs(*note->text(), array, set, nullptr);
    }
    array.addAttributeReplaceItem(pf::make<LWParagraphAttributeReplaceItem>(dictionaryByExtractingParagraphAttributes(a),
                                                                           pf::Ref<LWStyleSet>(set)));
    return r.max();
  });
}

// The table or note at offset, replaced by a copy first on the first pass; answers the object now in the text.
LWTable* tableForChange(pf::MutableAttributedString& text, uint32_t offset, LWTable* table, bool firstPass) {
  // On a later pass the object in the text is already a copy made by the first one, so it can be
  // changed in place.
  if (!firstPass) return table;
  auto copy = table->tableCopy();
  text.addAttribute(kInlineTableKey, copy, pf::Range{offset, 1});
  // Read back from the text, so the caller changes the object the text holds. The pointer is
  // borrowed and lasts no longer than that attribute stays in place.
  return static_cast<LWTable*>(text.borrowedAttributeAtIndex(kInlineTableKey, offset));
}

LWNote* noteForChange(pf::MutableAttributedString& text, uint32_t offset, LWNote* note, bool firstPass) {
  if (!firstPass) return note;
  auto copy = pf::make<LWNote>(*note->text(), pf::Ref<LWNoteStream>(note->stream()));
  text.addAttribute(kInlineNoteKey, copy, pf::Range{offset, 1});
  return static_cast<LWNote*>(text.borrowedAttributeAtIndex(kInlineNoteKey, offset));
}

}  // namespace

void addCharacterAttributeItemsToArray(const pf::AttributedString& text, LWAttributeReplaceItemArray& array,
                                       LWStyleSet* styleSet, LWOperationProgressNotifier* notifier) {
  collectCharacters(text, array, styleSet, notifier);
}

void addParagraphAttributeItemsToArray(const pf::AttributedString& text, LWAttributeReplaceItemArray& array,
                                       LWStyleSet* styleSet, LWOperationProgressNotifier* notifier) {
  collectParagraphs(text, array, styleSet, notifier);
}

// Inner texts are rewritten first, then the run itself. Tables and notes are changed in place
// after the copy; the other objects are rebuilt around a changed copy of their text and set again
// over their range. firstPass is handed down so that tables and notes nested deeper are copied as
// well.
void replaceCharacterStyles(pf::MutableAttributedString& text, const LWAttributeReplaceItemArray& items, bool firstPass,
                            LWOperationProgressNotifier* notifier, LWChangeAuthor* author, double ts) {
  LWRunProgress progress(notifier, "Replacing character styles...", text.length());
  walkRuns(text, progress, [&](pf::Range r, const pf::Dictionary& attributes) {
    auto a = attributes.mutableCopy();
    // Looked up before anything in the text changes, so the key equals the one built when
    // collecting. Null when no item matches or the item never had a replacement set.
    pf::Ref<pf::Dictionary> replacement(items.findReplacmentForSourceAttributes(*dictionaryByExtractingCharacterAttributes(*a)));
    if (auto* table = a->objectForKeyOfClass<LWTable>(kInlineTableKey)) {
      LWTable* now = tableForChange(text, r.location, table, firstPass);
      for (const auto& cell : now->cells())
        replaceCharacterStyles(*cell->willChangeContents(), items, firstPass, nullptr, author, ts);
    } else if (auto* note = a->objectForKeyOfClass<LWNote>(kInlineNoteKey)) {
      LWNote* now = noteForChange(text, r.location, note, firstPass);
      replaceCharacterStyles(*now->text(), items, firstPass, nullptr, author, ts);
    } else if (auto* citation = a->objectForKeyOfClass<LWExternalCitation>(kInlineExternalCitationKey)) {
      // Measured before the new citation is set, so the new object covers the same characters as
      // the old one.
      pf::Range run = getCitationRangeAtOffset(text, r.location);
      if (citation->renderedString() && citation->renderedString()->length() > 1) {
        auto rendered = citation->renderedString()->mutableCopy();
        replaceCharacterStyles(*rendered, items, firstPass, nullptr, author, ts);
        text.addAttribute(kInlineExternalCitationKey, citation->citationBySettingNewRenderedString(*rendered), run);
      }
      // Widens r to the end of the citation so that one replacement covers all of it: with r at 10
      // to 13 and a citation ending at 18, r becomes 10 to 18 and the walk goes on from 18.
      if (run.max() > r.max()) r = pf::Range{r.location, run.max() - r.location};
    } else if (auto* link = a->objectForKeyOfClass<LWHyperlink>(kHyperlinkKey)) {
      pf::Range run = getHyperlinkRangeAtOffset(text, r.location);
      if (link->displayText() && link->displayText()->length()) {
        auto display = link->displayText()->mutableCopy();
        replaceCharacterStyles(*display, items, firstPass, nullptr, author, ts);
        text.addAttribute(kHyperlinkKey, link->hyperlinkBySettingDisplayText(display.get()), run);
      }
      if (run.max() > r.max()) r = pf::Range{r.location, run.max() - r.location};
    }
    else if (auto* autotitle = a->objectForKeyOfClass<LWAutotitle>(kInlineAutotitleKey)) {
      pf::Range run = getAutotitleRangeAtOffset(text, r.location);
      if (autotitle->attributedTitle() && autotitle->attributedTitle()->length()) {
        auto title = autotitle->attributedTitle()->mutableCopy();
        replaceCharacterStyles(*title, items, firstPass, nullptr, author, ts);
        text.addAttribute(kInlineAutotitleKey,
                          autotitle->autotitleByReplacingAttributedTitle(*title, autotitle->modelStringLength()), run);
      }
      if (run.max() > r.max()) r = pf::Range{r.location, run.max() - r.location};
    }
    else if (auto* reference = a->objectForKeyOfClass<LWReference>(kInlineReferenceKey)) {
      pf::Range run = getReferenceRangeAtOffset(text, r.location);
      // A reference without a format yields an empty list and keeps its object. Otherwise the list
      // is a local one whose entries are swapped for changed copies, from which a new format is
      // built.
      auto components = reference->format() ? reference->format()->styledComponants()
                                            : std::vector<pf::Ref<pf::AttributedString>>{};
      if (!components.empty()) {
        for (auto& component : components) {
          auto copy = component->mutableCopy();
          replaceCharacterStyles(*copy, items, firstPass, nullptr, author, ts);
          component = copy;
        }
        text.addAttribute(kInlineReferenceKey,
                          reference->referenceWithNewFormat(reference->format()->formatWithNewStyledComponants(components)),
                          run);
      }
      if (run.max() > r.max()) r = pf::Range{r.location, run.max() - r.location};
    }
    // The order of the tests matters: the tracked change is attempted only when there is something
    // to apply, and a false answer from it leaves the run's own attributes as they are.
    if (replacement && replacement->count() && doCharacterTrackChangesInRange(text, r, *a, author, ts)) {
      // Old overrides go first; adding alone would leave those that the replacement does not name.
      removeCharacterOverridesInRange(text, r);
      text.addAttributes(replacement, r);
    }
    return r.max();
  });
}

// Goes by paragraph, with a second cursor t for tables and notes. With such characters at 4 and 20
// and paragraphs ending at 10 and 25, the first round handles 4 and moves t to 20, and the second
// handles 20.
void replaceParagraphStyles(pf::MutableAttributedString& text, const LWAttributeReplaceItemArray& items, bool firstPass,
                            LWOperationProgressNotifier* notifier, LWChangeAuthor* author, double ts) {
  LWRunProgress progress(notifier, "Replacing paragraph styles...", text.length());
  // Taken once for the whole pass. Offsets found in it are used on text, so nothing in the loop
  // may insert or delete characters.
  const pf::String chars = text.string();
  auto nextNoteOrTable = [&](uint32_t from) {
    for (uint32_t i = from; i < chars.length(); ++i)
      if (chars[i] == kLWTableCharacter || chars[i] == kLWNoteCharacter) return i;
    return pf::NotFound;
  };
  uint32_t t = nextNoteOrTable(0);
  uint32_t p = 0;
  while (p < text.length()) {
    uint32_t e = findParagraphEnd(text, p);
    // Keeps the loop moving when the paragraph end found is not beyond p.
    if (e <= p) e = p + 1;
    const pf::Range paragraph{p, e - p};
    // The attributes at the paragraph's first character stand for the whole paragraph.
    auto a = text.attributesAtIndex(p);
    pf::Ref<pf::Dictionary> replacement(items.findReplacmentForSourceAttributes(*dictionaryByExtractingParagraphAttributes(*a)));
    if (replacement && replacement->count() && doParagraphTrackChangesInRange(text, paragraph, *a, author, ts)) {
      removeParagraphOverridesInRange(text, paragraph);
      text.addAttributes(replacement, paragraph);
      auto* style = replacement->objectForKeyOfClass<LWParagraphStyle>(kParagraphStyleKey);
      // A paragraph style can bring a character style with it, which has to be applied to the
      // characters separately.
      if (style && style->characterStyle())
        deepApplyCharacterStyle(text, style->characterStyle(), paragraph, false, false, author, ts);
    }
    while (t != pf::NotFound && t < e) {
      // Read after the paragraph's own change, so the object found is the one the text holds now.
      auto at = text.attributesAtIndex(t);
      if (auto* table = at->objectForKeyOfClass<LWTable>(kInlineTableKey)) {
        LWTable* now = tableForChange(text, t, table, firstPass);
        for (const auto& cell : now->cells())
          replaceParagraphStyles(*cell->willChangeContents(), items, firstPass, nullptr, author, ts);
      } else if (auto* note = at->objectForKeyOfClass<LWNote>(kInlineNoteKey)) {
        LWNote* now = noteForChange(text, t, note, firstPass);
        replaceParagraphStyles(*now->text(), items, firstPass, nullptr, author, ts);
      }
      t = nextNoteOrTable(t + 1);
    }
    p = e;
    progress.visited(p);
  }
}

void LWStringReplaceStyles(LWString& string, const LWAttributeReplaceItemArray* characterItems,
                           const LWAttributeReplaceItemArray* paragraphItems, LWOperationProgressNotifier* notifier,
                           LWChangeAuthor* author) {
  // One time stamp for both passes, so their tracked changes carry the same time.
  const double ts = LWTrackChangesCurrentTimeStamp();
  auto copy = string.skankyGetMutableAttributedString()->mutableCopy();
  bool characters = false;
  if (characterItems && characterItems->count()) {
    replaceCharacterStyles(*copy, *characterItems, true, notifier, author, ts);
    characters = true;
  }
  // The paragraph pass counts as the first only if the character pass did not run. Copying tables
  // and notes again after it would be needless, while skipping the copy without it would change
  // objects shared with the old text.
  if (paragraphItems && paragraphItems->count())
    replaceParagraphStyles(*copy, *paragraphItems, !characters, notifier, author, ts);
  string.setStringWithUndo(*copy);
}
