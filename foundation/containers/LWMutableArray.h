#pragma once
// An object array for inner loops: a platform array whose operations raise the system's own exceptions, with extras
// that move elements between arrays without touching their counts. Holds one counted reference per element and
// never holds null.

#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"

class LWMutableArray : public pf::Array {
 public:
  explicit LWMutableArray(uint32_t capacity = 0);
  // Every object retained in order.
  LWMutableArray(pf::Object* const* objects, uint32_t count);
  // Every element of any platform array, order kept.
  explicit LWMutableArray(const pf::Array& other);
  static pf::Ref<LWMutableArray> arrayWithCapacity(uint32_t capacity);

  uint32_t count() const { return static_cast<uint32_t>(items_.size()); }
  uint32_t physicalSize() const { return static_cast<uint32_t>(items_.capacity()); }
  pf::Object* objectAtIndex(uint32_t index) const;
  pf::Object* operator[](uint32_t index) const { return objectAtIndex(index); }
  template <class T>
  T* objectAtIndexAs(uint32_t index) const { return dynamic_cast<T*>(objectAtIndex(index)); }
  // Null when empty.
  pf::Object* lastObject() const { return items_.empty() ? nullptr : items_.back().get(); }

  void addObject(pf::Object* object);
  // An index equal to the count appends.
  void insertObject(pf::Object* object, uint32_t index);
  void replaceObjectAtIndex(uint32_t index, pf::Object* object);
  void removeObjectAtIndex(uint32_t index);
  void removeLastObject();
  void removeObjectsInRange(pf::Range range);
  void removeAllObjects();

  // Copies the pointers of a range out to `out`, which must hold range.length pointers.
  void getObjects(pf::Object** out, pf::Range range) const;
  // The internal element array and its count; valid until the next change.
  const pf::Ref<pf::Object>* getSkankyArray(uint32_t* count) const;

  // Moves the elements from index to the end into a new array and shortens the receiver; counts are untouched.
  pf::Ref<LWMutableArray> arrayBySplittingAtIndex(uint32_t index);
  // Moves every element of other to the receiver's end and leaves other empty; counts are untouched.
  void suckObjectsFromArray(LWMutableArray& other);

  // A new LWMutableArray holding the same elements.
  pf::Ref<pf::Object> copy() const override;
  pf::Ref<LWMutableArray> mutableArrayCopy() const;

 private:
  void growForOneMore();
};
