/*
 * Implements ordered arrays and string-keyed dictionaries that compare and hash by content. Both
 * keep a computed hash in hash_, but only when neither the collection nor anything it holds can
 * change later; isEqual() uses kept hashes to reject unequal collections early. A dictionary keeps
 * its entries in a vector in insertion order, and from a certain size on also a map from key to
 * vector position. That map has to match the vector after each edit, because find() relies on it
 * alone once it exists.
 */
#include "platform/foundation/Collections.h"

#include <algorithm>
#include <array>
#include <typeinfo>
#include <unordered_map>

#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Hashing.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace pf {

namespace {

// Dictionaries with fewer entries are searched linearly and carry no index: the twelfth entry
// creates it, and a removal that leaves eleven drops it.
constexpr size_t kIndexThreshold = 12;

}  // namespace

// The hash of an object held in a collection; stable becomes false when that hash may change later, because the
// object (or something it holds) is of a mutable class.
size_t collectionElementHash(const Object* o, bool& stable) {
  // A null element leaves stable alone, since there is nothing in it to change.
  if (!o) return 0;
  // What an element is, found once per class: collections hash their elements for every lookup keyed by them, and
  // the casts that tell would cost more than most hashes.
  enum class Kind : uint8_t { Array, Dictionary, Mutable, Other };
  // Classes are matched by the address of their type_info. Should one class ever show two
  // addresses, it merely takes two slots with the same kind.
  struct KnownClass {
    const std::type_info* type;
    Kind kind;
  };
  // One table per thread, so no lock is needed. Empty slots hold a null type, which never matches
  // a real object.
  thread_local std::array<KnownClass, 16> known{};
  thread_local size_t nextKnown = 0;
  const std::type_info* type = &typeid(*o);
  Kind kind = Kind::Other;
  auto found = std::find_if(known.begin(), known.end(), [&](const KnownClass& k) { return k.type == type; });
  if (found != known.end()) {
    kind = found->kind;
  } else {
    // Subclasses land here too: a MutableArray is classed as Array, and computeHash() then finds
    // by exact type that its hash may change.
    kind = dynamic_cast<const Array*>(o)        ? Kind::Array
           : dynamic_cast<const Dictionary*>(o) ? Kind::Dictionary
           : dynamic_cast<const MutableData*>(o) || dynamic_cast<const MutableAttributedString*>(o)
               ? Kind::Mutable
               : Kind::Other;
    // Slots are reused in turn: once all 16 are taken, the next new class overwrites slot 0. A
    // forgotten class is only classified again.
    known[nextKnown] = {type, kind};
    nextKnown = (nextKnown + 1) % known.size();
  }
  // The nested collection gets a flag of its own, because computeHash() keeps a hash only while
  // its flag is true. In an array holding a MutableData and then a plain array of strings, stable
  // is already false when the inner array is reached, yet the inner hash can still be kept.
  bool own = true;
  size_t h = 0;
  if (kind == Kind::Array) {
    auto* a = static_cast<const Array*>(o);
    h = a->hash_.get();
    if (!h) h = a->computeHash(own);
  } else if (kind == Kind::Dictionary) {
    auto* d = static_cast<const Dictionary*>(o);
    h = d->hash_.get();
    if (!h) h = d->computeHash(own);
  } else {
    if (kind == Kind::Mutable) stable = false;
    return o->hash();
  }
  if (!own) stable = false;
  return h;
}

// The pointer is borrowed from the array's own reference. The upper bound in the message is
// printed signed, so an empty array reads [0 .. -1].
Object* Array::objectAtIndex(uint32_t index) const {
  if (index >= items_.size())
    Exception::raise(RangeException, "-[Array objectAtIndex:]: index %u beyond bounds [0 .. %d]", index, static_cast<int>(items_.size()) - 1);
  return items_[index].get();
}

uint32_t Array::indexOfObject(const Object* o) const {
  for (size_t i = 0; i < items_.size(); ++i) {
    if (objectsEqual(items_[i].get(), o)) return static_cast<uint32_t>(i);
  }
  return NotFound;
}

uint32_t Array::indexOfObjectIdenticalTo(const Object* o) const {
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].get() == o) return static_cast<uint32_t>(i);
  }
  return NotFound;
}

size_t Array::computeHash(bool& stable) const {
  // Only an exact Array may keep its hash; a subclass can be edited, and a kept value would then
  // be stale.
  if (typeid(*this) != typeid(Array)) stable = false;
  uint64_t h = items_.size();
  // The running value enters each step, so the order of the elements counts. An element that may
  // change clears stable on the way.
  for (const auto& o : items_) h = hashMix(h + collectionElementHash(o.get(), stable));
  // Zero in hash_ stands for no kept hash, so a real result must differ from it.
  size_t result = HashCache::nonZero(static_cast<size_t>(h));
  if (stable) hash_.set(result);
  return result;
}

// With a mutable class anywhere inside, nothing is kept and each call walks the elements again.
size_t Array::hash() const {
  size_t h = hash_.get();
  if (h) return h;
  bool stable = true;
  return computeHash(stable);
}

