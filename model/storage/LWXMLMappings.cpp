/*
 * Defines, for each attribute group, how internal attribute keys, XML names and value builders
 * correspond. The rows of a group are the single source: its key-to-name dictionary, its
 * name-to-key dictionary and its builder table, where the group has them, are derived from the
 * rows on first call and shared afterwards. Joined or narrowed groups take their rows from the
 * basic groups instead of repeating them. The name dictionaries run in either direction and suit
 * translatedDictionaryWithMapping(), while builder tables are keyed by XML name.
 */
#include "model/storage/LWXMLMappings.h"

#include <utility>
#include <vector>
#include "foundation/xml/LWXMLColor.h"
#include "foundation/xml/LWXMLDictionaryBuilder.h"
#include "foundation/xml/LWXMLNSNumberBuilder.h"
#include "foundation/xml/LWXMLNSStringBuilder.h"
#include "model/storage/LWTavrenXMLAttributedStringAdditions.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWListStyle.h"
#include "model/styles/LWNoteStyle.h"
#include "model/styles/LWPageStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWSectionStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWAbsorelativeFloat.h"
#include "model/values/LWBackgroundColor.h"
#include "model/values/LWBool.h"
#include "model/values/LWCaseType.h"
#include "model/values/LWCellBorder.h"
#include "model/values/LWCellVerticalAlignment.h"
#include "model/values/LWCharacterDirection.h"
#include "model/values/LWCharacterFont.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "model/values/LWColumnOrder.h"
#include "model/values/LWFillType.h"
#include "model/values/LWFloat.h"
#include "model/values/LWLanguage.h"
#include "model/values/LWLineNumbering.h"
#include "model/values/LWLineSpacing.h"
#include "model/values/LWLineType.h"
#include "model/values/LWListLevel.h"
#include "model/values/LWMarkerType.h"
#include "model/values/LWNoteIndexingType.h"
#include "model/values/LWNotePosition.h"
#include "model/values/LWNoteSeperatorPlacement.h"
#include "model/values/LWNoteSplittingPermission.h"
#include "model/values/LWOpenTypeFeatures.h"
#include "model/values/LWPageBackgroundImage.h"
#include "model/values/LWPageMarginsAndOrientation.h"
#include "model/values/LWPageNumberType.h"
#include "model/values/LWPageStyleType.h"
#include "model/values/LWParagraphAlignment.h"
#include "model/values/LWParagraphDirection.h"
#include "model/values/LWParagraphMargins.h"
#include "model/values/LWScript.h"
#include "model/values/LWSectionStartOn.h"
#include "model/values/LWStrokeType.h"
#include "model/values/LWSupersubType.h"
#include "model/values/LWTabGroup.h"
#include "model/values/LWTextLanguage.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

// These keys are read when document_setup_xmlMappings() builds its rows on the first call. A
// static initialiser in another source file should not make that call, since the order of
// initialisation between source files is not fixed and the strings may not be constructed yet.
const pf::String kDSLeftMarginKey = "dsLeftMargin";
const pf::String kDSRightMarginKey = "dsRightMargin";
const pf::String kDSTopMarginKey = "dsTopMargin";
const pf::String kDSBottomMarginKey = "dsBottomMargin";
const pf::String kDSFacingPagesKey = "dsFacingPages";
const pf::String kDSBindingDirectionKey = "dsBindingDirection";
const pf::String kDSBackgroundColorOnKey = "dsBackgroundColorOn";
const pf::String kDSBackgroundColorKey = "dsBackgroundColor";

