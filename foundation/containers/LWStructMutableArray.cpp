/*
 * Stores records of unitSize bytes back to back in one byte vector, record i starting at byte i *
 * unitSize. physicalSize counts the records there is room for and logicalSize those in use; reads
 * are checked against the latter. Both ways of adding end in insertData, which grows the storage,
 * moves the tail and copies the record in.
 */
#include "foundation/containers/LWStructMutableArray.h"

#include <cstring>

#include "platform/foundation/Exception.h"

// A block size of 0 counts as 1, so that each growth gains at least one record.
LWStructMutableArray::LWStructMutableArray(uint32_t unitSize, uint32_t blockSize)
    : unitSize(unitSize), blockSize(blockSize ? blockSize : 1), physicalSize(this->blockSize) {
  data.resize(size_t(physicalSize) * unitSize);
}

void LWStructMutableArray::raiseIndex(uint32_t index) const {
  pf::Exception::raise(pf::InvalidArgumentException, "LWStructMutableArray: index %d out of bounds %d", index,
                       logicalSize);
}

void* LWStructMutableArray::dataAtIndex(uint32_t index) {
  if (index >= logicalSize) raiseIndex(index);
  return data.data() + size_t(index) * unitSize;
}

const void* LWStructMutableArray::dataAtIndex(uint32_t index) const {
  if (index >= logicalSize) raiseIndex(index);
  return data.data() + size_t(index) * unitSize;
}

void LWStructMutableArray::growForOneMore() {
  if (logicalSize < physicalSize) return;
  // With blocks of 4 the fifth record raises the room from 4 to 8. The resize may move the
  // storage.
  physicalSize += blockSize;
  data.resize(size_t(physicalSize) * unitSize);
}

void LWStructMutableArray::addData(const void* record) { insertData(record, logicalSize); }

void LWStructMutableArray::insertData(const void* record, uint32_t index) {
  if (index > logicalSize) raiseIndex(index);
  // A record taken from this array itself is copied out first, since growing or moving may overwrite it.
  std::vector<uint8_t> own;
  auto* bytes = static_cast<const uint8_t*>(record);
  if (bytes >= data.data() && bytes < data.data() + data.size()) {
    own.assign(bytes, bytes + unitSize);
    record = own.data();
  }
  growForOneMore();
  uint8_t* at = data.data() + size_t(index) * unitSize;
  // The two areas overlap, which memmove allows. When appending, the tail is empty and nothing
  // moves.
  std::memmove(at + unitSize, at, size_t(logicalSize - index) * unitSize);
  if (unitSize) std::memcpy(at, record, unitSize);
  ++logicalSize;
}
