/*
 * Stamps tracked changes onto attributed texts and walks those texts to hide, show, accept, reject
 * or detect them. Both rewriting walks work through a Pass, which reads the original until the
 * first edit and a mutable copy from then on, so lengths must be taken from the current text again
 * after an edit. Nested texts run recursively through the same walk, and an untouched text comes
 * back as the same object, so pointer identity decides whether its container is rebuilt. Hidden
 * runs are opened by handleInsertionDeletionAtOffset, whose returned length and delta tell a walk
 * where the changed run now ends and what the client must hear.
 */
#include "editing/trackchanges/LWSATrackChanges.h"

#include <chrono>

#include "editing/attributes/LWSAList.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "model/autotitles/LWAutotitle.h"
#include "model/autotitles/LWAutotitleSetup.h"
#include "model/citations/LWExternalCitation.h"
#include "model/notes/LWNote.h"
#include "model/objects/LWHyperlink.h"
#include "model/parts/LWDocumentTextRange.h"
#include "model/styles/LWStyleSet.h"
#include "model/tables/LWTable.h"
#include "model/text/LWAttributesAdditions.h"
#include "model/text/LWLayoutStringAdditions.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWModelStringAdditions.h"
#include "model/text/LWObjectCharacters.h"
#include "model/trackchanges/LWAttributesChange.h"
#include "model/trackchanges/LWHiddenChanges.h"
#include "model/trackchanges/LWTrackChangesRecords.h"

double LWTrackChangesCurrentTimeStamp() {
  using namespace std::chrono;
  // The system clock counts from the Unix epoch. The constant is the distance to the 2001
  // reference moment: 31 years with 8 leap days are 11323 days, and 11323 * 86400 = 978307200.
  return duration<double>(system_clock::now().time_since_epoch()).count() - 978307200.0;
}

namespace {

// Puts one record on the whole range. An earlier record wins over
// Record::withOriginalFullAttributes because its original attributes describe the state before the
// first change; building a new one from the present attributes would make a later rejection stop
// at an intermediate state. The timeStamp argument therefore counts only when no record of this
// key exists yet.
template <class Record>
bool stampRange(pf::MutableAttributedString& text, pf::Range range, const pf::String& key,
                const pf::Dictionary& attributes, LWChangeAuthor* author, double timeStamp) {
  pf::Ref<LWAttributesChange> record;
  pf::Ref<LWChangeAuthor> who(author);
  if (auto* present = attributes.objectForKeyOfClass<LWAttributesChange>(key))
    record = present->copyBySettingAuthor(who, present->timeStamp());
  else
    record = Record::withOriginalFullAttributes(who, timeStamp, attributes);
  text.addAttribute(key, record, range);
  return true;
}

// Shared by the paragraph and list levels, whose ranges can be partly deleted. With range {10, 5},
// a deletion over 10 to 14 refuses the change, while one over 10 to 12 ends at 13, short of 15,
// and the range is stamped. A false answer means nothing was written.
template <class Record>
bool doRangingTrackChanges(pf::MutableAttributedString& text, pf::Range range, const pf::String& key,
                           const pf::Dictionary& attributes, LWChangeAuthor* author, double timeStamp) {
  if (!author) return true;
  // The attributes passed in are a cheap first test; the text is searched only when they carry a
  // deletion. The location check keeps the lookup below inside the text.
  if (attributes.objectForKey(kCharacterDeletionKey) && range.location < text.length()) {
    pf::Range run;
    pf::Range limit = range;
    // The range may reach past the end of the text. Without this clamp a deletion running to the
    // last character could not reach limit.max() and would not count as covering the range.
    if (limit.max() > text.length()) limit.length = text.length() - limit.location;
    pf::Ref<pf::Object> deletion =
        text.attributeAtIndexLongestEffectiveRange(kCharacterDeletionKey, range.location, &run, limit);
    if (deletion && run.location <= range.location && run.max() >= limit.max()) return false;
  }
  return stampRange<Record>(text, range, key, attributes, author, timeStamp);
}

}  // namespace

bool doCharacterTrackChangesInRange(pf::MutableAttributedString& text, pf::Range range, const pf::Dictionary& attributes,
                                    LWChangeAuthor* author, double timeStamp) {
  if (!author) return true;
  // Tested after the author, so a deleted run without an author still answers true. Unlike the
  // ranging levels, this looks only at the attributes given and not at how far the deletion
  // reaches in the text.
  if (attributes.objectForKey(kCharacterDeletionKey)) return false;
  return stampRange<LWCharacterAttributesChange>(text, range, kCharacterAttributesChangeKey, attributes, author,
                                                 timeStamp);
}

