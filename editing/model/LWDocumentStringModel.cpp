/*
 * Offers one document text as a model: each call passes the text, or the LWString that holds it,
 * to a function that does the work and adds the context kept here. That context is the autotitle
 * setup, the style set and whether the string lies inside a table. Editing calls hand over the
 * LWString, while setting spelling marks and removing redundant overrides work on the text
 * directly and then flush or report the change themselves. The model is a client of its string
 * from construction to destruction, so that cached statistics are dropped when the text changes.
 */
#include "editing/model/LWDocumentStringModel.h"

#include "editing/LWAttributedStringBoundaries.h"
#include "editing/LWEffectiveAttributesAccess.h"
#include "editing/LWSpellingMarks.h"

#include "editing/LWBoundaries.h"
#include "editing/LWMutableAttributedStringAdditions.h"
#include "editing/LWStringEditing.h"
#include "editing/attributes/LWSAList.h"
#include "editing/styles/LWRedundantOverrides.h"
#include "editing/styles/LWStyleCollections.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "model/autotitles/LWAutotitleSetup.h"
#include "model/styles/LWListLevelAttributes.h"
#include "model/styles/LWStyleSet.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWModelStringAdditions.h"
#include "model/text/LWObjectCharacters.h"

LWDocumentStringModel::LWDocumentStringModel(pf::Ref<LWString> string, pf::Ref<LWStyleSet> styleSet)
    : string_(std::move(string)), styleSet_(std::move(styleSet)) {
  // The parameter has already been moved from, so registration has to go through the member. The
  // string must not be null, since it is used here without a test.
  string_->registerClient(this);
}

// The string can outlive this model through other references and would otherwise keep calling a
// destroyed client. string_ is still valid here because members are released after the destructor
// body.
LWDocumentStringModel::~LWDocumentStringModel() { string_->unregisterClient(this); }

// Any change drops the statistics as a whole; the record of what changed is not consulted. There
// may be no cache yet, as it is created on first use.
void LWDocumentStringModel::lwStringClientStringChanged(LWString*, const LWDemageRecord&) {
  if (statistics_) statistics_->invalidate();
}

// The returned callable holds its own reference to the setup, so the plain pointer it hands out
// stays valid as long as the source is kept. A null setup gives an empty source, not one that
// returns null, so test the source before calling it.
LWDocumentStringModel::AutotitleSetupSource LWDocumentStringModel::fixedAutotitleSetup(LWAutotitleSetup* setup) {
  if (!setup) return nullptr;
  return [kept = pf::Ref<LWAutotitleSetup>(setup)] { return kept.get(); };
}

void LWDocumentStringModel::setAutotitleSetup(LWAutotitleSetup* setup) { autotitleSetupSource_ = fixedAutotitleSetup(setup); }

// The cache is created at the first request and invalidated through lwStringClientStringChanged.
// The setup used is the caller's argument, not the one this model holds.
void LWDocumentStringModel::collectGeneralStatistics(LWTextStatistics& out, const LWAutotitleSetup* autotitleSetup,
                                                     uint32_t options) {
  if (!statistics_) statistics_ = pf::make<LWTextStatisticsCache>();
  out = statistics_->statistics(text(), autotitleSetup, options);
}

LWTextLocationRange LWDocumentStringModel::citationTextLocationRangeForTextLocation(LWTextLocation location) const {
  return LWAttributedStringBoundaries::getCitationTextLocationRangeForTextLocation(text(), location);
}

pf::Ref<LWAppliedCharacterAttributes> LWDocumentStringModel::appliedCharacterAttributesAt(uint32_t offset) const {
  // The leading :: is needed here and in the similar calls below: inside the class, the member of
  // the same name hides the free function.
  return ::appliedCharacterAttributesAt(text(), offset);
}

pf::Ref<pf::Object> LWDocumentStringModel::effectiveParagraphAttributesAt(uint32_t offset) const {
  return ::effectiveParagraphAttributesAt(text(), offset);
}
pf::Ref<pf::Object> LWDocumentStringModel::effectiveSectionAttributesAt(uint32_t offset) const {
  return ::effectiveSectionAttributesAt(text(), offset);
}
pf::Ref<pf::Object> LWDocumentStringModel::effectivePageAttributesAt(uint32_t offset) const {
  return ::effectivePageAttributesAt(text(), offset);
}

float LWDocumentStringModel::avarageTextHeightInRange(pf::Range range) const {
  return ::avarageTextHeightInRange(text(), range);
}

