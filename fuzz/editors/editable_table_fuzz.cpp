// Tables from outside: with the first byte's top bit clear the bytes describe table pieces as a document file may
// hold them (cells overlapping, leaving holes, lying outside their piece's grid or of no size), which are joined into
// one editable table and edited by the structural commands the rest of the bytes pick; with it set the rest is
// copied cells as the clipboard carries them. The pieces stand in a text and are joined through its table adapter;
// after every edit the adapter writes the changed rows back. After the join, after every edit and after the table
// is cut into pieces and joined again, every grid point holds one cell whose rectangle covers it, and the table read
// afresh from the text after a write-back equals the one written (no change lost, none of another row's pieces
// kept wrongly); every pasted cell text ends in U+0003 and there are no more than the reader's limit. Anything else
// stops the run.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "editing/LWString.h"
#include "editors/tables/LWEditableTable.h"
#include "editors/tables/LWTableCellArrayArchive.h"
#include "editors/tables/LWTableStringAdapter.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "foundation/xml/LWXMLColor.h"
#include "model/storage/LWTavrenXMLTextCodings.h"
#include "model/tables/LWTable.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWObjectCharacters.h"
#include "model/values/LWBackgroundColor.h"
#include "model/values/LWCellBorder.h"
#include "model/values/LWCellVerticalAlignment.h"
#include "platform/foundation/Log.h"

namespace {

void check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "editable_table_fuzz: %s\n", what);
  std::abort();
}

// The bytes read one at a time; past the end every read is 0.
struct Bytes {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  uint8_t next() { return at < size ? data[at++] : 0; }
  bool done() const { return at >= size; }
  // A small signed number, -2 to 9.
  int32_t small() { return int32_t(next() % 12) - 2; }
};

pf::Ref<LWTableCell> cellAt(LWGridRect rect) {
  pf::Ref<LWCellBorder> line = LWCellBorder::cellBorderWithBorderType(1, 1.0f, LWXMLColor::blackColor());
  return pf::make<LWTableCell>(rect, pf::AttributedString(pf::String(u"c\u0003")), LWCellVerticalAlignment::top(),
                               2.0f, LWBackgroundColor::clearColor(), line, line, line, line, nullptr, nullptr);
}

void checkSound(const LWEditableTable& table, const char* when) {
  const LWGridSize size = table.gridSize();
  check(int32_t(table.grid()->columns().size()) == size.width && int32_t(table.grid()->rows().size()) == size.height,
        when);
  for (int32_t y = 0; y < size.height; ++y)
    for (int32_t x = 0; x < size.width; ++x) {
      LWTableCell* c = table.cellAtGridPoint(LWGridPointMake(x, y));
      check(c && LWGridPointInRect(LWGridPointMake(x, y), c->gridRect()), when);
      const LWGridRect r = c->gridRect();
      check(r.origin.x >= 0 && r.origin.y >= 0 && LWGridRectMaxX(r) <= size.width && LWGridRectMaxY(r) <= size.height,
            when);
    }
}

// The table read afresh from the text has the written one's grid and, point by point, equal cells.
void checkWrittenAsRead(const LWEditableTable& written, LWTableStringAdapter& adapter) {
  auto read = pf::make<LWTableStringAdapter>(pf::Ref<LWString>(adapter.ownerString()), adapter.tableOffset(), nullptr);
  const LWEditableTable* again = read->tableRepresentation();
  const char* what = "the table read after a write-back is not the one written";
  check(again && again->gridSize().width == written.gridSize().width &&
            again->gridSize().height == written.gridSize().height,
        what);
  check(again->grid()->columns() == written.grid()->columns() && again->grid()->rows() == written.grid()->rows() &&
            again->grid()->isRTL() == written.grid()->isRTL() &&
            again->grid()->leadingSpace() == written.grid()->leadingSpace(),
        what);
  check(again->lineHeights() == written.lineHeights(), "the written table's pieces are not those in the text");
  for (int32_t y = 0; y < written.gridSize().height; ++y)
    for (int32_t x = 0; x < written.gridSize().width; ++x) {
      const LWTableCell* a = written.cellAtGridPoint(LWGridPointMake(x, y));
      const LWTableCell* b = again->cellAtGridPoint(LWGridPointMake(x, y));
      check(a && b && a->isDeeplyEqual(b, false), what);
    }
}

pf::Ref<LWCellSpec> specIn(const LWEditableTable& table, Bytes& bytes) {
  const LWGridSize size = table.gridSize();
  if (size.width <= 0 || size.height <= 0) return nullptr;
  const LWGridPoint p = LWGridPointMake(bytes.next() % size.width, bytes.next() % size.height);
  LWTableCell* c = table.cellAtGridPoint(p);
  return c ? table.cellSpecFromGridRect(c->gridRect()) : nullptr;
}

