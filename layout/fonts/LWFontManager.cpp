/*
 * Finds fonts by family and face, by PostScript name or by character, and falls back step by step
 * when one is not there. The constructor reads the platform's families into shared entries, which
 * the ordered list and the lookup by family both point to, so a face added to an entry shows in
 * both. Family and face lead to a PostScript name, and getFontWithPostscriptName turns that into
 * an LWFont kept for later requests. Missing faces can be recorded as substituted entries beside
 * the installed ones. Characters are served through small caches with one slot per script, and a
 * cached font is asked for the character again before it is reused.
 */
#include "layout/fonts/LWFontManager.h"

#include <algorithm>

#include "layout/fonts/LWCharacterFontConcrete.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

namespace {
const char* const kDummyFont = "dummy-font";
}  // namespace

LWFontManager& LWFontManager::fontManager() {
  static pf::Ref<LWFontManager> manager = pf::make<LWFontManager>();
  return *manager;
}

LWFontManager::LWFontManager() { buildSystemFontList(); }

bool LWFontManager::isListedFamilyName(const pf::String& family) {
  // Names that begin with a dot are kept out of the list; an empty name that is not null passes.
  return !family.isNull() && !(family.length() > 0 && family.characterAtIndex(0) == u'.');
}

// Starts the lists afresh, which also drops substituted entries added since the last build. Fonts
// already made in fonts_ and the per-script caches are left as they are.
void LWFontManager::buildSystemFontList() {
  systemFontList_.clear();
  postscriptNameToFamilyFaceNameCache_.clear();
  familyToFamilyDictCache_.clear();
  postscriptIndex_.clear();
  LWPlatformFontManager& platform = LWPlatformFontManager::sharedManager();
  for (const pf::String& family : platform.availableFontFamilies()) {
    if (!isListedFamilyName(family)) continue;
    auto entry = std::make_shared<LWFontFamilyEntry>();
    entry->familyName = family;
    for (const auto& member : platform.availableMembersOfFontFamily(family)) {
      entry->familyMembers.push_back({member.faceName, member.postscriptName, false});
      // emplace keeps what is there, so if two families list the same PostScript name, the first
      // one seen is the one getFontFamily reports.
      postscriptIndex_.emplace(member.postscriptName, std::make_pair(family, member.faceName));
    }
    // The entry is copied into the map before it is moved into the list; the other way round the
    // map would hold a null pointer.
    familyToFamilyDictCache_.emplace(family, entry);
    systemFontList_.push_back(std::move(entry));
  }
}

pf::Ref<LWFont> LWFontManager::getFontWithPostscriptName(const pf::String& name) {
  if (name.isNull() || name == pf::String("LastResort")) return nullptr;
  auto it = fonts_.find(name);
  if (it != fonts_.end()) return it->second;
  pf::Ref<LWFont> font = LWFont::initWithPostscriptName(name);
  // Only successes are kept, so a name that fails is tried again at the next request.
  if (font) fonts_.emplace(name, font);
  return font;
}

std::shared_ptr<LWFontFamilyEntry> LWFontManager::getFamilyDictionary(const pf::String& family) {
  if (family.isNull()) return nullptr;
  auto it = familyToFamilyDictCache_.find(family);
  return it == familyToFamilyDictCache_.end() ? nullptr : it->second;
}

pf::String LWFontManager::getPostscriptNameWithFamily(const pf::String& family, const pf::String& face) {
  auto entry = getFamilyDictionary(family);
  if (!entry) return pf::String();
  for (const LWFontFaceEntry& member : entry->familyMembers) {
    if (member.faceName == face) return member.postscriptName;
  }
  return pf::String();
}

// Serves requests with a null family: its members are the generic faces, all with the dummy name,
// since no real font belongs to them.
std::shared_ptr<LWFontFamilyEntry> LWFontManager::anyFamilyDictionary() {
  if (!anyFamilyDictionary_) {
    anyFamilyDictionary_ = std::make_shared<LWFontFamilyEntry>();
    pf::Ref<pf::Array> generic = LWCharacterFont::namesOfGenericFaces();
    for (uint32_t i = 0; i < generic->count(); ++i) {
      anyFamilyDictionary_->familyMembers.push_back({pf::stringValue(generic->objectAtIndex(i)), kDummyFont, false});
    }
  }
  return anyFamilyDictionary_;
}

