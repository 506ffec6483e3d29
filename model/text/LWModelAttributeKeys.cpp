/*
 * Defines the string names of document attributes and gathers them into ordered lists by kind.
 * List functions that return a reference build their vector on the first call and share it
 * afterwards, while those that return by value build a new one each time. Several larger lists are
 * joined from smaller ones. The keys of odd, even and first pages run in parallel through one
 * ten-slot order, which lets a key of one page kind be translated into another's. The lists copy
 * the constants, so a first call must come after these are initialised.
 */
#include "model/text/LWModelAttributeKeys.h"

#include "platform/foundation/Exception.h"
#include "platform/foundation/String.h"

// Character attributes.
const pf::String kCharacterStyleKey = "characterStyle";
// Holds an LWEnum whose value 0 is the base variation. The stripping helper for titles and
// previews keeps this attribute and leaves it out of its merge.
const pf::String kCharacterStyleVariationKey = "characterStyleVariation";
// Language and marker are listed by allCharacterAttributeKeys but are not overrides, just like the
// style and its variation.
const pf::String kTextLanguageKey = "language";
const pf::String kMarkerKey = "marker";
// From here to kCharacterCaseTypeKey the constants stand in the same order as in
// allCharacterOverrideKeys.
const pf::String kCharacterMainFontKey = "characterMainFont";
// The string says FontSize where the constant says Size. Attributes are found by the string, so
// use the constant instead of writing the name out.
const pf::String kCharacterMainSizeKey = "characterMainFontSize";
const pf::String kCharacterSecondaryFontScriptKey = "characterSecondaryFontScript";
const pf::String kCharacterSecondaryFontKey = "characterSecondaryFont";
const pf::String kCharacterSecondaryFontScaleKey = "characterSecondaryFontScale";
const pf::String kCharacterDirectionKey = "characterDirection";
const pf::String kCharacterFillTypeKey = "characterFillType";
const pf::String kCharacterColorKey = "characterColor";
const pf::String kCharacterStrokeTypeKey = "characterStrokeType";
const pf::String kCharacterStrokeColorKey = "characterStrokeColor";
const pf::String kCharacterStrokeWeightKey = "characterStrokeWeight";
const pf::String kCharacterLineTypeKey = "characterLineType";
const pf::String kCharacterLineStrokeTypeKey = "characterLineStrokeType";
const pf::String kCharacterLineStrokeColorKey = "characterLineStrokeColor";
const pf::String kCharacterLineStrokeWeightKey = "characterLineStrokeWeight";
const pf::String kCharacterBackgroundTypeKey = "characterBackgroundType";
const pf::String kCharacterBackgroundColorKey = "characterBackgroundColor";
const pf::String kCharacterSupersubKey = "characterSupersub";
const pf::String kCharacterBaselineShiftKey = "characterBaselineShift";
const pf::String kCharacterLigaturesKey = "characterLigatures";
const pf::String kCharacterKashidaKey = "characterKashida";
const pf::String kCharacterOpenTypeFeatureKey = "characterOpentype";
const pf::String kCharacterCaseTypeKey = "characterCaseType";
// Closes allCharacterAttributeKeys but is in neither of the override lists, so a walk over the
// overrides does not meet it. Its string differs from that of kTextLanguageKey, and the two are
// separate attributes.
const pf::String kCharacterLanguageKey_deprecated = "characterLanguage";

// Inline objects and marks.
const pf::String kInlineElementObjectKey = "inlineElementObjectKey";
const pf::String kInlineExternalCitationKey = "inlineExternalCitationKey";
const pf::String kHyperlinkKey = "hyperlinkKey";
const pf::String kInlineDateKey = "inlineDateKey";
const pf::String kInlineBookmarkKey = "inlineBookmarkKey";
const pf::String kInlineStringGlyphKey = "inlineStringGlyphKey";
const pf::String kCustomInlineKey = "custom-inline";
// The lower-case k at the end of this string and the next belongs to the attribute name;
// "inlineNoteKey" would be a different string.
const pf::String kInlineNoteKey = "inlineNotekey";
const pf::String kInlineTableKey = "inlineTablekey";
const pf::String kCharacterSpellingKey = "characterSpellingKey";
// The string speaks of an autonumbering item where the constant says autotitle. Anyone looking for
// this attribute in a dump of attributes has to search for the string.
const pf::String kInlineAutotitleKey = "inlineAutonumberingItemKey";
const pf::String kInlineReferenceKey = "inlineReferenceKey";