namespace {

// The rows store a function to call, not a finished builder. These two wrappers give the
// foundation builders, whose factory is called builder(), the same shape as the xmlBuilder
// functions of the value classes.
pf::Ref<LWXMLObjectBuilding> numberBuilder() { return LWXMLNSNumberBuilder::builder(); }
pf::Ref<LWXMLObjectBuilding> stringBuilder() { return LWXMLNSStringBuilder::builder(); }
// Note text attributes are a dictionary of paragraph and character attributes.
pf::Ref<LWXMLObjectBuilding> parCharDictionaryBuilder() {
  // Runs while the note builder table is being filled, and so forces the combined paragraph and
  // character tables into existence first. A paragraph or character builder function that called
  // note_attributeXMLBuilders() in turn would re-enter a static still being initialised, which is
  // undefined behaviour.
  return LWXMLDictionaryBuilder::builderWithElementBuilders(par_char_attributeXMLBuilders(),
                                                            par_char_xmlToInternalMapping());
}

// Produces the writing direction: the internal key looks up the boxed XML name. For example, the
// row for kPOK_Alignment becomes an entry from that key to "alignment". The builder column plays
// no part here.
pf::Ref<pf::Dictionary> internalToXMLWithRows(const std::vector<LWXMLMapping>& rows) {
  pf::Ref<pf::MutableDictionary> d = pf::make<pf::MutableDictionary>();
  for (const LWXMLMapping& row : rows) d->setObject(pf::box(row.xmlName), row.key);
  return d;
}

// Keyed by XML name, unlike internalToXMLWithRows(), because a reader meets the XML name first.
// Each builder function is called once per table, so a row that appears in both a basic and a
// joined group has its function called separately for each.
LWXMLBuilderTable buildersWithRows(const std::vector<LWXMLMapping>& rows) {
  LWXMLBuilderTable table;
  for (const LWXMLMapping& row : rows) {
    // A row with no builder function still gets its name mapping but no entry here, so a lookup in
    // the table has to allow for a missing name.
    if (row.builder) table.emplace(row.xmlName, row.builder());
  }
  return table;
}

// The rows of the nine list start values, taken from the list rows.
std::vector<LWXMLMapping> listStartAtRows() {
  // Scans all the list rows for each level, which is cheap because list_startAt_xmlMappings()
  // keeps the result. The output runs from level 1 to level 9 whatever the order of the list rows.
  std::vector<LWXMLMapping> startAt;
  for (int32_t level = 1; level <= 9; ++level) {
    const pf::String key = LWListStartAtKey(level);
    for (const LWXMLMapping& row : list_xmlMappings()) {
      // Compares keys, not XML names: for level 3, LWListStartAtKey(3) picks the row named
      // "level-3-start" along with its number builder. A level whose key matches no row is left
      // out without any message.
      if (row.key == key) startAt.push_back(row);
    }
  }
  return startAt;
}

}  // namespace

// Each row holds the internal key, the XML name and the builder function, in that order. The names
// are matched literally, so changing one cuts off archives that use the earlier name. "lang" and
// "language" are two separate attributes with different keys and builders, and both rows are
// needed.
const std::vector<LWXMLMapping>& character_xmlMappings() {
  // The vector is allocated once, under the language's thread-safe initialisation of local
  // statics, and is never deleted. References to it therefore stay valid even while other statics
  // are being destroyed at exit. The other row functions follow the same pattern.
  static const std::vector<LWXMLMapping>* const rows = new std::vector<LWXMLMapping>{
      {kCharacterStyleKey, "character-style", &LWCharacterStyle::xmlBuilder},
      {kCharacterStyleVariationKey, "character-style-variation", &LWCharacterStyleVariation::xmlBuilder},
      {kTextLanguageKey, "lang", &LWTextLanguage::xmlBuilder},
      {kMarkerKey, "marker", &LWMarkerType::xmlBuilder},
      {kCharacterMainFontKey, "main-font", &LWCharacterFont::xmlBuilder},
      {kCharacterMainSizeKey, "main-font-size", numberBuilder},
      {kCharacterSecondaryFontScriptKey, "secondary-font-script", &LWScript::xmlBuilder},
      {kCharacterSecondaryFontKey, "secondary-font", &LWCharacterFont::xmlBuilder},
      {kCharacterSecondaryFontScaleKey, "secondary-font-scale", numberBuilder},
      {kCharacterDirectionKey, "direction-override", &LWCharacterDirection::xmlBuilder},
      {kCharacterFillTypeKey, "fill-type", &LWFillType::xmlBuilder},
      {kCharacterColorKey, "char-color", &LWXMLColor::xmlBuilder},
      {kCharacterStrokeTypeKey, "stroke-type", &LWStrokeType::xmlBuilder},
      {kCharacterStrokeColorKey, "stroke-color", &LWXMLColor::xmlBuilder},
      {kCharacterStrokeWeightKey, "stroke-weight", &LWAbsorelativeFloat::xmlBuilder},
      {kCharacterLineTypeKey, "line-type", &LWLineType::xmlBuilder},
      {kCharacterLineStrokeTypeKey, "line-stroke-type", &LWStrokeType::xmlBuilder},
      {kCharacterLineStrokeColorKey, "line-stroke-color", &LWXMLColor::xmlBuilder},
      {kCharacterLineStrokeWeightKey, "line-stroke-weight", &LWAbsorelativeFloat::xmlBuilder},
      {kCharacterBackgroundTypeKey, "background-type", &LWFillType::xmlBuilder},
      {kCharacterBackgroundColorKey, "background-color", &LWXMLColor::xmlBuilder},
      {kCharacterSupersubKey, "position", &LWSupersubType::xmlBuilder},
      {kCharacterBaselineShiftKey, "baseline-shift", &LWFloat::xmlBuilder},
      {kCharacterLigaturesKey, "ligatures", &LWBool::xmlBuilder},
      {kCharacterKashidaKey, "kashida", &LWBool::xmlBuilder},
      {kCharacterOpenTypeFeatureKey, "opentype", &LWOpenTypeFeatures::xmlBuilder},
      {kCharacterLanguageKey_deprecated, "language", &LWLanguage::xmlBuilder},
      {kCharacterCaseTypeKey, "case-type", &LWCaseType::xmlBuilder},
  };
  return *rows;
}