const LWFontFaceEntry& LWFontManager::anyFaceDictionary() {
  if (!anyFaceDictionary_) anyFaceDictionary_ = LWFontFaceEntry{pf::String(), kDummyFont, false};
  return *anyFaceDictionary_;
}

// A font comes back only when both family and face are given and listed. A null family is matched
// against the generic faces and a null face gives the placeholder face; both fill the entries but
// return a null font. Callers must therefore not take a null font to mean that nothing was found.
pf::Ref<LWFont> LWFontManager::getFontWithFamily(const pf::String& family, const pf::String& face,
                                                 std::shared_ptr<LWFontFamilyEntry>* familyEntry,
                                                 std::optional<LWFontFaceEntry>* faceEntry) {
  std::shared_ptr<LWFontFamilyEntry> familyFound;
  std::optional<LWFontFaceEntry> faceFound;
  pf::Ref<LWFont> font;
  familyFound = family.isNull() ? anyFamilyDictionary() : getFamilyDictionary(family);
  if (familyFound) {
    if (face.isNull()) {
      faceFound = anyFaceDictionary();
    } else {
      for (const LWFontFaceEntry& member : familyFound->familyMembers) {
        if (member.faceName == face) {
          faceFound = member;
          break;
        }
      }
      if (!faceFound) {
        // An unknown face clears the family as well, so the two outputs are either both set or
        // both empty.
        familyFound = nullptr;
      } else if (!family.isNull()) {
        font = getFontWithPostscriptName(faceFound->postscriptName);
        // The face is listed but its font could not be made; the entry still describes the face
        // asked for, not this replacement.
        if (!font) font = getFontWithPostscriptName("LucidaGrande");
      }
    }
  }
  if (familyEntry) *familyEntry = familyFound;
  if (faceEntry) *faceEntry = faceFound;
  return font;
}

pf::Ref<LWFont> LWFontManager::getFontWithFamily(const pf::String& family, const pf::String& face,
                                                 bool* isSubstituted) {
  std::optional<LWFontFaceEntry> faceEntry;
  pf::Ref<LWFont> font = getFontWithFamily(family, face, nullptr, &faceEntry);
  // Also false when the face was not found at all, so it has to be read together with the returned
  // font.
  if (isSubstituted) *isSubstituted = faceEntry && faceEntry->isSubstituted;
  return font;
}

// Both outputs are cleared before the name is read, so postscriptName must not be the string that
// family or face points to. An unknown name leaves both null.
void LWFontManager::getFontFamily(pf::String* family, pf::String* face, const pf::String& postscriptName) {
  *family = pf::String();
  *face = pf::String();
  auto cached = postscriptNameToFamilyFaceNameCache_.find(postscriptName);
  if (cached != postscriptNameToFamilyFaceNameCache_.end()) {
    *family = cached->second.first;
    *face = cached->second.second;
    return;
  }
  auto it = postscriptIndex_.find(postscriptName);
  if (it == postscriptIndex_.end()) return;
  *family = it->second.first;
  *face = it->second.second;
  postscriptNameToFamilyFaceNameCache_.emplace(postscriptName, it->second);
}

