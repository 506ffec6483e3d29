#pragma once
// Tables built by hand for the table tests: cells with a text, pieces (one band of rows each), the run of table
// characters a text holds them in, and a readable picture of a joined table (each row's cells by grid point, "|"
// between rows, a merged cell shown at every point it covers).

#include <string>
#include <vector>

#include "editors/tables/LWEditableTable.h"
#include "foundation/xml/LWXMLColor.h"
#include "model/tables/LWTable.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWObjectCharacters.h"
#include "model/values/LWBackgroundColor.h"
#include "model/values/LWCellBorder.h"
#include "model/values/LWCellVerticalAlignment.h"

namespace table_test {

inline pf::Ref<LWCellBorder> line(int32_t type = 1) {
  return LWCellBorder::cellBorderWithBorderType(type, 1.0f, LWXMLColor::blackColor());
}

// A cell of a piece: its rectangle in the piece and its text (the end character added).
inline pf::Ref<LWTableCell> cell(int32_t x, int32_t y, const char16_t* text, int32_t w = 1, int32_t h = 1) {
  return pf::make<LWTableCell>(LWGridRectMake(x, y, w, h), pf::AttributedString(pf::String(text) + pf::String(u"\u0003")),
                               LWCellVerticalAlignment::top(), 2.0f, LWBackgroundColor::clearColor(), line(), line(),
                               line(), line(), line(0), line(0));
}

// A piece of `rows` rows of 20 points over `columns` columns of 50 points.
inline pf::Ref<LWTable> piece(std::vector<pf::Ref<LWTableCell>> cells, int32_t columns, int32_t rows,
                              uint32_t identification = 7, bool rtl = false) {
  const LWTableGrid grid(std::vector<float>(size_t(columns), 50.0f), std::vector<float>(size_t(rows), 20.0f), 0, rtl);
  return pf::make<LWTable>(std::move(cells), grid, 0.5f, 0.5f, identification);
}

// A plain table of rows x columns, one piece per row, the cell texts the letters from "a" on, row by row.
inline std::vector<pf::Ref<LWTable>> plainPieces(int32_t rows, int32_t columns, bool rtl = false, uint32_t id = 7) {
  std::vector<pf::Ref<LWTable>> pieces;
  char16_t letter = u'a';
  for (int32_t r = 0; r < rows; ++r) {
    std::vector<pf::Ref<LWTableCell>> cells;
    for (int32_t c = 0; c < columns; ++c) {
      const char16_t text[2] = {letter++, 0};
      cells.push_back(cell(c, 0, text));
    }
    pieces.push_back(piece(std::move(cells), columns, 1, id, rtl));
  }
  return pieces;
}

// The run of table characters of the pieces, between "x\r" and "\ry".
inline pf::Ref<pf::MutableAttributedString> textWithTable(const std::vector<pf::Ref<LWTable>>& pieces) {
  auto text = pf::make<pf::MutableAttributedString>(pf::String(u"x\r"));
  for (const pf::Ref<LWTable>& p : pieces) {
    auto attributes = pf::make<pf::MutableDictionary>();
    attributes->setObject(p, kInlineTableKey);
    text->appendAttributedString(pf::AttributedString(pf::String(std::u16string(1, kLWTableCharacter)), attributes));
  }
  text->appendAttributedString(pf::AttributedString(pf::String(u"\ry\u0003")));
  return text;
}
constexpr uint32_t kTableStart = 2;

inline pf::Ref<LWEditableTable> joined(const std::vector<pf::Ref<LWTable>>& pieces) {
  auto table = pf::make<LWEditableTable>();
  for (const pf::Ref<LWTable>& p : pieces) table->addTable(*p);
  table->finishJoining();
  return table;
}

// The cell texts without their end characters, grid point by grid point: "a b|c d".
inline std::string picture(const LWEditableTable& table) {
  std::string out;
  for (int32_t y = 0; y < table.gridSize().height; ++y) {
    if (y) out += "|";
    for (int32_t x = 0; x < table.gridSize().width; ++x) {
      if (x) out += " ";
      LWTableCell* c = table.cellAtGridPoint(LWGridPointMake(x, y));
      if (!c) {
        out += "?";
        continue;
      }
      const pf::String s = c->contents()->string();
      std::string text = s.substring(pf::Range{0, s.length() ? s.length() - 1 : 0}).utf8();
      out += text.empty() ? "_" : text;
    }
  }
  return out;
}

// Every point holds a cell whose rectangle covers it, every cell's points form its rectangle, and the grid and the
// cell grid have one size.
inline bool invariantsHold(const LWEditableTable& table) {
  const LWGridSize size = table.gridSize();
  if (int32_t(table.grid()->columns().size()) != size.width || int32_t(table.grid()->rows().size()) != size.height)
    return false;
  for (int32_t y = 0; y < size.height; ++y)
    for (int32_t x = 0; x < size.width; ++x) {
      LWTableCell* c = table.cellAtGridPoint(LWGridPointMake(x, y));
      if (!c || !LWGridPointInRect(LWGridPointMake(x, y), c->gridRect())) return false;
      const LWGridRect r = c->gridRect();
      for (int32_t yy = r.origin.y; yy < LWGridRectMaxY(r); ++yy)
        for (int32_t xx = r.origin.x; xx < LWGridRectMaxX(r); ++xx)
          if (table.cellAtGridPoint(LWGridPointMake(xx, yy)) != c) return false;
    }
  return true;
}

// A spec kept alive for the rest of the test program, to be passed where the table borrows one.
inline const LWCellSpec* kept(pf::Ref<LWCellSpec> spec) {
  static std::vector<pf::Ref<LWCellSpec>> pool;
  pool.push_back(std::move(spec));
  return pool.back().get();
}

inline const LWCellSpec* spec(uint32_t pieceIndex, int32_t x, int32_t y, int32_t w = 1, int32_t h = 1) {
  return kept(LWCellSpec::cellSpecWithTableOffset(pieceIndex, LWGridRectMake(x, y, w, h)));
}

}  // namespace table_test
