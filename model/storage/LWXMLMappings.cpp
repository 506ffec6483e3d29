#include "model/storage/LWXMLMappings.h"

#include <utility>
#include <vector>

#include "foundation/xml/LWXMLColor.h"
#include "foundation/xml/LWXMLDictionaryBuilder.h"
#include "foundation/xml/LWXMLNSNumberBuilder.h"
#include "foundation/xml/LWXMLNSStringBuilder.h"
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

const pf::String xml_character_style = "character-style";
const pf::String xml_character_style_variation = "character-style-variation";
const pf::String xml_lang = "lang";
const pf::String xml_marker = "marker";
const pf::String xml_main_font = "main-font";
const pf::String xml_main_font_size = "main-font-size";
const pf::String xml_secondary_font_script = "secondary-font-script";
const pf::String xml_secondary_font = "secondary-font";
const pf::String xml_secondary_font_scale = "secondary-font-scale";
const pf::String xml_direction_override = "direction-override";
const pf::String xml_fill_type = "fill-type";
const pf::String xml_char_color = "char-color";
const pf::String xml_stroke_type = "stroke-type";
const pf::String xml_stroke_color = "stroke-color";
const pf::String xml_stroke_weight = "stroke-weight";
const pf::String xml_line_type = "line-type";
const pf::String xml_line_stroke_type = "line-stroke-type";
const pf::String xml_line_stroke_color = "line-stroke-color";
const pf::String xml_line_stroke_weight = "line-stroke-weight";
const pf::String xml_background_type = "background-type";
const pf::String xml_background_color = "background-color";
const pf::String xml_position = "position";
const pf::String xml_baseline_shift = "baseline-shift";
const pf::String xml_ligatures = "ligatures";
const pf::String xml_kashida = "kashida";
const pf::String xml_opentype = "opentype";
const pf::String xml_language_deprecated = "language";
const pf::String xml_case_type = "case-type";
const pf::String xml_paragraph_style = "paragraph-style";
const pf::String xml_direction = "direction";
const pf::String xml_alignment = "alignment";
const pf::String xml_margins = "margins";
const pf::String xml_tab_stops = "tab-stops";
const pf::String xml_line_spacing = "line-spacing";
const pf::String xml_space_above = "space-above";
const pf::String xml_space_below = "space-below";
const pf::String xml_space_above_top = "space-above-top";
const pf::String xml_note_style = "note-style";
const pf::String xml_reference_symbol_attributes = "reference-symbol-attributes";
const pf::String xml_note_symbol_attributes = "note-symbol-attributes";
const pf::String xml_note_symbol_tab = "note-symbol-tab";
const pf::String xml_note_text_attributes = "note-text-attributes";
const pf::String xml_note_position = "note-position";
const pf::String xml_note_splitting_permission = "note-splitting-permission";
const pf::String xml_indexing_type = "indexing-type";
const pf::String xml_may_separate = "may-separate";
const pf::String xml_space_above_separator = "space-above-separator";
const pf::String xml_space_below_separator = "space-below-separator";
const pf::String xml_separator_placment = "separator-placment";
const pf::String xml_separator_line_type = "separator-line-type";
const pf::String xml_separator_color = "separator-color";
const pf::String xml_separator_weight = "separator-weight";
const pf::String xml_separator_coverage = "separator-coverage";
const pf::String xml_section_style = "section-style";
const pf::String xml_column_order = "column-order";
const pf::String xml_section_start_on = "section-start-on";
const pf::String xml_section_tag = "section-tag";
const pf::String xml_column_count = "column-count";
const pf::String xml_balance_columns = "balance-columns";
const pf::String xml_gutter_width = "gutter-width";
const pf::String xml_gutter_line_type = "gutter-line-type";
const pf::String xml_gutter_line_color = "gutter-line-color";
const pf::String xml_gutter_line_width = "gutter-line-width";
const pf::String xml_gutter_line_top = "gutter-line-top";
const pf::String xml_gutter_line_bottom = "gutter-line-bottom";
const pf::String xml_space_above_column = "space-above-column";
const pf::String xml_line_numbering = "line-numbering";
const pf::String xml_line_numbering_start_at = "line-numbering-start-at";
const pf::String xml_page_style = "page-style";
const pf::String xml_page_number_type = "page-number-type";
const pf::String xml_margins_and_orientation = "margins-and-orientation";
const pf::String xml_different_first_page = "different-first-page";
const pf::String xml_different_odd_and_even = "different-odd-and_even";
const pf::String xml_odd_background_color = "odd-background-color";
const pf::String xml_odd_background_image = "odd-background-image";
const pf::String xml_odd_header_visible = "odd-header-visible";
const pf::String xml_odd_header_height = "odd-header-height";
const pf::String xml_odd_auto_header_height = "odd-auto-header-height";
const pf::String xml_odd_header_text = "odd-header-text";
const pf::String xml_odd_footer_visible = "odd-footer-visible";
const pf::String xml_odd_footer_height = "odd-footer-height";
const pf::String xml_odd_auto_footer_height = "odd-auto-footer-height";
const pf::String xml_odd_footer_text = "odd-footer-text";
const pf::String xml_even_background_color = "even-background-color";
const pf::String xml_even_background_image = "even-background-image";
const pf::String xml_even_header_visible = "even-header-visible";
const pf::String xml_even_header_height = "even-header-height";
const pf::String xml_even_auto_header_height = "even-auto-header-height";
const pf::String xml_even_header_text = "even-header-text";
const pf::String xml_even_footer_visible = "even-footer-visible";
const pf::String xml_even_footer_height = "even-footer-height";
const pf::String xml_even_auto_footer_height = "even-auto-footer-height";
const pf::String xml_even_footer_text = "even-footer-text";
const pf::String xml_first_page_background_color = "first-page-background-color";
const pf::String xml_first_page_background_image = "first-page-background-image";
const pf::String xml_first_page_header_visible = "first-page-header-visible";
const pf::String xml_first_page_header_height = "first-page-header-height";
const pf::String xml_first_auto_page_header_height = "first-auto-page-header-height";
const pf::String xml_first_page_header_text = "first-page-header-text";
const pf::String xml_first_page_footer_visible = "first-page-footer-visible";
const pf::String xml_first_page_footer_height = "first-page-footer-height";
const pf::String xml_first_page_auto_footer_height = "first-page-auto-footer-height";
const pf::String xml_first_page_footer_text = "first-page-footer-text";
const pf::String xml_page_style_type_deprecated = "page-style-type";
const pf::String xml_first_header_visible_deprecated = "first-header-visible";
const pf::String xml_first_footer_visible_deprecated = "first-footer-visible";
const pf::String xml_list_style = "list-style";
const pf::String xml_list_level = "list-level";
const pf::String xml_level_1_start = "level-1-start";
const pf::String xml_level_2_start = "level-2-start";
const pf::String xml_level_3_start = "level-3-start";
const pf::String xml_level_4_start = "level-4-start";
const pf::String xml_level_5_start = "level-5-start";
const pf::String xml_level_6_start = "level-6-start";
const pf::String xml_level_7_start = "level-7-start";
const pf::String xml_level_8_start = "level-8-start";
const pf::String xml_level_9_start = "level-9-start";
const pf::String xml_level_1_override = "level-1-override";
const pf::String xml_level_2_override = "level-2-override";
const pf::String xml_level_3_override = "level-3-override";
const pf::String xml_level_4_override = "level-4-override";
const pf::String xml_level_5_override = "level-5-override";
const pf::String xml_level_6_override = "level-6-override";
const pf::String xml_level_7_override = "level-7-override";
const pf::String xml_level_8_override = "level-8-override";
const pf::String xml_level_9_override = "level-9-override";
const pf::String xml_inner_margin = "inner-margin";
const pf::String xml_outer_margin = "outer-margin";
const pf::String xml_top_margin = "top-margin";
const pf::String xml_bottom_margin = "bottom-margin";
const pf::String xml_facing_pages = "facing-pages";
const pf::String xml_binding_direction = "binding-direction";
const pf::String xml_use_screen_background_color = "use-screen-background-color";
const pf::String xml_screen_background_color = "screen-background-color";
const pf::String xml_vertical_alignment = "vertical-alignment";
const pf::String xml_padding = "padding";
const pf::String xml_top_border = "top-border";
const pf::String xml_bottom_border = "bottom-border";
const pf::String xml_leading_border = "leading-border";
const pf::String xml_trailing_border = "trailing-border";
const pf::String xml_ascending_diagonal = "ascending-diagonal";
const pf::String xml_descending_diagonal = "descending-diagonal";