// Paragraph attributes.
const pf::String kParagraphDirectionKey = "paragraphDirection";
const pf::String kParagraphStyleKey = "paragraphStyle";
// The seven kPOK constants make up allParagraphOverrideKeys. Direction and style are paragraph
// attributes but not overrides.
const pf::String kPOK_Alignment = "paragraphAlignmentOverride";
const pf::String kPOK_Margins = "paragraphMarginsOverride";
const pf::String kPOK_Tabs = "paragraphTabsOverride";
const pf::String kPOK_LineSpacing = "paragraphLineSpacingOverride";
const pf::String kPOK_SpaceBefore = "paragraphSpaceBeforeOverride";
const pf::String kPOK_SpaceAfter = "paragraphSpaceAfterOverride";
const pf::String kPOK_SpaceBeforeAtTop = "paragraphSpaceBeforeAtTopOverride";

// List attributes (the per-level keys are in LWListLevelOverrideKey and LWListStartAtKey).
const pf::String kListStyleKey = "listStyle";
// The one key that allListAttributeKeys leaves out when includeLevel is false.
const pf::String kListLevelKey = "listLevel";

// Section attributes.
const pf::String kSectionStyleKey = "sectionStyleKey";
// Column order, start-on and tag are section attributes outside allSectionOverrideKeys, so a walk
// over the overrides passes them by.
const pf::String kColumnOrderKey = "columnOrderKey";
const pf::String kSectionStartOnKey = "sectionStartOnKey";
const pf::String kSectionTagKey = "sectionTagKey";
const pf::String kColumnCountOverride = "columnCountOverride";
const pf::String kBalanceColumnOverride = "balanceColumnOverride";
const pf::String kColumnGutterWidthOverride = "columnGutterWidthOverride";
const pf::String kColumnGutterLineTypeOverride = "columnGutterLineTypeOverride";
const pf::String kColumnGutterLineColorOverride = "columnGutterLineColorOverride";
const pf::String kColumnGutterLineWidthOverride = "columnGutterLineWidthOverride";
const pf::String kColumnGutterLineTopDistanceOverride = "columnGutterLineTopDistanceOverride";
const pf::String kColumnGutterLineBottomDistanceOverride = "columnGutterLineBottomDistanceOverride";
const pf::String kColumnBackColorOverride = "columnBackColorOverride";
const pf::String kSpaceAboveColumnsKey = "spaceAboveColumns";
const pf::String kLineNumberingKey = "lineNumbering";
// Not an override in the lists below, although kLineNumberingKey is one; allSectionAttributeKeys
// adds it at its end.
const pf::String kLineNumberingStartAtKey = "lineNumberingStartAt";