// These rows are also copied into the paragraph-change and the combined paragraph and character
// groups. A new XML name here must therefore differ from those of the character rows and from
// "list-level", or a name in a joined group would stand for two keys.
const std::vector<LWXMLMapping>& paragraph_xmlMappings() {
  static const std::vector<LWXMLMapping>* const rows = new std::vector<LWXMLMapping>{
      {kParagraphStyleKey, "paragraph-style", &LWParagraphStyle::xmlBuilder},
      {kParagraphDirectionKey, "direction", &LWParagraphDirection::xmlBuilder},
      {kPOK_Alignment, "alignment", &LWParagraphAlignment::xmlBuilder},
      {kPOK_Margins, "margins", &LWParagraphMargins::xmlBuilder},
      {kPOK_Tabs, "tab-stops", &LWTabGroup::xmlBuilder},
      {kPOK_LineSpacing, "line-spacing", &LWLineSpacing::xmlBuilder},
      {kPOK_SpaceBefore, "space-above", &LWFloat::xmlBuilder},
      {kPOK_SpaceAfter, "space-below", &LWFloat::xmlBuilder},
      {kPOK_SpaceBeforeAtTop, "space-above-top", &LWBool::xmlBuilder},
  };
  return *rows;
}

// Most values are single objects, but "note-text-attributes" holds a whole dictionary of paragraph
// and character attributes with its own names and builders. Both symbol attribute rows share one
// builder class and differ only in key and name. Names such as "separator-placment" are part of
// the format and have to be kept letter for letter.
const std::vector<LWXMLMapping>& note_xmlMappings() {
  static const std::vector<LWXMLMapping>* const rows = new std::vector<LWXMLMapping>{
      {kNoteStyleKey, "note-style", &LWNoteStyle::xmlBuilder},
      {kNoteReferenceSymbolAttributesOverride, "reference-symbol-attributes", &LWNoteSymbolAttributes::xmlBuilder},
      {kNoteSymbolAttributesOverride, "note-symbol-attributes", &LWNoteSymbolAttributes::xmlBuilder},
      {kNoteSymbolTabOverride, "note-symbol-tab", &LWBool::xmlBuilder},
      {kNoteTextAttributesOverride, "note-text-attributes", parCharDictionaryBuilder},
      {kNotePositionOverride, "note-position", &LWNotePosition::xmlBuilder},
      {kNoteSplittingPermissionKey, "note-splitting-permission", &LWNoteSplittingPermission::xmlBuilder},
      {kIndexingTypeOverride, "indexing-type", &LWNoteIndexingType::xmlBuilder},
      {kMaySeperateOverride, "may-separate", &LWBool::xmlBuilder},
      {kSpaceAboveSeperatorOverride, "space-above-separator", &LWFloat::xmlBuilder},
      {kSpaceBelowSeperatorOverride, "space-below-separator", &LWFloat::xmlBuilder},
      {kSeperatorPlacmentOverride, "separator-placment", &LWNoteSeperatorPlacement::xmlBuilder},
      {kSeperatorLineTypeOverride, "separator-line-type", &LWStrokeType::xmlBuilder},
      {kSeperatorColorOverride, "separator-color", &LWXMLColor::xmlBuilder},
      {kSeperatorLineWidthOverride, "separator-weight", &LWFloat::xmlBuilder},
      {kSeperatorCoverageOverride, "separator-coverage", &LWFloat::xmlBuilder},
  };
  return *rows;
}