const pf::String kDSLeftMarginKey = "dsLeftMargin";
const pf::String kDSRightMarginKey = "dsRightMargin";
const pf::String kDSTopMarginKey = "dsTopMargin";
const pf::String kDSBottomMarginKey = "dsBottomMargin";
const pf::String kDSFacingPagesKey = "dsFacingPages";
const pf::String kDSBindingDirectionKey = "dsBindingDirection";
const pf::String kDSBackgroundColorOnKey = "dsBackgroundColorOn";
const pf::String kDSBackgroundColorKey = "dsBackgroundColor";

namespace {

using KeyPairs = std::vector<std::pair<pf::String, pf::String>>;
using BuilderList = std::vector<std::pair<pf::String, pf::Ref<LWXMLObjectBuilding>>>;

pf::Ref<pf::Dictionary> dictionaryWithPairs(const KeyPairs& pairs) {
  pf::Ref<pf::MutableDictionary> d = pf::make<pf::MutableDictionary>();
  for (const auto& [key, name] : pairs) d->setObject(pf::box(name), key);
  return d;
}

LWXMLBuilderTable tableWithBuilders(BuilderList builders) {
  LWXMLBuilderTable table;
  for (auto& [name, builder] : builders) table.emplace(name, std::move(builder));
  return table;
}

KeyPairs characterPairs() {
  return {
      {kCharacterStyleKey, xml_character_style},
      {kCharacterStyleVariationKey, xml_character_style_variation},
      {kTextLanguageKey, xml_lang},
      {kMarkerKey, xml_marker},
      {kCharacterMainFontKey, xml_main_font},
      {kCharacterMainSizeKey, xml_main_font_size},
      {kCharacterSecondaryFontScriptKey, xml_secondary_font_script},
      {kCharacterSecondaryFontKey, xml_secondary_font},
      {kCharacterSecondaryFontScaleKey, xml_secondary_font_scale},
      {kCharacterDirectionKey, xml_direction_override},
      {kCharacterFillTypeKey, xml_fill_type},
      {kCharacterColorKey, xml_char_color},
      {kCharacterStrokeTypeKey, xml_stroke_type},
      {kCharacterStrokeColorKey, xml_stroke_color},
      {kCharacterStrokeWeightKey, xml_stroke_weight},
      {kCharacterLineTypeKey, xml_line_type},
      {kCharacterLineStrokeTypeKey, xml_line_stroke_type},
      {kCharacterLineStrokeColorKey, xml_line_stroke_color},
      {kCharacterLineStrokeWeightKey, xml_line_stroke_weight},
      {kCharacterBackgroundTypeKey, xml_background_type},
      {kCharacterBackgroundColorKey, xml_background_color},
      {kCharacterSupersubKey, xml_position},
      {kCharacterBaselineShiftKey, xml_baseline_shift},
      {kCharacterLigaturesKey, xml_ligatures},
      {kCharacterKashidaKey, xml_kashida},
      {kCharacterOpenTypeFeatureKey, xml_opentype},
      {kCharacterLanguageKey_deprecated, xml_language_deprecated},
      {kCharacterCaseTypeKey, xml_case_type},
  };
}

BuilderList characterBuilders() {
  // Read by builders that come with their value classes: "character-style".
  return {
      {xml_lang, LWTextLanguage::xmlBuilder()},
      {xml_main_font, LWCharacterFont::xmlBuilder()},
      {xml_secondary_font, LWCharacterFont::xmlBuilder()},
      {xml_opentype, LWOpenTypeFeatures::xmlBuilder()},
      {xml_character_style_variation, LWCharacterStyleVariation::xmlBuilder()},
      {xml_marker, LWMarkerType::xmlBuilder()},
      {xml_main_font_size, LWXMLNSNumberBuilder::builder()},
      {xml_secondary_font_script, LWScript::xmlBuilder()},
      {xml_secondary_font_scale, LWXMLNSNumberBuilder::builder()},
      {xml_direction_override, LWCharacterDirection::xmlBuilder()},
      {xml_fill_type, LWFillType::xmlBuilder()},
      {xml_char_color, LWXMLColor::xmlBuilder()},
      {xml_stroke_type, LWStrokeType::xmlBuilder()},
      {xml_stroke_color, LWXMLColor::xmlBuilder()},
      {xml_stroke_weight, LWAbsorelativeFloat::xmlBuilder()},
      {xml_line_type, LWLineType::xmlBuilder()},
      {xml_line_stroke_type, LWStrokeType::xmlBuilder()},
      {xml_line_stroke_color, LWXMLColor::xmlBuilder()},
      {xml_line_stroke_weight, LWAbsorelativeFloat::xmlBuilder()},
      {xml_background_type, LWFillType::xmlBuilder()},
      {xml_background_color, LWXMLColor::xmlBuilder()},
      {xml_position, LWSupersubType::xmlBuilder()},
      {xml_baseline_shift, LWFloat::xmlBuilder()},
      {xml_ligatures, LWBool::xmlBuilder()},
      {xml_kashida, LWBool::xmlBuilder()},
      {xml_language_deprecated, LWLanguage::xmlBuilder()},
      {xml_case_type, LWCaseType::xmlBuilder()},
  };
}

KeyPairs paragraphPairs() {
  return {
      {kParagraphStyleKey, xml_paragraph_style},
      {kParagraphDirectionKey, xml_direction},
      {kPOK_Alignment, xml_alignment},
      {kPOK_Margins, xml_margins},
      {kPOK_Tabs, xml_tab_stops},
      {kPOK_LineSpacing, xml_line_spacing},
      {kPOK_SpaceBefore, xml_space_above},
      {kPOK_SpaceAfter, xml_space_below},
      {kPOK_SpaceBeforeAtTop, xml_space_above_top},
  };
}

BuilderList paragraphBuilders() {
  // Read by builders that come with their value classes: "paragraph-style".
  return {
      {xml_margins, LWParagraphMargins::xmlBuilder()},
      {xml_tab_stops, LWTabGroup::xmlBuilder()},
      {xml_line_spacing, LWLineSpacing::xmlBuilder()},
      {xml_direction, LWParagraphDirection::xmlBuilder()},
      {xml_alignment, LWParagraphAlignment::xmlBuilder()},
      {xml_space_above, LWFloat::xmlBuilder()},
      {xml_space_below, LWFloat::xmlBuilder()},
      {xml_space_above_top, LWBool::xmlBuilder()},
  };
}

KeyPairs notePairs() {
  return {
      {kNoteStyleKey, xml_note_style},
      {kNoteReferenceSymbolAttributesOverride, xml_reference_symbol_attributes},
      {kNoteSymbolAttributesOverride, xml_note_symbol_attributes},
      {kNoteSymbolTabOverride, xml_note_symbol_tab},
      {kNoteTextAttributesOverride, xml_note_text_attributes},
      {kNotePositionOverride, xml_note_position},
      {kNoteSplittingPermissionKey, xml_note_splitting_permission},
      {kIndexingTypeOverride, xml_indexing_type},
      {kMaySeperateOverride, xml_may_separate},
      {kSpaceAboveSeperatorOverride, xml_space_above_separator},
      {kSpaceBelowSeperatorOverride, xml_space_below_separator},
      {kSeperatorPlacmentOverride, xml_separator_placment},
      {kSeperatorLineTypeOverride, xml_separator_line_type},
      {kSeperatorColorOverride, xml_separator_color},
      {kSeperatorLineWidthOverride, xml_separator_weight},
      {kSeperatorCoverageOverride, xml_separator_coverage},
  };
}

BuilderList noteBuilders() {
  // Read by builders that come with their value classes: "note-style", "reference-symbol-attributes", "note-
  // symbol-attributes".
  return {
      {xml_note_symbol_tab, LWBool::xmlBuilder()},
      {xml_note_text_attributes, LWXMLDictionaryBuilder::builderWithElementBuilders(par_char_attributeXMLBuilders(),
                                                                        pf::Ref<pf::Dictionary>(par_char_xmlToInternalMapping()))},
      {xml_note_position, LWNotePosition::xmlBuilder()},
      {xml_note_splitting_permission, LWNoteSplittingPermission::xmlBuilder()},
      {xml_indexing_type, LWNoteIndexingType::xmlBuilder()},
      {xml_may_separate, LWBool::xmlBuilder()},
      {xml_space_above_separator, LWFloat::xmlBuilder()},
      {xml_space_below_separator, LWFloat::xmlBuilder()},
      {xml_separator_placment, LWNoteSeperatorPlacement::xmlBuilder()},
      {xml_separator_line_type, LWStrokeType::xmlBuilder()},
      {xml_separator_color, LWXMLColor::xmlBuilder()},
      {xml_separator_weight, LWFloat::xmlBuilder()},
      {xml_separator_coverage, LWFloat::xmlBuilder()},
  };
}

KeyPairs sectionPairs() {
  return {
      {kSectionStyleKey, xml_section_style},
      {kColumnOrderKey, xml_column_order},
      {kSectionStartOnKey, xml_section_start_on},
      {kSectionTagKey, xml_section_tag},
      {kColumnCountOverride, xml_column_count},
      {kBalanceColumnOverride, xml_balance_columns},
      {kColumnGutterWidthOverride, xml_gutter_width},
      {kColumnGutterLineTypeOverride, xml_gutter_line_type},
      {kColumnGutterLineColorOverride, xml_gutter_line_color},
      {kColumnGutterLineWidthOverride, xml_gutter_line_width},
      {kColumnGutterLineTopDistanceOverride, xml_gutter_line_top},
      {kColumnGutterLineBottomDistanceOverride, xml_gutter_line_bottom},
      {kColumnBackColorOverride, xml_background_color},
      {kSpaceAboveColumnsKey, xml_space_above_column},
      {kLineNumberingKey, xml_line_numbering},
      {kLineNumberingStartAtKey, xml_line_numbering_start_at},
  };
}

BuilderList sectionBuilders() {
  // Read by builders that come with their value classes: "section-style".
  return {
      {xml_background_color, LWBackgroundColor::xmlBuilder()},
      {xml_line_numbering, LWLineNumbering::xmlBuilder()},
      {xml_column_order, LWColumnOrder::xmlBuilder()},
      {xml_section_start_on, LWSectionStartOn::xmlBuilder()},
      {xml_section_tag, LWXMLNSStringBuilder::builder()},
      {xml_column_count, LWXMLNSNumberBuilder::builder()},
      {xml_balance_columns, LWBool::xmlBuilder()},
      {xml_gutter_width, LWFloat::xmlBuilder()},
      {xml_gutter_line_type, LWStrokeType::xmlBuilder()},
      {xml_gutter_line_color, LWXMLColor::xmlBuilder()},
      {xml_gutter_line_width, LWFloat::xmlBuilder()},
      {xml_gutter_line_top, LWFloat::xmlBuilder()},
      {xml_gutter_line_bottom, LWFloat::xmlBuilder()},
      {xml_space_above_column, LWFloat::xmlBuilder()},
      {xml_line_numbering_start_at, LWXMLNSNumberBuilder::builder()},
  };
}

KeyPairs pagePairs() {
  return {
      {kPageStyleKey, xml_page_style},
      {kPageNumberTypeOverride, xml_page_number_type},
      {kMarginsAndOrientationOverride, xml_margins_and_orientation},
      {kDifferentFirstPageOverride, xml_different_first_page},
      {kDifferentOddAndEvenPagesOverride, xml_different_odd_and_even},
      {kOddBackgroundColorKey, xml_odd_background_color},
      {kOddBackgroundImageKey, xml_odd_background_image},
      {kOddHeaderVisibleOverride, xml_odd_header_visible},
      {kOddHeaderHeightOverride, xml_odd_header_height},
      {kOddAutoHeaderHeightOverride, xml_odd_auto_header_height},
      {kOddHeaderTextOverride, xml_odd_header_text},
      {kOddFooterVisibleOverride, xml_odd_footer_visible},
      {kOddFooterHeightOverride, xml_odd_footer_height},
      {kOddAutoFooterHeightOverride, xml_odd_auto_footer_height},
      {kOddFooterTextOverride, xml_odd_footer_text},
      {kEvenBackgroundColorKey, xml_even_background_color},
      {kEvenBackgroundImageKey, xml_even_background_image},
      {kEvenHeaderVisibleOverride, xml_even_header_visible},
      {kEvenHeaderHeightOverride, xml_even_header_height},
      {kEvenAutoHeaderHeightOverride, xml_even_auto_header_height},
      {kEvenHeaderTextOverride, xml_even_header_text},
      {kEvenFooterVisibleOverride, xml_even_footer_visible},
      {kEvenFooterHeightOverride, xml_even_footer_height},
      {kEvenAutoFooterHeightOverride, xml_even_auto_footer_height},
      {kEvenFooterTextOverride, xml_even_footer_text},
      {kFirstPageBackgroundColorKey, xml_first_page_background_color},
      {kFirstPageBackgroundImageKey, xml_first_page_background_image},
      {kFirstPageHeaderVisibleOverride, xml_first_page_header_visible},
      {kFirstPageHeaderHeightOverride, xml_first_page_header_height},
      {kFirstPageAutoHeaderHeightOverride, xml_first_auto_page_header_height},
      {kFirstPageHeaderTextOverride, xml_first_page_header_text},
      {kFirstPageFooterVisibleOverride, xml_first_page_footer_visible},
      {kFirstPageFooterHeightOverride, xml_first_page_footer_height},
      {kFirstPageAutoFooterHeightOverride, xml_first_page_auto_footer_height},
      {kFirstPageFooterTextOverride, xml_first_page_footer_text},
      {kPageStyleTypeOverride_deprecated, xml_page_style_type_deprecated},
      {kFirstHeaderVisibleOverride_deprecated, xml_first_header_visible_deprecated},
      {kFirstFooterVisibleOverride_deprecated, xml_first_footer_visible_deprecated},
  };
}

BuilderList pageBuilders() {
  // Read by builders that come with their value classes: "page-style", "odd-header-text", "odd-footer-text",
  // "even-header-text", "even-footer-text", "first-page-header-text", "first-page-footer-text".
  return {
      {xml_odd_background_image, LWPageBackgroundImage::xmlBuilder()},
      {xml_even_background_image, LWPageBackgroundImage::xmlBuilder()},
      {xml_first_page_background_image, LWPageBackgroundImage::xmlBuilder()},
      {xml_first_page_background_color, LWXMLColor::xmlBuilder()},
      {xml_margins_and_orientation, LWPageMarginsAndOrientation::xmlBuilder()},
      {xml_page_number_type, LWPageNumberType::xmlBuilder()},
      {xml_different_first_page, LWBool::xmlBuilder()},
      {xml_different_odd_and_even, LWBool::xmlBuilder()},
      {xml_odd_background_color, LWXMLColor::xmlBuilder()},
      {xml_odd_header_visible, LWBool::xmlBuilder()},
      {xml_odd_header_height, LWFloat::xmlBuilder()},
      {xml_odd_auto_header_height, LWBool::xmlBuilder()},
      {xml_odd_footer_visible, LWBool::xmlBuilder()},
      {xml_odd_footer_height, LWFloat::xmlBuilder()},
      {xml_odd_auto_footer_height, LWBool::xmlBuilder()},
      {xml_even_background_color, LWXMLColor::xmlBuilder()},
      {xml_even_header_visible, LWBool::xmlBuilder()},
      {xml_even_header_height, LWFloat::xmlBuilder()},
      {xml_even_auto_header_height, LWBool::xmlBuilder()},
      {xml_even_footer_visible, LWBool::xmlBuilder()},
      {xml_even_footer_height, LWFloat::xmlBuilder()},
      {xml_even_auto_footer_height, LWBool::xmlBuilder()},
      {xml_first_page_background_color, LWXMLColor::xmlBuilder()},
      {xml_first_page_header_visible, LWBool::xmlBuilder()},
      {xml_first_page_header_height, LWFloat::xmlBuilder()},
      {xml_first_auto_page_header_height, LWBool::xmlBuilder()},
      {xml_first_page_footer_visible, LWBool::xmlBuilder()},
      {xml_first_page_footer_height, LWFloat::xmlBuilder()},
      {xml_first_page_auto_footer_height, LWBool::xmlBuilder()},
      {xml_page_style_type_deprecated, LWPageStyleType::xmlBuilder()},
      {xml_first_header_visible_deprecated, LWBool::xmlBuilder()},
      {xml_first_footer_visible_deprecated, LWBool::xmlBuilder()},
  };
}

KeyPairs listPairs() {
  return {
      {kListStyleKey, xml_list_style},
      {kListLevelKey, xml_list_level},
      {LWListStartAtKey(1), xml_level_1_start},
      {LWListStartAtKey(2), xml_level_2_start},
      {LWListStartAtKey(3), xml_level_3_start},
      {LWListStartAtKey(4), xml_level_4_start},
      {LWListStartAtKey(5), xml_level_5_start},
      {LWListStartAtKey(6), xml_level_6_start},
      {LWListStartAtKey(7), xml_level_7_start},
      {LWListStartAtKey(8), xml_level_8_start},
      {LWListStartAtKey(9), xml_level_9_start},
      {LWListLevelOverrideKey(1), xml_level_1_override},
      {LWListLevelOverrideKey(2), xml_level_2_override},
      {LWListLevelOverrideKey(3), xml_level_3_override},
      {LWListLevelOverrideKey(4), xml_level_4_override},
      {LWListLevelOverrideKey(5), xml_level_5_override},
      {LWListLevelOverrideKey(6), xml_level_6_override},
      {LWListLevelOverrideKey(7), xml_level_7_override},
      {LWListLevelOverrideKey(8), xml_level_8_override},
      {LWListLevelOverrideKey(9), xml_level_9_override},
  };
}

BuilderList listBuilders() {
  // Read by builders that come with their value classes: "list-style", "level-1-override", "level-2-override",
  // "level-3-override", "level-4-override", "level-5-override", "level-6-override", "level-7-override",
  // "level-8-override", "level-9-override".
  return {
      {xml_list_level, LWListLevel::xmlBuilder()},
      {xml_level_1_start, LWXMLNSNumberBuilder::builder()},
      {xml_level_2_start, LWXMLNSNumberBuilder::builder()},
      {xml_level_3_start, LWXMLNSNumberBuilder::builder()},
      {xml_level_4_start, LWXMLNSNumberBuilder::builder()},
      {xml_level_5_start, LWXMLNSNumberBuilder::builder()},
      {xml_level_6_start, LWXMLNSNumberBuilder::builder()},
      {xml_level_7_start, LWXMLNSNumberBuilder::builder()},
      {xml_level_8_start, LWXMLNSNumberBuilder::builder()},
      {xml_level_9_start, LWXMLNSNumberBuilder::builder()},
  };
}

KeyPairs document_setupPairs() {
  return {
      {kDSLeftMarginKey, xml_inner_margin},
      {kDSRightMarginKey, xml_outer_margin},
      {kDSTopMarginKey, xml_top_margin},
      {kDSBottomMarginKey, xml_bottom_margin},
      {kDSFacingPagesKey, xml_facing_pages},
      {kDSBindingDirectionKey, xml_binding_direction},
      {kDSBackgroundColorOnKey, xml_use_screen_background_color},
      {kDSBackgroundColorKey, xml_screen_background_color},
  };
}

BuilderList document_setupBuilders() {
  return {
      {xml_inner_margin, LWXMLNSNumberBuilder::builder()},
      {xml_outer_margin, LWXMLNSNumberBuilder::builder()},
      {xml_top_margin, LWXMLNSNumberBuilder::builder()},
      {xml_bottom_margin, LWXMLNSNumberBuilder::builder()},
      {xml_facing_pages, LWBool::xmlBuilder()},
      {xml_binding_direction, LWParagraphDirection::xmlBuilder()},
      {xml_use_screen_background_color, LWBool::xmlBuilder()},
      {xml_screen_background_color, LWXMLColor::xmlBuilder()},
  };
}

BuilderList tableCellBuilders() {
  return {
      {xml_vertical_alignment, LWCellVerticalAlignment::xmlBuilder()},
      {xml_padding, LWXMLNSNumberBuilder::builder()},
      {xml_background_color, LWBackgroundColor::xmlBuilder()},
      {xml_top_border, LWCellBorder::xmlBuilder()},
      {xml_bottom_border, LWCellBorder::xmlBuilder()},
      {xml_leading_border, LWCellBorder::xmlBuilder()},
      {xml_trailing_border, LWCellBorder::xmlBuilder()},
      {xml_ascending_diagonal, LWCellBorder::xmlBuilder()},
      {xml_descending_diagonal, LWCellBorder::xmlBuilder()},
  };
}

KeyPairs listStartAtPairs() {
  KeyPairs pairs;
  for (int32_t level = 1; level <= 9; ++level) {
    pairs.emplace_back(LWListStartAtKey(level), pf::String::format("level-%d-start", level));
  }
  return pairs;
}

}  // namespace

