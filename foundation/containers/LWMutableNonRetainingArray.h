#pragma once
// An array of plain pointers that never owns its elements: how clients and delegates are held. An element must be
// removed before it goes away. T is the element class (an abstract client class, or any object class).

#include <algorithm>
#include <vector>

#include "platform/foundation/Exception.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"

template <class T = pf::Object>
class LWMutableNonRetainingArray : public pf::Object {
 public:
  explicit LWMutableNonRetainingArray(uint32_t capacity = 0) { array_.reserve(capacity); }
  template <class Container>
  static pf::Ref<LWMutableNonRetainingArray> withArray(const Container& items) {
    auto a = pf::make<LWMutableNonRetainingArray>(static_cast<uint32_t>(items.size()));
    for (auto* item : items) a->addObject(item);
    return a;
  }
  static pf::Ref<LWMutableNonRetainingArray> arrayWithCapacity(uint32_t capacity) {
    return pf::make<LWMutableNonRetainingArray>(capacity);
  }

  uint32_t count() const { return static_cast<uint32_t>(array_.size()); }
  uint32_t physicalSize() const { return static_cast<uint32_t>(array_.capacity()); }

  T* objectAtIndex(uint32_t index) const {
    if (index >= array_.size()) raiseIndex(pf::InvalidArgumentException, index);
    return array_[index];
  }
  T* lastObject() const { return array_.empty() ? nullptr : array_.back(); }
  // The index of the first element that is object, or pf::NotFound.
  uint32_t indexOfObjectIdenticalTo(const T* object) const {
    auto it = std::find(array_.begin(), array_.end(), object);
    return it == array_.end() ? pf::NotFound : static_cast<uint32_t>(it - array_.begin());
  }
  bool containsObject(const T* object) const { return indexOfObjectIdenticalTo(object) != pf::NotFound; }

  void addObject(T* object) {
    if (!object) raiseNull();
    grow();
    array_.push_back(object);
  }
  void insertObject(T* object, uint32_t index) {
    if (!object) raiseNull();
    if (index > array_.size()) raiseIndex(pf::InvalidArgumentException, index);
    grow();
    array_.insert(array_.begin() + index, object);
  }
  void replaceObjectAtIndex(uint32_t index, T* object) {
    if (!object) raiseNull();
    if (index >= array_.size()) raiseIndex(pf::RangeException, index);
    array_[index] = object;
  }
  void removeObjectAtIndex(uint32_t index) {
    if (index >= array_.size())
      pf::Exception::raise(pf::RangeException, "LWMutableNonRetainingArray: removeObjectAtIndex: no object");
    array_.erase(array_.begin() + index);
  }
  // Removes the first element that is object; raises like removeObjectAtIndex when it is not there.
  void removeObject(const T* object) { removeObjectAtIndex(indexOfObjectIdenticalTo(object)); }
  void removeLastObject() {
    if (array_.empty())
      pf::Exception::raise(pf::RangeException, "LWMutableNonRetainingArray: removeLastObject: no object");
    array_.pop_back();
  }
  void removeAllObjects() { array_.clear(); }

  void getObjects(T** out, pf::Range range) const {
    if (uint64_t(range.location) + range.length > array_.size())
      pf::Exception::raise(pf::RangeException, "LWMutableNonRetainingArray: range out of bounds");
    std::copy_n(array_.begin() + range.location, range.length, out);
  }
  // The internal pointer array and its count; valid until the next change.
  T* const* getSkankyArray(uint32_t* count) const {
    if (count) *count = this->count();
    return array_.data();
  }
  // A copy of the elements, for walking the list while it may change.
  std::vector<T*> snapshot() const { return array_; }
  auto begin() const { return array_.begin(); }
  auto end() const { return array_.end(); }

 private:
  void grow() {
    size_t cap = array_.capacity();
    if (array_.size() == cap) array_.reserve(std::max(cap * 2, cap + 4));
  }
  [[noreturn]] void raiseNull() const {
    pf::Exception::raise(pf::InvalidArgumentException, "LWMutableNonRetainingArray: null pointer");
  }
  [[noreturn]] void raiseIndex(const char* kind, uint32_t index) const {
    pf::Exception::raise(kind, "LWMutableNonRetainingArray: index %d out of bounds %d", index, count());
  }

  std::vector<T*> array_;
};
