#pragma once
// One installed font by PostScript name, over the platform's font file: glyph count, raw tables, units per em, em
// metrics, widths, glyph names and the face that draws it.

#include <cstdint>
#include <vector>

#include "layout/fonts/LWFontMetrics.h"
#include "layout/fonts/LWFontTableSource.h"
#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/graphics/FontFile.h"
#include "platform/foundation/Values.h"

class LWPlatformFont final : public pf::Object, public LWFontTableSource {
 public:
  // Null when the font is unknown or has no glyphs.
  static pf::Ref<LWPlatformFont> initWithPostscriptName(const pf::String& name);
  // The same for a font file that is not installed (documents' embedded fonts, tests).
  static pf::Ref<LWPlatformFont> initWithFontFile(pf::Ref<pf::FontFile> file);

  const pf::String& postscriptName() const { return postscriptName_; }
  uint16_t numberOfGlyphs() override { return numberOfGlyphs_; }
  pf::Ref<pf::Data> getTableWithTag(uint32_t tag) override;
  // A copy of the table; empty when absent.
  std::vector<uint8_t> copyTableWithTag(uint32_t tag);
  bool isOpenTypeFont();
  // unitsPerEm of 'head', 2048 without one.
  uint16_t getUnitesPerEM();
  uint16_t getFontFamilyResourceID() override { return 0xFFFF; }
  // Em metrics; an underline position of 0 counts as 0.1 below the baseline and a thickness of 0 as 0.05.
  LWFontMetrics fontMetrics();
  std::vector<float> getWidthTable();
  uint16_t glyphWithName(const char* name);
  bool useNSFont() const { return useNSFont_; }
  // The platform's font file, which draws the glyphs.
  pf::FontFile* fontFile() const { return file_.get(); }

  LWPlatformFont(pf::String name, pf::Ref<pf::FontFile> file);

 private:
  void calculateNumberOfGlyphs();

  pf::String postscriptName_;
  pf::Ref<pf::FontFile> file_;
  bool useNSFont_ = false;
  uint16_t numberOfGlyphs_ = 0;
};

// The catalogue questions: families, faces, traits and conversions, the font for a character.
class LWPlatformFontManager final {
 public:
  struct Member {
    pf::String postscriptName;
    pf::String faceName;
  };
  static LWPlatformFontManager& sharedManager();

  // The font file of the name; the last one asked for is kept.
  pf::Ref<pf::FontFile> platformFontWithName(const pf::String& name);
  std::vector<pf::String> availableFontFamilies() const;
  std::vector<Member> availableMembersOfFontFamily(const pf::String& family) const;
  uint32_t traitsOfFontWithName(const pf::String& name) const;
  pf::String convertFontWithNameToFamily(const pf::String& name, const pf::String& family) const;
  pf::String convertFontWithNameToHaveTrait(const pf::String& name, uint32_t trait) const;
  pf::String convertFontWithNameToNotHaveTrait(const pf::String& name, uint32_t trait) const;
  pf::String findFontNameForCharacter(uint32_t codePoint, bool bold) const;
  // The PostScript name of the installed face the platform's matching gives for a family and face (the family's
  // own faces when it is installed, else those of the family that stands in for it); null when none.
  pf::String matchFontName(const pf::String& family, const pf::String& face) const;
  // The PostScript name of a family's regular face (regular weight, normal width, roman); null for an unknown family.
  pf::String defaultMemberOfFontFamily(const pf::String& family) const;
  pf::String nameOfSystemFont();
  // How many fonts platformFontWithName opened (for tests of its cache).
  uint32_t platformFontFetches() const { return fetches_; }

 private:
  pf::Ref<pf::FontFile> cache_platformFont;
  pf::String cache_postscriptName;
  pf::String cache_systemFontName;
  uint32_t fetches_ = 0;
};
