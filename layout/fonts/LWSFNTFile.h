#pragma once
// A whole sfnt font file held in memory and its table directory. The directory is checked once when the file is
// opened: a file whose header or directory does not fit is refused, and a table record whose offset and length reach
// beyond the file is treated as absent. A collection ('ttcf') opens the face at the given index.

#include <cstdint>
#include <vector>

#include "layout/fonts/LWFontTableSource.h"
#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Values.h"

class LWSFNTFile final : public pf::Object, public LWFontTableSource {
 public:
  // Null when the data is not an sfnt file (or collection) whose directory fits.
  static pf::Ref<LWSFNTFile> initWithFileData(pf::Ref<pf::Data> data, uint32_t faceIndex = 0);

  // The table's length, 0 when absent; copies its bytes into buffer when one is given.
  uint32_t getTable(uint32_t tag, void* buffer) const;
  // A copy of the table, empty when absent.
  std::vector<uint8_t> allocTable(uint32_t tag) const;
  // A new data object holding the table, null when absent.
  pf::Ref<pf::Data> copyTableAsData(uint32_t tag) const;
  // The table's bytes inside the file without a copy, null when absent.
  const uint8_t* tableBytes(uint32_t tag, uint32_t* length) const;
  void logTables() const;
  uint32_t tableCount() const { return static_cast<uint32_t>(records_.size()); }

  pf::Ref<pf::Data> getTableWithTag(uint32_t tag) override { return copyTableAsData(tag); }
  uint16_t numberOfGlyphs() override;

  struct Record {
    uint32_t tag, offset, length;
  };
  LWSFNTFile(pf::Ref<pf::Data> data, std::vector<Record> records);

 private:
  const Record* find(uint32_t tag) const;

  pf::Ref<pf::Data> file;
  std::vector<Record> records_;  // in directory order, only those inside the file
};