// "background-color" is also a character and a table cell name. Here it is built by
// LWBackgroundColor, while the character row uses LWXMLColor, so a builder table has to be chosen
// by group and not by name alone. Counts and starting numbers use the plain number builder,
// whereas widths and distances use LWFloat.
const std::vector<LWXMLMapping>& section_xmlMappings() {
  static const std::vector<LWXMLMapping>* const rows = new std::vector<LWXMLMapping>{
      {kSectionStyleKey, "section-style", &LWSectionStyle::xmlBuilder},
      {kColumnOrderKey, "column-order", &LWColumnOrder::xmlBuilder},
      {kSectionStartOnKey, "section-start-on", &LWSectionStartOn::xmlBuilder},
      {kSectionTagKey, "section-tag", stringBuilder},
      {kColumnCountOverride, "column-count", numberBuilder},
      {kBalanceColumnOverride, "balance-columns", &LWBool::xmlBuilder},
      {kColumnGutterWidthOverride, "gutter-width", &LWFloat::xmlBuilder},
      {kColumnGutterLineTypeOverride, "gutter-line-type", &LWStrokeType::xmlBuilder},
      {kColumnGutterLineColorOverride, "gutter-line-color", &LWXMLColor::xmlBuilder},
      {kColumnGutterLineWidthOverride, "gutter-line-width", &LWFloat::xmlBuilder},
      {kColumnGutterLineTopDistanceOverride, "gutter-line-top", &LWFloat::xmlBuilder},
      {kColumnGutterLineBottomDistanceOverride, "gutter-line-bottom", &LWFloat::xmlBuilder},
      {kColumnBackColorOverride, "background-color", &LWBackgroundColor::xmlBuilder},
      {kSpaceAboveColumnsKey, "space-above-column", &LWFloat::xmlBuilder},
      {kLineNumberingKey, "line-numbering", &LWLineNumbering::xmlBuilder},
      {kLineNumberingStartAtKey, "line-numbering-start-at", numberBuilder},
  };
  return *rows;
}

// The odd, even and first-page sets carry the same ten properties with the same builders, so a
// property added to one set normally needs a row in all three. The names do not follow one strict
// pattern: "first-auto-page-header-height" stands beside "first-page-auto-footer-height". Take a
// name from its row instead of composing it from parts. The deprecated rows at the end keep their
// attribute names readable.
const std::vector<LWXMLMapping>& page_xmlMappings() {
  static const std::vector<LWXMLMapping>* const rows = new std::vector<LWXMLMapping>{
      {kPageStyleKey, "page-style", &LWPageStyle::xmlBuilder},
      {kPageNumberTypeOverride, "page-number-type", &LWPageNumberType::xmlBuilder},
      {kMarginsAndOrientationOverride, "margins-and-orientation", &LWPageMarginsAndOrientation::xmlBuilder},
      {kDifferentFirstPageOverride, "different-first-page", &LWBool::xmlBuilder},
      {kDifferentOddAndEvenPagesOverride, "different-odd-and_even", &LWBool::xmlBuilder},
      {kOddBackgroundColorKey, "odd-background-color", &LWXMLColor::xmlBuilder},
      {kOddBackgroundImageKey, "odd-background-image", &LWPageBackgroundImage::xmlBuilder},
      {kOddHeaderVisibleOverride, "odd-header-visible", &LWBool::xmlBuilder},
      {kOddHeaderHeightOverride, "odd-header-height", &LWFloat::xmlBuilder},
      {kOddAutoHeaderHeightOverride, "odd-auto-header-height", &LWBool::xmlBuilder},
      {kOddHeaderTextOverride, "odd-header-text", &LWTavrenXMLHooterTextBuilder},
      {kOddFooterVisibleOverride, "odd-footer-visible", &LWBool::xmlBuilder},
      {kOddFooterHeightOverride, "odd-footer-height", &LWFloat::xmlBuilder},
      {kOddAutoFooterHeightOverride, "odd-auto-footer-height", &LWBool::xmlBuilder},
      {kOddFooterTextOverride, "odd-footer-text", &LWTavrenXMLHooterTextBuilder},
      {kEvenBackgroundColorKey, "even-background-color", &LWXMLColor::xmlBuilder},
      {kEvenBackgroundImageKey, "even-background-image", &LWPageBackgroundImage::xmlBuilder},
      {kEvenHeaderVisibleOverride, "even-header-visible", &LWBool::xmlBuilder},
      {kEvenHeaderHeightOverride, "even-header-height", &LWFloat::xmlBuilder},
      {kEvenAutoHeaderHeightOverride, "even-auto-header-height", &LWBool::xmlBuilder},
      {kEvenHeaderTextOverride, "even-header-text", &LWTavrenXMLHooterTextBuilder},
      {kEvenFooterVisibleOverride, "even-footer-visible", &LWBool::xmlBuilder},
      {kEvenFooterHeightOverride, "even-footer-height", &LWFloat::xmlBuilder},
      {kEvenAutoFooterHeightOverride, "even-auto-footer-height", &LWBool::xmlBuilder},
      {kEvenFooterTextOverride, "even-footer-text", &LWTavrenXMLHooterTextBuilder},
      {kFirstPageBackgroundColorKey, "first-page-background-color", &LWXMLColor::xmlBuilder},
      {kFirstPageBackgroundImageKey, "first-page-background-image", &LWPageBackgroundImage::xmlBuilder},
      {kFirstPageHeaderVisibleOverride, "first-page-header-visible", &LWBool::xmlBuilder},
      {kFirstPageHeaderHeightOverride, "first-page-header-height", &LWFloat::xmlBuilder},
      {kFirstPageAutoHeaderHeightOverride, "first-auto-page-header-height", &LWBool::xmlBuilder},
      {kFirstPageHeaderTextOverride, "first-page-header-text", &LWTavrenXMLHooterTextBuilder},
      {kFirstPageFooterVisibleOverride, "first-page-footer-visible", &LWBool::xmlBuilder},
      {kFirstPageFooterHeightOverride, "first-page-footer-height", &LWFloat::xmlBuilder},
      {kFirstPageAutoFooterHeightOverride, "first-page-auto-footer-height", &LWBool::xmlBuilder},
      {kFirstPageFooterTextOverride, "first-page-footer-text", &LWTavrenXMLHooterTextBuilder},
      {kPageStyleTypeOverride_deprecated, "page-style-type", &LWPageStyleType::xmlBuilder},
      {kFirstHeaderVisibleOverride_deprecated, "first-header-visible", &LWBool::xmlBuilder},
      {kFirstFooterVisibleOverride_deprecated, "first-footer-visible", &LWBool::xmlBuilder},
  };
  return *rows;
}