bool doParagraphTrackChangesInRange(pf::MutableAttributedString& text, pf::Range range, const pf::Dictionary& attributes,
                                    LWChangeAuthor* author, double timeStamp) {
  return doRangingTrackChanges<LWParagraphAttributesChange>(text, range, kParagraphAttributesChangeKey, attributes,
                                                            author, timeStamp);
}

bool doListTrackChangesInRange(pf::MutableAttributedString& text, pf::Range range, const pf::Dictionary& attributes,
                               LWChangeAuthor* author, double timeStamp) {
  return doRangingTrackChanges<LWListAttributesChange>(text, range, kListAttributesChangeKey, attributes, author,
                                                       timeStamp);
}

// Toggles the run between its visible and packed forms. Packing a run of 5 gives delta 1 - 5 = -4
// and unpacking it again gives 5 - 1 = +4, with 5 and 1 as the returned lengths. The end of the
// run afterwards is offset + returned length + delta. A return of 0 means there was no record at
// offset, and a caller that loops must then advance by itself.
uint32_t handleInsertionDeletionAtOffset(pf::MutableAttributedString& text, uint32_t offset, const pf::String& key,
                                         uint32_t flags, int32_t* delta) {
  if (delta) *delta = 0;
  if (offset >= text.length()) return 0;
  pf::Range run;
  // The search range begins at offset, so an offset in the middle of a tracked run handles only
  // the part from there on; characters before it are left alone.
  auto record = pf::cast<LWCharacterInsertionDeletion>(
      text.attributeAtIndexLongestEffectiveRange(key, offset, &run, pf::Range{offset, text.length() - offset}));
  if (!record) return 0;
  const uint32_t runLength = run.max() - offset;
  int32_t change = 0;
  if (!record->isHidden()) {
    // When packing is declined, change stays 0 but the run length is still returned, so a caller
    // steps over the unchanged run instead of trying it again.
    if (packInsertionDeletionAtRange(text, pf::Range{offset, runLength}, key, flags)) change = 1 - int32_t(runLength);
  } else {
    // The contents are copied because the record is shared with other holders of the text, which
    // must not see the attribute added below.
    auto contents = record->contents() ? record->contents()->mutableCopy() : pf::make<pf::MutableAttributedString>();
    const uint32_t n = contents->length();
    // The restored characters stay tracked: they get the record without its contents, since the
    // contents are now in the text itself. Empty contents are skipped because there is no range to
    // stamp.
    if (n) contents->addAttribute(key, record->copyByRemovingContents(), pf::Range{0, n});
    text.replaceCharacters(pf::Range{offset, runLength}, *contents);
    if (flags) fixRangingAttributesAt(text, offset, flags);
    uint32_t end = offset + n;
    // Hiding a run can take a break out of the text, so the character after it may carry ranging
    // attributes that fit only the packed form. Once the run is back, that character is repaired,
    // provided there is one and something was restored.
    if (record->nextRangingAttributes() && end < text.length() && n > 0) {
      const char16_t last = text.characterAtIndex(end - 1);
      auto lastAttributes = text.attributesAtIndex(end - 1);
      // Page and section attributes flow on from the last restored character unless that character
      // itself ends the page style range or the section, in which case the next character belongs
      // to a new one.
      if (last != kLWPageStyleBreakCharacter && last != kLWEndOfTextCharacter)
        text.addAttributes(dictionaryByExtractingPageRangingAttributes(*lastAttributes), pf::Range{end, 1});
      if (!LWUDB_IsSectionBreak(last))
        text.addAttributes(dictionaryByExtractingSectionRangingAttributes(*lastAttributes), pf::Range{end, 1});
      // Added last so that the attributes saved in the record win over those just carried across
      // from the restored text.
      text.addAttributes(pf::Ref<pf::Dictionary>(record->nextRangingAttributes()), pf::Range{end, 1});
      // Moves only the place where ranging attributes are fixed up next, past the repaired
      // character. The delta below is computed from n, so this step does not count as a change in
      // length.
      end += 1;
    }
    if (flags) fixRangingAttributesAt(text, end, flags);
    change = int32_t(n) - int32_t(runLength);
  }
  if (delta) *delta = change;
  return runLength;
}

// Only the extent of the lookup is used. With range {4, 10} and a deletion over 4 to 9, the run
// ends at 10 and the insertion starts there. A deletion reaching 14 or beyond gives range.max(),
// so the answer does not pass the end of the range; a location past the text gives range.max()
// too.
uint32_t getInsertOffsetForReplaceInRange(const pf::AttributedString& text, pf::Range range) {
  if (range.location >= text.length()) return range.max();
  pf::Range run;
  text.attributeAtIndexLongestEffectiveRange(kCharacterDeletionKey, range.location, &run,
                                             pf::Range{range.location, text.length() - range.location});
  return run.max() < range.max() ? run.max() : range.max();
}