void pastedCells(Bytes& bytes) {
  const LWTableCellRows rows = LWTableCellArrayArchive::rowsWithData(
      pf::Data(bytes.data + bytes.at, bytes.size - bytes.at), nullptr);
  size_t count = 0;
  for (const auto& row : rows)
    for (const pf::Ref<pf::AttributedString>& text : row) {
      check(text && text->length() > 0 && text->characterAtIndex(text->length() - 1) == 0x0003,
            "a pasted cell does not end as a cell must");
      ++count;
    }
  check(count <= LWTableCellArrayArchive::kMaximumCells, "more pasted cells than the reader's limit");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool installed = (LWTavrenXMLInstallTextCodings(), LWUDB_Initialize(), true);
  (void)installed;
  if (size == 0) return 0;
  pf::LogCapture quiet;
  Bytes bytes{data, size};
  const uint8_t first = bytes.next();
  if (first & 0x80) {
    pastedCells(bytes);
    return 0;
  }
  // Up to four pieces of up to 6 columns and 4 rows, each with up to 8 cells anywhere near its grid, standing in a
  // text between two paragraphs.
  auto text = pf::make<pf::MutableAttributedString>(pf::String(u"x\r"));
  const int pieces = 1 + first % 4;
  for (int p = 0; p < pieces; ++p) {
    const int32_t columns = 1 + bytes.next() % 6, rows = bytes.next() % 5;
    std::vector<pf::Ref<LWTableCell>> cells;
    for (int c = bytes.next() % 9; c > 0; --c) {
      const int32_t x = bytes.small(), y = bytes.small(), w = bytes.small(), h = bytes.small();
      cells.push_back(cellAt(LWGridRectMake(x, y, w, h)));
    }
    const LWTableGrid grid(std::vector<float>(size_t(columns), 40.0f), std::vector<float>(size_t(rows), 20.0f), 0,
                           (first & 0x40) != 0);
    auto attributes = pf::make<pf::MutableDictionary>();
    attributes->setObject(pf::make<LWTable>(std::move(cells), grid, 0.5f, 0.5f, 7), kInlineTableKey);
    text->appendAttributedString(pf::AttributedString(pf::String(std::u16string(1, kLWTableCharacter)), attributes));
  }
  text->appendAttributedString(pf::AttributedString(pf::String(u"\ry\u0003")));
  auto string = pf::make<LWString>(text, nullptr, false, false);
  auto adapter = pf::make<LWTableStringAdapter>(string, 2, nullptr);
  LWEditableTable* table = adapter->tableRepresentation();
  checkSound(*table, "the joined table is not sound");

  for (int op = 0; op < 12 && !bytes.done() && !table->isEmpty(); ++op) {
    const LWGridSize s = table->gridSize();
    switch (bytes.next() % 12) {
      case 0: table->insertRowAtRowIndex(bytes.next() % (s.height + 1)); break;
      case 1: table->insertColumnAtColumnIndex(bytes.next() % (s.width + 1)); break;
      case 2: table->deleteRowsInRange(pf::Range{uint32_t(bytes.next() % s.height), 1}); break;
      case 3: table->deleteColumnsInRange(pf::Range{uint32_t(bytes.next() % s.width), 1}); break;
      case 4: {
        pf::Ref<LWCellSpec> a = specIn(*table, bytes), b = specIn(*table, bytes);
        if (a && b && table->canMergeCellsFromStart(a.get(), b.get()))
          table->mergeCellsFromStart(a.get(), b.get(), bytes.next() & 1);
        break;
      }
      case 5: {
        pf::Ref<LWCellSpec> a = specIn(*table, bytes), b = specIn(*table, bytes);
        if (a && b) table->splitCellsHorizontallyFromStart(a.get(), b.get());
        break;
      }
      case 6: {
        pf::Ref<LWCellSpec> a = specIn(*table, bytes), b = specIn(*table, bytes);
        if (a && b) table->splitCellsVerticallyFromStart(a.get(), b.get());
        break;
      }
      case 8: {
        pf::Ref<LWCellSpec> a = specIn(*table, bytes), b = specIn(*table, bytes);
        if (a && b) table->setCellPaddingForStart(a.get(), b.get(), float(bytes.next() % 8));
        break;
      }
      case 9: {
        pf::Ref<LWCellSpec> a = specIn(*table, bytes), b = specIn(*table, bytes);
        LWBorderSet set;
        const uint8_t which = bytes.next();
        set.top = which & 1, set.bottom = (which >> 1) & 1, set.left = (which >> 2) & 1, set.right = (which >> 3) & 1;
        set.horizontal = (which >> 4) & 1, set.vertical = (which >> 5) & 1;
        if (a && b) table->setCellBorderWidthForSelectionStart(a.get(), b.get(), float(bytes.next() % 6), set);
        break;
      }
      case 10: table->setRowHeight(float(bytes.next() % 40), bytes.next() % s.height); break;
      default: {
        pf::Ref<LWCellSpec> a = specIn(*table, bytes), b = specIn(*table, bytes);
        if (a && b) table->deleteCellsFromStart(a.get(), b.get());
        break;
      }
    }
    checkSound(*table, "an edit left the table unsound");
    // Some edits are written back at once, others gather before one write-back.
    if (bytes.next() & 1) {
      adapter->madeChangesInTableRepresentation();
      // A table with no cells left writes nothing and is read again.
      if (adapter->tableRepresentation() != table) break;
      checkWrittenAsRead(*table, *adapter);
    }
  }

  table = adapter->tableRepresentation();
  // Cut into pieces and joined again, as a write-back and the next read do.
  auto again = pf::make<LWEditableTable>();
  for (const pf::Ref<LWTable>& piece : table->decompose()) again->addTable(*piece);
  again->finishJoining();
  checkSound(*again, "the table joined again from its pieces is not sound");
  check(table->isEmpty() || (again->gridSize().width == table->gridSize().width &&
                             again->gridSize().height == table->gridSize().height),
        "the pieces of the table join into another size");
  return 0;
}