void LWDocumentStringModel::setMisspelledRange(pf::Range range, bool passOn) {
  // An empty range or one that reaches past the end is ignored as a whole, not shortened to fit,
  // so a stale range from an earlier state of the text marks nothing if it no longer fits.
  if (range.length == 0 || range.location + range.length > length()) return;
  text().addAttribute(kCharacterSpellingKey, pf::Ref<pf::Object>(LWBool::yes()), range);
  // With passOn false the mark stays unflushed, which lets a caller mark several ranges and then
  // call flushChangesWithoutUndo once.
  if (passOn) string_->flushChangesWithoutUndo();
}

// Flushes only when marks were actually removed; a false result means nothing was passed on.
bool LWDocumentStringModel::removeSpellingMarksInRange(pf::Range range) {
  if (!LWSpellingMarks::removeSpellingMarksInRange(text(), range)) return false;
  string_->flushChangesWithoutUndo();
  return true;
}

void LWDocumentStringModel::checkSpellingInRange(pf::Range range, int64_t spellDocumentTag, bool digInNotes,
                                                 bool digInTables, bool digInInlines) {
  // For text that is itself inside a table, digInTables is overridden to false, whatever the
  // caller asks. The collecting methods below apply the same rule.
  LWSpellingMarks::checkSpellingInRange(text(), range, spellDocumentTag, digInNotes,
                                        digInTables && !string_->insideTable(), digInInlines);
}

pf::String LWDocumentStringModel::getString() const { return text().string(); }
uint32_t LWDocumentStringModel::length() const { return string_->length(); }
char16_t LWDocumentStringModel::getCharacterAtIndex(uint32_t index) const {
  // An index at or past the end gives 0, so callers can look one character beyond the text without
  // a length test.
  return index < length() ? string_->characterAtIndex(index) : 0;
}

pf::Range LWDocumentStringModel::getWordRangeAtOffset(uint32_t offset) const {
  return LWAttributedStringBoundaries::getWordRangeAtOffset(text(), offset, true);
}

pf::Range LWDocumentStringModel::getParagraphRangeAtOffset(uint32_t offset) const {
  // An empty range at the offset is enough, as the extension grows it to the full paragraph.
  return extendRangeToParagraphBounderies(pf::Range{offset, 0});
}

// The result includes the closing paragraph break. In a text of 7 characters with breaks at 2 and
// 5 and the end-of-text character at 6, range {4, 2} walks back to 3 and searches forward from 5,
// giving {3, 3}. Offset 6 gives the empty range {6, 0}, because the end-of-text character is taken
// off again.
pf::Range LWDocumentStringModel::extendRangeToParagraphBounderies(pf::Range range) const {
  const pf::MutableAttributedString& t = text();
  const uint32_t n = t.length();
  // A location past the end is brought back to the text length, so the walk back reads only
  // existing characters and such a range yields the last paragraph.
  uint32_t start = range.location < n ? range.location : n;
  while (start > 0 && !LWUDBCharacterIsParagraphBreak(t.characterAtIndex(start - 1))) --start;
  uint32_t last = range.length ? range.max() - 1 : range.location;
  uint32_t end = last < n ? findParagraphEnd(t, last) : n;
  // The end-of-text character belongs to no paragraph range.
  if (end == n && end > start && t.characterAtIndex(n - 1) == kLWEndOfTextCharacter) --end;
  if (end < start) end = start;
  return pf::Range{start, end - start};
}

pf::Range LWDocumentStringModel::quantizeCharacterOffsetToRange(uint32_t offset) const {
  return LWAttributedStringBoundaries::quantizeCharacterOffsetToRange(text(), offset);
}

pf::Range LWDocumentStringModel::getQuantizedRangeForOffset(uint32_t offset, bool forward) const {
  return LWAttributedStringBoundaries::getQuantizedRangeForOffset(text(), offset, forward);
}

LWCharacterEdge LWDocumentStringModel::quantizeCharacterEdge(LWCharacterEdge edge, bool dontTrailParagraphEnd) const {
  return LWAttributedStringBoundaries::quantizeCharacterEdge(text(), edge, dontTrailParagraphEnd);
}

// Goes through attributedSubstringFromRange and so takes over its clamping: a range that reaches
// past the end gives the characters that exist.
pf::String LWDocumentStringModel::substringWithRange(pf::Range range) const {
  return attributedSubstringFromRange(range)->string();
}

void LWDocumentStringModel::insertCharacters(const pf::String& characters, uint32_t offset) {
  LWStringInsertCharacters(*string_, characters, offset);
}