const std::vector<pf::String>& LWHooterTextKeysForTrackChanges() {
  // Built on the first call and kept from then on, so callers may hold the returned reference
  // while they loop.
  static const std::vector<pf::String> keys{kOddHeaderTextOverride,       kOddFooterTextOverride,
                                            kEvenHeaderTextOverride,      kEvenFooterTextOverride,
                                            kFirstPageHeaderTextOverride, kFirstPageFooterTextOverride};
  return keys;
}

namespace {

// The copy-on-first-change state of one pass: reads go to the text itself until the first change.
struct Pass {
  const pf::AttributedString& original;
  pf::Ref<pf::MutableAttributedString> copy;
  // A reference taken from here before the first edit() still shows the original afterwards. Fetch
  // it again after any edit.
  const pf::AttributedString& current() const { return copy ? *copy : original; }
  pf::MutableAttributedString& edit() {
    if (!copy) copy = original.mutableCopy();
    return *copy;
  }
  // Handing back the original object itself is the signal for no change: nested calls compare the
  // pointer and leave the container alone. The const_cast serves only to hold a reference and
  // nothing is written through it.
  pf::Ref<pf::AttributedString> result() const {
    if (copy) return copy;
    return pf::Ref<pf::AttributedString>(const_cast<pf::AttributedString*>(&original));
  }
};

// Runs transform over each cell of the table at offset; at the first changed cell the table is replaced by a copy
// (cells copied) whose cells take the changed contents. The table the text held is never touched.
template <class F>
void transformTableCells(Pass& pass, uint32_t offset, LWTable* table, F&& transform) {
  pf::Ref<LWTable> replacement;
  // The cells are read from the old table throughout, also after the replacement exists, so index
  // i means the same cell in both tables.
  const auto& cells = table->cells();
  for (uint32_t i = 0; i < cells.size(); ++i) {
    pf::Ref<pf::AttributedString> changed = transform(*cells[i]->contents(), i);
    if (changed.get() == cells[i]->contents()) continue;
    if (!replacement) {
      // Created at most once for a table. Cells changed later in the loop go into this same
      // object, which already sits in the text, so no further attribute edit is needed.
      replacement = table->tableCopy();
      pass.edit().addAttribute(kInlineTableKey, replacement, pf::Range{offset, 1});
    }
    replacement->cells()[i]->setContents(*changed);
  }
}

template <class F>
void transformNote(Pass& pass, uint32_t offset, LWNote* note, F&& transform) {
  pf::Ref<pf::AttributedString> changed = transform(*note->text());
  if (changed.get() == note->text()) return;
  // A note's text is changed by building a new note on the same stream. It still occupies one
  // character, so the outer offsets do not move.
  auto replacement = pf::make<LWNote>(*changed, pf::Ref<LWNoteStream>(note->stream()));
  pass.edit().addAttribute(kInlineNoteKey, replacement, pf::Range{offset, 1});
}

// Visits the text one page range at a time, reading the override texts at the range's first
// character and writing a changed one over the whole range. Only attributes are edited, so start
// and end stay valid when several keys change in one range.
template <class F>
void transformHooters(Pass& pass, F&& transform) {
  uint32_t start = 0;
  while (start < pass.current().length()) {
    const pf::AttributedString& text = pass.current();
    uint32_t end = findPageRangeEnd(text, start);
    // Guarantees progress when no range end is found beyond start; otherwise the loop would stand
    // still.
    if (end <= start) end = start + 1;
    auto attributes = text.attributesAtIndex(start);
    for (const pf::String& key : LWHooterTextKeysForTrackChanges()) {
      auto* hooter = attributes->objectForKeyOfClass<pf::AttributedString>(key);
      if (!hooter) continue;
      pf::Ref<pf::AttributedString> changed = transform(*hooter);
      if (changed.get() != hooter) pass.edit().addAttribute(key, changed, pf::Range{start, end - start});
    }
    start = end;
  }
}


// Citations and hyperlinks show texts of their own: each text is transformed (with whether the length client may
// hear of it, as it is shown) and a changed object is rebuilt and its run replaced by its new model string. Answers
// the offset after the object's run, or NotFound when the attributes carry neither.
template <class F>
uint32_t transformInlineTexts(Pass& pass, uint32_t offset, const pf::Dictionary& attributes, LWAutotitleSetup* setup,
                              F&& transform) {
  // A null setup switches this branch off, which is how callers leave titles alone. The attributes
  // then go on to the citation and hyperlink tests and may end in NotFound.
  if (auto* autotitle = attributes.objectForKeyOfClass<LWAutotitle>(kInlineAutotitleKey); autotitle && setup) {
    // Replacing the run below can drop the text's own hold on the object, so a reference is kept
    // for as long as it is used. The citation and hyperlink branches do the same.
    pf::Ref<LWAutotitle> keep(autotitle);
    const pf::Range run = getAutotitleRangeAtOffset(pass.current(), offset);
    // An empty run is stepped over by one character, so that the caller's loop still advances.
    if (run.length == 0) return offset + 1;
    const pf::AttributedString* title = autotitle->attributedTitle();
    if (!title) return run.max();
    LWAutotitleFlow* flow = setup->autotitleFlowForSpec(autotitle->streamSpec());
    LWAutotitleFormat* format = flow ? flow->regularFormat() : nullptr;
    // The title is heard of only where the format shows it.
    pf::Ref<pf::AttributedString> changed =
        transform(*title, kLWInlineLocationAutotitle, format && format->containsTitleElement());
    if (changed.get() == title) return run.max();
    // The model length depends on both the title and the format, so it is worked out again for the
    // changed title before the new object is made.
    const uint32_t length = LWCalculateAutotitleModelLength(changed.get(), format);
    auto model = autotitle->autotitleByReplacingAttributedTitle(*changed, length)
                     ->modelString(pass.current().attributesAtIndex(offset).get(), 0, 0, false);
    pass.edit().replaceCharacters(run, *model);
    // The rebuilt model string can differ in length from the old run, so the walk resumes after
    // the new string; run.max() would be a position in the old text.
    return offset + model->length();
  }
  if (auto* citation = attributes.objectForKeyOfClass<LWExternalCitation>(kInlineExternalCitationKey)) {
    pf::Ref<LWExternalCitation> keep(citation);
    const pf::Range run = getCitationRangeAtOffset(pass.current(), offset);
    if (run.length == 0) return offset + 1;
    pf::Ref<pf::AttributedString> temp(citation->tempCitation()), final(citation->finalCitation());
    // Both texts are transformed so that the hidden one is in the same state if it is shown later,
    // but only the one being rendered may report to the client, as the other has no length in the
    // visible text.
    pf::Ref<pf::AttributedString> newTemp = temp ? transform(*temp, kLWInlineLocationCitation, !citation->renderAsFinal()) : temp;
    pf::Ref<pf::AttributedString> newFinal = final ? transform(*final, kLWInlineLocationCitation, citation->renderAsFinal()) : final;
    // Either text changing is enough to rebuild the citation, and both go into the new one.
    if (newTemp.get() == temp.get() && newFinal.get() == final.get()) return run.max();
    auto rebuilt = citation->citationBySettingTempCitation(newTemp, newFinal)->citationBySettingRenderAsFinal(citation->renderAsFinal());
    auto model = rebuilt->modelString(pass.current().attributesAtIndex(offset).get());
    pass.edit().replaceCharacters(run, *model);
    return offset + model->length();
  }
  if (auto* link = attributes.objectForKeyOfClass<LWHyperlink>(kHyperlinkKey)) {
    pf::Ref<LWHyperlink> keep(link);
    const pf::Range run = getHyperlinkRangeAtOffset(pass.current(), offset);
    if (run.length == 0) return offset + 1;
    pf::AttributedString* display = link->displayText();
    if (!display) return run.max();
    pf::Ref<pf::AttributedString> changed = transform(*display, kLWInlineLocationHyperlink, true);
    if (changed.get() == display) return run.max();
    auto model = link->hyperlinkBySettingDisplayText(changed.get())->modelString(pass.current().attributesAtIndex(offset).get());
    pass.edit().replaceCharacters(run, *model);
    return offset + model->length();
  }
  return pf::NotFound;
}

LWCharacterInsertionDeletion* insertionDeletion(const pf::Dictionary& attributes, const pf::String& key) {
  return attributes.objectForKeyOfClass<LWCharacterInsertionDeletion>(key);
}

// Turns a range counted within the walked text into a location in the part by shifting the base's
// fine offset. The range gives the old length, and the delta how much it grew or shrank.
void notify(LWElementLengthChangeNotificationClient* client, LWDocumentPart* part, LWTextLocation base,
            pf::Range range, int32_t delta) {
  if (!client || delta == 0) return;
  LWDocumentTextRange changed(pf::Ref<LWDocumentPart>(part),
                              LWTextLocationRangeMake(LWTextLocationMakeByChangingFineOffset(base, range.location),
                                                      range.length));
  client->elementLengthChangedAtTextLocationRange(changed, delta);
}

}  // namespace

