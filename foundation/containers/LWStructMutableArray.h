#pragma once
// An array of fixed-size plain records, copied in and out by value. Subclasses add typed accessors.

#include <cstdint>
#include <vector>

#include "platform/foundation/Object.h"

class LWStructMutableArray : public pf::Object {
 public:
  // Room for blockSize records at once; the array grows by blockSize records.
  LWStructMutableArray(uint32_t unitSize, uint32_t blockSize);

  uint32_t count() const { return logicalSize; }
  uint32_t unitSizeInBytes() const { return unitSize; }
  // The record at index; valid until the next insertion.
  void* dataAtIndex(uint32_t index);
  const void* dataAtIndex(uint32_t index) const;
  void addData(const void* record);
  // Moves the tail up one record; the index may equal the count.
  void insertData(const void* record, uint32_t index);
  // Count 0, storage kept.
  void removeAllData() { logicalSize = 0; }

  template <class T>
  T& recordAtIndex(uint32_t index) {
    PF_DEBUG_ASSERT(sizeof(T) == unitSize);
    return *static_cast<T*>(dataAtIndex(index));
  }

 private:
  void growForOneMore();
  [[noreturn]] void raiseIndex(uint32_t index) const;

  std::vector<uint8_t> data;
  uint32_t unitSize;
  uint32_t blockSize;
  uint32_t physicalSize;
  uint32_t logicalSize = 0;
};