// Page-range attributes.
const pf::String kPageStyleKey = "pageStyleKey";
// This key and the next three, down to kFloatingElementsKey, are in allPageAttributeKeys but not
// in allPageOverrideKeys.
const pf::String kPageNumberingRestartOnKey = "pageNumberingRestartOn";
const pf::String kPageNumberingRestartOriginKey = "pageNumberingRestartOrigin";
const pf::String kPageRangeStartOnKey = "pageRangeStartOn";
const pf::String kFloatingElementsKey = "floatingElements";
const pf::String kPageNumberTypeOverride = "pageNumberTypeOverride";
const pf::String kMarginsAndOrientationOverride = "marginsAndOrientationOverride";
const pf::String kDifferentFirstPageOverride = "differentFirstPageOverride";
const pf::String kDifferentOddAndEvenPagesOverride = "differentOddAndEvenPagesOverride";
// Ten constants each follow for odd, even and first pages, in the slot order that pageKindKeys
// uses.
const pf::String kOddBackgroundColorKey = "oddBackgroundColor";
const pf::String kOddBackgroundImageKey = "oddBackgroundImage";
const pf::String kOddHeaderVisibleOverride = "oddHeaderVisibleOverride";
const pf::String kOddHeaderHeightOverride = "oddHeaderHeightOverride";
const pf::String kOddAutoHeaderHeightOverride = "oddAutoHeaderHeightOverride";
const pf::String kOddHeaderTextOverride = "oddHeaderTextOverride";
const pf::String kOddFooterVisibleOverride = "oddFooterVisibleOverride";
const pf::String kOddFooterHeightOverride = "oddFooterHeightOverride";
const pf::String kOddAutoFooterHeightOverride = "oddAutoFooterHeightOverride";
const pf::String kOddFooterTextOverride = "oddFooterTextOverride";
const pf::String kEvenBackgroundColorKey = "evenBackgroundColor";
const pf::String kEvenBackgroundImageKey = "evenBackgroundImage";
const pf::String kEvenHeaderVisibleOverride = "evenHeaderVisibleOverride";
const pf::String kEvenHeaderHeightOverride = "evenHeaderHeightOverride";
const pf::String kEvenAutoHeaderHeightOverride = "evenAutoHeaderHeightOverride";
const pf::String kEvenHeaderTextOverride = "evenHeaderTextOverride";
const pf::String kEvenFooterVisibleOverride = "evenFooterVisibleOverride";
const pf::String kEvenFooterHeightOverride = "evenFooterHeightOverride";
const pf::String kEvenAutoFooterHeightOverride = "evenAutoFooterHeightOverride";
const pf::String kEvenFooterTextOverride = "evenFooterTextOverride";
const pf::String kFirstPageBackgroundColorKey = "firstPageBackgroundColor";
const pf::String kFirstPageBackgroundImageKey = "firstPageBackgroundImage";
const pf::String kFirstPageHeaderVisibleOverride = "firstPageHeaderVisibleOverride";
const pf::String kFirstPageHeaderHeightOverride = "firstPageHeaderHeightOverride";
const pf::String kFirstPageAutoHeaderHeightOverride = "firstPageAutoHeaderHeightOverride";
const pf::String kFirstPageHeaderTextOverride = "firstPageHeaderTextOverride";
const pf::String kFirstPageFooterVisibleOverride = "firstPageFooterVisibleOverride";
const pf::String kFirstPageFooterHeightOverride = "firstPageFooterHeightOverride";
const pf::String kFirstPageAutoFooterHeightOverride = "firstPageAutoFooterHeightOverride";
const pf::String kFirstPageFooterTextOverride = "firstPageFooterTextOverride";
// This key and the next two are in none of the lists below, so code that goes through the page
// lists does not reach values stored under them.
const pf::String kPageStyleTypeOverride_deprecated = "pageStyleTypeOverride";
const pf::String kFirstHeaderVisibleOverride_deprecated = "firstHeaderVisibleOverride";
const pf::String kFirstFooterVisibleOverride_deprecated = "firstFooterVisibleOverride";

// Note attributes.
const pf::String kNoteStyleKey = "noteStyle";
// The fifteen constants from here to kSeperatorCoverageOverride form allNoteOverrideKeys in this
// order. The note style above is not part of that list.
const pf::String kNoteReferenceSymbolAttributesOverride = "noteReferenceSymbolAttributesOverride";
const pf::String kNoteSymbolAttributesOverride = "noteSymbolAttributesOverride";
const pf::String kNoteSymbolTabOverride = "noteSymbolTabOverride";
const pf::String kNoteTextAttributesOverride = "noteTextAttributesOverride";
const pf::String kNotePositionOverride = "notePositionOverride";
const pf::String kNoteSplittingPermissionKey = "noteSplittingPermission";
const pf::String kIndexingTypeOverride = "indexingTypeOverride";
// The spelling Seperate, and Seperator below, is in the strings too. A respelled string would name
// another attribute, and values stored under this one would not be found by it.
const pf::String kMaySeperateOverride = "maySeperateOverride";
const pf::String kSpaceAboveSeperatorOverride = "spaceAboveSeperatorOverride";
const pf::String kSpaceBelowSeperatorOverride = "spaceBelowSeperatorOverride";
const pf::String kSeperatorPlacmentOverride = "seperatorPlacmentOverride";
const pf::String kSeperatorLineTypeOverride = "seperatorLineTypeOverride";
const pf::String kSeperatorColorOverride = "seperatorColorOverride";
const pf::String kSeperatorLineWidthOverride = "seperatorLineWidthOverride";
const pf::String kSeperatorCoverageOverride = "seperatorCoverageOverride";

