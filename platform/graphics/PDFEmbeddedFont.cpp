/*
 * Turns one font face into the PDF objects that pages show text with. While pages are drawn, use()
 * marks each glyph and answers the part and code to write, and readsAs() records the text a glyph
 * stands for. write() comes after that and builds everything from those marks: a subset with
 * two-byte codes for an sfnt face, or the whole program with one simple font per 256 glyphs for a
 * Type 1 face. Other faces get no font objects, and appendOutline() can give a glyph as path
 * operators instead. Object numbers are reserved early, so pages can refer to a font before it is
 * written.
 */
#include "platform/graphics/PDFEmbeddedFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TYPE1_TABLES_H
#include FT_FONT_FORMATS_H
#include FT_ADVANCES_H
#include <hb-subset.h>
#include <hb.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"
#include "platform/graphics/PDFFileWriter.h"
#include "platform/graphics/PDFSyntax.h"

namespace pf {

namespace {

// Codes of one simple font.
constexpr size_t kSimpleFontCodes = 256;
// Stream compression of font programs and maps.
constexpr int kFontLevel = 6;
// The longest text a glyph reads back as, in UTF-16 units (a Unicode map's limit is 512 bytes).
constexpr size_t kLongestGlyphText = 256;

// Big-endian numbers of a table, 0 past its end.
struct TableReader {
  Ref<Data> data;  // kept: the bytes are read through it
  const uint8_t* bytes = nullptr;
  size_t length = 0;
  explicit TableReader(Ref<Data> table) : data(std::move(table)) {
    // A missing table leaves bytes null, so has() is false and every number reads as 0; callers
    // use that as their sign to fall back.
    if (data) bytes = data->bytes(), length = data->length();
  }
  bool has(size_t end) const { return bytes && end <= length; }
  uint16_t u16(size_t at) const { return has(at + 2) ? uint16_t(bytes[at] << 8 | bytes[at + 1]) : 0; }
  // The same two bytes read as signed: FF 38 is 65336 as u16 and -200 here, as a descent is
  // stored.
  int16_t s16(size_t at) const { return int16_t(u16(at)); }
  int32_t s32(size_t at) const { return has(at + 4) ? int32_t(uint32_t(u16(at)) << 16 | u16(at + 2)) : 0; }
};

// Owns one reference to a face, which may be null, so that each way out of writeComposite releases
// it.
struct HarfBuzzFace {
  hb_face_t* face = nullptr;
  ~HarfBuzzFace() {
    if (face) hb_face_destroy(face);
  }
};

// Owns the subsetter's input. Creation can fail and leave it null, which writeComposite checks
// before use.
struct HarfBuzzSubsetInput {
  hb_subset_input_t* input = hb_subset_input_create_or_fail();
  ~HarfBuzzSubsetInput() {
    if (input) hb_subset_input_destroy(input);
  }
};

// The bytes of a blob, which is released.
std::string takeBlob(hb_blob_t* blob) {
  // The bytes are copied out before the blob goes, since data points into it.
  unsigned int length = 0;
  const char* data = hb_blob_get_data(blob, &length);
  std::string bytes = data ? std::string(data, length) : std::string();
  hb_blob_destroy(blob);
  return bytes;
}

// The face of a file as HarfBuzz reads it, or null.
hb_face_t* openFace(const FontFile& file) {
  hb_blob_t* blob = hb_blob_create_from_file_or_fail(file.path().c_str());
  if (!blob) return nullptr;
  hb_face_t* face = hb_face_create(blob, file.faceIndex());
  // The face holds its own reference to the blob, so only this function's is dropped here.
  hb_blob_destroy(blob);
  // HarfBuzz answers a face even for bytes it cannot read as a font; having no glyphs is what
  // tells, and it becomes null here.
  if (hb_face_get_glyph_count(face) == 0) {
    hb_face_destroy(face);
    return nullptr;
  }
  return face;
}

// A stand-alone font file of a face's tables (a face of a collection taken out of it).
std::string wholeFace(hb_face_t* face) {
  hb_face_t* builder = hb_face_builder_create();
  unsigned int count = 64, start = 0;
  hb_tag_t tags[64];
  // count is both the room in tags and, after the call, the number filled in, so it is set back to
  // 64 each time. A face of 70 tables gives 64, then 6, then 0, which ends the loop.
  while ((count = 64, hb_face_get_table_tags(face, start, &count, tags), count > 0)) {
    for (unsigned int i = 0; i < count; ++i) {
      hb_blob_t* table = hb_face_reference_table(face, tags[i]);
      hb_face_builder_add_table(builder, tags[i], table);
      hb_blob_destroy(table);
    }
    start += count;
  }
  std::string bytes = takeBlob(hb_face_reference_blob(builder));
  hb_face_destroy(builder);
  return bytes;
}

// A Type 1 font program in the parts a PDF embeds: the clear text, the encrypted part (binary) and what follows.
struct Type1Program {
  std::string clear, encrypted, trailer;
};

// Takes both forms of a Type 1 file, binary segments and hexadecimal text, and leaves the
// encrypted part in binary either way. False means the program must not be used, though some parts
// may already be filled in.
bool readType1(const std::string& bytes, Type1Program& program) {
  // Bytes are compared unsigned: where char is signed, a plain bytes[0] would never equal 0x80.
  auto u = [&bytes](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  if (!bytes.empty() && u(0) == 0x80) {
    // Segments: 0x80, a type (1 text, 2 binary, 3 end) and a little-endian length.
    for (size_t at = 0; at + 2 <= bytes.size() && u(at) == 0x80;) {
      const unsigned type = u(at + 1);
      if (type == 3) break;
      if (at + 6 > bytes.size()) return false;
      // The lowest byte comes first: 00 10 00 00 is 0x1000, 4096 bytes.
      const size_t length = size_t(u(at + 2)) | size_t(u(at + 3)) << 8 | size_t(u(at + 4)) << 16 | size_t(u(at + 5)) << 24;
      at += 6;
      // Compared by subtraction, which cannot wrap because at is at most the size here; a segment
      // that claims more than is left refuses the file.
      if (length > bytes.size() - at) return false;
      // A text segment is clear text until some encrypted bytes have been read, and trailer after
      // that. Segments of one kind in a row are joined.
      std::string& part = type == 2 ? program.encrypted : program.encrypted.empty() ? program.clear : program.trailer;
      part.append(bytes, at, length);
      at += length;
    }
    return !program.clear.empty() && !program.encrypted.empty();
  }
  // The text form: the encrypted part in hexadecimal after "eexec", up to the zeros of the trailer.
  const size_t eexec = bytes.find("eexec");
  if (bytes.compare(0, 2, "%!") != 0 || eexec == std::string::npos) return false;
  size_t at = eexec + 5;
  while (at < bytes.size() && (bytes[at] == '\r' || bytes[at] == '\n' || bytes[at] == ' ' || bytes[at] == '\t')) ++at;
  // The clear part keeps "eexec" and the white space after it; its size becomes /Length1, so the
  // encrypted part must begin right behind it.
  program.clear = bytes.substr(0, at);
  const size_t zeros = bytes.find("0000000000", at);
  const size_t end = zeros == std::string::npos ? bytes.size() : zeros;
  int high = -1;
  for (size_t i = at; i < end; ++i) {
    const char c = bytes[i];
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                     : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    // Line breaks and other characters between the digits are skipped, even between the two digits
    // of one byte: "4", a line break and "1" still give 0x41.
    if (digit < 0) continue;
    if (high < 0) {
      high = digit;
    } else {
      program.encrypted += char(high << 4 | digit);
      high = -1;
    }
  }
  // Without the zeros the trailer stays empty and its /Length3 is 0.
  if (zeros != std::string::npos) program.trailer = bytes.substr(zeros);
  return !program.encrypted.empty();
}

// Writes the code's lowest bytes, highest first: 0x0123 in 2 bytes is 01 23. The width must match
// the code space range that unicodeMap declares.
std::string hexCode(uint32_t code, size_t bytes) {
  std::string raw;
  for (size_t i = bytes; i-- > 0;) raw += char((code >> (8 * i)) & 0xFF);
  std::string out;
  pdf::appendHexString(out, raw);
  return out;
}

// Outline decomposition into PDF path operators.
struct OutlineSink {
  // The sink's state passes through FreeType as the user pointer of the four callbacks below. They
  // answer 0 to go on; any other value would stop the decomposition.
  std::string* out;
  AffineTransform transform;
  double scale;  // font units to ems
  // The current point in font units, before scale and transform, because conicTo works out its
  // control points in those units.
  FT_Vector last{};
  Point map(const FT_Vector* v) const {
    return transform.apply(Point{float(v->x * scale), float(v->y * scale)});
  }
  void point(Point p) {
    pdf::appendNumber(*out, p.x);
    pdf::appendNumber(*out, p.y);
  }
};

int moveTo(const FT_Vector* to, void* user) {
  auto* sink = static_cast<OutlineSink*>(user);
  // A new contour closes the one before it. The first has nothing to close, as the path is still
  // empty, and the last is closed by appendOutline.
  if (!sink->out->empty() && sink->out->back() != '\n') *sink->out += " h";
  sink->point(sink->map(to));
  *sink->out += " m";
  sink->last = *to;
  return 0;
}

int lineTo(const FT_Vector* to, void* user) {
  auto* sink = static_cast<OutlineSink*>(user);
  sink->point(sink->map(to));
  *sink->out += " l";
  sink->last = *to;
  return 0;
}

int conicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
  auto* sink = static_cast<OutlineSink*>(user);
  // The quadratic curve as the cubic one it is.
  FT_Vector c1{sink->last.x + 2 * (control->x - sink->last.x) / 3, sink->last.y + 2 * (control->y - sink->last.y) / 3};
  // Each cubic control point lies two thirds of the way from an end to the quadratic one. From x 0
  // over control 300 to 600, c1 is 200 and c2 is 400.
  FT_Vector c2{to->x + 2 * (control->x - to->x) / 3, to->y + 2 * (control->y - to->y) / 3};
  sink->point(sink->map(&c1));
  sink->point(sink->map(&c2));
  sink->point(sink->map(to));
  *sink->out += " c";
  sink->last = *to;
  return 0;
}

int cubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user) {
  auto* sink = static_cast<OutlineSink*>(user);
  sink->point(sink->map(control1));
  sink->point(sink->map(control2));
  sink->point(sink->map(to));
  *sink->out += " c";
  sink->last = *to;
  return 0;
}

}  // namespace