// The original attributes of a paragraph-attribute change: the paragraph rows and the list-level row of the list
// group.
const std::vector<LWXMLMapping>& paragraph_change_xmlMappings() {
  // The lambda lets the static be filled in several steps while still running once. It starts from
  // a copy, so adding the list row leaves the shared paragraph rows untouched.
  static const std::vector<LWXMLMapping>* const rows = [] {
    auto* r = new std::vector<LWXMLMapping>(paragraph_xmlMappings());
    // Only the level is taken from the list group. List style, start values and level overrides
    // get no name and no builder in this group.
    for (const LWXMLMapping& row : list_xmlMappings())
      if (row.key == kListLevelKey) r->push_back(row);
    return r;
  }();
  return *rows;
}

// The static reference owns the dictionary and callers receive a plain pointer to that one shared
// object. They do not own it and must not give up a reference they never took. The other
// dictionary functions below hand out their tables in the same way.
pf::Dictionary* paragraph_change_internalToXMLMapping() {
  static const pf::Ref<pf::Dictionary> table = internalToXMLWithRows(paragraph_change_xmlMappings());
  return table.get();
}

// Derived from the forward dictionary, not from the rows, so the two directions cannot drift
// apart. The call inside the initialiser makes sure the forward one exists first, whichever
// direction is asked for first.
pf::Dictionary* paragraph_change_xmlToInternalMapping() {
  static const pf::Ref<pf::Dictionary> table = reversedDictionary(*paragraph_change_internalToXMLMapping());
  return table.get();
}

// Covers the paragraph names plus "list-level", so one table is enough to read the original
// attributes of a paragraph change.
const LWXMLBuilderTable& paragraph_change_attributeXMLBuilders() {
  static const LWXMLBuilderTable table = buildersWithRows(paragraph_change_xmlMappings());
  return table;
}