pf::Range LWDocumentStringModel::removeCharactersInRange(pf::Range range, LWChangeAuthor* author, bool hide,
                                                         bool isReplace) {
  return LWStringRemoveCharactersInRange(*string_, range, author, hide, isReplace);
}

void LWDocumentStringModel::startModification() { string_->startModification(); }
void LWDocumentStringModel::endModification() { string_->endModification(); }

// Hands out the live text, neither a copy nor a counted reference, so the pointer is good only
// while the string keeps this text.
pf::AttributedString* LWDocumentStringModel::attributedString() const { return &text(); }

// An index at or past the end reads the last character: in a text of 8, index 8 gives the
// attributes at 7, which suits an insertion point at the end. The empty text is handled first,
// since length() - 1 would wrap there.
pf::Ref<pf::Dictionary> LWDocumentStringModel::attributesAtIndex(uint32_t index) const {
  if (length() == 0) return pf::make<pf::Dictionary>();
  return text().attributesAtIndex(index < length() ? index : length() - 1);
}

pf::Ref<pf::Array> LWDocumentStringModel::resolvedListAttributesAt(uint32_t offset) const {
  return ::resolvedListAttributesAt(text(), offset);
}

pf::Ref<LWListLevelAttributes> LWDocumentStringModel::listLevelAttributesAt(uint32_t offset, bool* isRTL,
                                                                            int32_t* startAtIndex) const {
  return ::listLevelAttributesAt(text(), offset, isRTL, startAtIndex);
}

LWListLevel* LWDocumentStringModel::listLevelAt(uint32_t offset) const { return ::listLevelAt(text(), offset); }

// Page, section and list styles are collected from this text alone. Paragraph and character styles
// use the deep collectors, which are told to enter tables unless this string is itself inside one.
pf::Ref<pf::MutableArray> LWDocumentStringModel::collectPageStylesInRange(pf::Range range,
                                                                          pf::Ref<pf::MutableArray>* o) const {
  return ::collectPageStylesInRange(text(), range, o);
}
pf::Ref<pf::MutableArray> LWDocumentStringModel::collectSectionStylesInRange(pf::Range range,
                                                                             pf::Ref<pf::MutableArray>* o) const {
  return ::collectSectionStylesInRange(text(), range, o);
}
pf::Ref<pf::MutableArray> LWDocumentStringModel::collectParagraphStylesInRange(pf::Range range,
                                                                               pf::Ref<pf::MutableArray>* o) const {
  return deepCollectParagraphStylesInRange(text(), range, o, !string_->insideTable());
}
pf::Ref<pf::MutableArray> LWDocumentStringModel::collectListStylesInRange(pf::Range range,
                                                                          pf::Ref<pf::MutableArray>* o) const {
  return ::collectListStylesInRange(text(), range, o);
}
pf::Ref<pf::MutableArray> LWDocumentStringModel::collectCharacterStylesInRange(
    pf::Range range, pf::Ref<pf::MutableArray>* o, pf::Ref<pf::MutableArray>* variations) const {
  return deepCollectCharacterStylesInRange(text(), range, o, variations, !string_->insideTable());
}

// Not a plain query: it also clears the string's flag that private character styles have changed,
// as its four siblings do for their own kinds. A call made for some other purpose therefore hides
// the pending change from whoever watches that flag.
pf::Ref<pf::MutableArray> LWDocumentStringModel::privateCharacterStyles(const LWStyleSet& set) {
  string_->clearPrivateStylesChanged(LWString::kPrivateCharacterStyles);
  return deepCollectPrivateCharacterStyles(text(), set, !string_->insideTable());
}
pf::Ref<pf::MutableArray> LWDocumentStringModel::privateParagraphStyles(const LWStyleSet& set) {
  string_->clearPrivateStylesChanged(LWString::kPrivateParagraphStyles);
  return deepCollectPrivateParagraphStyles(text(), set, !string_->insideTable());
}
// List, page and section styles are collected without going into tables, unlike the character and
// paragraph styles above.
pf::Ref<pf::MutableArray> LWDocumentStringModel::privateListStyles(const LWStyleSet& set) {
  string_->clearPrivateStylesChanged(LWString::kPrivateListStyles);
  return collectPrivateListStyles(text(), set);
}
pf::Ref<pf::MutableArray> LWDocumentStringModel::privatePageStyles(const LWStyleSet& set) {
  string_->clearPrivateStylesChanged(LWString::kPrivatePageStyles);
  return collectPrivatePageStyles(text(), set);
}
pf::Ref<pf::MutableArray> LWDocumentStringModel::privateSectionStyles(const LWStyleSet& set) {
  string_->clearPrivateStylesChanged(LWString::kPrivateSectionStyles);
  return collectPrivateSectionStyles(text(), set);
}