PDFEmbeddedFont::PDFEmbeddedFont(Ref<FontFile> file, uint32_t index, PDFFileWriter& writer)
    : file_(std::move(file)), index_(index), writer_(writer) {
  FT_Face face = file_->ftFace();
  // Glyph indexes are 16 bits wide throughout, so glyphs past 65536 are not counted. A file
  // without a face counts 0, which the other methods test before they index used_ or widths_.
  glyphCount_ = face ? uint32_t(std::min<FT_Long>(face->num_glyphs, 0x10000)) : 0;
  // The sfnt test comes first, so the format name decides only for faces without sfnt tables.
  // Whatever is neither sfnt nor Type 1, a null face included, becomes Outlines.
  const char* format = face ? FT_Get_Font_Format(face) : nullptr;
  if (face && FT_IS_SFNT(face))
    kind_ = Kind::Composite;
  else if (format && std::strcmp(format, "Type 1") == 0)
    kind_ = Kind::Type1;
  else
    kind_ = Kind::Outlines;
  used_.assign(glyphCount_, false);
  widths_.assign(glyphCount_, 0);
  if (glyphCount_) {
    // Widths are kept in thousandths of the em, the unit of PDF widths: an advance of 1229 at 2048
    // units per em is 600.1, stored as 600.
    const double upem = face->units_per_EM ? face->units_per_EM : 1000.0;
    std::vector<FT_Fixed> advances(glyphCount_, 0);
    if (FT_Get_Advances(face, 0, glyphCount_, FT_LOAD_NO_SCALE, advances.data()) == 0) {
      for (uint32_t glyph = 0; glyph < glyphCount_; ++glyph)
        widths_[glyph] = int32_t(std::lround(double(advances[glyph]) * 1000.0 / upem));
    } else {
      // One glyph the face cannot give an advance for leaves it 0, not the others.
      for (uint32_t glyph = 0; glyph < glyphCount_; ++glyph) {
        FT_Fixed advance = 0;
        if (FT_Get_Advance(face, glyph, FT_LOAD_NO_SCALE, &advance) == 0)
          widths_[glyph] = int32_t(std::lround(double(advance) * 1000.0 / upem));
      }
    }
  }
  // A composite font has just this one object, reserved now so that pages can refer to it;
  // writeComposite fills it in. The objects of a Type 1 face are reserved part by part in use().
  if (kind_ == Kind::Composite) objects_.push_back(writer_.reserve());
}

