/*
 * Opens font faces through FreeType and answers questions about them in font units or fractions of
 * the em, so callers need no pixel size. A single FreeType library serves each face, and a
 * FontFile owns one reference to its face from open() until destruction. Queries read that shared
 * face directly, and some change its state: the x-height fallback overwrites its glyph slot, and
 * reading the Unicode map selects its charmap. The Cairo face is made on first request and holds a
 * second reference, so it can outlive the FontFile.
 */
#include "platform/graphics/FontFile.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace pf {

namespace {

// The library every face is opened with; the engine uses fonts from one thread.
FT_Library library() {
  // Initialised once; a failure is remembered as null, and every later open() then returns null.
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) return static_cast<FT_Library>(nullptr);
    return l;
  }();
  return lib;
}

// Cairo identifies user data by this key's address; its contents are never read.
const cairo_user_data_key_t kFaceKey = {};

void releaseFace(void* face) { FT_Done_Face(static_cast<FT_Face>(face)); }

}  // namespace

Ref<FontFile> FontFile::open(const std::string& path, uint32_t faceIndex) {
  FT_Library lib = library();
  // FreeType reads the bits above the low 16 of a face index as a named-instance number, so larger
  // values are refused.
  if (!lib || faceIndex > 0xFFFF) return nullptr;
  FT_Face face = nullptr;
  if (FT_New_Face(lib, path.c_str(), static_cast<FT_Long>(faceIndex), &face) != 0 || !face) return nullptr;
  return pf::make<FontFile>(face, path, faceIndex);
}

FontFile::FontFile(FT_Face face, std::string path, uint32_t faceIndex)
    : face_(face), path_(std::move(path)), faceIndex_(faceIndex) {}

FontFile::~FontFile() {
  if (cairoFace_) cairo_font_face_destroy(cairoFace_);
  FT_Done_Face(face_);
}

String FontFile::postscriptName() const {
  const char* name = FT_Get_Postscript_Name(face_);
  return name ? String::fromUTF8(name) : String();
}

uint32_t FontFile::numberOfGlyphs() const {
  return face_->num_glyphs > 0 ? static_cast<uint32_t>(face_->num_glyphs) : 0;
}

bool FontFile::isSfnt() const { return FT_IS_SFNT(face_); }

uint32_t FontFile::tableLength(uint32_t tag) const {
  if (!FT_IS_SFNT(face_)) return 0;
  FT_ULong length = 0;
  // With a null buffer and zero length, FreeType only reports the table's full size.
  if (FT_Load_Sfnt_Table(face_, tag, 0, nullptr, &length) != 0) return 0;
  return length > 0xFFFFFFFFul ? 0 : static_cast<uint32_t>(length);
}

Ref<Data> FontFile::tableWithTag(uint32_t tag) const {
  uint32_t length = tableLength(tag);
  if (length == 0) return nullptr;
  std::vector<uint8_t> bytes(length);
  FT_ULong got = length;
  if (FT_Load_Sfnt_Table(face_, tag, 0, bytes.data(), &got) != 0 || got != length) return nullptr;
  return pf::make<Data>(std::move(bytes));
}

uint16_t FontFile::unitsPerEm() const { return face_->units_per_EM; }

FontFileMetrics FontFile::metrics() const {
  FontFileMetrics m;
  float upem = face_->units_per_EM ? face_->units_per_EM : 1000.0f;
  if (!FT_IS_SCALABLE(face_)) return m;
  m.ascent = face_->ascender / upem;
  m.descent = std::fabs(static_cast<float>(face_->descender)) / upem;
  // The descender is negative here, so adding it subtracts the depth: height 1200, ascender 800,
  // descender -200 and 1000 units leave 200, or 0.2 em.
  m.leading = std::max(0.0f, (face_->height - face_->ascender + face_->descender) / upem);
  m.underlinePosition = face_->underline_position / upem;
  m.underlineThickness = face_->underline_thickness / upem;
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
  // sxHeight exists only from version 2 of the OS/2 table; otherwise the top of the "x" outline is
  // measured, unscaled and so in font units.
  if (os2 && os2->version >= 2 && os2->sxHeight > 0) {
    m.xHeight = os2->sxHeight / upem;
  } else {
    FT_UInt x = FT_Get_Char_Index(face_, 'x');
    if (x && FT_Load_Glyph(face_, x, FT_LOAD_NO_SCALE) == 0) {
      FT_BBox box;
      FT_Outline_Get_CBox(&face_->glyph->outline, &box);
      m.xHeight = box.yMax / upem;
    }
  }
  return m;
}

std::vector<float> FontFile::advanceWidths() const {
  uint32_t n = numberOfGlyphs();
  std::vector<float> widths(n, 0.0f);
  float upem = face_->units_per_EM ? face_->units_per_EM : 1000.0f;
  for (uint32_t g = 0; g < n; ++g) {
    FT_Fixed advance = 0;
    // Advances come in font units: 1024 of 2048 gives 0.5. A glyph whose advance can't be read
    // keeps 0.
    if (FT_Get_Advance(face_, g, FT_LOAD_NO_SCALE, &advance) == 0) widths[g] = advance / upem;
  }
  return widths;
}

uint16_t FontFile::glyphWithName(const char* name) const {
  if (!FT_HAS_GLYPH_NAMES(face_)) return 0;
  FT_UInt g = FT_Get_Name_Index(face_, name);
  return g > 0xFFFF ? 0 : static_cast<uint16_t>(g);
}

uint32_t FontFile::charIndex(uint32_t codePoint) const { return FT_Get_Char_Index(face_, codePoint); }

std::vector<std::pair<uint32_t, uint32_t>> FontFile::unicodeCharacterMap() const {
  std::vector<std::pair<uint32_t, uint32_t>> pairs;
  if (FT_Select_Charmap(face_, FT_ENCODING_UNICODE) != 0) return pairs;
  FT_UInt glyph = 0;
  FT_ULong code = FT_Get_First_Char(face_, &glyph);
  // FreeType signals the end with glyph 0; the cap equals the number of Unicode code points.
  while (glyph != 0 && pairs.size() < 0x110000) {
    pairs.emplace_back(static_cast<uint32_t>(code), glyph);
    code = FT_Get_Next_Char(face_, code, &glyph);
  }
  return pairs;
}

cairo_font_face_t* FontFile::cairoFontFace() const {
  if (!cairoFace_) {
    // Cairo keeps its own reference to the FreeType face until its font face is gone.
    FT_Reference_Face(face_);
    cairoFace_ = cairo_ft_font_face_create_for_ft_face(face_, 0);
    // Once attached, releaseFace drops the extra reference when Cairo destroys its face; if
    // attaching fails it will never run, so the reference is dropped here.
    if (cairo_font_face_set_user_data(cairoFace_, &kFaceKey, face_, releaseFace) != CAIRO_STATUS_SUCCESS) {
      FT_Done_Face(face_);
    }
  }
  return cairoFace_;
}

}  // namespace pf
