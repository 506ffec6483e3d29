/*
 * Sorts a list of items by their keys and leaves the caller's array as it was. sortItems runs the
 * stages on a working copy: packing prefixed items under their parents, trimming the keys,
 * sorting, unpacking and restoring the trailers. The order matters, as packing needs the prefixes
 * still at the start of the keys and the trailers need the full item count back. Items are
 * immutable, so a stage changes one by putting a new item into its slot, and several stages call
 * themselves for the children.
 */
#include "features/sorting/LWSortingEngine.h"

#include <unicode/ucol.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "platform/foundation/Exception.h"

namespace {

// The cast is unchecked, so the arrays must hold nothing but LWSortItem. The pointer is borrowed
// from the array and should not be used after its slot has been replaced or removed, unless
// something else holds the item.
LWSortItem* itemAt(const pf::Array& items, uint32_t index) { return static_cast<LWSortItem*>(items[index]); }

bool isHebrew(char16_t c) { return LWUDBGetCharacterWordBreakRole(c) == LWUDBWordBreakHebrewLetter; }

// The length of the white space that starts the string at from.
uint32_t whitespaceRun(const pf::String& s, uint32_t from) {
  uint32_t end = from;
  while (end < s.length() && LWUDBIsWhitespace(s[end])) ++end;
  return end - from;
}

// Orders the items by a comparison of their positions (-1, 0, 1), ties kept in input order, descending as the
// negated comparison.
template <class Compare>
void sortByPositions(pf::MutableArray& items, bool ascending, const Compare& compare) {
  // Positions are sorted instead of items, so keys worked out beforehand in input order can be
  // looked up by the same index throughout the sort.
  std::vector<uint32_t> order(items.count());
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    int result = compare(a, b);
    // Equal items give false in both directions, which is what keeps them in input order. Sorting
    // ascending and then reversing would turn the ties around.
    return ascending ? result < 0 : result > 0;
  });
  std::vector<pf::Ref<pf::Object>> sorted;
  sorted.reserve(order.size());
  for (uint32_t i : order) sorted.push_back(items.mutableItems()[i]);
  items.mutableItems() = std::move(sorted);
}

// Each item that has children is replaced by a copy whose children went through the same sort.
template <class SortLevel>
void sortChildren(pf::MutableArray& items, const SortLevel& sortLevel) {
  for (uint32_t i = 0; i < items.count(); ++i) {
    LWSortItem* item = itemAt(items, i);
    if (!item->childern() || item->childern()->isEmpty()) continue;
    pf::Ref<pf::MutableArray> children = item->childern()->mutableCopy();
    sortLevel(*children);
    items.replaceObjectAtIndex(i, item->sortItemBySettingChildren(children.get()));
  }
}

// A number read from the start of the key as a single-precision scanner does: leading white space and line ends
// skipped, an optional sign, digits with an optional fraction, an optional exponent.
struct NumericKey {
  // The declaration order is the sort order: ascending, empty keys come first, then keys without a
  // number, then numbers.
  enum Kind { Empty, NotANumber, Number } kind;
  float value;
};

