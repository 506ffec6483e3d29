/*
 * Finds a font for the entries of an RTF font table that still lack one: from remembered mappings
 * first, then the font catalogue, then a substitute. resolveFontTable drives this by loading the
 * stored mappings, building a row per open entry, perhaps letting a panel edit the rows, and
 * writing the results back to the table and the mappings. The mappings are held only between
 * loadFontMappingTable and saveAndReleaseFontMappingTable, so lookups and edits belong between
 * those calls. Choices stay in the rows until the panel succeeds; if it returns false, the loop
 * that applies them is skipped.
 */
#include "interchange/rtf/LWRTFFontManager.h"

#include <algorithm>

#include "foundation/resources/LWApplicationSupportResourceManager.h"
#include "layout/fonts/LWFontManager.h"
#include "layout/fonts/LWPlatformFont.h"
#include "model/values/LWCharacterFont.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"

namespace {

// Key, version, folder, file and extension together name the stored table; loading and saving must
// pass the same set.
const char* const kMappingKey = "RTFFontMappingTable";
constexpr int64_t kMappingVersion = 1;
const char* const kMappingFolder = "Font Mappings";
const char* const kMappingFile = "RTF Font Mappings";
const char* const kMappingExtension = "plist";

// Two missing fonts count as the same, and one missing font differs from any real one; the row
// logic relies on both cases.
bool sameFont(const LWCharacterFont* a, const LWCharacterFont* b) {
  return a == b || (a && b && a->isEqualToCharacterFont(b));
}

pf::Ref<LWCharacterFont> fallbackFont() {
  return LWCharacterFont::characterFontWithFamily("Lucida Grande", "Regular", true);
}

// An empty name skips matching. A match counts only if it yields both family and face and a font
// can be made from them; every other outcome ends in the fallback.
pf::Ref<LWCharacterFont> substituteFontForName(const pf::String& name) {
  const pf::String match = name.isEmpty() ? pf::String() : LWPlatformFontManager::sharedManager().matchFontName(name, "Regular");
  if (!match.isNull()) {
    pf::String family, face;
    LWFontManager::fontManager().getFontFamily(&family, &face, match);
    if (!family.isNull() && !face.isNull())
      if (pf::Ref<LWCharacterFont> font = LWCharacterFont::characterFontWithFamily(family, face)) return font;
  }
  return fallbackFont();
}

}  // namespace

// Rows ---------------------------------------------------------------------------------------------------------------

bool LWRTFFontMatchingRow::remembers() const { return changesMapping && sameFont(rememberedFont.get(), font.get()); }

// A family that gives no font, or the font already chosen, leaves the row untouched, including its
// unmatched mark.
void LWRTFFontMatchingRow::chooseFamily(const pf::String& family) {
  pf::Ref<LWCharacterFont> converted = font ? LWCharacterFont::convertCharacterFontToFamily(font.get(), family)
                                            : LWCharacterFont::characterFontWithDefaultFaceOfFamily(family);
  if (converted && !sameFont(converted.get(), font.get())) {
    font = converted;
    unmatched = false;
  }
}

void LWRTFFontMatchingRow::chooseFace(const pf::String& family, const pf::String& face) {
  if (pf::Ref<LWCharacterFont> chosen = LWCharacterFont::characterFontWithFamily(family, face)) font = chosen;
  unmatched = false;
}

// changesMapping is set first because remembers() tests it; after that the test depends on the two
// fonts alone. A row remembering its current font thus ends with a null rememberedFont, which
// resolveFontTable takes as an order to remove the mapping.
void LWRTFFontMatchingRow::toggleRemember() {
  changesMapping = true;
  rememberedFont = remembers() ? nullptr : font;
  unmatched = false;
}

// The manager --------------------------------------------------------------------------------------------------------

LWRTFFontManager* LWRTFFontManager::sharedManager() {
  // Built once, on first use, and leaked on purpose, so it stays usable while other statics are
  // being destroyed at exit.
  static LWRTFFontManager* const manager = [] {
    auto defaults = pf::make<pf::MutableDictionary>();
    defaults->setObject(pf::Number::withLongLong(kShowPanelWhenUnmatched), pf::String(kImportHandlingKey));
    pf::UserDefaults::standardUserDefaults()->registerDefaults(*defaults);
    LWApplicationSupportResourceManager* resources = LWApplicationSupportResourceManager::sharedManager();
    // An empty table is stored when none can be loaded.
    if (!resources->loadResourceWithKey(kMappingKey, kMappingVersion, kMappingFolder, kMappingFile, kMappingExtension,
                                        true))
      resources->saveResource(pf::make<pf::Array>().get(), kMappingKey, kMappingVersion, kMappingFolder, kMappingFile,
                              kMappingExtension);
    return pf::make<LWRTFFontManager>().leak();
  }();
  return manager;
}

