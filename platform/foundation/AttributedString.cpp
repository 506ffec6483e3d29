/*
 * Stores attributed text as two independent lists: chunks of UTF-16 units, and blocks of runs that
 * each carry a shared attribute dictionary. Parallel arrays of start offsets let a lookup find its
 * chunk or block by binary search, and an edit rewrites only the pieces it touches before
 * renumbering the starts behind them. Text edits pass through splice(), which updates both lists,
 * the length and the cached string; attribute edits go to spliceRuns() alone. Neighbouring runs
 * with equal attributes are joined on every edit, and the range queries and the comparison rely on
 * that.
 */
#include "platform/foundation/AttributedString.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <typeinfo>
#include <unordered_map>

#include "platform/foundation/Collections.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

namespace pf {

namespace {

// Appends a stretch to a list of pieces, joining it to the last one when their attributes are equal; empty
// stretches vanish.
template <class PieceT, class Same>
void appendMerged(std::vector<PieceT>& list, PieceT piece, Same same) {
  if (piece.length == 0) return;
  if (!list.empty() && same(list.back().attributes.get(), piece.attributes.get())) {
    list.back().length += piece.length;
    return;
  }
  list.push_back(std::move(piece));
}

// The index of the last start at or before offset; starts[0] is always 0.
size_t indexAtOrBefore(const std::vector<uint32_t>& starts, uint32_t offset) {
  // With starts {0, 4, 9}, offset 3 gives 0 and offset 4 gives 1. An offset past the last start
  // gives the last index. The list must not be empty, or the subtraction wraps, so callers deal
  // with the empty string first.
  return static_cast<size_t>(std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin()) - 1;
}

}  // namespace

// ---- Construction and copies

AttributedString::AttributedString() = default;

AttributedString::AttributedString(StorageLimits limits) : limits_(limits) {
  // The limits are divisors and halves further on; at least 2 keeps the block count defined and
  // gives a chunk room beyond its half-full start.
  limits_.runsPerBlock = std::max<uint32_t>(limits_.runsPerBlock, 2);
  limits_.unitsPerChunk = std::max<uint32_t>(limits_.unitsPerChunk, 2);
}

AttributedString::AttributedString(const String& string, const Ref<Dictionary>& attributes) {
  // An empty string keeps no runs, so the attributes given with it are dropped.
  if (string.isEmpty()) return;
  splice(Range{0, 0}, string.view(), {Piece{string.length(), frozen(attributes)}});
  stringCache_ = string;
}

// Text and index lists are copied, while the attribute dictionaries stay shared between both
// strings. That is sound because frozen() lets no mutable dictionary into a run.
AttributedString::AttributedString(const AttributedString& other)
    : Object(),
      limits_(other.limits_),
      length_(other.length_),
      chunks_(other.chunks_),
      chunkStarts_(other.chunkStarts_),
      runBlocks_(other.runBlocks_),
      blockStarts_(other.blockStarts_),
      stringCache_(other.stringCache_) {}

Ref<Object> AttributedString::copy() const {
  // The exact type is tested because a mutable string is an AttributedString too; a subclass gets
  // a separate plain string, which later edits of the original do not reach.
  if (typeid(*this) == typeid(AttributedString)) return Object::copy();
  return make<AttributedString>(*this);
}

Ref<MutableAttributedString> AttributedString::mutableCopy() const { return make<MutableAttributedString>(*this); }

// Gives the dictionary that a run may hold. Null becomes one shared empty dictionary, so runs can
// be read without a null check. A subclass such as a mutable dictionary is copied, since a caller
// changing it later would alter the runs behind the string's back and leave equal neighbours
// unjoined.
Ref<Dictionary> AttributedString::frozen(const Ref<Dictionary>& attributes) {
  static const Ref<Dictionary> empty = make<Dictionary>();
  if (!attributes) return empty;
  const Dictionary& dictionary = *attributes;
  if (typeid(dictionary) == typeid(Dictionary)) return attributes;
  return cast<Dictionary>(attributes->copy());
}

bool AttributedString::sameAttributes(const Dictionary* a, const Dictionary* b) {
  // The pointer test settles the common case of a shared dictionary without comparing entries.
  return a == b || (a && b && a->isEqualToDictionary(*b));
}

void AttributedString::checkRange(Range range, const char* operation) const {
  // Written as a subtraction because location + length can wrap: for length 10, the range {4,
  // 0xFFFFFFFF} would sum to 3 and pass, but 0xFFFFFFFF > 6 is caught. An empty range at the very
  // end is allowed.
  if (range.location > length_ || range.length > length_ - range.location) {
    Exception::raise(RangeException, "%s: range {%u, %u} out of bounds; string length %u", operation,
                     range.location, range.length, length_);
  }
}

void AttributedString::checkIndex(uint32_t index, const char* operation) const {
  if (index >= length_) {
    Exception::raise(RangeException, "%s: index %u out of bounds; string length %u", operation, index, length_);
  }
}

// ---- Text

String AttributedString::string() const {
  // Joined from the chunks on first request and kept until splice() discards it; attribute changes
  // leave it valid.
  if (stringCache_.isNull()) {
    std::u16string all;
    all.reserve(length_);
    for (const auto& chunk : chunks_) all += chunk;
    stringCache_ = String(std::move(all));
  }
  return stringCache_;
}

char16_t AttributedString::characterAtIndex(uint32_t index) const {
  checkIndex(index, "characterAtIndex");
  size_t c = indexAtOrBefore(chunkStarts_, index);
  return chunks_[c][index - chunkStarts_[c]];
}

void AttributedString::getCharacters(char16_t* buffer, Range range) const {
  checkRange(range, "getCharacters");
  // Returns before the search, since an empty string has no chunk to find.
  if (range.length == 0) return;
  size_t c = indexAtOrBefore(chunkStarts_, range.location);
  uint32_t offset = range.location - chunkStarts_[c];
  uint32_t remaining = range.length;
  while (remaining > 0) {
    const std::u16string& chunk = chunks_[c];
    // Takes what is left of this chunk or of the request, whichever is less. With chunks of 4 and
    // 5 units, the range {3, 3} copies 1 unit from the first and 2 from the second, where offset
    // is back at 0.
    uint32_t n = std::min<uint32_t>(remaining, static_cast<uint32_t>(chunk.size()) - offset);
    std::memcpy(buffer, chunk.data() + offset, n * sizeof(char16_t));
    buffer += n;
    remaining -= n;
    offset = 0;
    ++c;
  }
}

std::u16string AttributedString::charactersInRange(Range range) const {
  std::u16string text(range.length, u'\0');
  getCharacters(text.data(), range);
  return text;
}

// ---- Runs

AttributedString::RunPosition AttributedString::locateRun(uint32_t offset) const {
  // Two searches: first the block, then the run by its start relative to that block. With block
  // starts {0, 20} and run starts {0, 5, 9} in the second block, offset 27 becomes 7 there and
  // finds run 1, whose absolute start is 25. The string must not be empty; an offset equal to the
  // length lands on the last run.
  size_t b = indexAtOrBefore(blockStarts_, offset);
  const auto& runs = runBlocks_[b].runs;
  uint32_t rel = offset - blockStarts_[b];
  auto it = std::upper_bound(runs.begin(), runs.end(), rel, [](uint32_t v, const Run& r) { return v < r.start; });
  size_t k = static_cast<size_t>(it - runs.begin()) - 1;
  return RunPosition{b, k, blockStarts_[b] + runs[k].start};
}

bool AttributedString::nextRun(RunPosition& p) const {
  // Computed before the position moves, because the next run starts where this one ends. At the
  // last run the position is left untouched and the answer is false.
  uint32_t end = p.start + runBlocks_[p.block].runs[p.index].length;
  if (p.index + 1 < runBlocks_[p.block].runs.size()) {
    ++p.index;
  } else {
    if (p.block + 1 >= runBlocks_.size()) return false;
    ++p.block;
    p.index = 0;
  }
  p.start = end;
  return true;
}

bool AttributedString::previousRun(RunPosition& p) const {
  if (p.index > 0) {
    --p.index;
  } else {
    if (p.block == 0) return false;
    --p.block;
    p.index = runBlocks_[p.block].runs.size() - 1;
  }
  // Runs lie without gaps, so the start moves back by the length of the run just entered.
  p.start -= runBlocks_[p.block].runs[p.index].length;
  return true;
}

// Cuts the runs to the range and shares their dictionaries. For runs 0–5 and 5–12, the range {3,
// 6} gives pieces of 2 and 4 units. The range is not checked here, so callers must pass one within
// bounds.
std::vector<AttributedString::Piece> AttributedString::piecesInRange(Range range) const {
  std::vector<Piece> pieces;
  if (range.length == 0) return pieces;
  RunPosition p = locateRun(range.location);
  for (;;) {
    const Run& run = p.run(*this);
    uint32_t lo = std::max(p.start, range.location);
    uint32_t hi = std::min(p.start + run.length, range.max());
    pieces.push_back(Piece{hi - lo, run.attributes});
    if (hi >= range.max() || !nextRun(p)) break;
  }
  return pieces;
}

Ref<Dictionary> AttributedString::attributesAtIndex(uint32_t index, Range* effectiveRange) const {
  checkIndex(index, "attributesAtIndex");
  RunPosition p = locateRun(index);
  const Run& run = p.run(*this);
  // Already the longest stretch with these attributes, as equal neighbours are joined.
  if (effectiveRange) *effectiveRange = Range{p.start, run.length};
  return run.attributes;
}

Ref<Dictionary> AttributedString::attributesAtIndexLongestEffectiveRange(uint32_t index, Range* longestRange,
                                                                         Range inRange) const {
  checkIndex(index, "attributesAtIndexLongestEffectiveRange");
  checkRange(inRange, "attributesAtIndexLongestEffectiveRange");
  if (!inRange.contains(index)) {
    Exception::raise(RangeException, "attributesAtIndexLongestEffectiveRange: index %u outside range {%u, %u}", index,
                     inRange.location, inRange.length);
  }
  RunPosition p = locateRun(index);
  const Run& run = p.run(*this);
  // Clipping one run is enough here: the runs on either side are known to differ.
  if (longestRange) {
    uint32_t lo = std::max(p.start, inRange.location);
    uint32_t hi = std::min(p.start + run.length, inRange.max());
    *longestRange = Range{lo, hi - lo};
  }
  return run.attributes;
}

Ref<Object> AttributedString::attributeAtIndex(const String& name, uint32_t index, Range* effectiveRange) const {
  // Takes a reference to the borrowed value, so the result outlives an edit that drops its
  // dictionary.
  return Ref<Object>(borrowedAttributeAtIndex(name, index, effectiveRange));
}

Object* AttributedString::borrowedAttributeAtIndex(const String& name, uint32_t index, Range* effectiveRange) const {
  checkIndex(index, "attributeAtIndex");
  RunPosition p = locateRun(index);
  const Run& run = p.run(*this);
  // The range is that of the whole run, which may end because a different attribute changes while
  // this one goes on.
  if (effectiveRange) *effectiveRange = Range{p.start, run.length};
  return run.attributes->objectForKey(name);
}

Ref<Object> AttributedString::attributeAtIndexLongestEffectiveRange(const String& name, uint32_t index,
                                                                    Range* longestRange, Range inRange) const {
  checkIndex(index, "attributeAtIndexLongestEffectiveRange");
  checkRange(inRange, "attributeAtIndexLongestEffectiveRange");
  if (!inRange.contains(index)) {
    Exception::raise(RangeException, "attributeAtIndexLongestEffectiveRange: index %u outside range {%u, %u}", index,
                     inRange.location, inRange.length);
  }
  // Unlike the query for whole dictionaries, this has to look past run borders, since neighbours
  // may differ only in other attributes. If runs 0–4 and 4–9 share the value, index 3 within {2,
  // 5} first grows to 0–9 and is then clipped to {2, 5}.
  RunPosition p = locateRun(index);
  Object* value = p.run(*this).attributes->objectForKey(name);
  if (longestRange) {
    // Walk outwards run by run while the value stays equal, never past the bounds asked for.
    uint32_t lo = p.start;
    RunPosition q = p;
    while (lo > inRange.location && previousRun(q) &&
           objectsEqual(q.run(*this).attributes->objectForKey(name), value)) {
      lo = q.start;
    }
    uint32_t hi = p.start + p.run(*this).length;
    // Starts again from the run of index, as the leftward walk has moved q.
    q = p;
    while (hi < inRange.max() && nextRun(q) && objectsEqual(q.run(*this).attributes->objectForKey(name), value)) {
      hi = q.start + q.run(*this).length;
    }
    lo = std::max(lo, inRange.location);
    hi = std::min(hi, inRange.max());
    *longestRange = Range{lo, hi - lo};
  }
  return Ref<Object>(value);
}

// ---- Substrings and comparison

Ref<AttributedString> AttributedString::attributedSubstring(Range range) const {
  checkRange(range, "attributedSubstring");
  // The part inherits the storage limits, and its runs share their dictionaries with this string.
  auto result = make<AttributedString>(limits_);
  result->splice(Range{0, 0}, charactersInRange(range), piecesInRange(range));
  return result;
}

bool AttributedString::isEqualToAttributedString(const AttributedString& other) const {
  if (&other == this) return true;
  if (other.length_ != length_) return false;
  // Two empty strings are equal whatever else they hold; locateRun() could not be called on them.
  if (length_ == 0) return true;
  // Both run lists are merged to the longest runs, so equal strings have the same run boundaries.
  RunPosition p = locateRun(0), q = other.locateRun(0);
  for (;;) {
    const Run& a = p.run(*this);
    const Run& b = q.run(other);
    if (p.start != q.start || a.length != b.length || !sameAttributes(a.attributes.get(), b.attributes.get())) {
      return false;
    }
    bool more = nextRun(p);
    if (more != other.nextRun(q)) return false;
    if (!more) break;
  }
  // Chunk borders depend on how each string was edited, so the text is compared in overlaps.
  // Chunks of 4 and 6 units against 7 and 3 are compared as 4, 3 and 3.
  size_t ca = 0, cb = 0;
  size_t oa = 0, ob = 0;
  uint32_t remaining = length_;
  while (remaining > 0) {
    const std::u16string& x = chunks_[ca];
    const std::u16string& y = other.chunks_[cb];
    size_t n = std::min(x.size() - oa, y.size() - ob);
    if (std::memcmp(x.data() + oa, y.data() + ob, n * sizeof(char16_t)) != 0) return false;
    oa += n;
    ob += n;
    remaining -= static_cast<uint32_t>(n);
    if (oa == x.size()) {
      ++ca;
      oa = 0;
    }
    if (ob == y.size()) {
      ++cb;
      ob = 0;
    }
  }
  return true;
}

bool AttributedString::isEqual(const Object* other) const {
  // A plain and a mutable string with the same content are equal; null or another class is not.
  auto* s = dynamic_cast<const AttributedString*>(other);
  return s && isEqualToAttributedString(*s);
}

String AttributedString::description() const {
  std::vector<String> parts;
  if (length_ > 0) {
    RunPosition p = locateRun(0);
    do {
      const Run& run = p.run(*this);
      parts.push_back(String(charactersInRange(Range{p.start, run.length})) + run.attributes->description());
    } while (nextRun(p));
  }
  return String::joined(parts, "");
}

// ---- Storage edits

void AttributedString::splice(Range range, std::u16string_view text, std::vector<Piece> pieces) {
  // Worked out in 64 bits so that the sum cannot wrap, and checked before anything is touched, so
  // a refused edit leaves the string as it was. NotFound itself is refused as a length. The pieces
  // must add up to the length of text, because the run and text lists are updated separately.
  uint64_t newLength = uint64_t(length_) - range.length + text.size();
  if (newLength >= NotFound) {
    Exception::raise(RangeException, "attributed string would grow to %llu units, past the largest length",
                     static_cast<unsigned long long>(newLength));
  }
  spliceRuns(range, std::move(pieces));
  spliceText(range, text);
  // Set only after both lists are done: spliceRuns() still needs the old length to find the last
  // run.
  length_ = static_cast<uint32_t>(newLength);
  invalidateString();
}

void AttributedString::spliceRuns(Range range, std::vector<Piece> pieces) {
  auto same = [](const Dictionary* a, const Dictionary* b) { return sameAttributes(a, b); };
  std::vector<Run> runs;
  // The first content has no neighbours to look up. Empty pieces vanish in the merge, so no text
  // gives no blocks.
  if (runBlocks_.empty()) {
    std::vector<Piece> merged;
    for (auto& piece : pieces) appendMerged(merged, std::move(piece), same);
    for (auto& piece : merged) runs.push_back(Run{0, piece.length, std::move(piece.attributes)});
    replaceRunBlocks(0, 0, std::move(runs));
    return;
  }

  // The runs from the one before the range through the one after it are rewritten, so that the new pieces can
  // merge with both neighbours. Runs outside that span keep their place, and differ from the span's ends already.
  RunPosition a = locateRun(range.location > 0 ? range.location - 1 : 0);
  // An edit that reaches the end has no run after it; the last run stands in, and its remainder of
  // 0 units is dropped below.
  RunPosition b = locateRun(std::min(range.max(), length_ - 1));
  const Run& runA = a.run(*this);
  const Run& runB = b.run(*this);
  std::vector<Piece> middle;
  // The end pieces copy their dictionary references, because the run lists are moved from further
  // down.
  appendMerged(middle, Piece{range.location - a.start, runA.attributes}, same);
  for (auto& piece : pieces) appendMerged(middle, std::move(piece), same);
  appendMerged(middle, Piece{b.start + runB.length - range.max(), runB.attributes}, same);

  size_t first = a.block, last = b.block;
  auto& firstRuns = runBlocks_[first].runs;
  auto& lastRuns = runBlocks_[last].runs;
  runs.reserve(a.index + middle.size() + (lastRuns.size() - b.index - 1));
  std::move(firstRuns.begin(), firstRuns.begin() + a.index, std::back_inserter(runs));
  // The start of 0 is a placeholder; replaceRunBlocks() gives each run its offset within its new
  // block.
  for (auto& piece : middle) runs.push_back(Run{0, piece.length, std::move(piece.attributes)});
  std::move(lastRuns.begin() + b.index + 1, lastRuns.end(), std::back_inserter(runs));

  // A small remainder joins a neighbouring block, so that blocks never dwindle to a run or two.
  size_t fewest = std::max<size_t>(1, limits_.runsPerBlock / 4);
  // With 16 runs a block the threshold is 4, so 3 remaining runs take in the next block or, at the
  // end, go behind the previous one. If that makes too many for one block, replaceRunBlocks()
  // divides them again.
  if (runs.size() < fewest) {
    if (last + 1 < runBlocks_.size()) {
      ++last;
      auto& more = runBlocks_[last].runs;
      std::move(more.begin(), more.end(), std::back_inserter(runs));
    } else if (first > 0) {
      --first;
      auto& more = runBlocks_[first].runs;
      runs.insert(runs.begin(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    }
  }
  replaceRunBlocks(first, last + 1, std::move(runs));
}

void AttributedString::replaceRunBlocks(size_t first, size_t end, std::vector<Run> runs) {
  size_t n = runs.size();
  size_t per = limits_.runsPerBlock;
  // Rounded up, then the runs are spread evenly instead of filling each block in turn: 5 runs at 4
  // a block make 2 blocks of 2 and 3. No runs make no blocks, which simply removes the old ones.
  size_t count = (n + per - 1) / per;
  std::vector<RunBlock> fresh(count);
  for (size_t i = 0; i < count; ++i) {
    RunBlock& block = fresh[i];
    size_t from = i * n / count, to = (i + 1) * n / count;
    block.runs.reserve(to - from);
    for (size_t k = from; k < to; ++k) {
      runs[k].start = block.length;
      block.length += runs[k].length;
      block.runs.push_back(std::move(runs[k]));
    }
  }
  auto at = runBlocks_.erase(runBlocks_.begin() + first, runBlocks_.begin() + end);
  runBlocks_.insert(at, std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
  blockStarts_.resize(runBlocks_.size());
  // Everything from the first replaced block is renumbered, as a change in length shifts all the
  // blocks after it.
  refreshBlockStarts(first);
}

void AttributedString::refreshBlockStarts(size_t fromBlock) {
  // Builds on the entry before fromBlock, which must still be right; edits therefore pass the
  // first block they changed.
  uint32_t start = fromBlock == 0 ? 0 : blockStarts_[fromBlock - 1] + runBlocks_[fromBlock - 1].length;
  for (size_t i = fromBlock; i < runBlocks_.size(); ++i) {
    blockStarts_[i] = start;
    start += runBlocks_[i].length;
  }
}

void AttributedString::spliceText(Range range, std::u16string_view text) {
  if (chunks_.empty()) {
    replaceChunks(0, 0, text);
    return;
  }
  size_t c0 = indexAtOrBefore(chunkStarts_, range.location);
  // Uses the last replaced unit, not the one after it, so that a range ending on a chunk border
  // does not draw in the next chunk.
  size_t c1 = range.length > 0 ? indexAtOrBefore(chunkStarts_, range.max() - 1) : c0;
  uint32_t off0 = range.location - chunkStarts_[c0];
  uint32_t off1 = range.max() - chunkStarts_[c1];
  std::u16string& head = chunks_[c0];
  // Most edits stay inside one chunk that has room: change it in place.
  if (c0 == c1 && head.size() - range.length + text.size() <= limits_.unitsPerChunk) {
    head.replace(off0, range.length, text.data(), text.size());
    // Empty chunks are removed, since the readers expect every chunk to hold at least one unit.
    if (head.empty()) {
      chunks_.erase(chunks_.begin() + c0);
      chunkStarts_.erase(chunkStarts_.begin() + c0);
      refreshChunkStarts(c0);
    } else {
      // This chunk still starts where it did; only the chunks behind it move.
      refreshChunkStarts(c0 + 1);
    }
    return;
  }
  const std::u16string& tail = chunks_[c1];
  // Gathered in a separate buffer, because the chunks it is made from are erased in
  // replaceChunks().
  std::u16string joined;
  joined.reserve(off0 + text.size() + (tail.size() - off1));
  joined.append(head, 0, off0);
  joined.append(text);
  joined.append(tail, off1, std::u16string::npos);
  size_t first = c0, last = c1;
  // As with runs, a short remainder joins a neighbour: below 2 units when a chunk holds 8.
  if (joined.size() < std::max<size_t>(1, limits_.unitsPerChunk / 4)) {
    if (last + 1 < chunks_.size()) {
      ++last;
      joined += chunks_[last];
    } else if (first > 0) {
      --first;
      joined.insert(0, chunks_[first]);
    }
  }
  replaceChunks(first, last + 1, joined);
}

void AttributedString::replaceChunks(size_t first, size_t end, std::u16string_view text) {
  // New chunks are filled to about half, leaving room for typing in place.
  size_t target = std::max<size_t>(1, limits_.unitsPerChunk / 2);
  size_t n = text.size();
  // For chunks of 8 units the target is 4, so 10 units make 3 chunks of 3, 3 and 4.
  size_t count = (n + target - 1) / target;
  std::vector<std::u16string> fresh(count);
  for (size_t i = 0; i < count; ++i) {
    size_t from = i * n / count, to = (i + 1) * n / count;
    fresh[i].assign(text.substr(from, to - from));
  }
  auto at = chunks_.erase(chunks_.begin() + first, chunks_.begin() + end);
  chunks_.insert(at, std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
  chunkStarts_.resize(chunks_.size());
  refreshChunkStarts(first);
}

void AttributedString::refreshChunkStarts(size_t fromChunk) {
  uint32_t start = fromChunk == 0 ? 0 : chunkStarts_[fromChunk - 1] + uint32_t(chunks_[fromChunk - 1].size());
  for (size_t i = fromChunk; i < chunks_.size(); ++i) {
    chunkStarts_[i] = start;
    start += static_cast<uint32_t>(chunks_[i].size());
  }
}

// ---- Mutable operations

void MutableAttributedString::replaceCharacters(Range range, const String& string) {
  checkRange(range, "replaceCharacters");
  uint32_t n = string.length();
  if (n == 0) {
    if (range.length > 0) splice(range, {}, {});
    return;
  }
  // Plain text takes over attributes: those of the first unit replaced, or for an insertion those
  // of the unit before it, or at the start those of the first run. With A on 0–3 and B on 3–6,
  // inserting at 3 gives A and replacing {3, 1} gives B. An emptied string remembers none.
  Ref<Dictionary> attributes;
  if (length_ == 0) {
    attributes = frozen(nullptr);
  } else if (range.length > 0 || range.location == 0) {
    attributes = locateRun(range.location).run(*this).attributes;
  } else {
    attributes = locateRun(range.location - 1).run(*this).attributes;
  }
  splice(range, string.view(), {Piece{n, std::move(attributes)}});
}

void MutableAttributedString::replaceCharacters(Range range, const AttributedString& attributedString) {
  checkRange(range, "replaceCharacters");
  // Taken out first: the source may be this very string.
  Range all{0, attributedString.length()};
  std::u16string text = attributedString.charactersInRange(all);
  std::vector<Piece> pieces = attributedString.piecesInRange(all);
  splice(range, text, std::move(pieces));
}

void MutableAttributedString::insertAttributedString(const AttributedString& attributedString, uint32_t location) {
  // Checked here as well so that the exception names this operation.
  checkRange(Range{location, 0}, "insertAttributedString");
  replaceCharacters(Range{location, 0}, attributedString);
}

void MutableAttributedString::appendAttributedString(const AttributedString& attributedString) {
  replaceCharacters(Range{length_, 0}, attributedString);
}

void MutableAttributedString::deleteCharacters(Range range) {
  checkRange(range, "deleteCharacters");
  if (range.length > 0) splice(range, {}, {});
}

void MutableAttributedString::setAttributedString(const AttributedString& attributedString) {
  replaceCharacters(Range{0, length_}, attributedString);
}

void MutableAttributedString::appendRuns(std::u16string_view text, const std::vector<AttributeRun>& runs) {
  // Summed in 64 bits, so that many long runs cannot wrap round to a total that happens to match.
  uint64_t total = 0;
  for (const AttributeRun& run : runs) total += run.length;
  if (total != text.size()) {
    Exception::raise(InvalidArgumentException, "appendRuns: runs cover %llu units of a text of %llu",
                     static_cast<unsigned long long>(total), static_cast<unsigned long long>(text.size()));
  }
  if (text.empty()) return;
  std::vector<Piece> pieces;
  pieces.reserve(runs.size());
  for (const AttributeRun& run : runs) {
    // Each dictionary is frozen, so the caller may go on changing its own.
    if (run.length > 0) pieces.push_back(Piece{run.length, frozen(run.attributes)});
  }
  splice(Range{length_, 0}, text, std::move(pieces));
}

void MutableAttributedString::setAttributes(const Ref<Dictionary>& attributes, Range range) {
  checkRange(range, "setAttributes");
  if (range.length == 0) return;
  // Replaces the old attributes outright; null clears them. The text, length and cached string do
  // not change, so only the runs are spliced.
  spliceRuns(range, {Piece{range.length, frozen(attributes)}});
}

template <class Change>
void MutableAttributedString::changeAttributes(Range range, Change change) {
  if (range.length == 0) return;
  std::vector<Piece> pieces = piecesInRange(range);
  // Each distinct dictionary is changed once, and every run that shared it shares the result. The pieces hold the
  // old dictionaries, so their addresses stay valid keys for the whole call.
  std::unordered_map<const Dictionary*, Ref<Dictionary>> replacements;
  bool changed = false;
  for (Piece& piece : pieces) {
    auto [it, added] = replacements.try_emplace(piece.attributes.get());
    if (added) {
      it->second = change(*piece.attributes);
      // A null answer from change means "as it was"; storing the old dictionary spares later runs
      // that share it a second call.
      if (!it->second) it->second = piece.attributes;
    }
    if (it->second.get() != piece.attributes.get()) {
      piece.attributes = it->second;
      changed = true;
    }
  }
  // When no dictionary was replaced, the storage is left alone. Otherwise the splice also joins
  // runs that the change has made equal.
  if (changed) spliceRuns(range, std::move(pieces));
}

void MutableAttributedString::addAttribute(const String& name, const Ref<Object>& value, Range range) {
  checkRange(range, "addAttribute");
  if (name.isNull() || !value) {
    Exception::raise(InvalidArgumentException, "addAttribute: nil %s", name.isNull() ? "name" : "value");
  }
  changeAttributes(range, [&](const Dictionary& old) -> Ref<Dictionary> {
    // Only the very same object is skipped; an equal but separate value is stored in its place.
    if (old.objectForKey(name) == value.get()) return nullptr;
    auto m = old.mutableCopy();
    m->setObject(value, name);
    return frozen(m);
  });
}

void MutableAttributedString::addAttributes(const Ref<Dictionary>& attributes, Range range) {
  checkRange(range, "addAttributes");
  // Nothing to add, so the dictionaries are not copied.
  if (!attributes || attributes->isEmpty()) return;
  changeAttributes(range, [&](const Dictionary& old) -> Ref<Dictionary> {
    auto m = old.mutableCopy();
    m->addEntriesFromDictionary(*attributes);
    return frozen(m);
  });
}

void MutableAttributedString::removeAttribute(const String& name, Range range) {
  checkRange(range, "removeAttribute");
  changeAttributes(range, [&](const Dictionary& old) -> Ref<Dictionary> {
    // Runs without the attribute keep their dictionary, so removing a name that occurs nowhere in
    // the range rewrites nothing.
    if (!old.containsKey(name)) return nullptr;
    auto m = old.mutableCopy();
    m->removeObjectForKey(name);
    return frozen(m);
  });
}

}  // namespace pf
