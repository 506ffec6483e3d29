#pragma once
// The process-wide catalogue of fonts: the installed families as a sorted list of families and faces, fonts by
// PostScript name (one LWFont per name, kept for the life of the process), by family and face and by the names of
// an RTF font table; families and faces that documents use but this machine lacks (substituted entries, announced
// with "LWFontManagerAddedSubstitutedFontFamily"); and fallback fonts for characters a font cannot show.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "layout/fonts/LWFont.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWCharacterFont;

struct LWFontFaceEntry {
  pf::String faceName;        // null in the placeholder face
  pf::String postscriptName;  // "dummy-font" in placeholders
  bool isSubstituted = false;
};

struct LWFontFamilyEntry {
  pf::String familyName;      // null in the placeholder family
  std::vector<LWFontFaceEntry> familyMembers;
  bool isSubstituted = false;
};

class LWFontManager final : public pf::Object {
 public:
  static LWFontManager& fontManager();
  LWFontManager();

  const std::vector<std::shared_ptr<LWFontFamilyEntry>>& systemFontList() const { return systemFontList_; }
  void buildSystemFontList();
  // Whether a platform family is listed: families whose name begins with a full stop are the platform's own.
  static bool isListedFamilyName(const pf::String& family);

  // Null for "LastResort" and unknown names.
  pf::Ref<LWFont> getFontWithPostscriptName(const pf::String& name);
  pf::String getPostscriptNameWithFamily(const pf::String& family, const pf::String& face);
  std::shared_ptr<LWFontFamilyEntry> getFamilyDictionary(const pf::String& family);
  // A null family or face means any; such a pattern has no font. The entries found are stored when asked for.
  pf::Ref<LWFont> getFontWithFamily(const pf::String& family, const pf::String& face,
                                    std::shared_ptr<LWFontFamilyEntry>* familyEntry,
                                    std::optional<LWFontFaceEntry>* faceEntry);
  pf::Ref<LWFont> getFontWithFamily(const pf::String& family, const pf::String& face, bool* isSubstituted);
  pf::Ref<LWFont> getFontWithFamily(const pf::String& family, const pf::String& face) {
    return getFontWithFamily(family, face, static_cast<bool*>(nullptr));
  }
  void getFontFamily(pf::String* family, pf::String* face, const pf::String& postscriptName);
  bool getFontFamilyWithRTFFontName(pf::String* family, pf::String* face, const pf::String& rtfName,
                                    int32_t rtfFontType, bool tryPostscriptName);
  pf::String convertGenericFaceName(const pf::String& genericFace, const pf::String& family);
  // The face a family shows where a document names it without a face of its own: the one the platform's matching
  // gives for regular weight, normal width and roman slant (not simply the first, which may be the lightest or a
  // condensed one); its first face when the platform knows none; null for an empty family.
  const LWFontFaceEntry* defaultFaceOfFamily(const LWFontFamilyEntry& family);
  // The font that stands for a family and face this machine lacks: the family's nearest face when the family is
  // installed, else the nearest face of the family the platform's matching stands in for it (metric-compatible
  // where one is installed, serif and sans apart); the default font when nothing matches. Never null.
  pf::Ref<LWFont> substituteFontForFamily(const pf::String& family, const pf::String& face);
  std::shared_ptr<LWFontFamilyEntry> anyFamilyDictionary();
  const LWFontFaceEntry& anyFaceDictionary();
  void addSubstitutedFontToSystemFontList(const pf::String& family, const pf::String& face, LWFont* font);
  // "Helvetica", else (logged) "LucidaGrande", else the platform's interface font, else the first installed face,
  // else the empty font: never null.
  pf::Ref<LWFont> getDefaultFont();
  pf::Ref<LWCharacterFont> systemFontForCharacter(uint32_t codePoint, bool bold);
  // A font chosen to show the character; it may lack the glyph (null only when no font can be made).
  pf::Ref<LWFont> substituteFontForCharacter(uint32_t codePoint);
  // The glyph of the character in its substitute font, stored in font: glyph 0 (the missing-glyph shape) when the
  // substitute lacks it, never the no-glyph marker.
  uint16_t substituteGlyphForCharacter(uint32_t codePoint, pf::Ref<LWFont>* font);

  // How many font objects the cache holds (for tests).
  size_t cachedFontCount() const { return fonts_.size(); }

 private:
  static uint32_t scriptSlot(uint32_t codePoint);

  std::unordered_map<pf::String, pf::Ref<LWFont>> fonts_;
  std::vector<std::shared_ptr<LWFontFamilyEntry>> systemFontList_;
  std::unordered_map<pf::String, std::pair<pf::String, pf::String>> postscriptNameToFamilyFaceNameCache_;
  std::unordered_map<pf::String, std::shared_ptr<LWFontFamilyEntry>> familyToFamilyDictCache_;
  // The first face of each PostScript name in list order, made with the list.
  std::unordered_map<pf::String, std::pair<pf::String, pf::String>> postscriptIndex_;
  std::array<pf::Ref<LWCharacterFont>, 11> systemFontCache_;
  std::array<pf::Ref<LWCharacterFont>, 11> systemBoldFontCache_;
  std::array<pf::Ref<LWFont>, 11> substituteFontCache_;
  std::shared_ptr<LWFontFamilyEntry> anyFamilyDictionary_;
  std::optional<LWFontFaceEntry> anyFaceDictionary_;
};