// True means an installed family was found. False may still come with a usable suggestion chosen
// by the font type, so callers have to look at the strings as well; they are null only when there
// is no name or the type is outside 0 to 7.
bool LWFontManager::getFontFamilyWithRTFFontName(pf::String* family, pf::String* face, const pf::String& rtfName,
                                                 int32_t rtfFontType, bool tryPostscriptName) {
  *family = pf::String();
  *face = pf::String();
  if (rtfName.isNull()) return false;
  if (tryPostscriptName) {
    getFontFamily(family, face, rtfName);
    if (!family->isNull() && !face->isNull()) return true;
    *family = pf::String();
    *face = pf::String();
  }
  pf::String name = rtfName;
  pf::Range paren = name.rangeOfString("(");
  // Cuts a suffix in brackets together with the character before it, taken to be a space: in
  // "Arial (Western)" the bracket is at 6 and the first 5 characters, "Arial", remain.
  if (paren.location != pf::NotFound && paren.location > 1) name = name.substringToIndex(paren.location - 1);
  if (auto entry = getFamilyDictionary(name); entry && !entry->familyMembers.empty()) {
    *family = entry->familyName;
    *face = defaultFaceOfFamily(*entry)->faceName;
    // A face called Regular wins over the family's default face.
    for (const LWFontFaceEntry& member : entry->familyMembers) {
      if (member.faceName == pf::String("Regular")) *face = member.faceName;
    }
    return true;
  }
  static const char* const replacements[] = {"Lucida Grande", "Times New Roman", "Helvetica Neue", "Courier New",
                                             "Zapfino",       "Apple Chancery",  "Symbol",         "Lucida Grande"};
  if (rtfFontType < 0 || rtfFontType > 7) return false;
  *family = pf::String(replacements[rtfFontType]);
  *face = pf::String(rtfFontType == 5 ? "Chancery" : "Regular");
  return false;
}

pf::String LWFontManager::convertGenericFaceName(const pf::String& genericFace, const pf::String& family) {
  auto entry = getFamilyDictionary(family);
  if (!entry) {
    pf::log("convertGenericFaceName:toFaceNameInFamily failed. Family: \"%@\" not found", family);
    return pf::String();
  }
  for (const LWFontFaceEntry& member : entry->familyMembers) {
    if (LWCharacterFont::faceNameToGenericFaceName(member.faceName) == genericFace) return member.faceName;
  }
  // No face has the generic name, so the family's default face is given; null remains only for an
  // unknown or empty family.
  return entry->familyMembers.empty() ? pf::String() : defaultFaceOfFamily(*entry)->faceName;
}

// The pointer leads into the family's own member list, so it lasts only until that list changes,
// as when addSubstitutedFontToSystemFontList inserts a face. The platform is not asked about a
// substituted family, whose first member is taken. Null means the family has no faces.
const LWFontFaceEntry* LWFontManager::defaultFaceOfFamily(const LWFontFamilyEntry& family) {
  if (family.familyMembers.empty()) return nullptr;
  if (!family.familyName.isNull() && !family.isSubstituted) {
    const pf::String regular = LWPlatformFontManager::sharedManager().defaultMemberOfFontFamily(family.familyName);
    for (const LWFontFaceEntry& member : family.familyMembers)
      if (!regular.isNull() && member.postscriptName == regular) return &member;
  }
  return &family.familyMembers.front();
}

pf::Ref<LWFont> LWFontManager::substituteFontForFamily(const pf::String& family, const pf::String& face) {
  const pf::String name = LWPlatformFontManager::sharedManager().matchFontName(family, face);
  if (pf::Ref<LWFont> font = name.isNull() ? nullptr : getFontWithPostscriptName(name)) return font;
  // Because getDefaultFont ends with the empty font, the result here is not null.
  return getDefaultFont();
}

void LWFontManager::addSubstitutedFontToSystemFontList(const pf::String& family, const pf::String& face,
                                                       LWFont* font) {
  if (family.isNull() || face.isNull()) return;
  // The entry carries the missing face's name but the PostScript name of the font that draws it.
  // postscriptIndex_ is not touched, so looking that PostScript name up still gives the installed
  // family.
  LWFontFaceEntry member{face, font ? font->postscriptName() : pf::String(kDummyFont), true};
  if (auto entry = getFamilyDictionary(family)) {
    for (const LWFontFaceEntry& existing : entry->familyMembers) {
      if (existing.faceName == face) return;
    }
    // Inserts before the first face whose name sorts later, or at the end, and leaves the existing
    // order alone. Only a new family is announced by the notification below, not a face added to a
    // known one.
    auto at = std::find_if(entry->familyMembers.begin(), entry->familyMembers.end(),
                           [&](const LWFontFaceEntry& e) { return e.faceName.compare(face) > 0; });
    entry->familyMembers.insert(at, member);
    return;
  }
  auto entry = std::make_shared<LWFontFamilyEntry>();
  entry->familyName = family;
  entry->isSubstituted = true;
  entry->familyMembers.push_back(member);
  auto at = std::find_if(systemFontList_.begin(), systemFontList_.end(),
                         [&](const std::shared_ptr<LWFontFamilyEntry>& e) { return e->familyName.compare(family) > 0; });
  systemFontList_.insert(at, entry);
  familyToFamilyDictCache_.emplace(family, entry);
  pf::NotificationCenter::defaultCenter().postNotification("LWFontManagerAddedSubstitutedFontFamily", this);
}

