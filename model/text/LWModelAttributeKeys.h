#pragma once
// The attribute keys of document texts and the key lists of every level (character, paragraph, list, section, page
// range, note), with the page keys grouped by page kind. Key strings are fixed: stored documents use them. Keys are
// compared as strings.

#include <cstdint>
#include <vector>

#include "platform/foundation/String.h"

// Character attributes.
extern const pf::String kCharacterStyleKey;
extern const pf::String kCharacterStyleVariationKey;
extern const pf::String kTextLanguageKey;
extern const pf::String kMarkerKey;
extern const pf::String kCharacterMainFontKey;
extern const pf::String kCharacterMainSizeKey;
extern const pf::String kCharacterSecondaryFontScriptKey;
extern const pf::String kCharacterSecondaryFontKey;
extern const pf::String kCharacterSecondaryFontScaleKey;
extern const pf::String kCharacterDirectionKey;
extern const pf::String kCharacterFillTypeKey;
extern const pf::String kCharacterColorKey;
extern const pf::String kCharacterStrokeTypeKey;
extern const pf::String kCharacterStrokeColorKey;
extern const pf::String kCharacterStrokeWeightKey;
extern const pf::String kCharacterLineTypeKey;
extern const pf::String kCharacterLineStrokeTypeKey;
extern const pf::String kCharacterLineStrokeColorKey;
extern const pf::String kCharacterLineStrokeWeightKey;
extern const pf::String kCharacterBackgroundTypeKey;
extern const pf::String kCharacterBackgroundColorKey;
extern const pf::String kCharacterSupersubKey;
extern const pf::String kCharacterBaselineShiftKey;
extern const pf::String kCharacterLigaturesKey;
extern const pf::String kCharacterKashidaKey;
extern const pf::String kCharacterOpenTypeFeatureKey;
extern const pf::String kCharacterCaseTypeKey;
extern const pf::String kCharacterLanguageKey_deprecated;

// Inline objects and marks.
extern const pf::String kInlineElementObjectKey;
extern const pf::String kInlineExternalCitationKey;
extern const pf::String kHyperlinkKey;
extern const pf::String kInlineDateKey;
extern const pf::String kInlineBookmarkKey;
extern const pf::String kInlineStringGlyphKey;
extern const pf::String kCustomInlineKey;
extern const pf::String kInlineNoteKey;
extern const pf::String kInlineTableKey;
extern const pf::String kCharacterSpellingKey;
extern const pf::String kInlineAutotitleKey;
extern const pf::String kInlineReferenceKey;

// Paragraph attributes.
extern const pf::String kParagraphDirectionKey;
extern const pf::String kParagraphStyleKey;
extern const pf::String kPOK_Alignment;
extern const pf::String kPOK_Margins;
extern const pf::String kPOK_Tabs;
extern const pf::String kPOK_LineSpacing;
extern const pf::String kPOK_SpaceBefore;
extern const pf::String kPOK_SpaceAfter;
extern const pf::String kPOK_SpaceBeforeAtTop;

// List attributes (the per-level keys are in LWListLevelOverrideKey and LWListStartAtKey).
extern const pf::String kListStyleKey;
extern const pf::String kListLevelKey;

// Section attributes.
extern const pf::String kSectionStyleKey;
extern const pf::String kColumnOrderKey;
extern const pf::String kSectionStartOnKey;
extern const pf::String kSectionTagKey;
extern const pf::String kColumnCountOverride;
extern const pf::String kBalanceColumnOverride;
extern const pf::String kColumnGutterWidthOverride;
extern const pf::String kColumnGutterLineTypeOverride;
extern const pf::String kColumnGutterLineColorOverride;
extern const pf::String kColumnGutterLineWidthOverride;
extern const pf::String kColumnGutterLineTopDistanceOverride;
extern const pf::String kColumnGutterLineBottomDistanceOverride;
extern const pf::String kColumnBackColorOverride;
extern const pf::String kSpaceAboveColumnsKey;
extern const pf::String kLineNumberingKey;
extern const pf::String kLineNumberingStartAtKey;

// Page-range attributes.
extern const pf::String kPageStyleKey;
extern const pf::String kPageNumberingRestartOnKey;
extern const pf::String kPageNumberingRestartOriginKey;
extern const pf::String kPageRangeStartOnKey;
extern const pf::String kFloatingElementsKey;
extern const pf::String kPageNumberTypeOverride;
extern const pf::String kMarginsAndOrientationOverride;
extern const pf::String kDifferentFirstPageOverride;
extern const pf::String kDifferentOddAndEvenPagesOverride;
extern const pf::String kOddBackgroundColorKey;
extern const pf::String kOddBackgroundImageKey;
extern const pf::String kOddHeaderVisibleOverride;
extern const pf::String kOddHeaderHeightOverride;
extern const pf::String kOddAutoHeaderHeightOverride;
extern const pf::String kOddHeaderTextOverride;
extern const pf::String kOddFooterVisibleOverride;
extern const pf::String kOddFooterHeightOverride;
extern const pf::String kOddAutoFooterHeightOverride;
extern const pf::String kOddFooterTextOverride;
extern const pf::String kEvenBackgroundColorKey;
extern const pf::String kEvenBackgroundImageKey;
extern const pf::String kEvenHeaderVisibleOverride;
extern const pf::String kEvenHeaderHeightOverride;
extern const pf::String kEvenAutoHeaderHeightOverride;
extern const pf::String kEvenHeaderTextOverride;
extern const pf::String kEvenFooterVisibleOverride;
extern const pf::String kEvenFooterHeightOverride;
extern const pf::String kEvenAutoFooterHeightOverride;
extern const pf::String kEvenFooterTextOverride;
extern const pf::String kFirstPageBackgroundColorKey;
extern const pf::String kFirstPageBackgroundImageKey;
extern const pf::String kFirstPageHeaderVisibleOverride;
extern const pf::String kFirstPageHeaderHeightOverride;
extern const pf::String kFirstPageAutoHeaderHeightOverride;
extern const pf::String kFirstPageHeaderTextOverride;
extern const pf::String kFirstPageFooterVisibleOverride;
extern const pf::String kFirstPageFooterHeightOverride;
extern const pf::String kFirstPageAutoFooterHeightOverride;
extern const pf::String kFirstPageFooterTextOverride;
extern const pf::String kPageStyleTypeOverride_deprecated;
extern const pf::String kFirstHeaderVisibleOverride_deprecated;
extern const pf::String kFirstFooterVisibleOverride_deprecated;