// The level number appears twice in each numbered row, once in the key function's argument and
// once in the XML name, and the two must agree. Start values are plain numbers, while each level
// override is built as an object of its own. listStartAtRows() selects from these rows by key, so
// a start row removed here also disappears from the narrower group.
const std::vector<LWXMLMapping>& list_xmlMappings() {
  static const std::vector<LWXMLMapping>* const rows = new std::vector<LWXMLMapping>{
      {kListStyleKey, "list-style", &LWListStyle::xmlBuilder},
      {kListLevelKey, "list-level", &LWListLevel::xmlBuilder},
      {LWListStartAtKey(1), "level-1-start", numberBuilder},
      {LWListStartAtKey(2), "level-2-start", numberBuilder},
      {LWListStartAtKey(3), "level-3-start", numberBuilder},
      {LWListStartAtKey(4), "level-4-start", numberBuilder},
      {LWListStartAtKey(5), "level-5-start", numberBuilder},
      {LWListStartAtKey(6), "level-6-start", numberBuilder},
      {LWListStartAtKey(7), "level-7-start", numberBuilder},
      {LWListStartAtKey(8), "level-8-start", numberBuilder},
      {LWListStartAtKey(9), "level-9-start", numberBuilder},
      {LWListLevelOverrideKey(1), "level-1-override", &LWListLevelAttributesOverride::xmlBuilder},
      {LWListLevelOverrideKey(2), "level-2-override", &LWListLevelAttributesOverride::xmlBuilder},
      {LWListLevelOverrideKey(3), "level-3-override", &LWListLevelAttributesOverride::xmlBuilder},
      {LWListLevelOverrideKey(4), "level-4-override", &LWListLevelAttributesOverride::xmlBuilder},
      {LWListLevelOverrideKey(5), "level-5-override", &LWListLevelAttributesOverride::xmlBuilder},
      {LWListLevelOverrideKey(6), "level-6-override", &LWListLevelAttributesOverride::xmlBuilder},
      {LWListLevelOverrideKey(7), "level-7-override", &LWListLevelAttributesOverride::xmlBuilder},
      {LWListLevelOverrideKey(8), "level-8-override", &LWListLevelAttributesOverride::xmlBuilder},
      {LWListLevelOverrideKey(9), "level-9-override", &LWListLevelAttributesOverride::xmlBuilder},
  };
  return *rows;
}

// The XML speaks of inner and outer margins where the internal keys say left and right:
// kDSLeftMarginKey is written as "inner-margin" and kDSRightMarginKey as "outer-margin". The
// binding direction reuses the paragraph direction builder. Whether the background colour is used
// and which colour it is are two separate attributes.
const std::vector<LWXMLMapping>& document_setup_xmlMappings() {
  static const std::vector<LWXMLMapping>* const rows = new std::vector<LWXMLMapping>{
      {kDSLeftMarginKey, "inner-margin", numberBuilder},
      {kDSRightMarginKey, "outer-margin", numberBuilder},
      {kDSTopMarginKey, "top-margin", numberBuilder},
      {kDSBottomMarginKey, "bottom-margin", numberBuilder},
      {kDSFacingPagesKey, "facing-pages", &LWBool::xmlBuilder},
      {kDSBindingDirectionKey, "binding-direction", &LWParagraphDirection::xmlBuilder},
      {kDSBackgroundColorOnKey, "use-screen-background-color", &LWBool::xmlBuilder},
      {kDSBackgroundColorKey, "screen-background-color", &LWXMLColor::xmlBuilder},
  };
  return *rows;
}

// Key and XML name are the same text in each row, so cell attributes need no renaming, and this
// group has a builder table but no name dictionaries. Keep both columns equal when adding a row.
// The four borders and the two diagonals share one builder.
const std::vector<LWXMLMapping>& table_cell_xmlMappings() {
  static const std::vector<LWXMLMapping>* const rows = new std::vector<LWXMLMapping>{
      {"vertical-alignment", "vertical-alignment", &LWCellVerticalAlignment::xmlBuilder},
      {"padding", "padding", numberBuilder},
      {"background-color", "background-color", &LWBackgroundColor::xmlBuilder},
      {"top-border", "top-border", &LWCellBorder::xmlBuilder},
      {"bottom-border", "bottom-border", &LWCellBorder::xmlBuilder},
      {"leading-border", "leading-border", &LWCellBorder::xmlBuilder},
      {"trailing-border", "trailing-border", &LWCellBorder::xmlBuilder},
      {"ascending-diagonal", "ascending-diagonal", &LWCellBorder::xmlBuilder},
      {"descending-diagonal", "descending-diagonal", &LWCellBorder::xmlBuilder},
  };
  return *rows;
}