NumericKey numericKey(const pf::String& key) {
  if (key.isEmpty()) return {NumericKey::Empty, 0};
  uint32_t i = 0;
  const uint32_t n = key.length();
  while (i < n && (key[i] == ' ' || key[i] == '\t' || key[i] == '\n' || key[i] == '\r' || key[i] == 0x0B ||
                   key[i] == 0x0C || key[i] == 0x2028 || key[i] == 0x2029 || key[i] == 0x85))
    ++i;
  std::string text;
  if (i < n && (key[i] == '+' || key[i] == '-')) {
    // A plus sign is skipped without being stored, because std::from_chars does not accept a
    // leading one.
    if (key[i] == '-') text.push_back('-');
    ++i;
  }
  // Digits on both sides of the point are counted together, so ".5" and "5." are numbers while "-"
  // and "." are not.
  uint32_t digits = 0;
  while (i < n && key[i] >= '0' && key[i] <= '9') text.push_back(char(key[i++])), ++digits;
  if (i < n && key[i] == '.') {
    text.push_back('.');
    ++i;
    while (i < n && key[i] >= '0' && key[i] <= '9') text.push_back(char(key[i++])), ++digits;
  }
  if (digits == 0) return {NumericKey::NotANumber, 0};
  // The exponent is collected apart and added only if it has a digit: "2e3" gives 2000, while
  // "3em" stays 3 instead of failing.
  if (i < n && (key[i] == 'e' || key[i] == 'E')) {
    uint32_t j = i + 1;
    std::string exponent = "e";
    if (j < n && (key[j] == '+' || key[j] == '-')) exponent.push_back(char(key[j++]));
    uint32_t exponentDigits = 0;
    while (j < n && key[j] >= '0' && key[j] <= '9') exponent.push_back(char(key[j++])), ++exponentDigits;
    if (exponentDigits > 0) text += exponent;
  }
  float value = 0;
  // from_chars reads a point as the decimal separator in every locale. Text after the number has
  // already been left out, so "12 apples" gives 12.
  std::from_chars_result parsed = std::from_chars(text.data(), text.data() + text.size(), value);
  if (parsed.ec == std::errc::result_out_of_range) {
    // Past the range of a float: the scanner answers an infinity or zero with the sign of the number.
    bool tiny = text.find("e-") != std::string::npos;
    bool negative = text[0] == '-';
    value = tiny ? (negative ? -0.0f : 0.0f) : (negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity());
  }
  return {NumericKey::Number, value};
}

// The collation keys of many strings in one buffer: comparing two keys bytewise orders the strings as the collation
// does.
class CollationKeys {
 public:
  void add(UCollator* collator, const pf::String& key) {
    const size_t at = bytes_.size();
    // Room for 256 bytes is tried first. ucol_getSortKey returns the full size needed, terminating
    // zero included, so a larger answer means a second call: for 300 the buffer grows to at + 300,
    // the key is made again, and 299 bytes are kept.
    bytes_.resize(at + 256);
    int32_t needed = ucol_getSortKey(collator, reinterpret_cast<const UChar*>(key.data()),
                                     static_cast<int32_t>(key.length()), bytes_.data() + at, 256);
    if (needed > 256) {
      bytes_.resize(at + size_t(needed));
      ucol_getSortKey(collator, reinterpret_cast<const UChar*>(key.data()), static_cast<int32_t>(key.length()),
                      bytes_.data() + at, needed);
    }
    const size_t length = needed > 0 ? size_t(needed) - 1 : 0;  // without the terminating zero
    // Cuts off the unused part of the buffer so that the next key starts right after this one.
    bytes_.resize(at + length);
    spans_.push_back({at, length});
  }
  void addBytes(const std::string& utf8) {
    spans_.push_back({bytes_.size(), utf8.size()});
    bytes_.insert(bytes_.end(), utf8.begin(), utf8.end());
  }
  void reserve(size_t count) {
    spans_.reserve(count);
    // The 32 bytes a key are only a capacity estimate; longer keys still fit, as the buffer grows.
    bytes_.reserve(count * 32);
  }
  int compare(uint32_t a, uint32_t b) const {
    const Span& x = spans_[a];
    const Span& y = spans_[b];
    // When the common part is equal the shorter key comes first, so "ab" sorts before "abc".
    int r = std::memcmp(bytes_.data() + x.at, bytes_.data() + y.at, std::min(x.length, y.length));
    if (r != 0) return r < 0 ? -1 : 1;
    return x.length < y.length ? -1 : x.length > y.length ? 1 : 0;
  }

 private:
  // Offsets are kept instead of pointers because bytes_ may move in memory whenever it grows.
  struct Span {
    size_t at, length;
  };
  std::vector<uint8_t> bytes_;
  std::vector<Span> spans_;
};

}  // namespace

LWSortingEngine* LWSortingEngine::sharedEngine() {
  static LWSortingEngine* const engine = pf::make<LWSortingEngine>().leak();
  return engine;
}

