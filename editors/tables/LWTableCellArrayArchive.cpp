/*
 * Turns rows of cell texts into archive data and back. Writing wraps the rows in a temporary
 * archive object whose encoder nests the elements; reading runs the builder tree from
 * xmlBuilder(), whose decoded arrays initWithLWXMLCoder() then checks and repairs. The element
 * names in the encoder and the builder must stay the same.
 */
#include "editors/tables/LWTableCellArrayArchive.h"

#include "editing/LWMutableAttributedStringAdditions.h"
#include "foundation/xml/LWXMLArchiver.h"
#include "foundation/xml/LWXMLDecoder.h"
#include "foundation/xml/LWXMLEncoder.h"
#include "foundation/xml/LWXMLNSArrayBuilder.h"
#include "foundation/xml/LWXMLObjectBuilder.h"
#include "foundation/xml/LWXMLUnarchiver.h"
#include "model/storage/LWTavrenXMLArchiver.h"
#include "model/storage/LWTavrenXMLUnarchiver.h"
#include "model/text/LWModelTextCoding.h"
#include "model/text/LWObjectCharacters.h"

namespace {

// Paragraphs and lists, the text made to end with U+0003 (as a cell's text is written in a document).
constexpr int32_t kCellTextWriteFlags = 2;
// Used by both the builder and the reader below, so that they decode a text under the same flags.
constexpr int32_t kCellTextReadFlags = 6;

struct LWCellTextReader {
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary*) {
    return LWDecodeModelText(coder, kCellTextReadFlags);
  }
};

}  // namespace

pf::Ref<pf::Data> LWTableCellArrayArchive::dataWithRows(const LWTableCellRows& rows) {
  auto archive = pf::make<LWTableCellArrayArchive>(rows);
  return LWXMLArchiver::archivedFileWrapperDataWithRootObject<LWTavrenXMLArchiver>(archive.get());
}

LWTableCellRows LWTableCellArrayArchive::rowsWithData(const pf::Data& data, LWXMLUnarchiverEnvironment* environment) {
  // A root that is missing or of another class gives empty rows, not an error.
  pf::Ref<pf::Object> root =
      LWXMLUnarchiver::unarchivedRootObjectWithFileWrapperData<LWTavrenXMLUnarchiver>(data, xmlBuilder(), environment);
  auto* archive = pf::cast<LWTableCellArrayArchive>(root.get());
  return archive ? archive->rows() : LWTableCellRows{};
}

void LWTableCellArrayArchive::encodeWithLWXMLCoder(LWXMLEncoder& coder) const {
  coder.startChild("rows");
  for (const auto& row : rows_) {
    coder.startChild("row");
    for (const pf::Ref<pf::AttributedString>& text : row) {
      coder.startChild("cell");
      // A null text still writes its cell element, so the cells after it keep their column.
      if (text) LWEncodeModelText(coder, *text, kCellTextWriteFlags);
      coder.endChild();
    }
    coder.endChild();
  }
  coder.endChild();
}

pf::Ref<LWXMLObjectBuilding> LWTableCellArrayArchive::xmlBuilder() {
  auto cell = LWModelTextBuilder(kCellTextReadFlags, &LWCellTextReader::initWithLWXMLCoder);
  auto row = LWXMLNSArrayBuilder::builderWithElementBuilder(cell, "cell");
  return LWXMLObjectBuilder::forClass<LWTableCellArrayArchive>(
      {{"rows", LWXMLNSArrayBuilder::builderWithElementBuilder(row, "row")}});
}

pf::Ref<pf::Object> LWTableCellArrayArchive::initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary*) {
  LWTableCellRows rows;
  size_t count = 0;
  const auto* list = dynamic_cast<const pf::Array*>(coder.decodeObjectForKey("rows"));
  // Without a readable list the loop runs over an empty vector, and the archive ends up with no
  // rows.
  for (const pf::Ref<pf::Object>& item : list ? list->items() : std::vector<pf::Ref<pf::Object>>{}) {
    const auto* cells = dynamic_cast<const pf::Array*>(item.get());
    if (!cells) continue;
    std::vector<pf::Ref<pf::AttributedString>> row;
    for (const pf::Ref<pf::Object>& entry : cells->items()) {
      // The count runs across all rows, not per row. Entry 1,048,577 stops the reading; the row
      // under way is kept with the cells read so far, and the check after it ends the outer loop.
      if (++count > kMaximumCells) break;
      auto* read = dynamic_cast<pf::AttributedString*>(entry.get());
      // An entry that is no text becomes an empty one instead of being skipped, which would shift
      // the later cells to the left.
      pf::Ref<pf::MutableAttributedString> text =
          read ? read->mutableCopy() : pf::make<pf::MutableAttributedString>();
      // A cell holds no table.
      flattenDiggingPlaces(*text, kLWDigInTables);
      // Done after flattening, so the test sees the final text. The length is checked first
      // because an empty text has no last character. "ab" gains U+0003; a text already ending with
      // it stays as it is.
      if (text->length() == 0 || text->characterAtIndex(text->length() - 1) != 0x0003) appendEOT(*text);
      row.push_back(text);
    }
    rows.push_back(std::move(row));
    if (count > kMaximumCells) break;
  }
  return pf::make<LWTableCellArrayArchive>(std::move(rows));
}