pf::Ref<pf::AttributedString> attributedStringByAdjustingToTrackChangesDisplayMode(
    const pf::AttributedString& text, int32_t mode, LWElementLengthChangeNotificationClient* client,
    LWTextLocation base, uint32_t flags, LWDocumentPart* part, LWAutotitleSetup* setup, bool digInAutotitles,
    bool digInHooters) {
  const bool hideInsertions = LWTrackChangesModeHidesInsertions(mode);
  const bool hideDeletions = LWTrackChangesModeHidesDeletions(mode);
  Pass pass{text, nullptr};
  uint32_t offset = 0;
  // The length is read again each round because toggling a run or rebuilding an inline object
  // changes it.
  while (offset < pass.current().length()) {
    pf::Range run;
    auto attributes = pass.current().attributesAtIndex(offset, &run);
    pf::String key;
    // A run needs work only when its hidden state differs from what the mode asks. One that
    // already matches leaves the key null and falls through, so tables, notes and inline texts
    // inside a tracked run are still visited.
    if (auto* r = insertionDeletion(*attributes, kCharacterInsertionKey); r && r->isHidden() != hideInsertions)
      key = kCharacterInsertionKey;
    else if (auto* d = insertionDeletion(*attributes, kCharacterDeletionKey); d && d->isHidden() != hideDeletions)
      key = kCharacterDeletionKey;
    if (!key.isNull()) {
      int32_t delta = 0;
      const uint32_t length = handleInsertionDeletionAtOffset(pass.edit(), offset, key, flags, &delta);
      notify(client, part, base, pf::Range{offset, length}, delta);
      // Lands just behind the run in its new form: 5 characters packed at offset 10 give 10 + 5 -
      // 4 = 11, and unpacking them gives 10 + 1 + 4 = 15.
      offset = uint32_t(int64_t(offset) + length + delta);
      // A length of 0 would leave offset where it was and repeat the same round endlessly, so the
      // attribute run is skipped instead.
      if (length == 0) offset = run.max();
      continue;
    }
    if (auto* table = attributes->objectForKeyOfClass<LWTable>(kInlineTableKey)) {
      transformTableCells(pass, offset, table, [&](const pf::AttributedString& cell, uint32_t index) {
        return attributedStringByAdjustingToTrackChangesDisplayMode(
            cell, mode, client, LWTextLocationMakeTable(offset, index, 0), 1, part, nullptr, false, false);
      });
      offset += 1;
    } else if (auto* note = attributes->objectForKeyOfClass<LWNote>(kInlineNoteKey)) {
      // The note is addressed as a part of its own, which is why its locations start from 0 and
      // not from this text's base.
      auto notePart = LWDocumentPart::documentPartWithNote(pf::Ref<LWNote>(note));
      transformNote(pass, offset, note, [&](const pf::AttributedString& noteText) {
        return attributedStringByAdjustingToTrackChangesDisplayMode(noteText, mode, client, LWTextLocationMakePlain(0),
                                                                   1, notePart.get(), nullptr, false, false);
      });
      offset += 1;
    } else if (uint32_t next = transformInlineTexts(
                   pass, offset, *attributes, digInAutotitles ? setup : nullptr,
                   [&](const pf::AttributedString& inner, int32_t kind, bool withClient) {
                     // Locations inside an inline text hang on the object's place in the outer
                     // text plus the kind of inline text, so offset has to be taken before the run
                     // is replaced.
                     LWTextLocation at = LWTextLocationMakeByMakingInline(
                         LWTextLocationMakeByChangingFineOffset(base, offset), kind, 0);
                     return attributedStringByAdjustingToTrackChangesDisplayMode(inner, mode, withClient ? client : nullptr,
                                                                                at, 0, part, nullptr, false, false);
                   });
               next != pf::NotFound) {
      offset = next;
    } else {
      offset = run.max();
    }
  }
  // Runs after the main walk so that the page ranges are measured on the adjusted text. No client
  // is passed, so length changes in headers and footers are not reported.
  if (digInHooters) {
    transformHooters(pass, [&](const pf::AttributedString& hooter) {
      return attributedStringByAdjustingToTrackChangesDisplayMode(hooter, mode, nullptr, LWTextLocationMakePlain(0), 0,
                                                                 nullptr, nullptr, false, false);
    });
  }
  return pass.result();
}

