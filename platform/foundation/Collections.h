#pragma once
// Arrays and dictionaries of objects. Dictionary keys are strings; enumeration follows insertion order, and
// equality ignores order.

#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/foundation/Hashing.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

namespace pf {

class MutableArray;
class MutableDictionary;
// The hash of an object held in a collection; stable becomes false when that hash may change later.
size_t collectionElementHash(const Object* o, bool& stable);

class Array : public Object {
 public:
  Array() = default;
  explicit Array(std::vector<Ref<Object>> items) : items_(std::move(items)) {}
  Array(std::initializer_list<Ref<Object>> items) : items_(items) {}

  uint32_t count() const { return static_cast<uint32_t>(items_.size()); }
  bool isEmpty() const { return items_.empty(); }
  // Raises "NSRangeException" past the end.
  Object* objectAtIndex(uint32_t index) const;
  Object* operator[](uint32_t index) const { return objectAtIndex(index); }
  Object* firstObject() const { return items_.empty() ? nullptr : items_.front().get(); }
  Object* lastObject() const { return items_.empty() ? nullptr : items_.back().get(); }
  bool containsObject(const Object* o) const { return indexOfObject(o) != NotFound; }
  // By isEqual, and by identity.
  uint32_t indexOfObject(const Object* o) const;
  uint32_t indexOfObjectIdenticalTo(const Object* o) const;
  const std::vector<Ref<Object>>& items() const { return items_; }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

  Ref<MutableArray> mutableCopy() const;
  bool isEqual(const Object* other) const override;
  // By content and order; kept once computed when neither the array nor anything in it can change.
  size_t hash() const override;
  String description() const override;
  Ref<Object> copy() const override;

 protected:
  std::vector<Ref<Object>> items_;

 private:
  friend size_t collectionElementHash(const Object* o, bool& stable);
  // The hash; stable becomes false when it may change later.
  size_t computeHash(bool& stable) const;
  HashCache hash_;
};

class MutableArray final : public Array {
 public:
  using Array::Array;
  void addObject(Ref<Object> o);
  void insertObject(Ref<Object> o, uint32_t index);
  void removeObjectAtIndex(uint32_t index);
  void removeLastObject();
  void removeObject(const Object* o);                 // every element equal to o
  void removeObjectIdenticalTo(const Object* o);      // every element that is o
  void replaceObjectAtIndex(uint32_t index, Ref<Object> o);
  void removeAllObjects() { items_.clear(); }
  void addObjectsFromArray(const Array& other);
  // Sorts by a strict weak order `less(const Object*, const Object*)`, stable for equal elements.
  template <class Less>
  void sortUsing(const Less& less) {
    sortUsingFunction([](const Object* a, const Object* b, const void* c) { return (*static_cast<const Less*>(c))(a, b); },
                      &less);
  }
  using Comparator = bool (*)(const Object*, const Object*, const void* context);
  void sortUsingFunction(Comparator less, const void* context);
  std::vector<Ref<Object>>& mutableItems() { return items_; }
};

class Dictionary : public Object {
 public:
  using Entry = std::pair<String, Ref<Object>>;
  Dictionary() = default;
  Dictionary(std::initializer_list<Entry> entries);
  Dictionary(const Dictionary&) = delete;
  Dictionary& operator=(const Dictionary&) = delete;
  ~Dictionary() override;

  uint32_t count() const { return static_cast<uint32_t>(entries_.size()); }
  bool isEmpty() const { return entries_.empty(); }
  Object* objectForKey(const String& key) const;
  template <class T>
  T* objectForKeyOfClass(const String& key) const { return dynamic_cast<T*>(objectForKey(key)); }
  // The string stored under key, or the null string.
  String stringForKey(const String& key) const { return stringValue(objectForKey(key)); }
  bool containsKey(const String& key) const { return find(key) != NotFound; }
  std::vector<String> allKeys() const;
  const std::vector<Entry>& entries() const { return entries_; }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

  Ref<MutableDictionary> mutableCopy() const;
  bool isEqual(const Object* other) const override;
  bool isEqualToDictionary(const Dictionary& other) const;
  // By content, whatever the order of the entries; kept once computed when neither the dictionary nor anything in
  // it can change.
  size_t hash() const override;
  String description() const override;
  Ref<Object> copy() const override;

 protected:
  uint32_t find(const String& key) const;
  void rebuildIndex();
  std::vector<Entry> entries_;
  // Key to entry, built once the dictionary grows past a handful of keys; owned.
  struct KeyIndex;
  KeyIndex* index_ = nullptr;

 private:
  friend size_t collectionElementHash(const Object* o, bool& stable);
  size_t computeHash(bool& stable) const;
  HashCache hash_;
};

class MutableDictionary final : public Dictionary {
 public:
  using Dictionary::Dictionary;
  // A null object removes the key. A new key goes last; an existing key keeps its place.
  void setObject(Ref<Object> o, const String& key);
  // The object of the entry at index (below count()) replaced by o (not null); the key and its place stay.
  void replaceObjectAtIndex(uint32_t index, Ref<Object> o) {
    PF_DEBUG_ASSERT(index < entries_.size() && o);
    entries_[index].second = std::move(o);
  }
  void removeObjectForKey(const String& key);
  void removeAllObjects();
  void addEntriesFromDictionary(const Dictionary& other);
};

}  // namespace pf