// The part counts only for Type 1 faces, where each is a font of its own: face 3 is F3 as a
// composite, and its second part F3.1 as Type 1.
std::string PDFEmbeddedFont::resourceName(uint32_t part) const {
  std::string name(1, 'F');
  name += std::to_string(index_);
  if (kind_ == Kind::Type1) {
    name += '.';
    name += std::to_string(part);
  }
  return name;
}

// Marks a glyph as shown and answers how to write it. It must run for every glyph before write(),
// since the subset, the widths and the Unicode map cover marked glyphs only.
PDFEmbeddedFont::Code PDFEmbeddedFont::use(uint16_t glyph) {
  // A font file that gave no glyphs has nothing to mark: its runs draw nothing.
  if (glyphCount_ == 0) return Code{0, 0};
  // An index the face does not have shows glyph 0; width() does the same, so that code and advance
  // agree.
  if (glyph >= glyphCount_) glyph = 0;
  if (!used_[glyph]) {
    used_[glyph] = true;
    usedInOrder_.push_back(glyph);
  }
  // The code of a composite font is the glyph index itself, which Identity-H and the kept glyph
  // indexes of the subset rely on.
  if (kind_ != Kind::Type1) return Code{0, glyph};
  auto found = codes_.find(glyph);
  if (found != codes_.end()) return found->second;
  // One-byte codes run out at 256, so the 257th different glyph opens part 1 and gets code 0
  // there. objects_ grows with parts_, so both share one index.
  if (parts_.empty() || parts_.back().size() == kSimpleFontCodes) {
    parts_.emplace_back();
    objects_.push_back(writer_.reserve());
  }
  Code code{uint32_t(parts_.size() - 1), uint16_t(parts_.back().size())};
  parts_.back().push_back(glyph);
  codes_.emplace(glyph, code);
  return code;
}