pf::Ref<pf::Array> LWSortingEngine::sortItems(const pf::Array& items, const LWSortingOptions& options) const {
  // The stages edit this copy, and the input keeps its order because its trailers are read by
  // position at the end.
  pf::Ref<pf::MutableArray> working = items.mutableCopy();
  bool packed = false;
  // Packing applies only when the items are paragraphs, and the flag makes sure that unpacking
  // happens exactly when packing did.
  if (options.secondarySortActive() && options.sortItemDelimterType() == LWSortItemDelimiterParagraphs) {
    packSortItems(*working, options.secondarySortPrefix(), nullptr, 0);
    packed = true;
  }
  if (options.ignoreActive()) applyIgnoreList(*options.ignoreList(), *working);
  if (options.languageCode() == "he") applyProcessItemsHebrew(*working);
  applyEnclosedIgnore(options.ignoreEnclosure(), *working, options.removeIgnoreEnclosure());
  // Any method other than zero sorts by number.
  if (options.sortingMethod() != 0) {
    sortNumerically(*working, options);
  } else {
    sortAlphabetically(*working, options);
  }
  if (packed) unpackItems(*working);
  applyOriginalTrailersFromItems(items, *working);
  return working;
}

// Moves each run of prefixed items under the item before it, one level per prefix. With "-", the
// keys A, -B, --C, D become A and D, where A holds B and B holds C. The return value is the number
// of items put into parentArray, by which the caller must shift its index.
uint32_t LWSortingEngine::packSortItems(pf::MutableArray& items, const pf::String& prefix,
                                        pf::MutableArray* parentArray, uint32_t parentIndex) const {
  if (!prefix.isEmpty()) {
    uint32_t i = 0;
    while (i < items.count()) {
      auto run = pf::make<pf::MutableArray>();
      while (i < items.count() && itemAt(items, i)->plainText().hasPrefix(prefix)) {
        LWSortItem* item = itemAt(items, i);
        // One prefix is removed per level; what is left of "--C" is "-C", which the recursive call
        // sees as prefixed again.
        run->addObject(item->sortItemBySettingPlainText(item->plainText().substringFromIndex(prefix.length())));
        items.removeObjectAtIndex(i);
      }
      if (!run->isEmpty()) {
        // Must be read before the recursive call, which may insert a dummy and so change the
        // count.
        bool reachedEnd = i >= items.count();
        uint32_t inserted = packSortItems(*run, prefix, &items, i);
        if (reachedEnd) break;
        i += inserted;
      }
      // The item now at i ended the run or has no prefix itself, so it can be passed over.
      ++i;
    }
  }
  if (!parentArray) return 0;
  // Attaching comes after the loop because the parent copies the array: deeper levels packed later
  // would not reach it.
  if (parentIndex >= 1) {
    LWSortItem* parent = itemAt(*parentArray, parentIndex - 1);
    parentArray->replaceObjectAtIndex(parentIndex - 1, parent->sortItemBySettingChildren(&items));
    return 0;
  }
  // A run at the very start has no item before it, so a dummy is inserted to hold it, and the 1
  // returned accounts for it.
  parentArray->insertObject(LWSortItem::dummySortItem(&items), 0);
  return 1;
}

void LWSortingEngine::applyIgnoreList(const pf::Array& ignoreList, pf::MutableArray& items) const {
  if (ignoreList.isEmpty()) return;
  for (uint32_t i = 0; i < items.count(); ++i) {
    LWSortItem* item = itemAt(items, i);
    pf::String key = item->plainText();
    for (const pf::Ref<pf::Object>& entry : ignoreList) {
      pf::String word = pf::stringValue(entry.get());
      if (word.isEmpty() || key.isEmpty()) continue;
      // Most keys differ from the word at once: ASCII letters that differ in more than case cannot match.
      char16_t w = word[0], k = key[0];
      // Setting bit 0x20 maps "T" and "t" to the same value. Other characters that happen to meet
      // this way are sorted out by the real search below, as this test can only reject.
      if (w < 0x80 && k < 0x80 && (w | 0x20) != (k | 0x20)) continue;
      // Case folding makes a character at most three, so an anchored match lies within three times the word.
      pf::Range head{0, std::min<uint32_t>(key.length(), word.length() * 3)};
      pf::Range found = key.rangeOfString(word, pf::CaseInsensitiveSearch | pf::AnchoredSearch, head);
      if (found.isNotFound()) continue;
      uint32_t end = found.location + found.length;
      // With the word "the", "The End" matches 3 units, one space follows, and the key becomes
      // "End". The break then stops at the first word that matches, so at most one is removed from
      // a key.
      key = key.substringFromIndex(end + whitespaceRun(key, end));
      break;
    }
    bool hasChildren = item->childern() && !item->childern()->isEmpty();
    // An item with nothing to change and no children keeps its slot, which saves a copy.
    if (key == item->plainText() && !hasChildren) continue;
    pf::Ref<LWSortItem> changed = item->sortItemBySettingPlainText(key);
    if (hasChildren) {
      pf::Ref<pf::MutableArray> children = changed->childern()->mutableCopy();
      applyIgnoreList(ignoreList, *children);
      changed = changed->sortItemBySettingChildren(children.get());
    }
    items.replaceObjectAtIndex(i, changed);
  }
}