namespace {

// The settings of one accept or reject pass. base is a borrowed pointer, so whoever fills the
// struct must keep the range alive for the whole call. Nested passes get fresh settings with
// autotitles left null, so titles inside nested texts are not entered.
struct AcceptAll {
  bool accept;
  uint32_t flags;
  const LWDocumentTextRange* base;
  LWElementLengthChangeNotificationClient* client;
  LWStyleSet* styleSet;
  LWAutotitleSetup* autotitles = nullptr;  // digging into autotitles when set

  void tell(pf::Range range, int32_t delta) const {
    // Without a base there is no location to name, so the change is made silently.
    if (!client || !base || delta == 0) return;
    client->elementLengthChangedAtTextLocationRange(*base->documentTextRangeBySettingFineRange(range), delta);
  }
};

pf::Ref<pf::AttributedString> acceptAll(const pf::AttributedString& text, const AcceptAll& a, bool digInHooters);

template <class Remove>
void rejectLevel(pf::MutableAttributedString& t, pf::Range run, const LWAttributesChange& record, Remove&& remove) {
  // Removal comes before restoring: attributes that the change added, and that the originals lack,
  // would otherwise survive. It must also take the record away, because the walk looks at the same
  // offset again and would find the change a second time.
  remove(t, run);
  if (record.originalAttributes() && record.originalAttributes()->count())
    t.addAttributes(pf::Ref<pf::Dictionary>(record.originalAttributes()), run);
}

// Settles one thing at a time at offset. Insertions, deletions and the page, section, list and
// character records are resolved in place and the loop then looks at the same offset again, so
// several records on one character are handled in turn; nested objects come after them.
pf::Ref<pf::AttributedString> acceptAll(const pf::AttributedString& text, const AcceptAll& a, bool digInHooters) {
  Pass pass{text, nullptr};
  uint32_t offset = 0;
  while (offset < pass.current().length()) {
    const pf::AttributedString& t = pass.current();
    pf::Range run;
    auto attributes = t.attributesAtIndex(offset, &run);
    // Runs are measured from offset to the end of the text, so each step works only on what lies
    // ahead of the walk.
    const pf::Range rest{offset, t.length() - offset};
    pf::String key;
    if (attributes->objectForKey(kCharacterInsertionKey)) key = kCharacterInsertionKey;
    else if (attributes->objectForKey(kCharacterDeletionKey)) key = kCharacterDeletionKey;
    if (!key.isNull()) {
      pf::Range r;
      auto record = pf::cast<LWCharacterInsertionDeletion>(t.attributeAtIndexLongestEffectiveRange(key, offset, &r, rest));
      // True when the characters stay: an accepted insertion (true == true) or a rejected deletion
      // (false == false). An accepted deletion or a rejected insertion gives false and the
      // characters go.
      const bool keep = (key == kCharacterInsertionKey) == a.accept;
      pf::MutableAttributedString& e = pass.edit();
      const pf::Range span{offset, r.max() - offset};
      // Text that stays but is packed must be opened first; dropping the record alone would leave
      // the placeholder and lose the contents.
      if (keep && record && record->isHidden()) {
        int32_t delta = 0;
        const uint32_t length = handleInsertionDeletionAtOffset(e, offset, key, a.flags, &delta);
        a.tell(pf::Range{offset, length}, delta);
        // For a packed run of 5 this is 1 + 4 = 5, the restored characters that must lose the
        // record. Empty contents give 1 - 1 = 0 and there is nothing to clear.
        const uint32_t restored = uint32_t(int64_t(length) + delta);
        if (restored) e.removeAttribute(key, pf::Range{offset, restored});
      } else if (keep) {
        e.removeAttribute(key, span);
      } else {
        e.deleteCharacters(span);
        // Taking out characters can remove a break, so ranging attributes are put right at the
        // join before the client hears of the change.
        if (a.flags) fixRangingAttributesAt(e, offset, a.flags);
        a.tell(span, -int32_t(span.length));
      }
      // The offset stays: the characters now there may be new ones, or the same ones with another
      // record. Text both inserted and deleted first loses its insertion record on accept and is
      // then deleted in the next round.
      continue;
    }
    if (auto* change = attributes->objectForKeyOfClass<LWAttributesChange>(kPageAttributesChangeKey)) {
      pf::Range r;
      t.attributeAtIndexLongestEffectiveRange(kPageAttributesChangeKey, offset, &r, rest);
      pf::Range span{offset, r.max() - offset};
      // Removing the attribute can release the text's hold on the record while its original
      // attributes are still needed, hence the extra reference.
      pf::Ref<LWAttributesChange> keepRecord(change);
      // Accepting needs only the record gone, since the text already carries the new attributes.
      if (a.accept) pass.edit().removeAttribute(kPageAttributesChangeKey, span);
      else rejectLevel(pass.edit(), span, *keepRecord, [](auto& m, pf::Range x) { removePageAttributesInRange(m, x); });
      continue;
    }
    if (auto* change = attributes->objectForKeyOfClass<LWAttributesChange>(kSectionAttributesChangeKey)) {
      pf::Range r;
      t.attributeAtIndexLongestEffectiveRange(kSectionAttributesChangeKey, offset, &r, rest);
      pf::Range span{offset, r.max() - offset};
      pf::Ref<LWAttributesChange> keepRecord(change);
      if (a.accept) pass.edit().removeAttribute(kSectionAttributesChangeKey, span);
      else rejectLevel(pass.edit(), span, *keepRecord, [](auto& m, pf::Range x) { removeSectionAttributesInRange(m, x); });
      continue;
    }
    if (auto* change = attributes->objectForKeyOfClass<LWAttributesChange>(kListAttributesChangeKey)) {
      pf::Range r;
      t.attributeAtIndexLongestEffectiveRange(kListAttributesChangeKey, offset, &r, rest);
      pf::Range span{offset, r.max() - offset};
      pf::Ref<LWAttributesChange> keepRecord(change);
      // No original list attributes means that the text was in no list before the change, so a
      // rejection takes the list level away as well.
      const bool removeLevel = !keepRecord->originalAttributes() || keepRecord->originalAttributes()->isEmpty();
      if (a.accept) pass.edit().removeAttribute(kListAttributesChangeKey, span);
      else
        rejectLevel(pass.edit(), span, *keepRecord,
                    [&](auto& m, pf::Range x) { removeListAttributesInRange(m, x, removeLevel); });
      continue;
    }
    if (auto* change = attributes->objectForKeyOfClass<LWAttributesChange>(kParagraphAttributesChangeKey)) {
      pf::Range r;
      t.attributeAtIndexLongestEffectiveRange(kParagraphAttributesChangeKey, offset, &r, rest);
      if (a.accept) {
        pass.edit().removeAttribute(kParagraphAttributesChangeKey, pf::Range{offset, r.max() - offset});
        continue;
      }
      pf::Ref<LWAttributesChange> record(change);
      pf::MutableAttributedString& e = pass.edit();
      pf::Dictionary* original = record->originalAttributes();
      // Goes paragraph by paragraph because list membership can differ between paragraphs under
      // one record. A paragraph is restored up to its own end, even where the record's run stops
      // earlier.
      uint32_t p = offset;
      while (p < r.max() && p < e.length()) {
        uint32_t end = findParagraphEnd(e, p);
        if (end <= p) end = p + 1;
        const pf::Range paragraph{p, end - p};
        // Compares list membership before and now. A paragraph that gained a list loses its list
        // attributes; one that left a list takes them from its surroundings, which needs the style
        // set and is skipped without one.
        const bool had = original && original->objectForKey(kListLevelKey);
        const bool has = e.borrowedAttributeAtIndex(kListLevelKey, p) != nullptr;
        if (!had && has) {
          removeListAttributesInRange(e, paragraph, true);
        } else if (had && !has && a.styleSet) {
          e.addAttributes(listAttributesAroundRange(e, paragraph, a.styleSet), paragraph);
        }
        removeParagraphAttributesInRange(e, paragraph);
        // The originals go on last, so they override the attributes picked up from neighbouring
        // paragraphs where both have a key.
        if (original && original->count()) e.addAttributes(pf::Ref<pf::Dictionary>(original), paragraph);
        p = end;
      }
      offset = p;
      continue;
    }
    if (auto* change = attributes->objectForKeyOfClass<LWAttributesChange>(kCharacterAttributesChangeKey)) {
      pf::Range r;
      t.attributeAtIndexLongestEffectiveRange(kCharacterAttributesChangeKey, offset, &r, rest);
      pf::Range span{offset, r.max() - offset};
      pf::Ref<LWAttributesChange> keepRecord(change);
      if (a.accept) pass.edit().removeAttribute(kCharacterAttributesChangeKey, span);
      else
        rejectLevel(pass.edit(), span, *keepRecord, [](auto& m, pf::Range x) { removeCharacterAttributesInRange(m, x); });
      continue;
    }
    if (auto* table = attributes->objectForKeyOfClass<LWTable>(kInlineTableKey)) {
      transformTableCells(pass, offset, table, [&](const pf::AttributedString& cell, uint32_t index) {
        pf::Ref<LWDocumentTextRange> cellBase;
        if (a.base)
          cellBase = a.base->documentTextRangeBySettingRange(
              LWTextLocationRangeMake(LWTextLocationMakeTable(offset, index, 0), 0));
        // cellBase stays null when the outer pass has no base, which keeps the cell's changes
        // silent as well. It is declared outside the settings so that the borrowed pointer
        // outlives the nested call.
        AcceptAll nested{a.accept, 1, cellBase.get(), a.client, a.styleSet};
        return acceptAll(cell, nested, false);
      });
      offset += 1;
      continue;
    }
    if (auto* note = attributes->objectForKeyOfClass<LWNote>(kInlineNoteKey)) {
      auto noteBase = pf::make<LWDocumentTextRange>(LWDocumentPart::documentPartWithNote(pf::Ref<LWNote>(note)),
                                                    LWTextLocationRangeMake(LWTextLocationMakePlain(0), 0));
      AcceptAll nested{a.accept, 1, noteBase.get(), a.client, a.styleSet};
      transformNote(pass, offset, note, [&](const pf::AttributedString& noteText) { return acceptAll(noteText, nested, false); });
      offset += 1;
      continue;
    }
    const uint32_t next = transformInlineTexts(
        pass, offset, *attributes, a.autotitles, [&](const pf::AttributedString& inner, int32_t kind, bool withClient) {
          pf::Ref<LWDocumentTextRange> innerBase;
          if (a.base)
            innerBase = a.base->documentTextRangeBySettingRange(LWTextLocationRangeMake(
                LWTextLocationMakeByMakingInline(LWTextLocationMakeByChangingFineOffset(a.base->range().location, offset),
                                                 kind, 0),
                0));
          // Autotitle titles are always heard of here.
          const bool tell = withClient || kind == kLWInlineLocationAutotitle;
          AcceptAll nested{a.accept, 0, innerBase.get(), tell ? a.client : nullptr, a.styleSet};
          return acceptAll(inner, nested, false);
        });
    // A real offset already lies behind the object, whether or not it was rebuilt. NotFound means
    // nothing was edited, so the run measured at the top of the round still holds for the step
    // below.
    if (next != pf::NotFound) {
      offset = next;
      continue;
    }
    offset = run.max();
  }
  if (digInHooters) {
    // Neither base nor client is given, so changes in header and footer texts are not reported.
    AcceptAll nested{a.accept, 0, nullptr, nullptr, a.styleSet};
    transformHooters(pass, [&](const pf::AttributedString& hooter) { return acceptAll(hooter, nested, false); });
  }
  return pass.result();
}

}  // namespace