// Track-changes records.
const pf::String kCharacterDeletionKey = "characterDeletion";
const pf::String kCharacterInsertionKey = "characterInsertion";
const pf::String kCharacterAttributesChangeKey = "characterAttributesChange";
const pf::String kParagraphAttributesChangeKey = "paragraphAttributesChange";
const pf::String kListAttributesChangeKey = "listAttributesChange";
const pf::String kSectionAttributesChangeKey = "sectionAttributesChange";
const pf::String kPageAttributesChangeKey = "pageAttributesChange";
namespace {

using Keys = std::vector<pf::String>;

// Gives prefix1 to prefix9, so "ListStartAt_" yields "ListStartAt_1" first. Level n stands at
// index n - 1, which the lookups by level rely on.
Keys numberedKeys(const char* prefix) {
  Keys keys;
  for (int level = 1; level <= 9; ++level) keys.push_back(pf::String::format("%s%d", prefix, level));
  return keys;
}

// Appends the parts in the order given and keeps duplicates. The keys are copied, so the vectors
// pointed to need to live only for the call, and a caller's local is enough.
Keys joined(std::initializer_list<const Keys*> parts) {
  Keys keys;
  for (const Keys* p : parts) keys.insert(keys.end(), p->begin(), p->end());
  return keys;
}

// The ten keys of one page kind in page-attribute order.
Keys pageKindKeys(int32_t pageType) {
  // The three cases must keep the same order. The position enum indexes into the result and
  // spreadPartKeyGroups pairs the page kinds by index, so a key inserted in one case needs a
  // counterpart at the same place in the others and in the enum.
  switch (pageType) {
    case kLWPageTypeOdd:
      return {kOddBackgroundColorKey,     kOddBackgroundImageKey,  kOddHeaderVisibleOverride,
              kOddHeaderHeightOverride,   kOddAutoHeaderHeightOverride, kOddHeaderTextOverride,
              kOddFooterVisibleOverride,  kOddFooterHeightOverride, kOddAutoFooterHeightOverride,
              kOddFooterTextOverride};
    case kLWPageTypeEven:
      return {kEvenBackgroundColorKey,    kEvenBackgroundImageKey,  kEvenHeaderVisibleOverride,
              kEvenHeaderHeightOverride,  kEvenAutoHeaderHeightOverride, kEvenHeaderTextOverride,
              kEvenFooterVisibleOverride, kEvenFooterHeightOverride, kEvenAutoFooterHeightOverride,
              kEvenFooterTextOverride};
    // First pages land here, and so would any unknown number, which is why hooterKey tests the
    // page type before it calls.
    default:
      return {kFirstPageBackgroundColorKey,    kFirstPageBackgroundImageKey,  kFirstPageHeaderVisibleOverride,
              kFirstPageHeaderHeightOverride,  kFirstPageAutoHeaderHeightOverride, kFirstPageHeaderTextOverride,
              kFirstPageFooterVisibleOverride, kFirstPageFooterHeightOverride, kFirstPageAutoFooterHeightOverride,
              kFirstPageFooterTextOverride};
  }
}

// Positions inside a page kind's ten keys.
enum { kBackgroundColor, kBackgroundImage, kHeaderVisible, kHeaderHeight, kAutoHeaderHeight, kHeaderText,
       kFooterVisible, kFooterHeight, kAutoFooterHeight, kFooterText };

// Picks one of two slots from the ten keys of a page kind. For an odd page with header false, the
// text lookup passes slots 5 and 9, and slot 9 gives kOddFooterTextOverride.
pf::String hooterKey(const char* operation, int32_t pageType, bool header, int headerSlot, int footerSlot) {
  // The message is formatted twice: the first pass fills in operation and turns %%d into %d, and
  // the second puts pageType there.
  if (pageType < 0 || pageType > 2)
    pf::Exception::raise(pf::InternalInconsistencyException, pf::String::format("%s unknown page type %%d", operation),
                         pageType);
  return pageKindKeys(pageType)[header ? headerSlot : footerSlot];
}

}  // namespace