int32_t PDFEmbeddedFont::width(uint16_t glyph) const {
  if (glyphCount_ == 0) return 0;
  return widths_[glyph < glyphCount_ ? glyph : 0];
}

// The first text given for a glyph stays. After "A", another "A" answers true, while "B" answers
// false and changes nothing, which tells the caller that the font's map will not give this text
// back.
bool PDFEmbeddedFont::readsAs(uint16_t glyph, std::string_view utf8) {
  auto [entry, added] = texts_.try_emplace(glyph, utf8);
  return added || entry->second == utf8;
}

// Appends the glyph's closed contours, in ems mapped by transform. False for a glyph without
// contours, such as a space, as well as for one that cannot be loaded.
bool PDFEmbeddedFont::appendOutline(uint16_t glyph, const AffineTransform& transform, std::string& out) const {
  FT_Face face = file_->ftFace();
  if (!face || glyph >= glyphCount_) return false;
  if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
      face->glyph->format != FT_GLYPH_FORMAT_OUTLINE || face->glyph->outline.n_contours <= 0)
    return false;
  // The path is built apart from out, so a failure halfway leaves out untouched, and moveTo's look
  // at what is already there sees this glyph alone.
  std::string path;
  OutlineSink sink{&path, transform, 1.0 / (face->units_per_EM ? face->units_per_EM : 1000)};
  FT_Outline_Funcs funcs{&moveTo, &lineTo, &conicTo, &cubicTo, 0, 0};
  if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &sink) != 0 || path.empty()) return false;
  out += path;
  out += " h";
  return true;
}