Ref<MutableArray> Array::mutableCopy() const { return make<MutableArray>(items_); }

// The cast accepts subclasses, so a MutableArray equals an Array with equal elements in the same
// order.
bool Array::isEqual(const Object* other) const {
  if (other == this) return true;
  auto* a = dynamic_cast<const Array*>(other);
  if (!a || a->items_.size() != items_.size()) return false;
  size_t h = hash_.get(), otherHash = a->hash_.get();
  // Differing hashes prove inequality only when both are kept; matching ones prove nothing, so the
  // elements are still compared.
  if (h && otherHash && h != otherHash) return false;
  for (size_t i = 0; i < items_.size(); ++i) {
    if (!objectsEqual(items_[i].get(), a->items_[i].get())) return false;
  }
  return true;
}

String Array::description() const {
  std::vector<String> parts;
  for (const auto& o : items_) parts.push_back(o ? o->description() : String("(null)"));
  return "(" + String::joined(parts, ", ") + ")";
}

// A subclass is copied into a plain Array with its own list, which later edits of the source do
// not reach. The elements themselves are shared.
Ref<Object> Array::copy() const {
  if (typeid(*this) == typeid(Array)) return Object::copy();
  return make<Array>(items_);
}

void MutableArray::addObject(Ref<Object> o) {
  if (!o) Exception::raise(InvalidArgumentException, "-[MutableArray addObject:]: object cannot be nil");
  items_.push_back(std::move(o));
}

void MutableArray::insertObject(Ref<Object> o, uint32_t index) {
  if (!o) Exception::raise(InvalidArgumentException, "-[MutableArray insertObject:atIndex:]: object cannot be nil");
  // An index equal to the count is allowed and appends.
  if (index > items_.size())
    Exception::raise(RangeException, "-[MutableArray insertObject:atIndex:]: index %u beyond bounds [0 .. %u]", index, count());
  items_.insert(items_.begin() + index, std::move(o));
}

void MutableArray::removeObjectAtIndex(uint32_t index) {
  if (index >= items_.size())
    Exception::raise(RangeException, "-[MutableArray removeObjectAtIndex:]: index %u beyond bounds [0 .. %d]", index, static_cast<int>(items_.size()) - 1);
  items_.erase(items_.begin() + index);
}

void MutableArray::removeLastObject() {
  if (items_.empty()) Exception::raise(RangeException, "-[MutableArray removeLastObject]: array is empty");
  items_.pop_back();
}

// Removes every equal element, not just the first: taking a out of (a, b, a) leaves (b).
void MutableArray::removeObject(const Object* o) {
  std::erase_if(items_, [o](const Ref<Object>& x) { return objectsEqual(x.get(), o); });
}

void MutableArray::removeObjectIdenticalTo(const Object* o) {
  std::erase_if(items_, [o](const Ref<Object>& x) { return x.get() == o; });
}

void MutableArray::replaceObjectAtIndex(uint32_t index, Ref<Object> o) {
  if (!o) Exception::raise(InvalidArgumentException, "-[MutableArray replaceObjectAtIndex:withObject:]: object cannot be nil");
  if (index >= items_.size())
    Exception::raise(RangeException, "-[MutableArray replaceObjectAtIndex:withObject:]: index %u beyond bounds [0 .. %d]", index, static_cast<int>(items_.size()) - 1);
  items_[index] = std::move(o);
}

void MutableArray::addObjectsFromArray(const Array& other) {
  items_.insert(items_.end(), other.items().begin(), other.items().end());
}

// compare has to act as a strict "goes before" test that answers false for equal objects; the
// stable sort then leaves those in their former order.
void MutableArray::sortUsingFunction(Comparator compare, const void* context) {
  auto less = [compare, context](const Object* a, const Object* b) { return compare(a, b, context); };
  std::stable_sort(items_.begin(), items_.end(),
                   [&](const Ref<Object>& a, const Ref<Object>& b) { return less(a.get(), b.get()); });
}

// Maps a key to its position in entries_. The dictionary owns it through the raw pointer index_,
// which is null while the dictionary is small.
struct Dictionary::KeyIndex : std::unordered_map<String, uint32_t> {};

Dictionary::~Dictionary() { delete index_; }

// Pairs with a null key or value are skipped. A repeated key keeps its first place and takes the
// last value: a=1, b=2, a=3 gives a=3, b=2. The index is built once at the end, so find() scans
// linearly until then.
Dictionary::Dictionary(std::initializer_list<Entry> entries) {
  for (const auto& e : entries) {
    if (e.first.isNull() || !e.second) continue;
    uint32_t at = find(e.first);
    if (at != NotFound) entries_[at].second = e.second;
    else entries_.push_back(e);
  }
  rebuildIndex();
}

uint32_t Dictionary::find(const String& key) const {
  if (index_) {
    auto it = index_->find(key);
    return it == index_->end() ? NotFound : it->second;
  }
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].first == key) return static_cast<uint32_t>(i);
  }
  return NotFound;
}