// Levels count from 1, so level 3 reads index 2 and gives "ListAttributeOverride_3". A level
// outside 1 to 9 gives an empty string instead of raising, and callers have to be ready for that.
pf::String LWListLevelOverrideKey(int32_t level) {
  return level >= 1 && level <= 9 ? allListLevelOverrideKeys()[level - 1] : pf::String();
}

// Follows the same level rule as LWListLevelOverrideKey: level 9 gives "ListStartAt_9", while 0
// and 10 give an empty string.
pf::String LWListStartAtKey(int32_t level) {
  return level >= 1 && level <= 9 ? allListStartAtKeys()[level - 1] : pf::String();
}

// Holds 23 keys. kCharacterCaseTypeKey has to stay last, because allCharacterAttributeKeys cuts
// off the final entry and adds the case type itself.
const Keys& allCharacterOverrideKeys() {
  static const Keys keys = {
      kCharacterMainFontKey,        kCharacterMainSizeKey,         kCharacterSecondaryFontScriptKey,
      kCharacterSecondaryFontKey,   kCharacterSecondaryFontScaleKey, kCharacterDirectionKey,
      kCharacterFillTypeKey,        kCharacterColorKey,            kCharacterStrokeTypeKey,
      kCharacterStrokeColorKey,     kCharacterStrokeWeightKey,     kCharacterLineTypeKey,
      kCharacterLineStrokeTypeKey,  kCharacterLineStrokeColorKey,  kCharacterLineStrokeWeightKey,
      kCharacterBackgroundTypeKey,  kCharacterBackgroundColorKey,  kCharacterSupersubKey,
      kCharacterBaselineShiftKey,   kCharacterLigaturesKey,        kCharacterKashidaKey,
      kCharacterOpenTypeFeatureKey, kCharacterCaseTypeKey};
  return keys;
}

// A copy of the override list taken on the first call: same keys, same order, but a separate
// vector. Iterators of the two must not be mixed.
const Keys& allCharacterStyleAttributeKeys() {
  static const Keys keys = allCharacterOverrideKeys();
  return keys;
}

const Keys& allCharacterAttributeKeys() {
  // Yields 28 keys: the four named first, 22 overrides, the case type and the deprecated language
  // key.
  static const Keys keys = [] {
    Keys k = {kCharacterStyleKey, kCharacterStyleVariationKey, kTextLanguageKey, kMarkerKey};
    const Keys& overrides = allCharacterOverrideKeys();
    // With a new key appended after the case type in the override list, this range would drop the
    // new key and the case type would appear twice. New overrides therefore go before the case
    // type.
    k.insert(k.end(), overrides.begin(), overrides.end() - 1);  // up to "characterOpentype"
    k.push_back(kCharacterCaseTypeKey);
    k.push_back(kCharacterLanguageKey_deprecated);
    return k;
  }();
  return keys;
}

// Each call builds a new vector, so begin and end have to come from one stored result. All three
// keys are also in allCharacterOverrideKeys, and a caller can subtract them from it.
Keys allCharacterOverridesUnsupportedByRegex() {
  return {kCharacterLigaturesKey, kCharacterKashidaKey, kCharacterOpenTypeFeatureKey};
}

// Shares no key with allCharacterAttributeKeys, although kCharacterSpellingKey is named like a
// character attribute. Code that has to cover both kinds needs both lists.
const Keys& allInlineAttributes() {
  static const Keys keys = {kInlineElementObjectKey, kInlineExternalCitationKey, kHyperlinkKey,
                            kInlineDateKey,          kInlineBookmarkKey,         kInlineStringGlyphKey,
                            kCustomInlineKey,        kInlineNoteKey,             kInlineTableKey,
                            kCharacterSpellingKey,   kInlineAutotitleKey,        kInlineReferenceKey};
  return keys;
}