pf::Ref<pf::Dictionary> reversedDictionary(const pf::Dictionary& dictionary) {
  pf::Ref<pf::MutableDictionary> reversed = pf::make<pf::MutableDictionary>();
  for (const auto& [key, value] : dictionary) {
    const pf::String name = pf::stringValue(value.get());
    if (!name.isNull()) reversed->setObject(pf::box(key), name);
  }
  return reversed;
}

pf::Ref<pf::Dictionary> translatedDictionaryWithMapping(const pf::Dictionary& dictionary,
                                                        const pf::Dictionary& mapping) {
  pf::Ref<pf::MutableDictionary> translated = pf::make<pf::MutableDictionary>();
  for (const auto& [key, value] : dictionary) {
    pf::String newKey = mapping.stringForKey(key);
    if (newKey.isNull()) {
      pf::log(pf::String::format("translatedDictionaryWithMapping: no mapping for: \"%@\"", key));
      newKey = key;
    }
    translated->setObject(value, newKey);
  }
  return translated;
}

pf::Dictionary* character_internalToXMLMapping() {
  static const pf::Ref<pf::Dictionary> table = dictionaryWithPairs(characterPairs());
  return table.get();
}

pf::Dictionary* character_xmlToInternalMapping() {
  static const pf::Ref<pf::Dictionary> table = reversedDictionary(*character_internalToXMLMapping());
  return table.get();
}

