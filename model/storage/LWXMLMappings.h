#pragma once
// The shared vocabulary between attribute dictionaries and the document XML: every stored attribute has a model key
// (the key constants of the text model, such as "characterStyle") and an XML element name (such as
// "character-style"). Per attribute group there are up to three tables, each built on first use and kept for the
// life of the program:
//   <group>_internalToXMLMapping    model key to XML name (for writing a dictionary through the archiver)
//   <group>_xmlToInternalMapping    XML name to model key (its exact reverse)
//   <group>_attributeXMLBuilders    XML name to the builder that reads the value back
// The groups are character, paragraph, par_char (the two together), note, section, page, list, list_startAt (the
// nine start values alone, no builders), table_cell (builders only; its keys are XML names) and document_setup
// (whose first table is spelled document_setup_internalToXMLMaping).
//
// A builder table holds an entry for every XML name whose value class exists: enumerations answer their class's
// xmlBuilder, LWFloat and LWAbsorelativeFloat theirs, numbers LWXMLNSNumberBuilder, colours LWXMLColor. A value
// class added later gets its line in the group's builder list in LWXMLMappings.cpp; until then its elements are
// unknown tags to the dictionary reader, which skips them.
//
// Misspelled names ("different-odd-and_even", "separator-placment", "first-auto-page-header-height", the
// "Seperator" model keys) are part of the stored format and stay as they are.

#include "foundation/xml/LWXMLObjectBuilding.h"
#include "platform/foundation/Foundation.h"

// XML element names.
extern const pf::String xml_character_style;
extern const pf::String xml_character_style_variation;
extern const pf::String xml_lang;
extern const pf::String xml_marker;
extern const pf::String xml_main_font;
extern const pf::String xml_main_font_size;
extern const pf::String xml_secondary_font_script;
extern const pf::String xml_secondary_font;
extern const pf::String xml_secondary_font_scale;
extern const pf::String xml_direction_override;
extern const pf::String xml_fill_type;
extern const pf::String xml_char_color;
extern const pf::String xml_stroke_type;
extern const pf::String xml_stroke_color;
extern const pf::String xml_stroke_weight;
extern const pf::String xml_line_type;
extern const pf::String xml_line_stroke_type;
extern const pf::String xml_line_stroke_color;
extern const pf::String xml_line_stroke_weight;
extern const pf::String xml_background_type;
extern const pf::String xml_background_color;
extern const pf::String xml_position;
extern const pf::String xml_baseline_shift;
extern const pf::String xml_ligatures;
extern const pf::String xml_kashida;
extern const pf::String xml_opentype;
extern const pf::String xml_language_deprecated;
extern const pf::String xml_case_type;
extern const pf::String xml_paragraph_style;
extern const pf::String xml_direction;
extern const pf::String xml_alignment;
extern const pf::String xml_margins;
extern const pf::String xml_tab_stops;
extern const pf::String xml_line_spacing;
extern const pf::String xml_space_above;
extern const pf::String xml_space_below;
extern const pf::String xml_space_above_top;
extern const pf::String xml_note_style;
extern const pf::String xml_reference_symbol_attributes;
extern const pf::String xml_note_symbol_attributes;
extern const pf::String xml_note_symbol_tab;
extern const pf::String xml_note_text_attributes;
extern const pf::String xml_note_position;
extern const pf::String xml_note_splitting_permission;
extern const pf::String xml_indexing_type;
extern const pf::String xml_may_separate;
extern const pf::String xml_space_above_separator;
extern const pf::String xml_space_below_separator;
extern const pf::String xml_separator_placment;
extern const pf::String xml_separator_line_type;
extern const pf::String xml_separator_color;
extern const pf::String xml_separator_weight;
extern const pf::String xml_separator_coverage;
extern const pf::String xml_section_style;
extern const pf::String xml_column_order;
extern const pf::String xml_section_start_on;
extern const pf::String xml_section_tag;
extern const pf::String xml_column_count;
extern const pf::String xml_balance_columns;
extern const pf::String xml_gutter_width;
extern const pf::String xml_gutter_line_type;
extern const pf::String xml_gutter_line_color;
extern const pf::String xml_gutter_line_width;
extern const pf::String xml_gutter_line_top;
extern const pf::String xml_gutter_line_bottom;
extern const pf::String xml_space_above_column;
extern const pf::String xml_line_numbering;
extern const pf::String xml_line_numbering_start_at;
extern const pf::String xml_page_style;
extern const pf::String xml_page_number_type;
extern const pf::String xml_margins_and_orientation;
extern const pf::String xml_different_first_page;
extern const pf::String xml_different_odd_and_even;
extern const pf::String xml_odd_background_color;
extern const pf::String xml_odd_background_image;
extern const pf::String xml_odd_header_visible;
extern const pf::String xml_odd_header_height;
extern const pf::String xml_odd_auto_header_height;
extern const pf::String xml_odd_header_text;
extern const pf::String xml_odd_footer_visible;
extern const pf::String xml_odd_footer_height;
extern const pf::String xml_odd_auto_footer_height;
extern const pf::String xml_odd_footer_text;
extern const pf::String xml_even_background_color;
extern const pf::String xml_even_background_image;
extern const pf::String xml_even_header_visible;
extern const pf::String xml_even_header_height;
extern const pf::String xml_even_auto_header_height;
extern const pf::String xml_even_header_text;
extern const pf::String xml_even_footer_visible;
extern const pf::String xml_even_footer_height;
extern const pf::String xml_even_auto_footer_height;
extern const pf::String xml_even_footer_text;
extern const pf::String xml_first_page_background_color;
extern const pf::String xml_first_page_background_image;
extern const pf::String xml_first_page_header_visible;
extern const pf::String xml_first_page_header_height;
extern const pf::String xml_first_auto_page_header_height;
extern const pf::String xml_first_page_header_text;
extern const pf::String xml_first_page_footer_visible;
extern const pf::String xml_first_page_footer_height;
extern const pf::String xml_first_page_auto_footer_height;
extern const pf::String xml_first_page_footer_text;
extern const pf::String xml_page_style_type_deprecated;
extern const pf::String xml_first_header_visible_deprecated;
extern const pf::String xml_first_footer_visible_deprecated;
extern const pf::String xml_list_style;
extern const pf::String xml_list_level;
extern const pf::String xml_level_1_start;
extern const pf::String xml_level_2_start;
extern const pf::String xml_level_3_start;
extern const pf::String xml_level_4_start;
extern const pf::String xml_level_5_start;
extern const pf::String xml_level_6_start;
extern const pf::String xml_level_7_start;
extern const pf::String xml_level_8_start;
extern const pf::String xml_level_9_start;
extern const pf::String xml_level_1_override;
extern const pf::String xml_level_2_override;
extern const pf::String xml_level_3_override;
extern const pf::String xml_level_4_override;
extern const pf::String xml_level_5_override;
extern const pf::String xml_level_6_override;
extern const pf::String xml_level_7_override;
extern const pf::String xml_level_8_override;
extern const pf::String xml_level_9_override;
extern const pf::String xml_inner_margin;
extern const pf::String xml_outer_margin;
extern const pf::String xml_top_margin;
extern const pf::String xml_bottom_margin;
extern const pf::String xml_facing_pages;
extern const pf::String xml_binding_direction;
extern const pf::String xml_use_screen_background_color;
extern const pf::String xml_screen_background_color;
extern const pf::String xml_vertical_alignment;
extern const pf::String xml_padding;
extern const pf::String xml_top_border;
extern const pf::String xml_bottom_border;
extern const pf::String xml_leading_border;
extern const pf::String xml_trailing_border;
extern const pf::String xml_ascending_diagonal;
extern const pf::String xml_descending_diagonal;

