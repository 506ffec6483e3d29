#pragma once
// Objects keyed by ascending text offsets (equal offsets allowed). An entry spans from its offset to the next
// entry's offset, the last one to endOffset. The array follows text changes given as the replaced range in old
// offsets and the length delta.

#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

class LWOffsetMappedArray : public pf::Object {
 public:
  struct Entry {
    uint32_t offset;
    pf::Ref<pf::Object> object;
  };

  // Capacity 16 when 0.
  explicit LWOffsetMappedArray(uint32_t capacity = 16);

  uint32_t count() const { return static_cast<uint32_t>(array_.size()); }
  pf::Object* objectAtIndex(uint32_t index) const;
  uint32_t offsetAtIndex(uint32_t index) const;

  // Retains and inserts at index; the caller keeps the offsets ascending.
  void insertObject(pf::Object* object, uint32_t offset, uint32_t index);
  // Inserts after every entry whose offset is not above the given one; nothing is replaced.
  void setObject(pf::Object* object, uint32_t offset);
  void removeObjectAtIndex(uint32_t index);
  void removeObjectsInRange(pf::Range range);
  void removeAllObjects() { array_.clear(); }

  // An entry whose offset equals the argument, or null.
  pf::Object* objectAtOffset(uint32_t offset) const;
  // The entry whose span holds the offset: null when empty or before the first entry; the last entry for any offset
  // at or after its own.
  pf::Object* objectContainingOffset(uint32_t offset) const;

  // Follows a text change: range is the replaced range in old offsets, delta the new length minus the old.
  void demageRange(pf::Range range, int32_t delta);
  void setEndOffset(uint32_t offset) { endOffset_ = offset; }
  uint32_t endOffset() const { return endOffset_; }

  // Walks the objects in order.
  class Iterator {
   public:
    explicit Iterator(std::vector<Entry>::const_iterator it) : it_(it) {}
    pf::Object* operator*() const { return it_->object.get(); }
    Iterator& operator++() { ++it_; return *this; }
    bool operator!=(const Iterator& o) const { return it_ != o.it_; }
    bool operator==(const Iterator& o) const { return it_ == o.it_; }

   private:
    std::vector<Entry>::const_iterator it_;
  };
  Iterator begin() const { return Iterator(array_.begin()); }
  Iterator end() const { return Iterator(array_.end()); }

  pf::String description() const override;

 private:
  void growForOneMore();
  [[noreturn]] void raiseIndex(uint32_t index) const;
  // The first entry whose offset is not below the argument.
  uint32_t lowerBound(uint32_t offset) const;

  std::vector<Entry> array_;
  uint32_t endOffset_ = 0;
};