const LWXMLBuilderTable& character_attributeXMLBuilders() {
  static const LWXMLBuilderTable table = tableWithBuilders(characterBuilders());
  return table;
}

pf::Dictionary* paragraph_internalToXMLMapping() {
  static const pf::Ref<pf::Dictionary> table = dictionaryWithPairs(paragraphPairs());
  return table.get();
}

pf::Dictionary* paragraph_xmlToInternalMapping() {
  static const pf::Ref<pf::Dictionary> table = reversedDictionary(*paragraph_internalToXMLMapping());
  return table.get();
}

const LWXMLBuilderTable& paragraph_attributeXMLBuilders() {
  static const LWXMLBuilderTable table = tableWithBuilders(paragraphBuilders());
  return table;
}

pf::Dictionary* par_char_internalToXMLMapping() {
  static const pf::Ref<pf::Dictionary> table = [] {
    pf::Ref<pf::MutableDictionary> d = character_internalToXMLMapping()->mutableCopy();
    d->addEntriesFromDictionary(*paragraph_internalToXMLMapping());
    return pf::Ref<pf::Dictionary>(d);
  }();
  return table.get();
}

pf::Dictionary* par_char_xmlToInternalMapping() {
  static const pf::Ref<pf::Dictionary> table = reversedDictionary(*par_char_internalToXMLMapping());
  return table.get();
}

