/*
 * Keeps retained objects in a vector ordered by text offset and finds them by index, by exact
 * offset or by the span that holds an offset. The offset lookups are binary searches, so they are
 * right only while the offsets ascend: setObject finds a fitting place itself, insertObject takes
 * the caller's index as it is. demageRange carries the entries through a text edit by dropping
 * those swallowed by the replaced range and shifting those after it, together with endOffset_,
 * which closes the last span.
 */
#include "foundation/containers/LWOffsetMappedArray.h"

#include <algorithm>

#include "platform/foundation/Exception.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

using pf::Exception;

LWOffsetMappedArray::LWOffsetMappedArray(uint32_t capacity) { array_.reserve(capacity ? capacity : 16); }

void LWOffsetMappedArray::raiseIndex(uint32_t index) const {
  Exception::raise(pf::InvalidArgumentException, "LWOffsetMappedArray: index %lu out of bounds %lu", index, count());
}

// Doubles a full vector, so room for 16 becomes room for 32; the cap + 4 choice wins only below a
// capacity of 4.
void LWOffsetMappedArray::growForOneMore() {
  size_t cap = array_.capacity();
  if (array_.size() == cap) array_.reserve(std::max(cap * 2, cap + 4));
}

pf::Object* LWOffsetMappedArray::objectAtIndex(uint32_t index) const {
  if (index >= array_.size()) raiseIndex(index);
  return array_[index].object.get();
}

uint32_t LWOffsetMappedArray::offsetAtIndex(uint32_t index) const {
  if (index >= array_.size()) raiseIndex(index);
  return array_[index].offset;
}

// Both checks come before the growth and the insertion, so a call that raises leaves the array as
// it was.
void LWOffsetMappedArray::insertObject(pf::Object* object, uint32_t offset, uint32_t index) {
  if (!object) Exception::raise(pf::InvalidArgumentException, "LWOffsetMappedArray: null pointer");
  if (index > array_.size()) raiseIndex(index);
  growForOneMore();
  array_.insert(array_.begin() + index, Entry{offset, pf::Ref<pf::Object>(object)});
}

void LWOffsetMappedArray::setObject(pf::Object* object, uint32_t offset) {
  // The search lands behind equal offsets: with 0, 5, 5, 9 an object set at 5 goes to index 3, so
  // objects at one offset keep the order in which they were set.
  auto it = std::upper_bound(array_.begin(), array_.end(), offset,
                             [](uint32_t o, const Entry& e) { return o < e.offset; });
  insertObject(object, offset, static_cast<uint32_t>(it - array_.begin()));
}

void LWOffsetMappedArray::removeObjectAtIndex(uint32_t index) {
  if (index >= array_.size())
    Exception::raise(pf::RangeException, "LWOffsetMappedArray: removeObjectAtIndex: no object");
  array_.erase(array_.begin() + index);
}

void LWOffsetMappedArray::removeObjectsInRange(pf::Range range) {
  // The sum is taken in 64 bits; in 32 bits a large location plus length could wrap round and pass
  // the check.
  if (uint64_t(range.location) + range.length > array_.size())
    Exception::raise(pf::RangeException, "LWOffsetMappedArray: removeObjectsInRange: no object");
  array_.erase(array_.begin() + range.location, array_.begin() + range.location + range.length);
}

uint32_t LWOffsetMappedArray::lowerBound(uint32_t offset) const {
  auto it = std::lower_bound(array_.begin(), array_.end(), offset,
                             [](const Entry& e, uint32_t o) { return e.offset < o; });
  return static_cast<uint32_t>(it - array_.begin());
}

pf::Object* LWOffsetMappedArray::objectAtOffset(uint32_t offset) const {
  // With equal offsets this is the first of them, so the object at the lowest index is answered.
  uint32_t i = lowerBound(offset);
  return i < array_.size() && array_[i].offset == offset ? array_[i].object.get() : nullptr;
}

pf::Object* LWOffsetMappedArray::objectContainingOffset(uint32_t offset) const {
  if (array_.empty() || offset < array_.front().offset) return nullptr;
  if (offset >= array_.back().offset) return array_.back().object.get();
  // The last entry whose offset is not above the argument.
  auto it = std::upper_bound(array_.begin(), array_.end(), offset,
                             [](uint32_t o, const Entry& e) { return o < e.offset; });
  // Stepping back is valid because offsets before the first entry have already returned. With
  // entries at 0, 10 and 20, offset 15 finds 20 and steps back to 10.
  return (it - 1)->object.get();
}

// Entries i up to j are those starting inside the replaced range. With entries at 0, 10, 20 and an
// end of 30, replacing 5 units at 10 with delta -2 keeps the entry at 10, moves 20 to 18 and the
// end to 28. Replacing all 10 units at 10 removes that entry instead.
void LWOffsetMappedArray::demageRange(pf::Range range, int32_t delta) {
  const uint32_t s = range.location;
  const uint64_t e = uint64_t(range.location) + range.length;
  uint32_t i = lowerBound(s);
  uint32_t j = e > UINT32_MAX ? count() : lowerBound(static_cast<uint32_t>(e));
  const uint32_t n = count();

  if (j == i + 1 && array_[i].offset == s) {
    // One entry starting exactly at the change, which ends inside its span: the entry survives the edit.
    uint64_t next = i + 1 < n ? array_[i + 1].offset : endOffset_;
    // Making i equal to j both cancels the erase below and keeps the surviving entry out of the
    // shift.
    if (e < next) i = j;
  } else if (range.length == 0 && i < n && array_[i].offset == s) {
    // An insertion exactly at an entry's start belongs to that entry, which stays where it is.
    ++i;
  }
  if (j > i) array_.erase(array_.begin() + i, array_.begin() + j);
  if (delta != 0) {
    // A negative delta becomes a large unsigned number, and the addition wraps modulo 2^32, which
    // amounts to the subtraction.
    for (size_t k = i; k < array_.size(); ++k) array_[k].offset += static_cast<uint32_t>(delta);
    endOffset_ += static_cast<uint32_t>(delta);
  }
}

pf::String LWOffsetMappedArray::description() const {
  pf::String out(u"");
  for (const auto& e : array_) out = out + pf::String::format("Offset: %lu Object:%@\n", e.offset, e.object);
  return out;
}
