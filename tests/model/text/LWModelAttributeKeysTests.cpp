/*
 * Pins down the attribute key strings of the text model, the special characters of inline objects,
 * and the functions that filter attribute dictionaries by level. Key lists are compared as whole
 * sequences, so an added, dropped or moved key fails. Conversion between page types rests on
 * groups of three related keys, and the digging-place bits are checked again through the character
 * sets built from them. The last test runs the removing and extracting functions over one mixed
 * dictionary and checks mostly by count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "model/text/LWAttributesAdditions.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWObjectCharacters.h"
#include "platform/foundation/CharacterSet.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace {

std::vector<std::string> utf8(const std::vector<pf::String>& keys) {
  std::vector<std::string> out;
  for (const auto& k : keys) out.push_back(k.utf8());
  return out;
}

// Numbers start at 1 and end at 9, so each prefix contributes nine keys to a list.
std::vector<std::string> numbered(const std::string& prefix) {
  std::vector<std::string> out;
  for (int i = 1; i <= 9; ++i) out.push_back(prefix + std::to_string(i));
  return out;
}

std::vector<std::string> concat(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Gives back the reason of the exception that f raises and checks its name on the way. Only
// pf::Exception is caught; any other type leaves this helper and fails the test.
std::string raisedReason(const std::function<void()>& f) {
  try {
    f();
  } catch (const pf::Exception& e) {
    EXPECT_EQ(e.name(), pf::String(pf::InternalInconsistencyException));
    return e.reason().utf8();
  }
  return "";
}

}  // namespace

TEST(LWModelAttributeKeys, KeyListsHoldTheStoredStringsInOrder) {
  const std::vector<std::string> overrides = {
      "characterMainFont",        "characterMainFontSize",     "characterSecondaryFontScript",
      "characterSecondaryFont",   "characterSecondaryFontScale", "characterDirection",
      "characterFillType",        "characterColor",            "characterStrokeType",
      "characterStrokeColor",     "characterStrokeWeight",     "characterLineType",
      "characterLineStrokeType",  "characterLineStrokeColor",  "characterLineStrokeWeight",
      "characterBackgroundType",  "characterBackgroundColor",  "characterSupersub",
      "characterBaselineShift",   "characterLigatures",        "characterKashida",
      "characterOpentype",        "characterCaseType"};
  std::vector<std::string> character = {"characterStyle", "characterStyleVariation", "language", "marker"};
  // Takes the first 22 of the 23 overrides; the last one, characterCaseType, is pushed right
  // after, so the order equals that of the override list. With four keys in front and
  // characterLanguage at the end this makes 28.
  character.insert(character.end(), overrides.begin(), overrides.end() - 1);
  character.push_back("characterCaseType");
  character.push_back("characterLanguage");

  const std::vector<std::string> paragraphOverrides = {
      "paragraphAlignmentOverride",   "paragraphMarginsOverride",     "paragraphTabsOverride",
      "paragraphLineSpacingOverride", "paragraphSpaceBeforeOverride", "paragraphSpaceAfterOverride",
      "paragraphSpaceBeforeAtTopOverride"};
  // Eleven keys, which the full section list holds between its four leading keys and
  // lineNumberingStartAt.
  const std::vector<std::string> sectionOverrides = {
      "columnCountOverride",           "balanceColumnOverride",          "columnGutterWidthOverride",
      "columnGutterLineTypeOverride",  "columnGutterLineColorOverride",  "columnGutterLineWidthOverride",
      "columnGutterLineTopDistanceOverride", "columnGutterLineBottomDistanceOverride", "columnBackColorOverride",
      "spaceAboveColumns",             "lineNumbering"};
  // The ten keys of one page kind, in the order of the full page list; "odd" gives
  // oddBackgroundColor and so on.
  auto pageKind = [](const std::string& p) {
    return std::vector<std::string>{p + "BackgroundColor",         p + "BackgroundImage",  p + "HeaderVisibleOverride",
                                    p + "HeaderHeightOverride",    p + "AutoHeaderHeightOverride",
                                    p + "HeaderTextOverride",      p + "FooterVisibleOverride",
                                    p + "FooterHeightOverride",    p + "AutoFooterHeightOverride",
                                    p + "FooterTextOverride"};
  };
  // The same ten keys in another order: the text override follows the visibility directly, before
  // the heights. Since the comparison depends on order, pageKind cannot stand in for this.
  auto pageKindOverrides = [](const std::string& p) {
    return std::vector<std::string>{p + "BackgroundColor",       p + "BackgroundImage",   p + "HeaderVisibleOverride",
                                    p + "HeaderTextOverride",    p + "HeaderHeightOverride",
                                    p + "AutoHeaderHeightOverride", p + "FooterVisibleOverride",
                                    p + "FooterTextOverride",    p + "FooterHeightOverride",
                                    p + "AutoFooterHeightOverride"};
  };

  struct {
    const char* name;
    std::vector<pf::String> keys;
    // Compared letter by letter, so spellings such as inlineNotekey, maySeperateOverride and
    // seperatorPlacmentOverride are part of what is checked and must match the keys exactly.
    std::vector<std::string> expected;
  } cases[] = {
      {"character", allCharacterAttributeKeys(), character},
      {"character overrides", allCharacterOverrideKeys(), overrides},
      {"character style", allCharacterStyleAttributeKeys(), overrides},
      {"unsupported by regex", allCharacterOverridesUnsupportedByRegex(),
       {"characterLigatures", "characterKashida", "characterOpentype"}},
      {"inline", allInlineAttributes(),
       {"inlineElementObjectKey", "inlineExternalCitationKey", "hyperlinkKey", "inlineDateKey", "inlineBookmarkKey",
        "inlineStringGlyphKey", "custom-inline", "inlineNotekey", "inlineTablekey", "characterSpellingKey",
        "inlineAutonumberingItemKey", "inlineReferenceKey"}},
      {"paragraph", allParagraphAttributeKeys(),
       concat({{"paragraphDirection", "paragraphStyle"}, paragraphOverrides})},
      {"paragraph overrides", allParagraphOverrideKeys(), paragraphOverrides},
      {"list with level", allListAttributeKeys(true),
       concat({{"listStyle", "listLevel"}, numbered("ListAttributeOverride_"), numbered("ListStartAt_")})},
      {"list without level", allListAttributeKeys(false),
       concat({{"listStyle"}, numbered("ListAttributeOverride_"), numbered("ListStartAt_")})},
      {"section", allSectionAttributeKeys(),
       concat({{"sectionStyleKey", "columnOrderKey", "sectionStartOnKey", "sectionTagKey"}, sectionOverrides,
               {"lineNumberingStartAt"}})},
      {"section overrides", allSectionOverrideKeys(), sectionOverrides},
      {"cosmetic section", allCosmeticSectionAttributeKeys(),
       {"columnGutterLineTypeOverride", "columnGutterLineColorOverride", "columnGutterLineWidthOverride",
        "columnGutterLineTopDistanceOverride", "columnGutterLineBottomDistanceOverride", "columnBackColorOverride"}},
      {"page", allPageAttributeKeys(),
       concat({{"pageStyleKey", "pageNumberingRestartOn", "pageNumberingRestartOrigin", "pageRangeStartOn",
                "floatingElements", "pageNumberTypeOverride", "marginsAndOrientationOverride",
                "differentFirstPageOverride", "differentOddAndEvenPagesOverride"},
               pageKind("odd"), pageKind("even"), pageKind("firstPage")})},
      {"page overrides", allPageOverrideKeys(),
       concat({{"pageNumberTypeOverride", "marginsAndOrientationOverride", "differentFirstPageOverride",
                "differentOddAndEvenPagesOverride"},
               pageKindOverrides("odd"), pageKindOverrides("even"), pageKindOverrides("firstPage")})},
      {"non-cosmetic page", allNonCosmeticPageAttributeKeys(), {"pageStyleKey", "marginsAndOrientationOverride"}},
      {"odd", allOddAttributesOverrides(), pageKind("odd")},
      {"first page", allFirstPageAttributesOverrides(), pageKind("firstPage")},
      {"hooter texts", allHooterTextOverrideKeys(),
       {"oddHeaderTextOverride", "oddFooterTextOverride", "evenHeaderTextOverride", "evenFooterTextOverride",
        "firstPageHeaderTextOverride", "firstPageFooterTextOverride"}},
      {"hooter visibility", allHooterVisibilityOverrideKeys(),
       {"oddHeaderVisibleOverride", "oddFooterVisibleOverride", "evenHeaderVisibleOverride",
        "evenFooterVisibleOverride", "firstPageHeaderVisibleOverride", "firstPageFooterVisibleOverride"}},
      {"note overrides", allNoteOverrideKeys(),
       {"noteReferenceSymbolAttributesOverride", "noteSymbolAttributesOverride", "noteSymbolTabOverride",
        "noteTextAttributesOverride", "notePositionOverride", "noteSplittingPermission", "indexingTypeOverride",
        "maySeperateOverride", "spaceAboveSeperatorOverride", "spaceBelowSeperatorOverride",
        "seperatorPlacmentOverride", "seperatorLineTypeOverride", "seperatorColorOverride",
        "seperatorLineWidthOverride", "seperatorCoverageOverride"}},
      {"track changes", allTrackChangesAttributes(),
       {"characterDeletion", "characterInsertion", "characterAttributesChange", "paragraphAttributesChange",
        "listAttributesChange", "sectionAttributesChange", "pageAttributesChange"}},
  };
  for (const auto& c : cases) EXPECT_EQ(utf8(c.keys), c.expected) << c.name;
  // Nine keys of the page itself and 3 x 10 for the page kinds make 39. The override list starts
  // with only four of the nine, which makes 34.
  EXPECT_EQ(allPageAttributeKeys().size(), 39u);
  EXPECT_EQ(allPageOverrideKeys().size(), 34u);
  EXPECT_EQ(&allCharacterAttributeKeys(), &allCharacterAttributeKeys());  // shared
  EXPECT_EQ(LWListStartAtKey(3), pf::String("ListStartAt_3"));
  // 10 is past the last of the nine levels and gives a null string, not an exception.
  EXPECT_TRUE(LWListLevelOverrideKey(10).isNull());
}

TEST(LWModelAttributeKeys, SpreadPartKeysByPageType) {
  // One group for each of the ten keys of a page kind, holding its odd, even and first page forms
  // in this order, whichever form is asked for.
  ASSERT_EQ(spreadPartKeyGroups().size(), 10u);
  EXPECT_EQ(utf8(spreadPartKeyGroupForKey("evenAutoFooterHeightOverride")),
            (std::vector<std::string>{"oddAutoFooterHeightOverride", "evenAutoFooterHeightOverride",
                                      "firstPageAutoFooterHeightOverride"}));
  // The key's group is looked up and the member for the wanted page type taken, so no prefix has
  // to be cut off the string.
  EXPECT_EQ(stringByConvertingSpreadPartAttributeToPageType("oddBackgroundImage", kLWPageTypeFirstPage),
            pf::String("firstPageBackgroundImage"));
  EXPECT_EQ(stringByConvertingSpreadPartAttributeToPageType("firstPageHeaderTextOverride", kLWPageTypeEven),
            pf::String("evenHeaderTextOverride"));

  struct {
    pf::String (*make)(int32_t, bool);
    // 0 is the first page, 1 an odd and 2 an even page.
    int32_t type;
    bool header;
    const char* key;
  } cases[] = {
      {hooterTextOverrideKeyForPageType, 0, true, "firstPageHeaderTextOverride"},
      {hooterTextOverrideKeyForPageType, 2, false, "evenFooterTextOverride"},
      {hooterVisibilityOverrideKeyForPageType, 1, true, "oddHeaderVisibleOverride"},
      {hooterHeightOverrideKeyForPageType, 1, false, "oddFooterHeightOverride"},
      {hooterAutoHeightOverrideKeyForPageType, 0, false, "firstPageAutoFooterHeightOverride"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.make(c.type, c.header), pf::String(c.key));

  // Page types outside 0 to 2 raise instead of giving a key, on both sides of the range: 3 is just
  // past it and -1 just before. Each reason starts with the name of the function called.
  EXPECT_EQ(raisedReason([] { hooterTextOverrideKeyForPageType(3, true); }),
            "hooterTextOverrideKeyForPageType unknown page type 3");
  EXPECT_EQ(raisedReason([] { hooterVisibilityOverrideKeyForPageType(-1, true); }),
            "hooterVisibilityOverrideKeyForPageType unknown page type -1");
  EXPECT_EQ(raisedReason([] { hooterHeightOverrideKeyForPageType(7, true); }),
            "hooterHeightOverrideKeyForPageType unknown page type 7");
  EXPECT_EQ(raisedReason([] { hooterAutoHeightOverrideKeyForPageType(7, true); }),
            "hooterAutoHeightOverrideKeyForPageType unknown page type 7");
  EXPECT_EQ(raisedReason([] { stringByConvertingSpreadPartAttributeToPageType("oddBackgroundColor", 5); }),
            "stringByConvertingSpreadPartAttributeToPageType unknown page type 5");
  // Page type 1 is valid, but pageStyleKey belongs to no group, so the reason comes from the group
  // lookup and not from the converting function.
  EXPECT_EQ(raisedReason([] { stringByConvertingSpreadPartAttributeToPageType("pageStyleKey", 1); }),
            "spreadPartKeyGroupForKey couldn't group for key: pageStyleKey");
}

TEST(LWObjectCharacters, VariableLengthInlineTypesAndDiggingPlaces) {
  struct {
    int32_t type;
    char16_t character;
    const char* key;
    // A single bit per kind of place, so that kinds can be combined in a mask; bits 1, 2 and 32
    // are checked below.
    uint32_t digBit;
  } cases[] = {
      {1, 0xF6FD, "inlineAutonumberingItemKey", 4},
      {2, 0xF6FE, "inlineExternalCitationKey", 8},
      {3, 0xF702, "hyperlinkKey", 16},
      {4, 0xF6FA, "inlineReferenceKey", 64},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LWVariableLengthInlineTypeCharacter(c.type), c.character);
    EXPECT_EQ(LWVariableLengthInlineTypeKey(c.type), pf::String(c.key));
    EXPECT_EQ(LWVariableLengthInlineTypeWithCharacter(c.character), c.type);
    EXPECT_EQ(LWDiggingPlaceTypeWithCharacter(c.character), c.digBit);
  }
  // These have no variable-length type and give 0. U+F6FC is among them and still has the digging
  // bit 32, so one mapping cannot be derived from the other.
  for (char32_t c : {char32_t(0xF6FB), char32_t(0xF6FC), char32_t(0xF701), char32_t(0xF6F9), char32_t(0xF703),
                     char32_t('a')})
    EXPECT_EQ(LWVariableLengthInlineTypeWithCharacter(c), 0);
  EXPECT_EQ(LWDiggingPlaceTypeWithCharacter(0xF400), 1u);
  EXPECT_EQ(LWDiggingPlaceTypeWithCharacter(0xF600), 2u);
  EXPECT_EQ(LWDiggingPlaceTypeWithCharacter(0xF6FC), 32u);
  EXPECT_EQ(LWDiggingPlaceTypeWithCharacter(0xFFFC), 0u);

  pf::LogCapture capture;
  // Type 0 stands for none. Both functions then log a line and return 0 or a null string, unlike
  // the key functions for page types, which raise.
  EXPECT_EQ(LWVariableLengthInlineTypeCharacter(0), 0);
  EXPECT_TRUE(LWVariableLengthInlineTypeKey(0).isNull());
  EXPECT_EQ(capture.lines(), (std::vector<pf::String>{"LWVariableLengthInlineTypeCharacter, type must not be none",
                                                      "LWVariableLengthInlineTypeKey, type must not be none"}));
}

TEST(LWObjectCharacters, CharacterSets) {
  auto empty = diggingPlacesCharacterSetWithDiggingPlaceType(0);
  EXPECT_TRUE(empty->isEmpty());
  // The same mask gives the same object, the empty mask included, so pointers can be compared.
  EXPECT_EQ(empty.get(), diggingPlacesCharacterSetWithDiggingPlaceType(0).get());
  auto tablesAndHyperlinks = diggingPlacesCharacterSetWithDiggingPlaceType(kLWDigInTables | kLWDigInHyperlinks);
  // Tables have bit 1 and hyperlinks bit 16, so the mask is 17 and leads to the same shared set.
  EXPECT_EQ(tablesAndHyperlinks.get(), diggingPlacesCharacterSetWithDiggingPlaceType(17).get());
  EXPECT_TRUE(tablesAndHyperlinks->characterIsMember(0xF400));
  EXPECT_TRUE(tablesAndHyperlinks->characterIsMember(0xF702));
  EXPECT_FALSE(tablesAndHyperlinks->characterIsMember(0xF600));
  // 127 = 1 + 2 + 4 + 8 + 16 + 32 + 64, so the set holds the one character of each of the seven
  // kinds.
  EXPECT_TRUE(diggingPlacesCharacterSetWithDiggingPlaceType(127)->isEqual(
      pf::make<pf::CharacterSet>(std::vector<char32_t>{0xF400, 0xF600, 0xF6FD, 0xF6FE, 0xF702, 0xF6FC, 0xF6FA}).get()));

  auto breaks = sectionBreaksCharacterSet();
  EXPECT_EQ(breaks.get(), sectionBreaksCharacterSet().get());
  EXPECT_TRUE(breaks->characterIsMember(0xF501) && breaks->characterIsMember(0xF502));
  EXPECT_FALSE(breaks->characterIsMember(0xF503) || breaks->characterIsMember(0x0003));

  auto scan = citationScanCharacterSetWithDigInNotes(true, false);
  // scan is still held while the second set is made, so the new set cannot get the same address
  // and the comparison means what it says.
  EXPECT_NE(scan.get(), citationScanCharacterSetWithDigInNotes(true, false).get());  // made anew
  // The citation character U+F6FE comes with the note character U+F600, which the first flag adds.
  // The second flag does the same for tables with U+F400.
  EXPECT_TRUE(scan->characterIsMember(0xF6FE) && scan->characterIsMember(0xF600));
  EXPECT_FALSE(scan->characterIsMember(0xF400));
  EXPECT_TRUE(citationScanCharacterSetWithDigInNotes(false, true)->characterIsMember(0xF400));
}

TEST(LWAttributesAdditions, RemovingAndExtractingByLevel) {
  auto one = pf::Number::withInt(1);
  // 21 keys: some from each level, a change record for each level, and others such as custom. The
  // values play no part, so all share one object.
  auto full = pf::make<pf::MutableDictionary>(std::initializer_list<pf::Dictionary::Entry>{
      {"characterStyle", one},          {"characterMainFont", one},   {"characterAttributesChange", one},
      {"paragraphStyle", one},          {"paragraphTabsOverride", one}, {"paragraphAttributesChange", one},
      {"listStyle", one},               {"listLevel", one},           {"ListAttributeOverride_2", one},
      {"ListStartAt_1", one},           {"listAttributesChange", one}, {"sectionStyleKey", one},
      {"sectionAttributesChange", one}, {"pageStyleKey", one},        {"oddHeaderTextOverride", one},
      {"pageAttributesChange", one},    {"inlineTablekey", one},      {"characterInsertion", one},
      {"marker", one},                  {"noteSymbolTabOverride", one}, {"custom", one}});
  // Works on a mutable copy, so full keeps its 21 keys for the next call, and returns the keys
  // that are left.
  auto keysAfter = [&](void (*remove)(pf::MutableDictionary&)) {
    pf::Ref<pf::MutableDictionary> d = full->mutableCopy();
    remove(*d);
    std::vector<std::string> keys;
    for (const auto& k : d->allKeys()) keys.push_back(k.utf8());
    return keys;
  };
  using V = std::vector<std::string>;
  // 14 of the 21 keys go. characterInsertion is one of them although characterAttributesChange
  // stays, and ListStartAt_1 stays although the other list keys go.
  EXPECT_EQ(keysAfter(removeNonCharacterAttributes),
            (V{"characterStyle", "characterMainFont", "characterAttributesChange", "ListStartAt_1", "marker",
               "noteSymbolTabOverride", "custom"}));
  EXPECT_EQ(keysAfter(removeCharacterAttributes).size(), full->count() - 4);
  // The list removals keep the start values; the one that keeps the level keeps it too.
  V list = keysAfter(removeListAttributes);
  // std::count serves as a membership test: 1 for a key that stayed, 0 for one that was removed.
  EXPECT_EQ(std::count(list.begin(), list.end(), "ListStartAt_1"), 1);
  EXPECT_EQ(std::count(list.begin(), list.end(), "listLevel"), 0);
  V exceptLevel = keysAfter(removeAllListAttributesExceptLevel);
  EXPECT_EQ(std::count(exceptLevel.begin(), exceptLevel.end(), "listLevel"), 1);
  EXPECT_EQ(std::count(exceptLevel.begin(), exceptLevel.end(), "listStyle"), 0);
  V tracked = keysAfter(removeTrackChangesAttributes);
  // Six of the seven track-changes keys occur in full; characterDeletion does not, and removing an
  // absent key changes nothing.
  EXPECT_EQ(tracked.size(), full->count() - 6);
  V inlines = keysAfter(removeInlineAttributes);
  EXPECT_EQ(inlines.size(), full->count() - 2);

  EXPECT_EQ(dictionaryByExtractingCharacterAttributes(*full)->count(), 3u);  // style, font, marker
  // Takes three paragraph keys and five list keys, the change record of each level included: 3 + 5
  // = 8.
  EXPECT_EQ(dictionaryByExtractingParagraphRangingAttributes(*full)->count(), 8u);
  // With false the level is left out, so listStyle, ListAttributeOverride_2 and ListStartAt_1
  // remain.
  EXPECT_EQ(dictionaryByExtractingListAttributes(*full, false)->count(), 3u);
  EXPECT_EQ(dictionaryByExtractingSectionAttributes(*full)->count(), 1u);
  // The ranging form adds sectionAttributesChange to the single key of the plain form above. The
  // page form likewise counts pageAttributesChange beside pageStyleKey and oddHeaderTextOverride.
  EXPECT_EQ(dictionaryByExtractingSectionRangingAttributes(*full)->count(), 2u);
  EXPECT_EQ(dictionaryByExtractingPageRangingAttributes(*full)->count(), 3u);
  auto noInlines = dictionaryByRemovingInlineAttributes(*full, true);
  // The flag decides about marker: with true it goes along with the inline keys, with false it
  // stays.
  EXPECT_FALSE(noInlines->containsKey("marker") || noInlines->containsKey("inlineTablekey"));
  EXPECT_TRUE(dictionaryByRemovingInlineAttributes(*full, false)->containsKey("marker"));
  // Removal takes the change record along with the character attributes, whereas the extraction
  // above leaves it out of its three keys.
  EXPECT_FALSE(dictionaryByRemovingCharacterAttributes(*full)->containsKey("characterAttributesChange"));
}