// Joins the two groups for dictionaries that mix both kinds of attribute, such as the note text
// attributes. Rows added to either basic group are picked up here without further change.
const std::vector<LWXMLMapping>& par_char_xmlMappings() {
  static const std::vector<LWXMLMapping>* const rows = [] {
    auto* joined = new std::vector<LWXMLMapping>(character_xmlMappings());
    // Both calls return the same static vector, which is what makes begin() and end() a valid
    // pair. If paragraph_xmlMappings() returned by value, the iterators would belong to two
    // different vectors.
    joined->insert(joined->end(), paragraph_xmlMappings().begin(), paragraph_xmlMappings().end());
    return joined;
  }();
  return *rows;
}

// The narrowed group holds only the nine start values, without list style, level or overrides. The
// rows are selected on the first call and kept.
const std::vector<LWXMLMapping>& list_startAt_xmlMappings() {
  static const std::vector<LWXMLMapping>* const rows = new std::vector<LWXMLMapping>(listStartAtRows());
  return *rows;
}

// Swaps keys and values: an entry from kListLevelKey to "list-level" becomes one from "list-level"
// to kListLevelKey. The values must be unique, because a dictionary has one entry per key, and two
// keys sharing an XML name would leave only one of them in the result.
pf::Ref<pf::Dictionary> reversedDictionary(const pf::Dictionary& dictionary) {
  pf::Ref<pf::MutableDictionary> reversed = pf::make<pf::MutableDictionary>();
  for (const auto& [key, value] : dictionary) {
    const pf::String name = pf::stringValue(value.get());
    // Entries whose value yields no string are dropped, as a null string cannot serve as a key.
    if (!name.isNull()) reversed->setObject(pf::box(key), name);
  }
  return reversed;
}

// Renames the keys and keeps the values. The mapping argument sets the direction: with
// paragraph_xmlToInternalMapping(), "alignment" becomes kPOK_Alignment, and with the forward
// dictionary the change goes the other way. The input dictionary is left as it was, and an empty
// one gives an empty result.
pf::Ref<pf::Dictionary> translatedDictionaryWithMapping(const pf::Dictionary& dictionary,
                                                        const pf::Dictionary& mapping) {
  pf::Ref<pf::MutableDictionary> translated = pf::make<pf::MutableDictionary>();
  for (const auto& [key, value] : dictionary) {
    pf::String newKey = mapping.stringForKey(key);
    // An unknown key is logged and kept under its own name, so its value is not lost. Callers must
    // therefore expect that the result can contain keys that were never translated.
    if (newKey.isNull()) {
      pf::log(pf::String::format("translatedDictionaryWithMapping: no mapping for: \"%@\"", key));
      newKey = key;
    }
    translated->setObject(value, newKey);
  }
  return translated;
}

// Built on the first call from the character rows alone. A dictionary that also holds paragraph
// attributes needs the par_char version, or its paragraph keys would be logged as unmapped.
pf::Dictionary* character_internalToXMLMapping() {
  static const pf::Ref<pf::Dictionary> table = internalToXMLWithRows(character_xmlMappings());
  return table.get();
}

pf::Dictionary* character_xmlToInternalMapping() {
  static const pf::Ref<pf::Dictionary> table = reversedDictionary(*character_internalToXMLMapping());
  return table.get();
}

const LWXMLBuilderTable& character_attributeXMLBuilders() {
  static const LWXMLBuilderTable table = buildersWithRows(character_xmlMappings());
  return table;
}

pf::Dictionary* paragraph_internalToXMLMapping() {
  static const pf::Ref<pf::Dictionary> table = internalToXMLWithRows(paragraph_xmlMappings());
  return table.get();
}

pf::Dictionary* paragraph_xmlToInternalMapping() {
  static const pf::Ref<pf::Dictionary> table = reversedDictionary(*paragraph_internalToXMLMapping());
  return table.get();
}

const LWXMLBuilderTable& paragraph_attributeXMLBuilders() {
  static const LWXMLBuilderTable table = buildersWithRows(paragraph_xmlMappings());
  return table;
}

// Built from the joined rows, not by merging the two finished dictionaries, so it does not depend
// on either of them having been requested.
pf::Dictionary* par_char_internalToXMLMapping() {
  static const pf::Ref<pf::Dictionary> table = internalToXMLWithRows(par_char_xmlMappings());
  return table.get();
}

// parCharDictionaryBuilder() passes this dictionary on together with the matching builder table.
// Both come from the same joined rows, so a name that has a builder there also has an internal key
// here.
pf::Dictionary* par_char_xmlToInternalMapping() {
  static const pf::Ref<pf::Dictionary> table = reversedDictionary(*par_char_internalToXMLMapping());
  return table.get();
}