const LWXMLBuilderTable& par_char_attributeXMLBuilders() {
  static const LWXMLBuilderTable table = [] {
    LWXMLBuilderTable t = character_attributeXMLBuilders();
    for (const auto& [name, builder] : paragraph_attributeXMLBuilders()) t[name] = builder;
    return t;
  }();
  return table;
}

pf::Dictionary* note_internalToXMLMapping() {
  static const pf::Ref<pf::Dictionary> table = dictionaryWithPairs(notePairs());
  return table.get();
}

pf::Dictionary* note_xmlToInternalMapping() {
  static const pf::Ref<pf::Dictionary> table = reversedDictionary(*note_internalToXMLMapping());
  return table.get();
}

const LWXMLBuilderTable& note_attributeXMLBuilders() {
  static const LWXMLBuilderTable table = tableWithBuilders(noteBuilders());
  return table;
}

pf::Dictionary* section_internalToXMLMapping() {
  static const pf::Ref<pf::Dictionary> table = dictionaryWithPairs(sectionPairs());
  return table.get();
}

pf::Dictionary* section_xmlToInternalMapping() {
  static const pf::Ref<pf::Dictionary> table = reversedDictionary(*section_internalToXMLMapping());
  return table.get();
}

const LWXMLBuilderTable& section_attributeXMLBuilders() {
  static const LWXMLBuilderTable table = tableWithBuilders(sectionBuilders());
  return table;
}

