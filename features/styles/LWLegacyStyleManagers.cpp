/*
 * Reads the global styles that older versions archived per kind and hands them back as plain
 * arrays. loadStylesFromOldFolder finds the kind's row in a fixed table, fetches the archived
 * bytes from the kind's file or else the user defaults, and decodes them through a registry of
 * manager class names. The decoders filter each list to one kind and wrap it in an
 * LWLegacyStyleManager, whose kind must match the requested one before its array is returned.
 */
#include "features/styles/LWLegacyStyleManagers.h"

#include "foundation/resources/LWApplicationSupportResourceManager.h"
#include "model/styles/LWSequentialStyleClasses.h"
#include "platform/foundation/SequentialArchiver.h"
#include "platform/foundation/SequentialUnarchiver.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"

namespace {

// Per kind: the manager's archived class name and version, its folder and file, its resource key, the highest
// stored version and the old user-defaults keys.
struct LegacyRow {
  const char* className;
  int32_t classVersion;
  const char* folder;  // the file has the folder's name
  const char* key;
  int64_t highestVersion;
  std::vector<const char*> oldKeys;
};

// The enum value is the row number, so the rows must stay in the order of LWStyleKind. The empty
// section row keeps page and note at their positions; its null class name turns into a null answer
// that callers must check.
const LegacyRow* rowOf(LWStyleKind kind) {
  static const LegacyRow rows[] = {
      {"LWCharacterStyleManager", 1, "Character Styles", "GlobalCharacterStyles", 2,
       {"lwGlobalCharacterStyles_B", "lwGlobalCharacterStyles_C", "lwGlobalCharacterStyles_D",
        "lwGlobalCharacterStyles_E", "FactoryStyles_Character_155", "GlobalStyles_Character_16A"}},
      {"LWParagraphStyleManager", 0, "Paragraph Styles", "GlobalParagraphStyles", 1,
       {"lwDefaultParagraphStyles_b11", "lwDefaultParagraphStyles_b12", "lwDefaultParagraphStyles_b16",
        "lwDefaultParagraphStyles_b17", "FactoryStyles_Paragraph_155", "GlobalStyles_Paragraph_16A"}},
      {"LWListStyleManager", 0, "List Styles", "GlobalListStyles", 1, {}},
      {nullptr, 0, nullptr, nullptr, 0, {}},
      {"LWPageStyleManager", 0, "Page Styles", "GlobalPageStyles", 3,
       {"lwdefaultPageStyles_3", "lwdefaultPageStyles_7", "lwdefaultPageStyles_8", "lwdefaultPageStyles_9",
        "FactoryStyles_Page_155", "GlobalStyles_Page_16A"}},
      {"LWNoteStyleManager", 0, "Note Styles", "GlobalNoteStyles", 1,
       {"lwdefualtNoteStyles_a", "FactoryStyles_Note_155", "GlobalStyles_Note_16A"}},
  };
  const LegacyRow& row = rows[static_cast<int>(kind)];
  return row.className ? &row : nullptr;
}

// The styles array of a manager's contents, only styles of the kind kept.
pf::Ref<pf::Array> decodeStyles(pf::SequentialUnarchiver& coder, LWStyleKind kind) {
  // Takes exactly one object from the coder, so a caller can read on behind it. A missing list
  // gives an empty array, not null.
  pf::Ref<pf::Array> list = coder.decodeObjectOfClass<pf::Array>();
  auto styles = pf::make<pf::MutableArray>();
  if (!list) return styles;
  for (const pf::Ref<pf::Object>& object : *list) {
    auto* style = dynamic_cast<LWStyle*>(object.get());
    if (style && style->styleKind() == kind) styles->addObject(object);
  }
  return styles;
}

pf::SequentialClassRegistry makeRegistry() {
  pf::SequentialClassRegistry registry = LWSequentialStyleClasses::registry();
  for (int k = 0; k < LWStyleKindCount; ++k) {
    const auto kind = static_cast<LWStyleKind>(k);
    const LegacyRow* row = rowOf(kind);
    if (!row) continue;
    const bool character = kind == LWStyleKind::character;
    registry.addDecodable(row->className, [kind, character](pf::SequentialUnarchiver& coder, int32_t version) {
      pf::Ref<pf::Array> styles = decodeStyles(coder, kind);
      // The trailing number is consumed although nothing uses it, so that the coder stands at the
      // end of this manager's data. Version 0 ends with the list and has nothing more to read.
      if (character && version != 0) coder.decodeDouble();
      return pf::Ref<pf::Object>(pf::make<LWLegacyStyleManager>(kind, styles));
    });
  }
  // The base class of older archives: the kind comes from its styles.
  registry.addDecodable("LWStyleManager", [](pf::SequentialUnarchiver& coder, int32_t) {
    pf::Ref<pf::Array> list = coder.decodeObjectOfClass<pf::Array>();
    // The first entry alone decides: with a paragraph style in front, a list style further on is
    // dropped. An empty list, or a first entry that is no style, counts as character.
    const LWStyle* first = list && !list->isEmpty() ? dynamic_cast<const LWStyle*>(list->firstObject()) : nullptr;
    const LWStyleKind kind = first ? first->styleKind() : LWStyleKind::character;
    auto styles = pf::make<pf::MutableArray>();
    if (list) {
      for (const pf::Ref<pf::Object>& object : *list) {
        auto* style = dynamic_cast<LWStyle*>(object.get());
        if (style && style->styleKind() == kind) styles->addObject(object);
      }
    }
    return pf::Ref<pf::Object>(pf::make<LWLegacyStyleManager>(kind, styles));
  });
  return registry;
}

}  // namespace

const pf::SequentialClassRegistry& LWLegacyStyleManager::registry() {
  static const pf::SequentialClassRegistry registry = makeRegistry();
  return registry;
}

std::vector<pf::String> LWLegacyStyleManager::oldPreferencesKeys(LWStyleKind kind) {
  std::vector<pf::String> keys;
  if (const LegacyRow* row = rowOf(kind)) {
    for (const char* key : row->oldKeys) keys.emplace_back(key);
  }
  return keys;
}

pf::Ref<pf::Array> LWLegacyStyleManager::loadStylesFromOldFolder(LWStyleKind kind) {
  const LegacyRow* row = rowOf(kind);
  if (!row) return nullptr;
  LWApplicationSupportResourceManager& resources = *LWApplicationSupportResourceManager::sharedManager();
  const pf::String folder(row->folder), plist("plist");
  pf::Ref<pf::Data> data;
  if (resources.resourceFileExistsWithFolder(folder, folder, plist)) {
    // Counts down so that the newest stored version wins: page styles try 3, 2, 1, 0 and stop at
    // the first that yields data. If that data then fails to decode, no older version is tried.
    for (int64_t version = row->highestVersion; version >= 0 && !data; --version)
      data = pf::cast<pf::Data>(resources.loadResourceWithKey(pf::String(row->key), version, folder, folder, plist, false));
  }
  if (!data && !row->oldKeys.empty())
    data = pf::UserDefaults::standardUserDefaults()->dataForKey(pf::String(row->oldKeys.back()));
  if (!data) return nullptr;
  const pf::Ref<pf::Object> root = pf::SequentialUnarchiver::unarchiveObjectWithData(*data, registry());
  auto* manager = dynamic_cast<LWLegacyStyleManager*>(root.get());
  // The decoded kind can differ from the one asked for: an empty LWStyleManager archive decodes as
  // character, so a request for paragraph styles gets null from it.
  if (!manager || manager->kind() != kind) return nullptr;
  return pf::Ref<pf::Array>(const_cast<pf::Array*>(manager->styleArray()));
}