const LWXMLBuilderTable& par_char_attributeXMLBuilders() {
  static const LWXMLBuilderTable table = buildersWithRows(par_char_xmlMappings());
  return table;
}

pf::Dictionary* note_internalToXMLMapping() {
  static const pf::Ref<pf::Dictionary> table = internalToXMLWithRows(note_xmlMappings());
  return table.get();
}

pf::Dictionary* note_xmlToInternalMapping() {
  static const pf::Ref<pf::Dictionary> table = reversedDictionary(*note_internalToXMLMapping());
  return table.get();
}

// The first call costs more than for the other groups, since the "note-text-attributes" row makes
// the joined paragraph and character tables as well.
const LWXMLBuilderTable& note_attributeXMLBuilders() {
  static const LWXMLBuilderTable table = buildersWithRows(note_xmlMappings());
  return table;
}

pf::Dictionary* section_internalToXMLMapping() {
  static const pf::Ref<pf::Dictionary> table = internalToXMLWithRows(section_xmlMappings());
  return table.get();
}

pf::Dictionary* section_xmlToInternalMapping() {
  static const pf::Ref<pf::Dictionary> table = reversedDictionary(*section_internalToXMLMapping());
  return table.get();
}

const LWXMLBuilderTable& section_attributeXMLBuilders() {
  static const LWXMLBuilderTable table = buildersWithRows(section_xmlMappings());
  return table;
}

pf::Dictionary* page_internalToXMLMapping() {
  static const pf::Ref<pf::Dictionary> table = internalToXMLWithRows(page_xmlMappings());
  return table.get();
}

pf::Dictionary* page_xmlToInternalMapping() {
  static const pf::Ref<pf::Dictionary> table = reversedDictionary(*page_internalToXMLMapping());
  return table.get();
}

// Header and footer texts for the odd, even and first pages all go through
// LWTavrenXMLHooterTextBuilder, which is called once for each of the six rows.
const LWXMLBuilderTable& page_attributeXMLBuilders() {
  static const LWXMLBuilderTable table = buildersWithRows(page_xmlMappings());
  return table;
}

pf::Dictionary* list_internalToXMLMapping() {
  static const pf::Ref<pf::Dictionary> table = internalToXMLWithRows(list_xmlMappings());
  return table.get();
}

pf::Dictionary* list_xmlToInternalMapping() {
  static const pf::Ref<pf::Dictionary> table = reversedDictionary(*list_internalToXMLMapping());
  return table.get();
}

// Contains the start values too, so this table also serves names from the narrower start-value
// group, which has no builder table of its own.
const LWXMLBuilderTable& list_attributeXMLBuilders() {
  static const LWXMLBuilderTable table = buildersWithRows(list_xmlMappings());
  return table;
}

// Applied to a full list dictionary, this mapping would leave the style, level and override keys
// untranslated and logged. It suits dictionaries that hold start values only.
pf::Dictionary* list_startAt_internalToXMLMapping() {
  static const pf::Ref<pf::Dictionary> table = internalToXMLWithRows(list_startAt_xmlMappings());
  return table.get();
}

pf::Dictionary* list_startAt_xmlToInternalMapping() {
  static const pf::Ref<pf::Dictionary> table = reversedDictionary(*list_startAt_internalToXMLMapping());
  return table.get();
}

// Cell attributes can be looked up by internal key as well as by XML name, since the two are equal
// in this group.
const LWXMLBuilderTable& table_cell_attributeXMLBuilders() {
  static const LWXMLBuilderTable table = buildersWithRows(table_cell_xmlMappings());
  return table;
}

pf::Dictionary* document_setup_internalToXMLMaping() {
  static const pf::Ref<pf::Dictionary> table = internalToXMLWithRows(document_setup_xmlMappings());
  return table.get();
}

// Reading "inner-margin" through this dictionary gives kDSLeftMarginKey, the exact reverse of the
// forward table.
pf::Dictionary* document_setup_xmlToInternalMapping() {
  static const pf::Ref<pf::Dictionary> table = reversedDictionary(*document_setup_internalToXMLMaping());
  return table.get();
}

const LWXMLBuilderTable& document_setup_attributeXMLBuilders() {
  static const LWXMLBuilderTable table = buildersWithRows(document_setup_xmlMappings());
  return table;
}
