/*
 * Opens an sfnt font held in memory and serves its tables by tag. Opening picks the face, checks
 * the directory and keeps the records whose bytes lie inside the data; the accessors then find a
 * record and use its range without checking again. Some hand out copies, while tableBytes points
 * into the data this object holds.
 */
#include "layout/fonts/LWSFNTFile.h"

#include <cstring>
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Values.h"

namespace {
// More faces in a collection or tables in a directory than any font has; a larger count is refused.
constexpr uint32_t kMaxFaces = 4096;
constexpr uint32_t kMaxTables = 1024;
}  // namespace

pf::Ref<LWSFNTFile> LWSFNTFile::initWithFileData(pf::Ref<pf::Data> data, uint32_t faceIndex) {
  if (!data) return nullptr;
  const uint8_t* bytes = data->bytes();
  const size_t size = data->length();
  if (size < 12) return nullptr;
  uint64_t directory = 0;
  uint32_t version = LWReadU32BE(bytes);
  if (version == LWTag("ttcf")) {
    uint32_t count = LWReadU32BE(bytes + 8);
    // The count is bounded before it is used, and the face offsets start at byte 12 with four
    // bytes each: two faces need 20 bytes.
    if (count == 0 || count > kMaxFaces || faceIndex >= count || 12 + uint64_t(count) * 4 > size) return nullptr;
    directory = LWReadU32BE(bytes + 12 + faceIndex * 4);
    if (directory + 12 > size) return nullptr;
    version = LWReadU32BE(bytes + directory);
  } else if (faceIndex != 0) {
    return nullptr;
  }
  if (version != 0x00010000 && version != LWTag("OTTO") && version != LWTag("true") && version != LWTag("typ1")) {
    return nullptr;
  }
  uint32_t numTables = LWReadU16BE(bytes + directory + 4);
  if (numTables > kMaxTables || directory + 12 + uint64_t(numTables) * 16 > size) return nullptr;
  std::vector<Record> records;
  records.reserve(numTables);
  for (uint32_t i = 0; i < numTables; ++i) {
    const uint8_t* r = bytes + directory + 12 + i * 16;
    // A directory entry is 16 bytes: tag, checksum, offset, length. The checksum at byte 4 is not
    // read. Offsets count from the start of the data, in a collection too, so the face's directory
    // offset is not added.
    Record record{LWReadU32BE(r), LWReadU32BE(r + 8), LWReadU32BE(r + 12)};
    // The sum is made in 64 bits, since offset 0xFFFFFFF0 plus length 0x20 would wrap to 0x10 in
    // 32 and pass. A bad record is skipped and the others stay usable.
    if (uint64_t(record.offset) + record.length > size) continue;
    records.push_back(record);
  }
  return pf::make<LWSFNTFile>(std::move(data), std::move(records));
}

LWSFNTFile::LWSFNTFile(pf::Ref<pf::Data> data, std::vector<Record> records)
    : file(std::move(data)), records_(std::move(records)) {}

const LWSFNTFile::Record* LWSFNTFile::find(uint32_t tag) const {
  // When a tag occurs twice, the first record kept is the one served.
  for (const Record& r : records_) {
    if (r.tag == tag) return &r;
  }
  return nullptr;
}

uint32_t LWSFNTFile::getTable(uint32_t tag, void* buffer) const {
  const Record* r = find(tag);
  if (!r) return 0;
  // The buffer must hold the whole table; a first call with a null buffer tells the length to
  // allocate.
  if (buffer && r->length) std::memcpy(buffer, file->bytes() + r->offset, r->length);
  return r->length;
}

std::vector<uint8_t> LWSFNTFile::allocTable(uint32_t tag) const {
  const Record* r = find(tag);
  if (!r) return {};
  return std::vector<uint8_t>(file->bytes() + r->offset, file->bytes() + r->offset + r->length);
}

pf::Ref<pf::Data> LWSFNTFile::copyTableAsData(uint32_t tag) const {
  const Record* r = find(tag);
  if (!r) return nullptr;
  return pf::make<pf::Data>(file->bytes() + r->offset, r->length);
}

const uint8_t* LWSFNTFile::tableBytes(uint32_t tag, uint32_t* length) const {
  const Record* r = find(tag);
  if (length) *length = r ? r->length : 0;
  // The pointer is good only while the file's data lives, so a caller must keep this object or
  // copy the bytes.
  return r ? file->bytes() + r->offset : nullptr;
}

void LWSFNTFile::logTables() const {
  for (const Record& r : records_) {
    pf::log("Table:%lu%lu%lu%lu, Offset:%lu, Length:%lu", (unsigned long)(r.tag >> 24),
            (unsigned long)((r.tag >> 16) & 0xFF), (unsigned long)((r.tag >> 8) & 0xFF), (unsigned long)(r.tag & 0xFF),
            (unsigned long)r.offset, (unsigned long)r.length);
  }
}

uint16_t LWSFNTFile::numberOfGlyphs() {
  uint32_t length = 0;
  const uint8_t* maxp = tableBytes(LWTag("maxp"), &length);
  return maxp && length >= 6 ? LWReadU16BE(maxp + 4) : 0;
}