int32_t LWRTFFontManager::importHandling() const {
  return static_cast<int32_t>(pf::UserDefaults::standardUserDefaults()->integerForKey(kImportHandlingKey));
}

void LWRTFFontManager::setImportHandling(int32_t handling) {
  pf::UserDefaults::standardUserDefaults()->setInteger(handling, kImportHandlingKey);
}

// Must follow any change that shifts positions, since byName_ holds indexes into mappings_. With
// duplicate names the first mapping wins, because emplace does not overwrite.
void LWRTFFontManager::reindex() {
  byName_.clear();
  for (size_t i = 0; i < mappings_.size(); ++i) byName_.emplace(std::u16string(mappings_[i].rtfName.view()), i);
}

void LWRTFFontManager::loadFontMappingTable() {
  mappings_.clear();
  changed_ = false;
  // Set even when nothing usable is stored: the table then counts as loaded and empty.
  loaded_ = true;
  pf::Ref<pf::Object> stored = LWApplicationSupportResourceManager::sharedManager()->loadResourceWithKey(
      kMappingKey, kMappingVersion, kMappingFolder, kMappingFile, kMappingExtension, false);
  if (auto* array = dynamic_cast<pf::Array*>(stored.get())) {
    for (const pf::Ref<pf::Object>& item : array->items()) {
      auto* d = dynamic_cast<pf::Dictionary*>(item.get());
      if (!d) continue;
      const pf::String name = pf::stringValue(d->objectForKey("rtfFont"));
      const pf::String family = pf::stringValue(d->objectForKey("family"));
      const pf::String face = pf::stringValue(d->objectForKey("face"));
      // A face may be empty but not missing, while name and family need text. Dropped items do not
      // set changed_, so loading alone never causes a rewrite.
      if (!name.isEmpty() && !family.isEmpty() && !face.isNull()) mappings_.push_back(Mapping{name, family, face});
    }
  }
  reindex();
}

// Writes only after a change, but releases the table in every case, even when saving failed. With
// nothing to write it returns true.
bool LWRTFFontManager::saveAndReleaseFontMappingTable() {
  bool saved = true;
  if (loaded_ && changed_) {
    auto array = pf::make<pf::MutableArray>();
    for (const Mapping& m : mappings_) {
      auto d = pf::make<pf::MutableDictionary>();
      d->setObject(pf::box(m.rtfName), pf::String("rtfFont"));
      d->setObject(pf::box(m.family), pf::String("family"));
      d->setObject(pf::box(m.face), pf::String("face"));
      array->addObject(d);
    }
    saved = LWApplicationSupportResourceManager::sharedManager()->saveResource(
        array.get(), kMappingKey, kMappingVersion, kMappingFolder, kMappingFile, kMappingExtension);
    if (!saved) pf::log("RTF font mappings could not be saved");
  }
  mappings_.clear();
  byName_.clear();
  loaded_ = changed_ = false;
  return saved;
}

pf::Ref<LWCharacterFont> LWRTFFontManager::mapFontWithRTFName(const pf::String& rtfName) const {
  auto it = byName_.find(std::u16string(rtfName.view()));
  if (it == byName_.end()) return nullptr;
  const Mapping& m = mappings_[it->second];
  return LWCharacterFont::characterFontWithFamily(m.family, m.face, true);
}

void LWRTFFontManager::addDefaultFont(const pf::String& rtfName, const LWCharacterFont& font) {
  auto it = byName_.find(std::u16string(rtfName.view()));
  if (it != byName_.end()) {
    Mapping& m = mappings_[it->second];
    // Storing an identical mapping again leaves changed_ alone and so avoids a needless save.
    if (m.family == font.family() && m.face == font.face()) return;
    m.family = font.family();
    m.face = font.face();
  } else {
    mappings_.push_back(Mapping{rtfName, font.family(), font.face()});
    byName_.emplace(std::u16string(rtfName.view()), mappings_.size() - 1);
  }
  changed_ = true;
}

void LWRTFFontManager::removeDefaultFont(const pf::String& rtfName) {
  auto it = byName_.find(std::u16string(rtfName.view()));
  if (it == byName_.end()) return;
  mappings_.erase(mappings_.begin() + static_cast<std::ptrdiff_t>(it->second));
  // Erasing moves every later mapping down one place: after removing index 1 of 3, the former
  // index 2 is found at 1 only once the index is rebuilt.
  reindex();
  changed_ = true;
}

