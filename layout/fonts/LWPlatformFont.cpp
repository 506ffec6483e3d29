/*
 * Wraps one platform font file and answers its glyph count, raw tables, metrics and widths, and
 * passes questions about installed fonts on to the platform's font database. The two factories
 * build the object, whose constructor settles the glyph count at once, and turn a count of zero
 * into null. That step also decides whether the font is read through its sfnt tables or through
 * the platform's own font object, which getWidthTable obeys later. The manager keeps the last font
 * file it opened and the system font's name between calls.
 */
#include "layout/fonts/LWPlatformFont.h"

#include <algorithm>
#include <cmath>

#include "layout/fonts/LWFontTables.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"
#include "platform/graphics/FontDatabase.h"

pf::Ref<LWPlatformFont> LWPlatformFont::initWithPostscriptName(const pf::String& name) {
  if (name.isNull() || name.isEmpty()) return nullptr;
  pf::Ref<pf::FontFile> file = pf::FontDatabase::shared().fontWithPostscriptName(name);
  if (!file) return nullptr;
  // The glyph count is known only once the constructor has run, so the object is built first and
  // dropped if the count is 0.
  auto font = pf::make<LWPlatformFont>(name, file);
  return font->numberOfGlyphs_ ? font : nullptr;
}

pf::Ref<LWPlatformFont> LWPlatformFont::initWithFontFile(pf::Ref<pf::FontFile> file) {
  if (!file) return nullptr;
  pf::String name = file->postscriptName();
  auto font = pf::make<LWPlatformFont>(name.isNull() ? pf::String("") : name, file);
  return font->numberOfGlyphs_ ? font : nullptr;
}

LWPlatformFont::LWPlatformFont(pf::String name, pf::Ref<pf::FontFile> file)
    : postscriptName_(std::move(name)), file_(std::move(file)) {
  calculateNumberOfGlyphs();
}

void LWPlatformFont::calculateNumberOfGlyphs() {
  pf::Ref<pf::Data> maxp = file_->tableWithTag(LWTag("maxp"));
  // 'maxp' begins with a four-byte version and then the 16-bit glyph count, so six bytes are
  // enough; bytes 01 2C give 300 glyphs.
  if (maxp && maxp->length() >= 6) numberOfGlyphs_ = LWReadU16BE(maxp->bytes() + 4);
  if (numberOfGlyphs_ == 0) {
    // Fonts without sfnt tables (Type 1): the glyph count and widths come from the platform's font object.
    uint32_t n = file_->numberOfGlyphs();
    if (n > 0) {
      useNSFont_ = true;
      // The cap keeps the count in 16 bits and the glyph indexes below 0xFFE3, the lowest special
      // value UnicodeTableLookupGlyphID answers with. A reported 70000 becomes 65506.
      numberOfGlyphs_ = static_cast<uint16_t>(std::min<uint32_t>(n, 0xFFE2));
    }
  }
}

pf::Ref<pf::Data> LWPlatformFont::getTableWithTag(uint32_t tag) { return file_->tableWithTag(tag); }

std::vector<uint8_t> LWPlatformFont::copyTableWithTag(uint32_t tag) {
  pf::Ref<pf::Data> data = file_->tableWithTag(tag);
  return data ? data->vector() : std::vector<uint8_t>();
}

bool LWPlatformFont::isOpenTypeFont() {
  return file_->tableLength(LWTag("GSUB")) > 0 || file_->tableLength(LWTag("GPOS")) > 0;
}

uint16_t LWPlatformFont::getUnitesPerEM() {
  pf::Ref<pf::Data> head = file_->tableWithTag(LWTag("head"));
  // unitsPerEm sits in bytes 18 and 19, hence the minimum of 20.
  if (!head || head->length() < 20) return 2048;
  uint16_t upem = LWReadU16BE(head->bytes() + 18);
  return upem ? upem : 2048;
}

LWFontMetrics LWPlatformFont::fontMetrics() {
  pf::FontFileMetrics m = file_->metrics();
  float underline = m.underlinePosition == 0 ? -0.1f : m.underlinePosition;
  // The underline position is negated, so -0.1 from the platform is handed on as 0.1 below the
  // baseline; the descent loses its sign whichever way the platform gives it.
  return LWFontMetrics{m.ascent, std::fabs(m.descent), m.leading, -underline,
                       m.underlineThickness == 0 ? 0.05f : m.underlineThickness, m.xHeight};
}