const Keys& allParagraphOverrideKeys() {
  static const Keys keys = {kPOK_Alignment,  kPOK_Margins,    kPOK_Tabs,           kPOK_LineSpacing,
                            kPOK_SpaceBefore, kPOK_SpaceAfter, kPOK_SpaceBeforeAtTop};
  return keys;
}

// Nine keys, direction and style before the seven overrides. A key added to
// allParagraphOverrideKeys appears here too.
const Keys& allParagraphAttributeKeys() {
  static const Keys keys = [] {
    Keys k = {kParagraphDirectionKey, kParagraphStyleKey};
    return joined({&k, &allParagraphOverrideKeys()});
  }();
  return keys;
}

// The index is the level minus one. LWListLevelOverrideKey reads the list on that basis, so the
// nine names must stay in ascending order without gaps.
const Keys& allListLevelOverrideKeys() {
  static const Keys keys = numberedKeys("ListAttributeOverride_");
  return keys;
}

const Keys& allListStartAtKeys() {
  static const Keys keys = numberedKeys("ListStartAt_");
  return keys;
}

// The first call builds both lists, whichever is asked for. The one with the level has 20 keys:
// style, level, nine level overrides and nine start-at keys. The other has 19.
const Keys& allListAttributeKeys(bool includeLevel) {
  static const Keys withLevel = [] {
    Keys k = {kListStyleKey, kListLevelKey};
    return joined({&k, &allListLevelOverrideKeys(), &allListStartAtKeys()});
  }();
  static const Keys withoutLevel = [] {
    Keys k = {kListStyleKey};
    return joined({&k, &allListLevelOverrideKeys(), &allListStartAtKeys()});
  }();
  return includeLevel ? withLevel : withoutLevel;
}

// Eleven keys, which allSectionAttributeKeys takes over as a block. Some carry no Override in
// their names, such as kSpaceAboveColumnsKey, so membership has to be tested against the list and
// not by name.
const Keys& allSectionOverrideKeys() {
  static const Keys keys = {kColumnCountOverride,
                            kBalanceColumnOverride,
                            kColumnGutterWidthOverride,
                            kColumnGutterLineTypeOverride,
                            kColumnGutterLineColorOverride,
                            kColumnGutterLineWidthOverride,
                            kColumnGutterLineTopDistanceOverride,
                            kColumnGutterLineBottomDistanceOverride,
                            kColumnBackColorOverride,
                            kSpaceAboveColumnsKey,
                            kLineNumberingKey};
  return keys;
}

// Sixteen keys: four leading ones, the eleven overrides and the line-numbering start. The locals
// head and tail exist so that joined can be given their addresses.
const Keys& allSectionAttributeKeys() {
  static const Keys keys = [] {
    Keys head = {kSectionStyleKey, kColumnOrderKey, kSectionStartOnKey, kSectionTagKey};
    Keys tail = {kLineNumberingStartAtKey};
    return joined({&head, &allSectionOverrideKeys(), &tail});
  }();
  return keys;
}

// Six of the eleven section overrides. Column count, balance, gutter width, space above the
// columns and line numbering are absent. The list is written out by hand, so a new section
// override does not count as cosmetic until it is added here.
const Keys& allCosmeticSectionAttributeKeys() {
  static const Keys keys = {kColumnGutterLineTypeOverride,        kColumnGutterLineColorOverride,
                            kColumnGutterLineWidthOverride,       kColumnGutterLineTopDistanceOverride,
                            kColumnGutterLineBottomDistanceOverride, kColumnBackColorOverride};
  return keys;
}

// The ten odd-page keys in slot order, kept in one shared vector. Index 5, for example, is
// kOddHeaderTextOverride, and the even list has its counterpart at the same index.
const Keys& allOddAttributesOverrides() {
  static const Keys keys = pageKindKeys(kLWPageTypeOdd);
  return keys;
}

const Keys& allEvenAttributesOverrides() {
  static const Keys keys = pageKindKeys(kLWPageTypeEven);
  return keys;
}