pf::Ref<pf::MutableArray> LWDocumentStringModel::markersInRange(pf::Range range) const {
  return deepCollectGenericAttribute(text(), kMarkerKey, range, !string_->insideTable());
}

pf::Range LWDocumentStringModel::extendRangeToPageStyleRangeBounderies(pf::Range range) const {
  // Page and section bounds are found from the characters alone, without attributes. The view is
  // used only during the call and the result is plain offsets, so nothing refers to the string
  // afterwards.
  return LWBoundaries::extendRangeToPageStyleRangeBounderies(text().string().view(), range);
}
pf::Range LWDocumentStringModel::extendRangeToSectionBounderies(pf::Range range) const {
  return LWBoundaries::extendRangeToSectionBounderies(text().string().view(), range);
}

pf::Range LWDocumentStringModel::getTableRangeAtOffset(uint32_t offset) const {
  return LWAttributedStringBoundaries::getTableRangeAtOffset(text(), offset);
}

pf::Range LWDocumentStringModel::getAutotitleRangeAtOffset(uint32_t offset) const {
  return ::getAutotitleRangeAtOffset(text(), offset);
}

pf::Range LWDocumentStringModel::extendRangeToListBounds(pf::Range range) const {
  return ::extendRangeToListBounds(text(), range);
}

// Clamps instead of failing: in a text of 10, {8, 5} becomes {8, 2} and {12, 3} becomes {10, 0}.
// The location has to be clamped first, or n - range.location could wrap; comparing lengths also
// avoids the overflow that adding location and length could cause.
pf::Ref<pf::AttributedString> LWDocumentStringModel::attributedSubstringFromRange(pf::Range range) const {
  const uint32_t n = length();
  if (range.location > n) range.location = n;
  if (range.length > n - range.location) range.length = n - range.location;
  return text().attributedSubstring(range);
}

void LWDocumentStringModel::insertAttributedCharacters(const pf::AttributedString& s, uint32_t offset, bool respect,
                                                       LWChangeAuthor* author, bool isReplace) {
  LWStringInsertAttributedCharacters(*string_, s, offset, respect, author, isReplace, autotitleSetup());
}

// Takes neither an author nor the autotitle setup, so unlike insertAttributedCharacters it has
// nothing to attribute a tracked change to.
void LWDocumentStringModel::rawInsertAttributedCharacters(const pf::AttributedString& s, pf::Range range) {
  LWStringRawInsertAttributedCharacters(*string_, s, range);
}

// This and the other character and paragraph edits pass the model's autotitle setup along, as
// autotitle titles are only reached with it. Inline, section, page and list edits go without it,
// so a new method should follow the group it belongs to.
void LWDocumentStringModel::removeAttribute(const pf::String& key, pf::Range range, LWChangeAuthor* author) {
  LWStringRemoveAttribute(*string_, key, range, author, autotitleSetup());
}

void LWDocumentStringModel::applyCharacterAttribute(const pf::String& key, const pf::Ref<pf::Object>& value,
                                                    pf::Range range, bool smart, LWChangeAuthor* author) {
  LWStringApplyCharacterAttribute(*string_, key, value, range, smart, author, autotitleSetup());
}

void LWDocumentStringModel::applyCharacterAttributesOnEOT(const pf::Dictionary& attributes) {
  // The end-of-text character keeps its paragraph, section and page attributes and takes exactly these character
  // attributes (a key they lack goes).
  string_->applyCharacterAttributesOnEOT(attributes);
}

void LWDocumentStringModel::applyParagraphAttribute(const pf::String& key, const pf::Ref<pf::Object>& value,
                                                    pf::Range range, bool associate, bool smart,
                                                    LWChangeAuthor* author) {
  LWStringApplyParagraphAttribute(*string_, key, value, range, associate, smart, author, autotitleSetup());
}

// Has no author parameter, so a caller cannot ask for the change to be tracked in someone's name;
// removePageAttribute is the same.
void LWDocumentStringModel::applyInlineAttribute(const pf::String& key, const pf::Ref<pf::Object>& value,
                                                 pf::Range range) {
  LWStringApplyInlineAttribute(*string_, key, value, range);
}

void LWDocumentStringModel::applySectionAttribute(const pf::String& key, const pf::Ref<pf::Object>& value,
                                                  pf::Range range, LWChangeAuthor* author) {
  LWStringApplySectionAttribute(*string_, key, value, range, author);
}