// Call this after any change that moves entries, since stored positions are renewed here from
// scratch.
void Dictionary::rebuildIndex() {
  if (entries_.size() < kIndexThreshold) {
    delete index_;
    index_ = nullptr;
    return;
  }
  if (!index_) index_ = new KeyIndex;
  index_->clear();
  index_->reserve(entries_.size());
  for (size_t i = 0; i < entries_.size(); ++i) index_->emplace(entries_[i].first, static_cast<uint32_t>(i));
}

Object* Dictionary::objectForKey(const String& key) const {
  uint32_t at = find(key);
  return at == NotFound ? nullptr : entries_[at].second.get();
}

std::vector<String> Dictionary::allKeys() const {
  std::vector<String> keys;
  keys.reserve(entries_.size());
  for (const auto& e : entries_) keys.push_back(e.first);
  return keys;
}

// Only the entries are copied, with their values shared; the copy needs an index of its own
// because each dictionary deletes the one it holds.
Ref<MutableDictionary> Dictionary::mutableCopy() const {
  auto m = make<MutableDictionary>();
  m->entries_ = entries_;
  m->rebuildIndex();
  return m;
}

bool Dictionary::isEqualToDictionary(const Dictionary& other) const {
  if (&other == this) return true;
  // Keys are unique within a dictionary, so with equal counts it is enough to find each key of
  // this one in the other.
  if (other.entries_.size() != entries_.size()) return false;
  // Kept hashes that differ settle it without visiting the entries.
  size_t h = hash_.get(), otherHash = other.hash_.get();
  if (h && otherHash && h != otherHash) return false;
  for (size_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    // Most equal dictionaries share their order: try the same place first.
    const Entry* o = nullptr;
    if (other.entries_[i].first == e.first) {
      o = &other.entries_[i];
    } else {
      uint32_t at = other.find(e.first);
      if (at == NotFound) return false;
      o = &other.entries_[at];
    }
    if (!objectsEqual(e.second.get(), o->second.get())) return false;
  }
  return true;
}

size_t Dictionary::computeHash(bool& stable) const {
  if (typeid(*this) != typeid(Dictionary)) stable = false;
  // A sum of the entries' hashes, so that the order of the entries does not count.
  uint64_t sum = 0;
  // Key and value are mixed together before they are added, so that swapping the values of two
  // keys normally changes the sum.
  for (const auto& [key, value] : entries_) sum += hashMix(key.hash() ^ hashMix(collectionElementHash(value.get(), stable) + 1));
  uint64_t h = hashMix(sum + entries_.size());
  size_t result = HashCache::nonZero(static_cast<size_t>(h));
  if (stable) hash_.set(result);
  return result;
}

size_t Dictionary::hash() const {
  size_t h = hash_.get();
  if (h) return h;
  bool stable = true;
  return computeHash(stable);
}

bool Dictionary::isEqual(const Object* other) const {
  auto* d = dynamic_cast<const Dictionary*>(other);
  return d && isEqualToDictionary(*d);
}

String Dictionary::description() const {
  std::vector<String> parts;
  for (const auto& e : entries_) parts.push_back(e.first + " = " + (e.second ? e.second->description() : String("(null)")));
  return "{" + String::joined(parts, "; ") + "}";
}

// As with arrays, a mutable dictionary yields a separate plain one that shares the values.
Ref<Object> Dictionary::copy() const {
  if (typeid(*this) == typeid(Dictionary)) return Object::copy();
  auto d = make<Dictionary>();
  d->entries_ = entries_;
  d->rebuildIndex();
  return d;
}

void MutableDictionary::setObject(Ref<Object> o, const String& key) {
  if (key.isNull()) Exception::raise(InvalidArgumentException, "-[MutableDictionary setObject:forKey:]: key cannot be nil");
  if (!o) {
    removeObjectForKey(key);
    return;
  }
  uint32_t at = find(key);
  if (at != NotFound) {
    // The entry stays where it is, so the index remains right without an update.
    entries_[at].second = std::move(o);
    return;
  }
  // Most dictionaries hold a few entries: room for four at once spares the growth steps of one at a time.
  if (entries_.capacity() == 0) entries_.reserve(4);
  entries_.emplace_back(key, std::move(o));
  // Appending moves no other entry, so an existing index needs just the new position. Going from
  // 11 to 12 entries has no index to extend and builds the whole map instead.
  if (index_) index_->emplace(key, static_cast<uint32_t>(entries_.size() - 1));
  else if (entries_.size() >= kIndexThreshold) rebuildIndex();
}

void MutableDictionary::removeObjectForKey(const String& key) {
  uint32_t at = find(key);
  if (at == NotFound) return;
  entries_.erase(entries_.begin() + at);
  // Erasing shifts each later entry down by one, which makes their indexed positions wrong; a
  // removal therefore costs time in proportion to the size.
  rebuildIndex();
}

void MutableDictionary::removeAllObjects() {
  entries_.clear();
  delete index_;
  // find() tests this pointer, so it must not outlive the deleted map.
  index_ = nullptr;
}

// Keys already present keep their place and take the other dictionary's value; new ones follow at
// the end in its order.
void MutableDictionary::addEntriesFromDictionary(const Dictionary& other) {
  for (const auto& e : other.entries()) setObject(e.second, e.first);
}

}  // namespace pf
