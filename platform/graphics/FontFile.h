#pragma once
// One installed font face opened through FreeType: raw sfnt tables by tag (collections included), the glyph count,
// the em metrics, advances, glyph names, and the Cairo font face that draws it. Type 1 fonts open too; they have no
// sfnt tables and answer their glyphs and metrics from FreeType alone.

#include <cstdint>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

typedef struct FT_FaceRec_* FT_Face;
typedef struct _cairo_font_face cairo_font_face_t;

namespace pf {

// Em metrics of a face: ascent, descent (positive), line gap, underline position (negative below the baseline, as
// fonts store it), underline thickness and x height, each a fraction of the em.
struct FontFileMetrics {
  float ascent = 0, descent = 0, leading = 0, underlinePosition = 0, underlineThickness = 0, xHeight = 0;
};

class FontFile final : public Object {
 public:
  // The face at faceIndex of the file at path; null when FreeType cannot open it.
  static Ref<FontFile> open(const std::string& path, uint32_t faceIndex);
  ~FontFile() override;
  FontFile(const FontFile&) = delete;
  FontFile& operator=(const FontFile&) = delete;

  const std::string& path() const { return path_; }
  uint32_t faceIndex() const { return faceIndex_; }
  String postscriptName() const;
  uint32_t numberOfGlyphs() const;
  // Whether the face has sfnt tables (TrueType and OpenType, also inside collections).
  bool isSfnt() const;

  // The table's bytes as they stand in the file (big-endian), or null when the face has no such table.
  Ref<Data> tableWithTag(uint32_t tag) const;
  // The length of the table, 0 when absent.
  uint32_t tableLength(uint32_t tag) const;

  uint16_t unitsPerEm() const;
  FontFileMetrics metrics() const;
  // The advance of every glyph in ems, from FreeType (used where the font has no metrics tables).
  std::vector<float> advanceWidths() const;
  // The glyph of a name, 0 when the font has none.
  uint16_t glyphWithName(const char* name) const;
  // FreeType's character-to-glyph answer, 0 when the font has no glyph.
  uint32_t charIndex(uint32_t codePoint) const;
  // Every (code point, glyph) pair of the face's Unicode character map as FreeType reads it, in code order; fonts
  // without sfnt tables (Type 1) have no 'cmap' and map their characters through this.
  std::vector<std::pair<uint32_t, uint32_t>> unicodeCharacterMap() const;

  // The Cairo face that draws this font; owned by the file, valid for its life.
  cairo_font_face_t* cairoFontFace() const;
  FT_Face ftFace() const { return face_; }

  FontFile(FT_Face face, std::string path, uint32_t faceIndex);

 private:
  FT_Face face_;
  std::string path_;
  uint32_t faceIndex_;
  mutable cairo_font_face_t* cairoFace_ = nullptr;
};

// A tag from its four characters.
constexpr uint32_t fontTag(const char (&t)[5]) {
  return (uint32_t(uint8_t(t[0])) << 24) | (uint32_t(uint8_t(t[1])) << 16) | (uint32_t(uint8_t(t[2])) << 8) |
         uint32_t(uint8_t(t[3]));
}

}  // namespace pf