std::vector<float> LWPlatformFont::getWidthTable() {
  std::vector<float> widths;
  if (!useNSFont_) widths = GetWidthsTable(this);
  // Also reached when an sfnt font yields no widths. The platform's list is cut or padded with
  // zeros to the glyph count, so that it can be indexed by glyph.
  if (widths.empty()) {
    widths = file_->advanceWidths();
    widths.resize(numberOfGlyphs_, 0.0f);
  }
  return widths;
}

uint16_t LWPlatformFont::glyphWithName(const char* name) {
  uint16_t g = LookupGlyphName(this, name);
  if (g != 0xFFFF) return g;
  g = file_->glyphWithName(name);
  // The platform's glyph 0 is taken as not found and becomes 0xFFFF, the same answer
  // LookupGlyphName gives for a miss.
  return g != 0 && g < numberOfGlyphs_ ? g : 0xFFFF;
}

// ---------------------------------------------------------------------------------------------------- manager

LWPlatformFontManager& LWPlatformFontManager::sharedManager() {
  // Made on first use and kept until the process ends, so no destructor runs at exit.
  static LWPlatformFontManager* manager = new LWPlatformFontManager();
  return *manager;
}

pf::Ref<pf::FontFile> LWPlatformFontManager::platformFontWithName(const pf::String& name) {
  if (cache_platformFont && name == cache_postscriptName) return cache_platformFont;
  // The old pair is dropped before the database is asked, so a failed name leaves the cache empty
  // and is fetched and counted again next time.
  cache_platformFont = nullptr;
  cache_postscriptName = pf::String();
  ++fetches_;
  pf::Ref<pf::FontFile> file = pf::FontDatabase::shared().fontWithPostscriptName(name);
  if (file) {
    cache_platformFont = file;
    cache_postscriptName = name;
  }
  return file;
}

std::vector<pf::String> LWPlatformFontManager::availableFontFamilies() const {
  return pf::FontDatabase::shared().families();
}

std::vector<LWPlatformFontManager::Member> LWPlatformFontManager::availableMembersOfFontFamily(
    const pf::String& family) const {
  std::vector<Member> members;
  for (const pf::FontFaceInfo* face : pf::FontDatabase::shared().membersOfFamily(family)) {
    members.push_back({face->postscriptName, face->faceName});
  }
  return members;
}

uint32_t LWPlatformFontManager::traitsOfFontWithName(const pf::String& name) const {
  return pf::FontDatabase::shared().traitsOfFont(name);
}

pf::String LWPlatformFontManager::convertFontWithNameToFamily(const pf::String& name, const pf::String& family) const {
  return pf::FontDatabase::shared().convertFontToFamily(name, family);
}

pf::String LWPlatformFontManager::convertFontWithNameToHaveTrait(const pf::String& name, uint32_t trait) const {
  return pf::FontDatabase::shared().convertFontToHaveTrait(name, trait);
}

pf::String LWPlatformFontManager::convertFontWithNameToNotHaveTrait(const pf::String& name, uint32_t trait) const {
  return pf::FontDatabase::shared().convertFontToNotHaveTrait(name, trait);
}

pf::String LWPlatformFontManager::findFontNameForCharacter(uint32_t codePoint, bool bold) const {
  return pf::FontDatabase::shared().fallbackFontForCharacter(codePoint, bold);
}

pf::String LWPlatformFontManager::matchFontName(const pf::String& family, const pf::String& face) const {
  return pf::FontDatabase::shared().matchFace(family, face);
}

pf::String LWPlatformFontManager::defaultMemberOfFontFamily(const pf::String& family) const {
  return pf::FontDatabase::shared().defaultFaceOfFamily(family);
}

pf::String LWPlatformFontManager::nameOfSystemFont() {
  if (cache_systemFontName.isNull()) cache_systemFontName = pf::FontDatabase::shared().systemFontName();
  return cache_systemFontName;
}