pf::Ref<pf::AttributedString> attributedStringByAcceptingOrRejectingAllRevisions(
    const pf::AttributedString& text, bool accept, uint32_t flags, const LWDocumentTextRange* baseRange,
    LWElementLengthChangeNotificationClient* client, LWStyleSet* styleSet, LWAutotitleSetup* setup,
    bool digInAutotitles, bool digInHooters) {
  // Whether titles are entered is carried by the setup pointer alone; a setup given without the
  // flag is dropped here.
  return acceptAll(text, AcceptAll{accept, flags, baseRange, client, styleSet, digInAutotitles ? setup : nullptr},
                   digInHooters);
}

// Stops at the first record found. Titles and both citation texts are searched without any flag,
// so the answer can be true because of a title that the rewriting walks leave alone unless asked
// to enter titles.
bool containsTrackedChanges(const pf::AttributedString& text, bool digInHooters) {
  static const pf::String* const keys[] = {&kCharacterDeletionKey,         &kCharacterInsertionKey,
                                           &kCharacterAttributesChangeKey, &kParagraphAttributesChangeKey,
                                           &kListAttributesChangeKey,      &kSectionAttributesChangeKey,
                                           &kPageAttributesChangeKey};
  uint32_t offset = 0;
  while (offset < text.length()) {
    pf::Range run;
    auto attributes = text.attributesAtIndex(offset, &run);
    for (const pf::String* key : keys)
      if (attributes->objectForKey(*key)) return true;
    // Only the first kind of object found on a run is searched. Nested calls pass false because
    // header and footer overrides are looked for on the outer text alone.
    if (auto* table = attributes->objectForKeyOfClass<LWTable>(kInlineTableKey)) {
      for (const auto& cell : table->cells())
        if (containsTrackedChanges(*cell->contents(), false)) return true;
    } else if (auto* note = attributes->objectForKeyOfClass<LWNote>(kInlineNoteKey)) {
      if (containsTrackedChanges(*note->text(), false)) return true;
    } else if (auto* citation = attributes->objectForKeyOfClass<LWExternalCitation>(kInlineExternalCitationKey)) {
      if (citation->tempCitation() && containsTrackedChanges(*citation->tempCitation(), false)) return true;
      if (citation->finalCitation() && containsTrackedChanges(*citation->finalCitation(), false)) return true;
    } else if (auto* link = attributes->objectForKeyOfClass<LWHyperlink>(kHyperlinkKey)) {
      if (link->displayText() && containsTrackedChanges(*link->displayText(), false)) return true;
    } else if (auto* autotitle = attributes->objectForKeyOfClass<LWAutotitle>(kInlineAutotitleKey)) {
      if (autotitle->attributedTitle() && containsTrackedChanges(*autotitle->attributedTitle(), false)) return true;
    }
    offset = run.max();
  }
  if (digInHooters) {
    uint32_t start = 0;
    while (start < text.length()) {
      uint32_t end = findPageRangeEnd(text, start);
      auto attributes = text.attributesAtIndex(start);
      for (const pf::String& key : LWHooterTextKeysForTrackChanges())
        if (auto* hooter = attributes->objectForKeyOfClass<pf::AttributedString>(key))
          if (containsTrackedChanges(*hooter, false)) return true;
      // Moves on by at least one character, even when no range end lies beyond start.
      start = end > start ? end : start + 1;
    }
  }
  return false;
}
