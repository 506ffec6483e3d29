/*
 * Implements the array on the inherited items_ vector, checking arguments before the vector is
 * touched, so that a rejected call leaves the elements as they were. Elements go in as counted
 * references, and null is refused or skipped on the way in, which lets the readers hand out
 * pointers without testing them. Single additions grow the storage through growForOneMore, while
 * bulk operations reserve what they need up front.
 */
#include "foundation/containers/LWMutableArray.h"

#include <algorithm>

#include "platform/foundation/Collections.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"

using pf::Exception;

LWMutableArray::LWMutableArray(uint32_t capacity) { items_.reserve(capacity); }

LWMutableArray::LWMutableArray(pf::Object* const* objects, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    // The whole input is checked before the first object is stored.
    if (!objects[i]) Exception::raise(pf::InvalidArgumentException, "LWMutableArray:addObject: null pointer");
  }
  items_.reserve(count);
  for (uint32_t i = 0; i < count; ++i) items_.emplace_back(objects[i]);
}

LWMutableArray::LWMutableArray(const pf::Array& other) {
  items_.reserve(other.count());
  for (const auto& o : other.items()) {
    // Nulls in the source are skipped rather than refused, so the new count can be smaller than
    // the source's.
    if (o) items_.push_back(o);
  }
}

pf::Ref<LWMutableArray> LWMutableArray::arrayWithCapacity(uint32_t capacity) {
  return pf::make<LWMutableArray>(capacity);
}

void LWMutableArray::growForOneMore() {
  size_t cap = items_.capacity();
  if (items_.size() < cap) return;
  // Doubling keeps repeated appends cheap, and the added 4 gets small arrays started: 0 grows to
  // 4, then 8, then 16.
  items_.reserve(std::max(cap * 2, cap + 4));
}

pf::Object* LWMutableArray::objectAtIndex(uint32_t index) const {
  if (index >= items_.size())
    Exception::raise(pf::InvalidArgumentException, "LWMutableArray:objectAtIndex: index %d out of bounds %d", index,
                     count());
  // The pointer is borrowed: the caller must take its own reference to keep the object beyond its
  // removal from the array.
  return items_[index].get();
}

void LWMutableArray::addObject(pf::Object* object) {
  if (!object) Exception::raise(pf::InvalidArgumentException, "LWMutableArray:addObject: null pointer");
  growForOneMore();
  items_.emplace_back(object);
}

void LWMutableArray::insertObject(pf::Object* object, uint32_t index) {
  // The null test has to come first, because the bounds failure below calls description() on the
  // object.
  if (!object) Exception::raise(pf::InvalidArgumentException, "LWMutableArray:insertObject: null pointer");
  if (index > items_.size()) {
    pf::log(object->description());
    Exception::raise(pf::InvalidArgumentException, "LWMutableArray:insertObject: index %d out of bounds %d", index,
                     count());
  }
  // Growth may move the storage, so it happens before begin() is taken for the insertion.
  growForOneMore();
  items_.insert(items_.begin() + index, pf::Ref<pf::Object>(object));
}

void LWMutableArray::replaceObjectAtIndex(uint32_t index, pf::Object* object) {
  if (!object) Exception::raise(pf::InvalidArgumentException, "LWMutableArray: null pointer");
  // Unlike insertObject, an index equal to the count is refused, since there is no element there
  // to replace.
  if (index >= items_.size()) {
    pf::log(object->description());
    Exception::raise(pf::RangeException, "LWMutableArray: index %d out of bounds %d", index, count());
  }
  // The new element is retained before the old one is released, so replacing an element by itself is safe.
  items_[index] = pf::Ref<pf::Object>(object);
}

void LWMutableArray::removeObjectAtIndex(uint32_t index) {
  if (index >= items_.size()) Exception::raise(pf::RangeException, "LWMutableArray: removeObjectAtIndex: no object");
  items_.erase(items_.begin() + index);
}

void LWMutableArray::removeLastObject() {
  if (items_.empty()) Exception::raise(pf::RangeException, "LWMutableArray: removeLastObject: no object");
  items_.pop_back();
}

void LWMutableArray::removeObjectsInRange(pf::Range range) {
  // The sum is taken in 64 bits because in 32 bits 0xFFFFFFFF + 2 would wrap to 1 and pass. An
  // empty range at the very end is accepted and removes nothing.
  if (uint64_t(range.location) + range.length > items_.size())
    Exception::raise(pf::RangeException, "LWMutableArray: removeObjectsInRange: range out of bounds");
  items_.erase(items_.begin() + range.location, items_.begin() + range.location + range.length);
}

// Releases the elements from last to first and keeps the capacity for refilling.
void LWMutableArray::removeAllObjects() {
  while (!items_.empty()) items_.pop_back();
}

void LWMutableArray::getObjects(pf::Object** out, pf::Range range) const {
  if (uint64_t(range.location) + range.length > items_.size())
    Exception::raise(pf::RangeException, "LWMutableArray: range out of bounds");
  // Plain pointers are written without a reference for the caller, so they last only as long as
  // something else holds the objects.
  for (uint32_t i = 0; i < range.length; ++i) out[i] = items_[range.location + i].get();
}

const pf::Ref<pf::Object>* LWMutableArray::getSkankyArray(uint32_t* count) const {
  if (count) *count = this->count();
  return items_.data();
}

pf::Ref<LWMutableArray> LWMutableArray::arrayBySplittingAtIndex(uint32_t index) {
  // An index equal to the count is refused, so the tail is never empty; index 0 moves everything
  // out.
  if (index >= items_.size())
    Exception::raise(pf::RangeException, "LWMutableArray: arrayBySplittingAtIndex: index<logicalSize");
  auto tail = pf::make<LWMutableArray>(count() - index);
  for (size_t i = index; i < items_.size(); ++i) tail->items_.push_back(std::move(items_[i]));
  // Cuts off the slots just moved from: splitting 5 elements at 3 leaves 3 here and 2 in the tail.
  items_.resize(index);
  return tail;
}

void LWMutableArray::suckObjectsFromArray(LWMutableArray& other) {
  // Appending an array to itself would grow the vector while it is being walked, and the final
  // clear would then empty it.
  if (&other == this || other.items_.empty()) return;
  size_t needed = items_.size() + other.items_.size();
  if (needed > items_.capacity()) items_.reserve(needed);
  for (auto& o : other.items_) items_.push_back(std::move(o));
  other.items_.clear();
}

pf::Ref<pf::Object> LWMutableArray::copy() const { return mutableArrayCopy(); }

pf::Ref<LWMutableArray> LWMutableArray::mutableArrayCopy() const {
  if (items_.empty()) return pf::make<LWMutableArray>();
  auto c = pf::make<LWMutableArray>(count());
  // Copies the references, not the objects: both arrays share the elements, but later additions or
  // removals in one do not show in the other.
  c->items_ = items_;
  return c;
}