// Note attributes.
extern const pf::String kNoteStyleKey;
extern const pf::String kNoteReferenceSymbolAttributesOverride;
extern const pf::String kNoteSymbolAttributesOverride;
extern const pf::String kNoteSymbolTabOverride;
extern const pf::String kNoteTextAttributesOverride;
extern const pf::String kNotePositionOverride;
extern const pf::String kNoteSplittingPermissionKey;
extern const pf::String kIndexingTypeOverride;
extern const pf::String kMaySeperateOverride;
extern const pf::String kSpaceAboveSeperatorOverride;
extern const pf::String kSpaceBelowSeperatorOverride;
extern const pf::String kSeperatorPlacmentOverride;
extern const pf::String kSeperatorLineTypeOverride;
extern const pf::String kSeperatorColorOverride;
extern const pf::String kSeperatorLineWidthOverride;
extern const pf::String kSeperatorCoverageOverride;

// Track-changes records.
extern const pf::String kCharacterDeletionKey;
extern const pf::String kCharacterInsertionKey;
extern const pf::String kCharacterAttributesChangeKey;
extern const pf::String kParagraphAttributesChangeKey;
extern const pf::String kListAttributesChangeKey;
extern const pf::String kSectionAttributesChangeKey;
extern const pf::String kPageAttributesChangeKey;
// The keys of list level n (1 to 9): its override and its start value. Out-of-range levels answer the null string.
pf::String LWListLevelOverrideKey(int32_t level);
pf::String LWListStartAtKey(int32_t level);

// Key lists, in list order. Shared lists are built once for the life of the program; the ones answered by value are
// made anew on each call.
const std::vector<pf::String>& allCharacterAttributeKeys();      // 28
const std::vector<pf::String>& allCharacterOverrideKeys();       // 23
const std::vector<pf::String>& allCharacterStyleAttributeKeys(); // 23, the same keys as the overrides
std::vector<pf::String> allCharacterOverridesUnsupportedByRegex();
const std::vector<pf::String>& allInlineAttributes();            // 12
const std::vector<pf::String>& allParagraphAttributeKeys();      // 9
const std::vector<pf::String>& allParagraphOverrideKeys();       // 7
// With the level: "listStyle", "listLevel", the nine overrides, the nine start values (20); without: 19.
const std::vector<pf::String>& allListAttributeKeys(bool includeLevel);
const std::vector<pf::String>& allListLevelOverrideKeys();       // 9
const std::vector<pf::String>& allListStartAtKeys();             // 9
const std::vector<pf::String>& allSectionAttributeKeys();        // 16
const std::vector<pf::String>& allSectionOverrideKeys();         // 11
const std::vector<pf::String>& allCosmeticSectionAttributeKeys();// 6
const std::vector<pf::String>& allPageAttributeKeys();           // 39
const std::vector<pf::String>& allPageOverrideKeys();            // 34
const std::vector<pf::String>& allNonCosmeticPageAttributeKeys();// 2
const std::vector<pf::String>& allOddAttributesOverrides();      // 10
const std::vector<pf::String>& allEvenAttributesOverrides();     // 10
std::vector<pf::String> allFirstPageAttributesOverrides();       // 10
std::vector<pf::String> allHooterTextOverrideKeys();
std::vector<pf::String> allHooterVisibilityOverrideKeys();
const std::vector<pf::String>& allNoteOverrideKeys();            // 15
std::vector<pf::String> allTrackChangesAttributes();

// Page kinds as numbered by the page keys.
enum : int32_t { kLWPageTypeFirstPage = 0, kLWPageTypeOdd = 1, kLWPageTypeEven = 2 };

// The page keys that exist once per page kind, as ten groups of three ordered odd, even, first page.
using LWSpreadPartKeyGroup = std::vector<pf::String>;
const std::vector<LWSpreadPartKeyGroup>& spreadPartKeyGroups();
// The group that contains key; raises "NSInternalInconsistencyException" for a key of no group.
const LWSpreadPartKeyGroup& spreadPartKeyGroupForKey(const pf::String& key);

// The header (header set) or footer key of one page kind; raise "NSInternalInconsistencyException" for a page type
// other than 0, 1 or 2.
pf::String hooterTextOverrideKeyForPageType(int32_t pageType, bool header);
pf::String hooterVisibilityOverrideKeyForPageType(int32_t pageType, bool header);
pf::String hooterHeightOverrideKeyForPageType(int32_t pageType, bool header);
pf::String hooterAutoHeightOverrideKeyForPageType(int32_t pageType, bool header);
// The key of the same group for another page kind.
pf::String stringByConvertingSpreadPartAttributeToPageType(const pf::String& key, int32_t pageType);