// The recorded text wins, even an empty one; otherwise the face's character map is asked. An empty
// answer keeps the glyph out of the Unicode map.
std::string PDFEmbeddedFont::textOf(uint16_t glyph) {
  auto found = texts_.find(glyph);
  if (found != texts_.end()) return found->second;
  // The map is read once and kept only for glyphs marked by then, so this belongs after the last
  // use(): a glyph marked later would not be found.
  if (!characterMapRead_) {
    characterMapRead_ = true;
    // The first character of each glyph, in code order.
    for (auto [character, mapped] : file_->unicodeCharacterMap())
      if (mapped < glyphCount_ && used_[mapped]) characterOfGlyph_.try_emplace(mapped, character);
  }
  // Surrogates and values past 0x10FFFF are turned away here because U8_APPEND_UNSAFE checks
  // nothing; what is left fits in U8_MAX_LENGTH bytes.
  auto character = characterOfGlyph_.find(glyph);
  if (character == characterOfGlyph_.end() || character->second > 0x10FFFF ||
      (character->second >= 0xD800 && character->second < 0xE000))
    return {};
  char bytes[U8_MAX_LENGTH];
  int32_t length = 0;
  U8_APPEND_UNSAFE(bytes, length, character->second);
  return std::string(bytes, size_t(length));
}

// Six capitals worked out from the glyphs in the order they were first shown, and from the face's
// index, which keeps apart two faces that show the same glyphs. Nothing random goes in, so the
// same drawing gives the same name.
std::string PDFEmbeddedFont::subsetTag() const {
  uint64_t hash = 1469598103934665603ull;
  for (uint16_t glyph : usedInOrder_) hash = (hash ^ glyph) * 1099511628211ull;
  hash ^= index_;
  std::string tag;
  for (int i = 0; i < 6; ++i, hash /= 26) tag += char('A' + hash % 26);
  return tag;
}

std::string PDFEmbeddedFont::unicodeMap(const std::vector<std::pair<uint16_t, std::string>>& codes,
                                        size_t codeBytes) const {
  std::string map =
      "/CIDInit/ProcSet findresource begin\n12 dict begin\nbegincmap\n/CIDSystemInfo<</Registry(Adobe)/Ordering(UCS)"
      "/Supplement 0>>def\n/CMapName/Adobe-Identity-UCS def\n/CMapType 2 def\n1 begincodespacerange\n";
  map += codeBytes == 2 ? "<0000><FFFF>" : "<00><FF>";
  map += "\nendcodespacerange\n";
  // A bfchar block may hold at most 100 entries and states its count first: 250 codes make blocks
  // of 100, 100 and 50.
  for (size_t first = 0; first < codes.size(); first += 100) {
    const size_t end = std::min(codes.size(), first + 100);
    pdf::appendInteger(map, int64_t(end - first));
    map += " beginbfchar\n";
    for (size_t i = first; i < end; ++i) {
      map += hexCode(codes[i].first, codeBytes);
      std::string units = pdf::utf16BE(codes[i].second);
      // units counts bytes, two for each UTF-16 unit, so the cut falls at 512 bytes.
      if (units.size() > 2 * kLongestGlyphText) units.resize(2 * kLongestGlyphText);
      pdf::appendHexString(map, units);
      map += '\n';
    }
    map += "endbfchar\n";
  }
  map += "endcmap\nCMapName currentdict/CMap defineresource pop\nend\nend\n";
  return map;
}

void PDFEmbeddedFont::write(PDFFileWriter& writer) {
  if (kind_ == Kind::Composite && !usedInOrder_.empty()) writeComposite(writer);
  if (kind_ == Kind::Type1) writeType1(writer);
  // Objects reserved for nothing (a face whose outlines could not be embedded) read as null.
}

