#pragma once
// One face as a PDF document embeds it: the glyphs its pages show, the text each reads back as, and at the end the
// font's objects. A TrueType or OpenType face is one composite font of two-byte glyph codes (Identity-H, the code
// the glyph's index) over one subset of the face made with HarfBuzz's subsetter, its glyphs at their own indexes:
// CIDFontType2 over the TrueType outlines, CIDFontType0 over the OpenType file of CFF outlines; a Type 1 face is
// embedded once, whole, under simple fonts of 256 codes each; any other face is drawn as outlines (no text).
// Every font has its widths and a Unicode map: a glyph reads back as the text it was first shown for, or else as
// the character the face maps to it.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/FontFile.h"

namespace pf {

class PDFFileWriter;

class PDFEmbeddedFont {
 public:
  enum class Kind : uint8_t { Composite, Type1, Outlines };

  // The face, known to the document as font number `index` (its resource names are F<index> and F<index>.<part>).
  PDFEmbeddedFont(Ref<FontFile> file, uint32_t index, PDFFileWriter& writer);
  PDFEmbeddedFont(const PDFEmbeddedFont&) = delete;
  PDFEmbeddedFont& operator=(const PDFEmbeddedFont&) = delete;

  Kind kind() const { return kind_; }
  const FontFile& file() const { return *file_; }

  // Where a glyph is shown from: the font dictionary (a part: always 0 but for Type 1 faces) and its code. Notes the
  // glyph as shown.
  struct Code {
    uint32_t part = 0;
    uint16_t code = 0;
  };
  Code use(uint16_t glyph);
  // The code of a glyph of a composite font, noting nothing.
  uint16_t compositeCode(uint16_t glyph) const { return glyphCount_ == 0 || glyph >= glyphCount_ ? 0 : glyph; }
  // Bytes of a code in a content stream: two for composite fonts, one for simple ones.
  size_t codeBytes() const { return kind_ == Kind::Composite ? 2 : 1; }
  // The resource name (without the slash) and the object of a part.
  std::string resourceName(uint32_t part) const;
  uint32_t object(uint32_t part) const { return part < objects_.size() ? objects_[part] : 0; }
  // The glyph's width in the font's widths array, in thousandths of the em (read from the face when the font is
  // made, so that pages drawn on several threads read them at once).
  int32_t width(uint16_t glyph) const;
  // Whether the glyph reads back as the text (UTF-8): it does once it was first shown for it.
  bool readsAs(uint16_t glyph, std::string_view utf8);
  // The text the glyph was first shown for; null while it was shown for none.
  const std::string* firstText(uint16_t glyph) const {
    auto found = texts_.find(glyph);
    return found == texts_.end() ? nullptr : &found->second;
  }

  // The glyph's outline in glyph space (ems, y upward) as path operators through the transform; false when the face
  // has no outline for it.
  bool appendOutline(uint16_t glyph, const AffineTransform& transform, std::string& out) const;

  // Writes the font's objects (at the document's end).
  void write(PDFFileWriter& writer);

 private:
  void writeComposite(PDFFileWriter& writer);
  void writeType1(PDFFileWriter& writer);
  // A Unicode map (a CMap stream) of codes to the glyphs' texts.
  std::string unicodeMap(const std::vector<std::pair<uint16_t, std::string>>& codes, size_t codeBytes) const;
  // The text a glyph reads back as: its first text, else the character the face maps to it (empty for none).
  std::string textOf(uint16_t glyph);
  // The six capital letters before a subset's name, from its glyphs.
  std::string subsetTag() const;

  Ref<FontFile> file_;
  uint32_t index_;
  Kind kind_;
  uint32_t glyphCount_;
  std::vector<uint32_t> objects_;  // the font dictionary of each part
  std::vector<bool> used_;
  std::vector<uint16_t> usedInOrder_;
  std::vector<int32_t> widths_;  // by glyph
  std::unordered_map<uint16_t, std::string> texts_;
  // Type 1: each glyph's code, and the glyphs of each part by code.
  std::unordered_map<uint16_t, Code> codes_;
  std::vector<std::vector<uint16_t>> parts_;
  // The face's character map, turned round, read when a glyph shown has no text of its own.
  std::unordered_map<uint32_t, uint32_t> characterOfGlyph_;
  bool characterMapRead_ = false;
  PDFFileWriter& writer_;
};

}  // namespace pf
