#pragma once
// The shared vocabulary between attribute dictionaries and the document XML: every stored attribute has a model key
// (the key constants of the text model, such as "characterStyle") and an XML element name (such as
// "character-style"). Each attribute group is one table of rows {model key, XML name, builder}, written once in
// LWXMLMappings.cpp (<group>_xmlMappings()); every other table is derived from the rows, built on first use and kept
// for the life of the program:
//   <group>_internalToXMLMapping    model key to XML name (for writing a dictionary through the archiver)
//   <group>_xmlToInternalMapping    XML name to model key (its exact reverse)
//   <group>_attributeXMLBuilders    XML name to the builder that reads the value back
// The groups are character, paragraph, par_char (the two together), note, section, page, list, list_startAt (the
// nine start values alone, no builders), table_cell (builders only; its keys are XML names) and document_setup
// (whose first table is spelled document_setup_internalToXMLMaping).
//
// A row's builder makes the builder that reads the value back: enumerations answer their class's xmlBuilder, LWFloat
// and LWAbsorelativeFloat theirs, numbers LWXMLNSNumberBuilder, colours LWXMLColor. A row whose value class does not
// exist yet has no builder; until it gets one its elements are unknown tags to the dictionary reader, which skips
// them. The par_char rows are the character rows followed by the paragraph rows; the list_startAt rows are the nine
// start-value rows of the list group.
//
// Misspelled names ("different-odd-and_even", "separator-placment", "first-auto-page-header-height", the
// "Seperator" model keys) are part of the stored format and stay as they are.

#include <vector>

#include "foundation/xml/LWXMLObjectBuilding.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

// Model keys of the document setup.
extern const pf::String kDSLeftMarginKey;
extern const pf::String kDSRightMarginKey;
extern const pf::String kDSTopMarginKey;
extern const pf::String kDSBottomMarginKey;
extern const pf::String kDSFacingPagesKey;
extern const pf::String kDSBindingDirectionKey;
extern const pf::String kDSBackgroundColorOnKey;
extern const pf::String kDSBackgroundColorKey;

// One stored attribute of a group.
struct LWXMLMapping {
  pf::String key;                                // the model key
  pf::String xmlName;                            // the XML element name
  pf::Ref<LWXMLObjectBuilding> (*builder)();     // makes the builder that reads the value
};

const std::vector<LWXMLMapping>& character_xmlMappings();
const std::vector<LWXMLMapping>& paragraph_xmlMappings();
const std::vector<LWXMLMapping>& par_char_xmlMappings();
const std::vector<LWXMLMapping>& note_xmlMappings();
const std::vector<LWXMLMapping>& section_xmlMappings();
const std::vector<LWXMLMapping>& page_xmlMappings();
const std::vector<LWXMLMapping>& list_xmlMappings();
const std::vector<LWXMLMapping>& list_startAt_xmlMappings();
const std::vector<LWXMLMapping>& table_cell_xmlMappings();   // keys are the XML names
const std::vector<LWXMLMapping>& document_setup_xmlMappings();
// The paragraph rows and the list-level row: the original attributes of a paragraph-attribute change.
const std::vector<LWXMLMapping>& paragraph_change_xmlMappings();
pf::Dictionary* paragraph_change_internalToXMLMapping();
pf::Dictionary* paragraph_change_xmlToInternalMapping();
const LWXMLBuilderTable& paragraph_change_attributeXMLBuilders();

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