pf::Ref<LWFont> LWFontManager::getDefaultFont() {
  if (pf::Ref<LWFont> font = getFontWithPostscriptName("Helvetica")) return font;
  pf::log("LWFontManager:getDefaultFont failed to find helvetica");
  if (pf::Ref<LWFont> font = getFontWithPostscriptName("LucidaGrande")) return font;
  if (pf::Ref<LWFont> font = getFontWithPostscriptName(LWPlatformFontManager::sharedManager().nameOfSystemFont()))
    return font;
  // As a last resort, takes the first listed face that yields a font; if none does, the shared
  // empty font is returned, so callers need no null check.
  for (const auto& entry : systemFontList_) {
    for (const LWFontFaceEntry& member : entry->familyMembers) {
      if (pf::Ref<LWFont> font = getFontWithPostscriptName(member.postscriptName)) return font;
    }
  }
  return LWFont::emptyFont();
}

uint32_t LWFontManager::scriptSlot(uint32_t codePoint) {
  int32_t script = LWUDBGetCharacterScript(codePoint);
  // Scripts from 0 to 10 have their own slot; any other value, negative ones included, shares slot
  // 0. A slot can therefore hold a font for quite different characters, which is why users check
  // the glyph first.
  return script >= 0 && script < 11 ? static_cast<uint32_t>(script) : 0;
}

pf::Ref<LWCharacterFont> LWFontManager::systemFontForCharacter(uint32_t codePoint, bool bold) {
  uint32_t s = scriptSlot(codePoint);
  auto& cache = bold ? systemBoldFontCache_ : systemFontCache_;
  // An empty slot fails the cast and falls through to the search. A cached font without this
  // character does too, and the new one then takes over the slot.
  if (auto* cached = dynamic_cast<LWCharacterFontConcrete*>(cache[s].get())) {
    if (cached->effectiveLWFont() && cached->effectiveLWFont()->getGlyphID(codePoint) != 0xFFFF) return cache[s];
  }
  pf::String name = LWPlatformFontManager::sharedManager().findFontNameForCharacter(codePoint, bold);
  pf::String family, face;
  if (!name.isNull()) getFontFamily(&family, &face, name);
  // The platform may name a font outside the listed families, for which there is no family and
  // face to build a value from.
  if (family.isNull() || face.isNull()) return nullptr;
  pf::Ref<LWCharacterFont> font = pf::make<LWCharacterFontConcrete>(family, face, false);
  cache[s] = font;
  return font;
}

pf::Ref<LWFont> LWFontManager::substituteFontForCharacter(uint32_t codePoint) {
  uint32_t s = scriptSlot(codePoint);
  if (substituteFontCache_[s] && substituteFontCache_[s]->getGlyphID(codePoint) != 0xFFFF) return substituteFontCache_[s];
  pf::String name = LWPlatformFontManager::sharedManager().findFontNameForCharacter(codePoint, false);
  pf::Ref<LWFont> font = name.isNull() ? nullptr : getFontWithPostscriptName(name);
  // Only a font that has the character enters the cache, but the font is returned either way, so
  // the caller must still check the glyph and allow for null.
  if (font && font->getGlyphID(codePoint) != 0xFFFF) substituteFontCache_[s] = font;
  return font;
}

uint16_t LWFontManager::substituteGlyphForCharacter(uint32_t codePoint, pf::Ref<LWFont>* font) {
  pf::Ref<LWFont> substitute = substituteFontForCharacter(codePoint);
  if (!substitute) substitute = getDefaultFont();
  uint16_t glyph = substitute->getGlyphID(codePoint);
  if (font) *font = substitute;
  // A character missing even here becomes glyph 0 of the font stored in font. The glyph ID has
  // meaning only in that font, so callers should keep the two together.
  return glyph == 0xFFFF ? 0 : glyph;
}