void LWDocumentStringModel::applyPageAttribute(const pf::String& key, const pf::Ref<pf::Object>& value,
                                               pf::Range range, LWChangeAuthor* author) {
  LWStringApplyPageAttribute(*string_, key, value, range, author);
}

void LWDocumentStringModel::removePageAttribute(const pf::String& key, pf::Range range) {
  LWStringRemovePageAttribute(*string_, key, range);
}

void LWDocumentStringModel::replaceCharacterAttributes(const pf::Dictionary& attributes, pf::Range range,
                                                       LWChangeAuthor* author) {
  LWStringReplaceCharacterAttributes(*string_, attributes, range, author, autotitleSetup());
}

void LWDocumentStringModel::replaceParagraphAttributes(const pf::Dictionary& attributes, pf::Range range,
                                                       bool associate, bool smart, LWChangeAuthor* author) {
  LWStringReplaceParagraphAttributes(*string_, attributes, range, associate, smart, author, autotitleSetup());
}

void LWDocumentStringModel::replaceListAttributes(const pf::Dictionary& attributes, pf::Range range,
                                                  LWChangeAuthor* author) {
  LWStringReplaceListAttributes(*string_, attributes, range, author);
}

void LWDocumentStringModel::applyMainFontFamily(const pf::String& family, pf::Range range, LWChangeAuthor* author) {
  LWStringApplyMainFontFamily(*string_, family, range, author, autotitleSetup());
}

void LWDocumentStringModel::applySecondaryFontFamily(const pf::String& family, pf::Range range,
                                                     LWChangeAuthor* author) {
  LWStringApplySecondaryFontFamily(*string_, family, range, author, autotitleSetup());
}

void LWDocumentStringModel::applyOpentypeFeatureBits(uint32_t bits, uint32_t mask, pf::Range range,
                                                     LWChangeAuthor* author) {
  LWStringApplyOpentypeFeatureBits(*string_, bits, mask, range, author, autotitleSetup());
}

void LWDocumentStringModel::convertFontFaceToBold(bool bold, pf::Range range, LWChangeAuthor* author) {
  LWStringConvertFontFaceToBold(*string_, bold, range, author, autotitleSetup());
}

void LWDocumentStringModel::convertFontFaceToItalic(bool italic, pf::Range range, LWChangeAuthor* author) {
  LWStringConvertFontFaceToItalic(*string_, italic, range, author, autotitleSetup());
}

void LWDocumentStringModel::changeListLevelInRange(pf::Range range, int32_t step, const LWStyleSet* styleSet,
                                                   LWChangeAuthor* author) {
  // A style set given by the caller wins; with null the model's own is used, which may itself be
  // null if the model was built without one.
  LWStringChangeListLevelInRange(*string_, range, step, styleSet ? styleSet : styleSet_.get(), author);
}

void LWDocumentStringModel::setListOverride(LWListLevelAttributesOverride* override, const pf::String& key,
                                            pf::Range range, LWChangeAuthor* author) {
  LWStringSetListOverride(*string_, override, key, range, author);
}

void LWDocumentStringModel::setListAttribute(const pf::Ref<pf::Object>& value, const pf::String& key, pf::Range range,
                                             LWChangeAuthor* author) {
  LWStringSetListAttribute(*string_, value, key, range, author);
}

void LWDocumentStringModel::setListStyle(LWListStyle* style, pf::Range range, LWChangeAuthor* author) {
  LWStringSetListStyle(*string_, style, range, author);
}

void LWDocumentStringModel::demageRenderingAtRange(pf::Range range) { string_->demageRenderingAtRange(range); }
void LWDocumentStringModel::flushChangesWithoutUndo() { string_->flushChangesWithoutUndo(); }
void LWDocumentStringModel::rebuildPrivateStyleList() { string_->rebuildPrivateStyleList(); }

// The overrides are removed from the text directly, so the string has to be told afterwards: its
// private style list is rebuilt, the change is noted and the whole text is marked for redrawing.
// Leaving out one of these steps would keep styles or rendering from before the removal.
void LWDocumentStringModel::removeRedundantOverridesAndClearRenderingCaches() {
  // The object needs its name: it lives to the end of the method and so spans the removal and all
  // the reports after it, whereas an unnamed temporary would be gone before the next statement.
  const LWString::Modification modification(*string_);
  ::removeRedundantOverridesAndClearRenderingCaches(text(), nullptr, true);
  string_->rebuildPrivateStyleList();
  string_->noteTextChanged();
  // The length is read only now, after the removal, so the range covers the text as it stands.
  string_->demageRange(pf::Range{0, length()});
}