void PDFEmbeddedFont::writeComposite(PDFFileWriter& writer) {
  // Sorted in a copy: the width runs below need ascending glyphs, while subsetTag() needs the
  // order of first use.
  std::vector<uint16_t> glyphs = usedInOrder_;
  std::sort(glyphs.begin(), glyphs.end());
  const std::string postscript = file_->postscriptName().utf8();
  const std::string name = subsetTag() + "+" + (postscript.empty() ? "Font" + std::to_string(index_) : postscript);

  // The subset: the glyphs shown (and .notdef) at their own indexes, the characters the face maps to them, and
  // none of the tables a PDF reader does not draw with.
  HarfBuzzFace face{openFace(*file_)};
  std::string program;
  // This one answer picks the stream's subtype, the descriptor's font file key and the CIDFont
  // type below; they must agree, or a reader would take the program for the wrong format.
  bool cff = false;
  if (face.face) {
    hb_blob_t* cffTable = hb_face_reference_table(face.face, HB_TAG('C', 'F', 'F', ' '));
    hb_blob_t* cff2Table = hb_face_reference_table(face.face, HB_TAG('C', 'F', 'F', '2'));
    cff = hb_blob_get_length(cffTable) > 0 || hb_blob_get_length(cff2Table) > 0;
    hb_blob_destroy(cffTable);
    hb_blob_destroy(cff2Table);
    HarfBuzzSubsetInput input;
    if (input.input) {
      hb_set_t* set = hb_subset_input_glyph_set(input.input);
      // Glyph 0 goes in even when no page shows it, as a font program needs its .notdef.
      hb_set_add(set, 0);
      for (uint16_t glyph : glyphs) hb_set_add(set, glyph);
      // Only characters of marked glyphs are added, because the subsetter also keeps the glyph of
      // each character it is given; the whole map would bring back the whole font.
      hb_set_t* unicodes = hb_subset_input_unicode_set(input.input);
      for (auto [character, mapped] : file_->unicodeCharacterMap())
        if (mapped < glyphCount_ && used_[mapped]) hb_set_add(unicodes, character);
      // The set already holds the tables HarfBuzz drops by default; the tags are added to it, not
      // put in its place.
      hb_set_t* dropped = hb_subset_input_set(input.input, HB_SUBSET_SETS_DROP_TABLE_TAG);
      for (const char* tag : {"GSUB", "GPOS", "GDEF", "BASE", "JSTF", "MATH", "kern", "morx", "mort", "kerx", "feat",
                              "trak", "Silf", "Glat", "Gloc", "Feat", "Sill", "DSIG", "hdmx", "LTSH", "VDMX", "vhea",
                              "vmtx", "VORG", "COLR", "CPAL", "SVG ", "sbix", "CBDT", "CBLC", "EBDT", "EBLC", "EBSC"})
        hb_set_add(dropped, HB_TAG(tag[0], tag[1], tag[2], tag[3]));
      // Keeping the glyph indexes is what makes the codes already written in the pages right:
      // glyph 57 must still be 57 in the subset. Renumbered, the text would show other glyphs.
      hb_subset_input_set_flags(input.input, HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NOTDEF_OUTLINE);
      hb_face_t* subset = hb_subset_or_fail(face.face, input.input);
      if (subset) {
        program = takeBlob(hb_face_reference_blob(subset));
        hb_face_destroy(subset);
      }
    }
    // A face the subsetter refuses is embedded whole.
    if (program.empty()) program = wholeFace(face.face);
  }
  if (program.empty()) {
    log("PDF: the font %@ could not be embedded", String::fromUTF8(postscript));
    return;
  }

  // The descriptor's metrics, in thousandths of the em.
  TableReader head(file_->tableWithTag(fontTag("head"))), hhea(file_->tableWithTag(fontTag("hhea")));
  TableReader os2(file_->tableWithTag(fontTag("OS/2"))), post(file_->tableWithTag(fontTag("post")));
  // A missing or short head table reads as 0 and falls back to 1000, which also keeps the division
  // below from being by zero.
  const double upem = head.u16(18) ? head.u16(18) : 1000;
  auto thousandths = [upem](double units) { return units * 1000.0 / upem; };
  // A 16.16 fixed-point number of degrees: -786432 is -12.
  const double italicAngle = post.s32(4) / 65536.0;
  const bool fixedPitch = post.has(16) && post.s32(12) != 0;
  double ascent = hhea.s16(4), descent = hhea.s16(6);
  // The typographic ascender and descender of OS/2 stand in only when hhea gives 0 for both.
  if (os2.has(72) && (ascent == 0 && descent == 0)) ascent = os2.s16(68), descent = os2.s16(70);
  // The cap height is in the OS/2 table from version 2 on; before that the ascent takes its place.
  const double capHeight = os2.has(90) && os2.u16(0) >= 2 ? os2.s16(88) : ascent;
  const double weight = os2.has(6) ? os2.u16(4) : 400;

  // All numbers are reserved first because the objects name one another; they can then be added in
  // any order.
  const uint32_t descriptor = writer.reserve(), fontProgram = writer.reserve(), cidFont = writer.reserve();
  const uint32_t unicode = writer.reserve();
  std::string entries = cff ? "/Subtype/OpenType" : "";
  // /Length1 is the size before compression, and it has to be read before the program is moved
  // into the stream below.
  if (!cff) {
    entries += "/Length1";
    pdf::appendInteger(entries, int64_t(program.size()));
  }
  writer.addStream(fontProgram, std::move(entries), std::move(program), kFontLevel);

  std::string d = "<</Type/FontDescriptor/FontName";
  pdf::appendName(d, name);
  d += "/Flags";
  // Symbolic (4) is set throughout; fixed pitch adds 1 and a slant 64, so a slanted fixed-pitch
  // face has 69.
  pdf::appendInteger(d, 4 | (fixedPitch ? 1 : 0) | (italicAngle != 0 ? 64 : 0));
  d += "/FontBBox[";
  for (size_t at : {36u, 38u, 40u, 42u}) pdf::appendNumber(d, thousandths(head.s16(at)), 0);
  d += "]/ItalicAngle";
  pdf::appendNumber(d, italicAngle, 2);
  d += "/Ascent";
  pdf::appendNumber(d, thousandths(ascent), 0);
  d += "/Descent";
  pdf::appendNumber(d, thousandths(descent), 0);
  d += "/CapHeight";
  pdf::appendNumber(d, thousandths(capHeight), 0);
  d += "/StemV";
  // An estimate of the stem width that grows with the square of the weight: about 43 at weight 400
  // and about 125 at 700.
  pdf::appendNumber(d, 10 + 220 * std::pow((weight - 50) / 900, 2), 0);
  d += cff ? "/FontFile3" : "/FontFile2";
  pdf::appendReference(d, fontProgram);
  d += ">>";
  writer.addObject(descriptor, std::move(d));

  // Widths of runs of consecutive glyphs.
  std::string c = "<</Type/Font/Subtype";
  c += cff ? "/CIDFontType0" : "/CIDFontType2";
  c += "/BaseFont";
  pdf::appendName(c, name);
  c += "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>/FontDescriptor";
  pdf::appendReference(c, descriptor);
  c += "/DW 0/W[";
  // Each run is its first glyph and then its widths: glyphs 3, 4, 5 and 9 give 3[…three
  // widths…]9[…one…]. Every marked glyph is listed, so the default width of 0 reaches none that a
  // page shows.
  for (size_t i = 0; i < glyphs.size();) {
    size_t j = i;
    while (j + 1 < glyphs.size() && glyphs[j + 1] == glyphs[j] + 1) ++j;
    pdf::appendInteger(c, glyphs[i]);
    c += '[';
    for (size_t k = i; k <= j; ++k) pdf::appendInteger(c, width(glyphs[k]));
    c += ']';
    i = j + 1;
  }
  c += ']';
  if (!cff) c += "/CIDToGIDMap/Identity";
  c += ">>";
  writer.addObject(cidFont, std::move(c));

  std::vector<std::pair<uint16_t, std::string>> texts;
  for (uint16_t glyph : glyphs) {
    std::string text = textOf(glyph);
    if (!text.empty()) texts.emplace_back(glyph, std::move(text));
  }
  writer.addStream(unicode, "", unicodeMap(texts, 2), kFontLevel);

  std::string f = "<</Type/Font/Subtype/Type0/BaseFont";
  pdf::appendName(f, name);
  f += "/Encoding/Identity-H/DescendantFonts[";
  pdf::appendReference(f, cidFont);
  f += "]/ToUnicode";
  pdf::appendReference(f, unicode);
  f += ">>";
  // The number reserved in the constructor, which the pages refer to; the rest of the font hangs
  // from this object.
  writer.addObject(objects_[0], std::move(f));
}

