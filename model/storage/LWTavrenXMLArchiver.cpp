/*
 * Sets up the generic XML archiver for one kind of document. A static table gives each pooled type
 * a tag, a level and an identifier prefix; the constructor registers the rows in table order, then
 * the side folders, the versions and the creator string, so an instance needs no further setup by
 * its creator.
 */
#include "model/storage/LWTavrenXMLArchiver.h"

#include "platform/foundation/UserDefaults.h"

const std::vector<LWTavrenXMLArchiver::PooledTypeSpec>& LWTavrenXMLArchiver::documentPooledTypes() {
  static const std::vector<PooledTypeSpec> types = {
      {"text-language", 1, "tl"},
      {"character-style", 10, "cs"},
      {"character-overrides", 10, "co"},
      {"paragraph-overrides", 10, "po"},
      {"section-overrides", 10, "so"},
      {"cell-attributes", 10, "ca"},
      {"change-author", 10, "cnga"},
      {"section-style", 10, "ss"},
      {"insertion-deletion", 20, "cid"},
      {"character-attributes-change", 20, "cac"},
      {"section-attributes-change", 20, "sac"},
      {"paragraph-style", 20, "ps"},
      {"list-style", 20, "ls"},
      {"list-overrides", 20, "lo"},
      {"reference-format", 20, "rf"},
      {"paragraph-attributes-change", 30, "pac"},
      {"list-attributes-change", 30, "lac"},
      {"note-style", 30, "ns"},
      {"page-style", 30, "pgs"},
      {"page-overrides", 30, "pgo"},
      {"note-stream", 40, "nsm"},
      {"page-attributes-change", 40, "pgac"},
  };
  return types;
}

LWTavrenXMLArchiver::LWTavrenXMLArchiver() {
  // The table drives the registration, so a new pooled type needs a row there, at a higher level
  // than the pooled types it refers to, and no change here.
  for (const PooledTypeSpec& type : documentPooledTypes()) addPooledType(type.tag, type.level, type.prefix);
  addBinaryType("Images", "IMG");
  addBinaryType("Bibliographic References", "Reference");
  addNamedBinaryType("Template info");
  setWriterVersion(kWriterVersion);
  setCompatibilityVersion(kCompatibilityVersion);
  setCreatorString(pf::ApplicationDefaultsDomain);
}