pf::String LWSortingEngine::processStringForHebrew(const pf::String& string) const {
  if (string.length() < 2) return string;
  std::u16string_view units = string.view();
  // The search starts at 1 because a mark at the very beginning has no letter before it. Keys
  // without a mark return here uncopied.
  if (units.find_first_of(u"'\"", 1) == std::u16string_view::npos) return string;
  std::u16string s(units);
  size_t i = 1;
  while (i < s.size()) {
    char16_t c = s[i];
    // An apostrophe goes when it follows a Hebrew letter; a double quote goes only between two
    // Hebrew letters, so one that closes a quoted word stays.
    bool drop = (c == u'\'' && isHebrew(s[i - 1])) ||
                (c == u'"' && i + 1 < s.size() && isHebrew(s[i - 1]) && isHebrew(s[i + 1]));
    if (drop) {
      // The index stays put, since the next character has moved into this place and must be tested
      // against the same letter before it.
      s.erase(i, 1);
    } else {
      ++i;
    }
  }
  // Characters are only ever deleted, so an equal length proves the text unchanged.
  return s.size() == string.length() ? string : pf::String(std::move(s));
}

void LWSortingEngine::applyProcessItemsHebrew(pf::MutableArray& items) const {
  for (uint32_t i = 0; i < items.count(); ++i) {
    LWSortItem* item = itemAt(items, i);
    pf::String key = processStringForHebrew(item->plainText());
    if (key != item->plainText()) items.replaceObjectAtIndex(i, item->sortItemBySettingPlainText(key));
  }
}

void LWSortingEngine::applyEnclosedIgnore(const LWSortingIgnoreEnclosure* enclosure, pf::MutableArray& items,
                                          bool removeAfter) const {
  if (!enclosure) return;
  const pf::String opening = enclosure->opening();
  const pf::String closing = enclosure->closing();
  // Both marks are needed to find an enclosure, so the stage does nothing when either is empty.
  if (opening.isEmpty() || closing.isEmpty()) return;
  for (uint32_t i = 0; i < items.count(); ++i) {
    // Held by a reference of its own, as it may be exchanged for new copies several times before
    // it is put back.
    pf::Ref<LWSortItem> item(itemAt(items, i));
    const pf::String& key = item->plainText();
    pf::Range close = key.rangeOfString(closing);
    if (key.hasPrefix(opening) && !close.isNotFound()) {
      // With "(" and ")", the key "(a) Beta" has its closing mark at 2, so after is 3; one space
      // is skipped and the key becomes "Beta".
      uint32_t after = close.location + close.length;
      item = item->sortItemBySettingPlainText(key.substringFromIndex(after + whitespaceRun(key, after)));
      if (removeAfter && item->contentText()) {
        pf::Ref<pf::MutableAttributedString> content = item->contentText()->mutableCopy();
        // Only the first occurrence of each mark is deleted and the text between them stays, so
        // the content "(a) Beta" becomes "a Beta".
        for (const pf::String* mark : {&opening, &closing}) {
          pf::Range found = content->string().rangeOfString(*mark);
          if (!found.isNotFound()) content->deleteCharacters(found);
        }
        item = item->sortItemBySettingContentText(content.get());
      }
    }
    if (item->childern() && !item->childern()->isEmpty()) {
      pf::Ref<pf::MutableArray> children = item->childern()->mutableCopy();
      applyEnclosedIgnore(enclosure, *children, removeAfter);
      item = item->sortItemBySettingChildren(children.get());
    }
    items.replaceObjectAtIndex(i, item);
  }
}