// Embeds the program whole, so the name carries no subset tag, and lets all parts share one
// descriptor and one program. Each part differs only in its encoding, widths and Unicode map.
void PDFEmbeddedFont::writeType1(PDFFileWriter& writer) {
  if (parts_.empty()) return;
  Ref<Data> bytes = readFile(file_->path());
  Type1Program program;
  if (!bytes || !readType1(std::string(reinterpret_cast<const char*>(bytes->bytes()), bytes->length()), program)) {
    log("PDF: the Type 1 font %@ could not be embedded", file_->postscriptName());
    return;
  }
  FT_Face face = file_->ftFace();
  const std::string name = file_->postscriptName().utf8();
  const double upem = face->units_per_EM ? face->units_per_EM : 1000.0;
  auto thousandths = [upem](double units) { return units * 1000.0 / upem; };
  PS_FontInfoRec info{};
  const bool hasInfo = FT_Get_PS_Font_Info(face, &info) == 0;
  const double italicAngle = hasInfo ? info.italic_angle : 0;

  const uint32_t descriptor = writer.reserve(), fontProgram = writer.reserve();
  std::string entries = "/Length1";
  pdf::appendInteger(entries, int64_t(program.clear.size()));
  entries += "/Length2";
  pdf::appendInteger(entries, int64_t(program.encrypted.size()));
  entries += "/Length3";
  pdf::appendInteger(entries, int64_t(program.trailer.size()));
  // The three parts follow one another without a gap, since a reader finds their borders by the
  // three lengths alone.
  writer.addStream(fontProgram, std::move(entries), program.clear + program.encrypted + program.trailer, kFontLevel);

  std::string d = "<</Type/FontDescriptor/FontName";
  pdf::appendName(d, name);
  d += "/Flags";
  pdf::appendInteger(d, 4 | (hasInfo && info.is_fixed_pitch ? 1 : 0) | (italicAngle != 0 ? 64 : 0));
  d += "/FontBBox[";
  for (FT_Pos v : {face->bbox.xMin, face->bbox.yMin, face->bbox.xMax, face->bbox.yMax})
    pdf::appendNumber(d, thousandths(double(v)), 0);
  d += "]/ItalicAngle";
  pdf::appendNumber(d, italicAngle, 2);
  d += "/Ascent";
  pdf::appendNumber(d, thousandths(face->ascender), 0);
  d += "/Descent";
  pdf::appendNumber(d, thousandths(face->descender), 0);
  d += "/CapHeight";
  pdf::appendNumber(d, thousandths(face->ascender), 0);
  d += "/StemV 80/FontFile";
  pdf::appendReference(d, fontProgram);
  d += ">>";
  writer.addObject(descriptor, std::move(d));

  for (size_t part = 0; part < parts_.size(); ++part) {
    const std::vector<uint16_t>& glyphs = parts_[part];
    std::string f = "<</Type/Font/Subtype/Type1/BaseFont";
    pdf::appendName(f, name);
    f += "/FirstChar 0/LastChar";
    // A part is never empty, because use() puts a glyph in as soon as it opens one; size() - 1
    // therefore cannot wrap. A full part ends at 255.
    pdf::appendInteger(f, int64_t(glyphs.size() - 1));
    f += "/Widths[";
    for (uint16_t glyph : glyphs) pdf::appendInteger(f, width(glyph));
    f += "]/Encoding<</Type/Encoding/Differences[0";
    std::vector<std::pair<uint16_t, std::string>> texts;
    // Differences names the glyphs of consecutive codes from 0, so each code must add exactly one
    // name. A glyph without a name adds .notdef; leaving it out would shift all later codes by
    // one.
    for (size_t code = 0; code < glyphs.size(); ++code) {
      char glyphName[128] = {};
      if (FT_Get_Glyph_Name(face, glyphs[code], glyphName, sizeof glyphName) != 0 || !glyphName[0])
        std::strcpy(glyphName, ".notdef");
      pdf::appendName(f, glyphName);
      std::string text = textOf(glyphs[code]);
      if (!text.empty()) texts.emplace_back(uint16_t(code), std::move(text));
    }
    f += "]>>/FontDescriptor";
    pdf::appendReference(f, descriptor);
    const uint32_t unicode = writer.reserve();
    writer.addStream(unicode, "", unicodeMap(texts, 1), kFontLevel);
    f += "/ToUnicode";
    pdf::appendReference(f, unicode);
    f += ">>";
    // objects_[part] is the number use() reserved when it opened this part.
    writer.addObject(objects_[part], std::move(f));
  }
}

}  // namespace pf