// Unlike the odd and even lists this answers by value, so a caller that needs an address or a pair
// of iterators must store the result first.
Keys allFirstPageAttributesOverrides() { return pageKindKeys(kLWPageTypeFirstPage); }

const Keys& allPageAttributeKeys() {
  static const Keys keys = [] {
    Keys head = {kPageStyleKey,
                 kPageNumberingRestartOnKey,
                 kPageNumberingRestartOriginKey,
                 kPageRangeStartOnKey,
                 kFloatingElementsKey,
                 kPageNumberTypeOverride,
                 kMarginsAndOrientationOverride,
                 kDifferentFirstPageOverride,
                 kDifferentOddAndEvenPagesOverride};
    // Stored in a local because joined takes pointers and the address of a returned temporary
    // cannot be taken.
    Keys first = allFirstPageAttributesOverrides();
    // Nine general keys and three times ten make 39, with the page kinds in the order odd, even,
    // first.
    return joined({&head, &allOddAttributesOverrides(), &allEvenAttributesOverrides(), &first});
  }();
  return keys;
}

// Has 34 keys: four general ones, then ten for each page kind. It is put together separately from
// allPageAttributeKeys, so a new general override has to be added to both.
const Keys& allPageOverrideKeys() {
  static const Keys keys = [] {
    Keys k = {kPageNumberTypeOverride, kMarginsAndOrientationOverride, kDifferentFirstPageOverride,
              kDifferentOddAndEvenPagesOverride};
    // Per page kind, each text key before its height keys.
    for (int32_t type : {kLWPageTypeOdd, kLWPageTypeEven, kLWPageTypeFirstPage}) {
      Keys p = pageKindKeys(type);
      // The slots are read out of their enum order here: visible, text, height, auto height. An
      // index into the finished list is therefore not a slot number; the odd header text is slot 5
      // but stands at index 7, after the four general keys.
      for (int slot : {kBackgroundColor, kBackgroundImage, kHeaderVisible, kHeaderText, kHeaderHeight,
                       kAutoHeaderHeight, kFooterVisible, kFooterText, kFooterHeight, kAutoFooterHeight})
        k.push_back(p[slot]);
    }
    return k;
  }();
  return keys;
}

// This list names what is not cosmetic, the reverse of allCosmeticSectionAttributeKeys, so a
// membership test means the opposite of the one for sections.
const Keys& allNonCosmeticPageAttributeKeys() {
  static const Keys keys = {kPageStyleKey, kMarginsAndOrientationOverride};
  return keys;
}

// Runs header then footer for odd, even and first pages. The visibility list has the same order,
// so one index means the same header or footer in both; index 3 is the even footer.
Keys allHooterTextOverrideKeys() {
  return {kOddHeaderTextOverride,  kOddFooterTextOverride,       kEvenHeaderTextOverride,
          kEvenFooterTextOverride, kFirstPageHeaderTextOverride, kFirstPageFooterTextOverride};
}

// Has to keep the order of allHooterTextOverrideKeys if the two are walked side by side.
Keys allHooterVisibilityOverrideKeys() {
  return {kOddHeaderVisibleOverride,  kOddFooterVisibleOverride,       kEvenHeaderVisibleOverride,
          kEvenFooterVisibleOverride, kFirstPageHeaderVisibleOverride, kFirstPageFooterVisibleOverride};
}

// Leaves out kNoteStyleKey, so code that handles every note attribute has to add the style itself.
const Keys& allNoteOverrideKeys() {
  static const Keys keys = {kNoteReferenceSymbolAttributesOverride,
                            kNoteSymbolAttributesOverride,
                            kNoteSymbolTabOverride,
                            kNoteTextAttributesOverride,
                            kNotePositionOverride,
                            kNoteSplittingPermissionKey,
                            kIndexingTypeOverride,
                            kMaySeperateOverride,
                            kSpaceAboveSeperatorOverride,
                            kSpaceBelowSeperatorOverride,
                            kSeperatorPlacmentOverride,
                            kSeperatorLineTypeOverride,
                            kSeperatorColorOverride,
                            kSeperatorLineWidthOverride,
                            kSeperatorCoverageOverride};
  return keys;
}