pf::Dictionary* page_internalToXMLMapping() {
  static const pf::Ref<pf::Dictionary> table = dictionaryWithPairs(pagePairs());
  return table.get();
}

pf::Dictionary* page_xmlToInternalMapping() {
  static const pf::Ref<pf::Dictionary> table = reversedDictionary(*page_internalToXMLMapping());
  return table.get();
}

const LWXMLBuilderTable& page_attributeXMLBuilders() {
  static const LWXMLBuilderTable table = tableWithBuilders(pageBuilders());
  return table;
}

pf::Dictionary* list_internalToXMLMapping() {
  static const pf::Ref<pf::Dictionary> table = dictionaryWithPairs(listPairs());
  return table.get();
}

pf::Dictionary* list_xmlToInternalMapping() {
  static const pf::Ref<pf::Dictionary> table = reversedDictionary(*list_internalToXMLMapping());
  return table.get();
}

const LWXMLBuilderTable& list_attributeXMLBuilders() {
  static const LWXMLBuilderTable table = tableWithBuilders(listBuilders());
  return table;
}

pf::Dictionary* list_startAt_internalToXMLMapping() {
  static const pf::Ref<pf::Dictionary> table = dictionaryWithPairs(listStartAtPairs());
  return table.get();
}

pf::Dictionary* list_startAt_xmlToInternalMapping() {
  static const pf::Ref<pf::Dictionary> table = reversedDictionary(*list_startAt_internalToXMLMapping());
  return table.get();
}

const LWXMLBuilderTable& table_cell_attributeXMLBuilders() {
  static const LWXMLBuilderTable table = tableWithBuilders(tableCellBuilders());
  return table;
}

pf::Dictionary* document_setup_internalToXMLMaping() {
  static const pf::Ref<pf::Dictionary> table = dictionaryWithPairs(document_setupPairs());
  return table.get();
}

pf::Dictionary* document_setup_xmlToInternalMapping() {
  static const pf::Ref<pf::Dictionary> table = reversedDictionary(*document_setup_internalToXMLMaping());
  return table.get();
}

const LWXMLBuilderTable& document_setup_attributeXMLBuilders() {
  static const LWXMLBuilderTable table = tableWithBuilders(document_setupBuilders());
  return table;
}

