#pragma once
// The catalogue of installed fonts, read once from fontconfig: fonts by PostScript name, families and their faces in
// a stable order, traits and trait conversion, and the fallback font for a character. Names of fonts the document
// formats and older documents use that are not installed here ("Helvetica", "Lucida Grande", "Times" ...) reach
// installed fonts through one alias table, which the setting "LWFontAliases" (a dictionary of name → name in the
// application's defaults) extends or overrides.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/graphics/FontFile.h"

struct _FcFontSet;
struct _FcCharSet;

namespace pf {

// Trait bits of a face.
enum : uint32_t { FontTraitItalic = 1, FontTraitBold = 2 };

struct FontFaceInfo {
  String postscriptName;
  String faceName;      // the style name, as fontconfig names it
  String family;
  std::string path;
  uint32_t faceIndex = 0;
  int weight = 80;      // fontconfig weight (80 regular, 200 bold)
  int slant = 0;        // fontconfig slant (0 roman)
  int width = 100;
  uint32_t traits() const;
};

class FontDatabase final {
 public:
  // The shared catalogue, read on first use.
  static FontDatabase& shared();
  // Reads the catalogue again (and the alias setting).
  void reload();

  // Family names sorted case-insensitively, each once.
  const std::vector<String>& families() const { return families_; }
  // The faces of a family (aliases followed), by weight, width, slant and name; empty for an unknown family.
  std::vector<const FontFaceInfo*> membersOfFamily(const String& family) const;
  // The face of a PostScript name (aliases followed); null when unknown.
  const FontFaceInfo* faceWithPostscriptName(const String& name) const;
  // An opened font of the PostScript name (aliases followed); null when unknown or unreadable.
  Ref<FontFile> fontWithPostscriptName(const String& name) const;

  uint32_t traitsOfFont(const String& postscriptName) const;
  // The PostScript name of the face of family closest to the font's traits; null when either is unknown.
  String convertFontToFamily(const String& postscriptName, const String& family) const;
  // The face of the same family that has (or lacks) the trait and is otherwise closest; the font's own name when the
  // family has none; null for an unknown font.
  String convertFontToHaveTrait(const String& postscriptName, uint32_t trait) const;
  String convertFontToNotHaveTrait(const String& postscriptName, uint32_t trait) const;
  // The installed face fontconfig's matching gives for a family and a face name: among the family's own faces when
  // it is installed, else among those of the family fontconfig stands in for it (metric-compatible where one is
  // installed, serif and sans apart), the one nearest the face name's style, weight, width and slant (regular,
  // normal and roman where the name says nothing of them). Aliases lead first. Its PostScript name; null when no
  // installed font matches.
  String matchFace(const String& family, const String& face) const;
  // The face of an installed family that matching gives for regular weight, normal width and roman slant; null for
  // an unknown family.
  String defaultFaceOfFamily(const String& family) const;
  // The fontconfig weight, slant and width a face name says (80, 0 and 100 where it says nothing of one).
  static void styleOfFaceName(const String& face, int* weight, int* slant, int* width);
  // The PostScript name of an installed font that shows the character, preferring sans-serif faces of the weight
  // (the first of fontconfig's order of them that has it); null when no installed font has it. Each answer, a miss
  // too, is kept for the run: fontconfig's order is made once per weight, and a character no installed font has
  // is told by one lookup in what they cover together.
  String fallbackFontForCharacter(uint32_t codePoint, bool bold) const;
  // The face that stands for the platform's interface font.
  String systemFontName() const;

  // The alias table: a name (family or PostScript name) to the installed name it stands for.
  const std::unordered_map<String, String>& aliases() const { return aliases_; }
  void setAlias(const String& name, const String& target);
  // Where a name leads after aliases; the name itself when it has no alias.
  String resolveAlias(const String& name) const;

 private:
  FontDatabase();
  void loadAliases();
  const FontFaceInfo* closestFace(const std::vector<const FontFaceInfo*>& faces, int weight, int slant, int width,
                                  int wantBold, int wantItalic) const;

  std::vector<FontFaceInfo> faces_;
  std::vector<String> families_;
  std::unordered_map<String, std::vector<uint32_t>> familyIndex_;  // family → indices into faces_, in order
  std::unordered_map<String, uint32_t> postscriptIndex_;
  std::unordered_map<String, String> aliases_;
  // Matches made, by family and face name joined (fontconfig's sort is slow).
  mutable std::mutex matchesLock_;
  mutable std::unordered_map<String, String> matches_;

  // The fallback search of one weight: the installed faces in fontconfig's order for a sans-serif face of it,
  // with what each covers (owned by the sorted set), what they cover together, and the answers given: per block of
  // 256 code points, the index of the face + 1, 0 not asked yet, kNoFallback none.
  struct FallbackSearch {
    _FcFontSet* sorted = nullptr;
    std::vector<std::pair<String, _FcCharSet*>> faces;
    _FcCharSet* covered = nullptr;
    std::vector<std::unique_ptr<uint16_t[]>> answers;
  };
  static constexpr uint16_t kNoFallback = 0xFFFF;
  void makeFallbackSearch(FallbackSearch& search, bool bold) const;
  void clearFallbackSearches();
  mutable std::mutex fallbackLock_;
  mutable FallbackSearch fallbackSearches_[2];  // regular, bold
};

}  // namespace pf
