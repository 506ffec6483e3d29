#pragma once
// Copied cells on the clipboard ("LWTavrenTableCellArrayXML"): rows of cell texts, each text as a cell stores it
// (its paragraphs and lists, ending with U+0003), archived as a small package. Reading checks what it gets: a text
// that does not end as a cell must gets its end character, tables inside a text become plain text (a cell holds
// none), and at most kMaximumCells texts are read.
//
// XML: "rows" holding one "row" per row, each holding one "cell" per cell with the cell's text.

#include <cstdint>
#include <vector>

#include "foundation/xml/LWXMLCoding.h"
#include "foundation/xml/LWXMLObjectBuilding.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Values.h"

class LWXMLDecoder;
class LWXMLUnarchiverEnvironment;

using LWTableCellRows = std::vector<std::vector<pf::Ref<pf::AttributedString>>>;

class LWTableCellArrayArchive final : public pf::Object, public LWXMLCoding {
 public:
  static constexpr size_t kMaximumCells = size_t(1) << 20;

  explicit LWTableCellArrayArchive(LWTableCellRows rows) : rows_(std::move(rows)) {}

  static pf::Ref<pf::Data> dataWithRows(const LWTableCellRows& rows);
  // The rows of pasteboard data, styles matched in the environment; empty when the data is no such archive.
  static LWTableCellRows rowsWithData(const pf::Data& data, LWXMLUnarchiverEnvironment* environment);

  const LWTableCellRows& rows() const { return rows_; }

  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);

 private:
  LWTableCellRows rows_;
};