void LWSortingEngine::sortAlphabetically(pf::MutableArray& items, const LWSortingOptions& options) const {
  UCollator* collator = options.locale();
  // Each key is turned into its collation key once; the sort then compares bytes.
  CollationKeys keys;
  keys.reserve(items.count());
  for (uint32_t i = 0; i < items.count(); ++i) {
    const pf::String& key = itemAt(items, i)->plainText();
    if (collator) {
      keys.add(collator, key);
    } else {
      // Without a collator the UTF-8 bytes are compared, which is code point order: "Z" comes
      // before "a".
      keys.addBytes(key.utf8());
    }
  }
  sortByPositions(items, options.sortAscending(), [&](uint32_t a, uint32_t b) { return keys.compare(a, b); });
  // Children are sorted within their parent with a key buffer of their own, so they cannot leave
  // it.
  sortChildren(items, [&](pf::MutableArray& children) { sortAlphabetically(children, options); });
}

void LWSortingEngine::sortNumerically(pf::MutableArray& items, const LWSortingOptions& options) const {
  std::vector<NumericKey> keys;
  keys.reserve(items.count());
  for (uint32_t i = 0; i < items.count(); ++i) keys.push_back(numericKey(itemAt(items, i)->plainText()));
  // Ascending, the keys "10", "x", "" and "9" come out as "", "x", "9", "10". Keys without a
  // number tie with each other and keep their input order.
  sortByPositions(items, options.sortAscending(), [&](uint32_t a, uint32_t b) {
    const NumericKey& x = keys[a];
    const NumericKey& y = keys[b];
    if (x.kind != y.kind) return x.kind < y.kind ? -1 : 1;
    if (x.kind != NumericKey::Number) return 0;
    return x.value < y.value ? -1 : y.value < x.value ? 1 : 0;
  });
  sortChildren(items, [&](pf::MutableArray& children) { sortNumerically(children, options); });
}

void LWSortingEngine::unpackItems(pf::MutableArray& items) const {
  uint32_t i = 0;
  while (i < items.count()) {
    LWSortItem* item = itemAt(items, i);
    // This copy holds the children while their parent is replaced or removed below.
    pf::Ref<pf::Array> children(item->childern() ? pf::make<pf::Array>(item->childern()->items()) : nullptr);
    bool dummy = item->isDummy();
    if (children) {
      // Children go directly behind their parent in their sorted order, which keeps each group
      // together in the flat list.
      uint32_t at = i + 1;
      for (const pf::Ref<pf::Object>& child : *children) items.insertObject(child, at++);
    }
    if (dummy) {
      // The index is not advanced, because the first child has moved into the dummy's place and
      // may have children itself. In the same way deeper levels are reached by walking on, without
      // recursion.
      items.removeObjectAtIndex(i);
    } else {
      if (children) items.replaceObjectAtIndex(i, item->sortItemBySettingChildren(nullptr));
      ++i;
    }
  }
}

void LWSortingEngine::applyOriginalTrailersFromItems(const pf::Array& originalItems, pf::MutableArray& items) const {
  // Trailers are matched by position, so each item must have exactly one counterpart.
  if (originalItems.count() != items.count()) {
    pf::Exception::raise(pf::InternalInconsistencyException,
                         "applyOriginalDelimitersFromItems:onItems item count mismatch (%d, %d)",
                         int(originalItems.count()), int(items.count()));
  }
  for (uint32_t i = 0; i < items.count(); ++i) {
    LWSortItem* item = itemAt(items, i);
    // Delimiters stay in place while the items move: if "b" with a comma and "a" with a full stop
    // trade places, "a" gets the comma and "b" the full stop.
    const pf::AttributedString* trailer = itemAt(originalItems, i)->trailingText();
    // The pointers are compared, not the texts, so an item that already shares the right trailer
    // object is not copied.
    if (item->trailingText() != trailer) items.replaceObjectAtIndex(i, item->sortItemBySettingTrailingText(trailer));
  }
}