// No other list here contains these seven keys, so code that copies or clears attributes by those
// lists leaves the change records out.
Keys allTrackChangesAttributes() {
  return {kCharacterDeletionKey,         kCharacterInsertionKey,   kCharacterAttributesChangeKey,
          kParagraphAttributesChangeKey, kListAttributesChangeKey, kSectionAttributesChangeKey,
          kPageAttributesChangeKey};
}

// Ten groups, one per slot, each holding the same property for odd, even and first pages in that
// order. stringByConvertingSpreadPartAttributeToPageType depends on this order.
const std::vector<LWSpreadPartKeyGroup>& spreadPartKeyGroups() {
  static const std::vector<LWSpreadPartKeyGroup> groups = [] {
    std::vector<LWSpreadPartKeyGroup> g;
    Keys odd = pageKindKeys(kLWPageTypeOdd), even = pageKindKeys(kLWPageTypeEven),
         first = pageKindKeys(kLWPageTypeFirstPage);
    // Slot 5 pairs kOddHeaderTextOverride, kEvenHeaderTextOverride and
    // kFirstPageHeaderTextOverride. The loop takes its bound from odd, so even and first need at
    // least as many keys.
    for (size_t i = 0; i < odd.size(); ++i) g.push_back({odd[i], even[i], first[i]});
    return g;
  }();
  return groups;
}

// Compares key with up to thirty entries. The reference points into the shared static vector and
// stays valid after the call. A key that does not belong to one page kind, such as kPageStyleKey,
// is in no group and raises.
const LWSpreadPartKeyGroup& spreadPartKeyGroupForKey(const pf::String& key) {
  for (const LWSpreadPartKeyGroup& group : spreadPartKeyGroups())
    for (const pf::String& k : group)
      if (k == key) return group;
  pf::Exception::raise(pf::InternalInconsistencyException, "spreadPartKeyGroupForKey couldn't group for key: %@", key);
}

// Passes its own name along so that an error tells which of the four lookups got the bad page
// type.
pf::String hooterTextOverrideKeyForPageType(int32_t pageType, bool header) {
  return hooterKey("hooterTextOverrideKeyForPageType", pageType, header, kHeaderText, kFooterText);
}

// Uses slots 2 and 6: an even page with header true gives kEvenHeaderVisibleOverride.
pf::String hooterVisibilityOverrideKeyForPageType(int32_t pageType, bool header) {
  return hooterKey("hooterVisibilityOverrideKeyForPageType", pageType, header, kHeaderVisible, kFooterVisible);
}

// Uses slots 3 and 7, the plain height keys; the automatic height has keys of its own.
pf::String hooterHeightOverrideKeyForPageType(int32_t pageType, bool header) {
  return hooterKey("hooterHeightOverrideKeyForPageType", pageType, header, kHeaderHeight, kFooterHeight);
}

// Uses slots 4 and 8, each right after the matching height slot, so swapping the two in the enum
// would make this lookup and the height lookup trade answers.
pf::String hooterAutoHeightOverrideKeyForPageType(int32_t pageType, bool header) {
  return hooterKey("hooterAutoHeightOverrideKeyForPageType", pageType, header, kAutoHeaderHeight, kAutoFooterHeight);
}

// Finds the group of key and takes the member for pageType, so kEvenFooterHeightOverride becomes
// kOddFooterHeightOverride for an odd page. A key already of the wanted kind comes back as the
// same string.
pf::String stringByConvertingSpreadPartAttributeToPageType(const pf::String& key, int32_t pageType) {
  const LWSpreadPartKeyGroup& group = spreadPartKeyGroupForKey(key);
  // The group is looked up before this switch, so a key outside the groups raises first even when
  // the page type is unknown as well. The indices follow the order in which spreadPartKeyGroups
  // fills a group.
  switch (pageType) {
    case kLWPageTypeFirstPage: return group[2];
    case kLWPageTypeOdd: return group[0];
    case kLWPageTypeEven: return group[1];
    default:
      pf::Exception::raise(pf::InternalInconsistencyException,
                           "stringByConvertingSpreadPartAttributeToPageType unknown page type %d", pageType);
  }
}