// Model keys of the document setup.
extern const pf::String kDSLeftMarginKey;
extern const pf::String kDSRightMarginKey;
extern const pf::String kDSTopMarginKey;
extern const pf::String kDSBottomMarginKey;
extern const pf::String kDSFacingPagesKey;
extern const pf::String kDSBindingDirectionKey;
extern const pf::String kDSBackgroundColorOnKey;
extern const pf::String kDSBackgroundColorKey;

pf::Dictionary* character_internalToXMLMapping();
pf::Dictionary* character_xmlToInternalMapping();
const LWXMLBuilderTable& character_attributeXMLBuilders();
pf::Dictionary* paragraph_internalToXMLMapping();
pf::Dictionary* paragraph_xmlToInternalMapping();
const LWXMLBuilderTable& paragraph_attributeXMLBuilders();
pf::Dictionary* par_char_internalToXMLMapping();
pf::Dictionary* par_char_xmlToInternalMapping();
const LWXMLBuilderTable& par_char_attributeXMLBuilders();
pf::Dictionary* note_internalToXMLMapping();
pf::Dictionary* note_xmlToInternalMapping();
const LWXMLBuilderTable& note_attributeXMLBuilders();
pf::Dictionary* section_internalToXMLMapping();
pf::Dictionary* section_xmlToInternalMapping();
const LWXMLBuilderTable& section_attributeXMLBuilders();
pf::Dictionary* page_internalToXMLMapping();
pf::Dictionary* page_xmlToInternalMapping();
const LWXMLBuilderTable& page_attributeXMLBuilders();
pf::Dictionary* list_internalToXMLMapping();
pf::Dictionary* list_xmlToInternalMapping();
const LWXMLBuilderTable& list_attributeXMLBuilders();
pf::Dictionary* list_startAt_internalToXMLMapping();
pf::Dictionary* list_startAt_xmlToInternalMapping();
const LWXMLBuilderTable& table_cell_attributeXMLBuilders();
pf::Dictionary* document_setup_internalToXMLMaping();
pf::Dictionary* document_setup_xmlToInternalMapping();
const LWXMLBuilderTable& document_setup_attributeXMLBuilders();

// A new dictionary whose keys are the values of dictionary (strings) and whose values are its keys.
pf::Ref<pf::Dictionary> reversedDictionary(const pf::Dictionary& dictionary);
// A new dictionary of the same values under the keys mapping gives for their keys; a key the mapping lacks stays
// as it is and is logged ("translatedDictionaryWithMapping: no mapping for: " and the key in double quotes).
pf::Ref<pf::Dictionary> translatedDictionaryWithMapping(const pf::Dictionary& dictionary,
                                                        const pf::Dictionary& mapping);