bool LWRTFFontManager::resolveFontTable(LWRTFFontTable& table, bool isCocoaRTF, bool blockPanel,
                                        const std::set<int32_t>* shown, const pf::String& sourceKind) {
  // Also true for an empty table, so neither mappings nor panel are touched when there is nothing
  // to resolve.
  if (std::all_of(table.begin(), table.end(), [](const auto& e) { return bool(e.second.font); })) return true;
  loadFontMappingTable();
  LWFontManager& catalogue = LWFontManager::fontManager();
  std::vector<LWRTFFontMatchingRow> rows, unasked;
  rows.reserve(table.size());
  bool anyUnmatched = false;
  for (auto& [number, entry] : table) {
    if (entry.font) continue;
    LWRTFFontMatchingRow row;
    row.rtfName = entry.name;
    row.fontNumber = number;
    if (pf::Ref<LWCharacterFont> remembered = mapFontWithRTFName(entry.name)) {
      row.font = remembered;
      row.changesMapping = true;
      row.rememberedFont = remembered;
      row.mappedFont = remembered;
    } else {
      pf::String family, face;
      if (catalogue.getFontFamilyWithRTFFontName(&family, &face, entry.name, entry.type, isCocoaRTF) &&
          !family.isEmpty())
        row.font = LWCharacterFont::characterFontWithFamily(family, face.isEmpty() ? pf::String("Regular") : face);
      if (!row.font) {
        // The installed face the platform's matching stands in for the name (a metric-compatible one where the
        // machine has it), else the stand-in of every unknown name.
        row.font = substituteFontForName(entry.name);
        row.unmatched = true;
      }
    }
    // Fonts the text never uses, and nameless entries, are matched without asking.
    const bool asked = !entry.name.isEmpty() && (!shown || shown->count(number));
    (asked ? rows : unasked).push_back(std::move(row));
  }
  // Rows that are not asked about do not count, so an unmatched font outside the shown set cannot
  // open the panel by itself.
  for (const LWRTFFontMatchingRow& row : rows) anyUnmatched = anyUnmatched || row.unmatched;

  bool result = true;
  const int32_t handling = importHandling();
  // With two asked rows, one of them unmatched, kShowPanelWhenUnmatched shows the panel; with both
  // matched, only kAlwaysShowPanel does. Without a panel, result stays true and the matched fonts
  // are applied as they are.
  const bool show = !blockPanel && !rows.empty() &&
                    (handling == kAlwaysShowPanel || (handling == kShowPanelWhenUnmatched && anyUnmatched));
  if (show) {
    if (panel_) {
      std::sort(rows.begin(), rows.end(), [](const LWRTFFontMatchingRow& a, const LWRTFFontMatchingRow& b) {
        return a.rtfName.caseInsensitiveCompare(b.rtfName) == pf::OrderedAscending;
      });
      // The bracket is closed however the panel ends, so that held-back files are never left waiting.
      struct Bracket {
        const std::function<void()>& didEnd;
        ~Bracket() {
          if (didEnd) didEnd();
        }
      };
      if (panelWillShow_) panelWillShow_();
      // A local copy, so the callback that closes the bracket is the one in place now, even if
      // panelDidEnd_ is replaced while the panel runs. It must be declared before the bracket,
      // which refers to it and is destroyed first.
      const std::function<void()> didEnd = panelDidEnd_;
      Bracket bracket{didEnd};
      panel_->setSourceKind(sourceKind);
      result = panel_->runFontMatchingPanel(rows);
    } else {
      pf::log("RTF: no font-matching panel; fonts are matched by name");
    }
  }
  if (result) {
    // The unasked rows join only now, so the panel never lists them, yet their entries get fonts
    // too.
    for (LWRTFFontMatchingRow& row : unasked) rows.push_back(std::move(row));
    for (LWRTFFontMatchingRow& row : rows) {
      if (row.changesMapping) {
        // A mapping kept as it was stays as stored: its family may not be installed here, and the font standing in
        // for it must not replace it.
        if (!row.rememberedFont) removeDefaultFont(row.rtfName);
        else if (!sameFont(row.font.get(), row.mappedFont.get())) addDefaultFont(row.rtfName, *row.font);
      }
      // Rows are tied to entries by font number, as sorting has changed their order.
      auto it = table.find(row.fontNumber);
      if (it != table.end()) it->second.font = row.font ? row.font : fallbackFont();
    }
  }
  // Reached after a refused panel as well, so the table is always released.
  saveAndReleaseFontMappingTable();
  return result;
}
