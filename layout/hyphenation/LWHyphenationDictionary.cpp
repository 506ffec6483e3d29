/*
 * Finds where a word may be broken, using a property list that holds a pattern table and optional
 * exceptions. Creating a dictionary checks the header; the descriptive strings and the tables are
 * read from the source again on first need. A lookup puts the folded word between two full stops
 * and asks the user exceptions, then the dictionary's own, then the patterns; an exception table
 * that knows the word ends the search. Results lie in a buffer the instance reuses, so they must
 * be read before its next lookup.
 */
#include "layout/hyphenation/LWHyphenationDictionary.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "layout/hyphenation/LWUserHyphenationDictionary.h"
#include "layout/text/LWInlineAccessString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace {

// A plain pointer that keeps nothing alive; each dictionary holds its own reference to the table
// it takes from here.
LWUserHyphenationDictionary* gSharedUserDictionary = nullptr;

// The node a SWITCH leads to for a unit, or 0 (also for an OUTPUT, which has no children).
inline uint32_t childTarget(const LWUnicharStateNode* table, uint32_t state, char16_t unit) {
  if (table[state].type != LWStateNodeSwitch) return 0;
  const LWUnicharStateNode* lo = table + state + 1;
  uint32_t n = table[state].value;
  if (n <= 8) {  // a short run is faster to read in order
    for (const LWUnicharStateNode* end = lo + n; lo < end && lo->value <= unit; lo++)
      if (lo->value == unit) return lo->parameter;
    return 0;
  }
  // Halves the run until lo is the first entry not below the unit. This, like the early stop
  // above, needs the entries sorted by unit; lo may end one past the run, hence the bounds test
  // before it is read.
  while (n > 0) {
    uint32_t half = n >> 1;
    if (lo[half].value < unit) {
      lo += half + 1;
      n -= half + 1;
    } else {
      n = half;
    }
  }
  return lo < table + state + 1 + table[state].value && lo->value == unit ? lo->parameter : 0;
}


// Minimums are letter counts; anything outside [0, 1000] from a file is clamped so sums never overflow.
bool readMinimum(const pf::Dictionary& plist, const char* key, int32_t* value, bool required) {
  auto* number = plist.objectForKeyOfClass<pf::Number>(key);
  // A missing optional key counts as success and leaves the value as it was.
  if (!number) return !required;
  double d = number->doubleValue();  // NaN reads as 0
  // A floating-point number is capped before the cast, because converting a double beyond the
  // range of int64_t is undefined: 1e300 becomes 1000, -2.5 becomes 0.
  int64_t v = !number->isFloatingPoint() ? number->longLongValue()
              : d >= 0                   ? static_cast<int64_t>(std::min(d, 1000.0))
                                         : 0;
  *value = static_cast<int32_t>(std::clamp<int64_t>(v, 0, 1000));
  return true;
}

// The folding of the first 256 units, read on every letter.
const char16_t* latinFolding() {
  // Built once, on the first call; the character database is initialized before the first unit is
  // folded.
  static const std::array<char16_t, 256> table = [] {
    LWUDB_Initialize();
    std::array<char16_t, 256> t{};
    for (uint32_t u = 0; u < 256; u++) t[u] = LWHyphenationFoldUnit(char16_t(u));
    return t;
  }();
  return table.data();
}

}  // namespace

void LWHyphenationDictionary::setSharedUserDictionary(LWUserHyphenationDictionary* dictionary) {
  gSharedUserDictionary = dictionary;
  // The new generation makes every dictionary fetch the user table again at its next lookup, even
  // if it has already loaded one.
  LWUserHyphenationDictionaryGeneration++;
}

LWUserHyphenationDictionary* LWHyphenationDictionary::sharedUserDictionary() { return gSharedUserDictionary; }

// Parses the source afresh on each call and keeps nothing, so callers must hold the result while
// they use objects from it. A root that is not a dictionary gives null, like a failed read.
pf::Ref<pf::Dictionary> LWHyphenationDictionary::readPropertyList() const {
  pf::Ref<pf::Object> plist = data_ ? pf::PropertyList::read(*data_) : pf::PropertyList::readFromFile(path_);
  if (!plist) return nullptr;
  auto* dictionary = dynamic_cast<pf::Dictionary*>(plist.get());
  return dictionary ? pf::Ref<pf::Dictionary>(dictionary) : nullptr;
}

bool LWHyphenationDictionary::readHeader(const pf::Dictionary& plist) {
  for (const char* key : {"HLTitle", "HLVersion", "HLDescription", "HLCredit"})
    if (!plist.objectForKeyOfClass<pf::StringObject>(key)) return false;
  // The patterns must be present for the dictionary to be accepted, but their contents are not
  // examined until loadTables.
  if (!plist.objectForKeyOfClass<pf::Data>("HLPatterns")) return false;
  name_ = plist.stringForKey("HLTitle");
  return readMinimum(plist, "HLWordLengthMinimum", &minimumWordLength_, true) &&
         readMinimum(plist, "HLPreHyphenMinimum", &minimumBeforeHyphen_, true) &&
         readMinimum(plist, "HLPostHyphenMinimum", &minimumAfterHyphen_, true) &&
         readMinimum(plist, "HLParEndPreHyphenMinimum", &minimumBeforeHyphenAtParagraphEnd_, false) &&
         readMinimum(plist, "HLParEndPostHyphenMinimum", &minimumAfterHyphenAtParagraphEnd_, false);
}

pf::Ref<LWHyphenationDictionary> LWHyphenationDictionary::withPath(const std::filesystem::path& path) {
  auto dictionary = pf::make<LWHyphenationDictionary>();
  dictionary->path_ = path;
  pf::Ref<pf::Dictionary> plist = dictionary->readPropertyList();
  if (!plist || !dictionary->readHeader(*plist)) return nullptr;
  return dictionary;
}

pf::Ref<LWHyphenationDictionary> LWHyphenationDictionary::withData(const pf::Data& data) {
  auto dictionary = pf::make<LWHyphenationDictionary>();
  dictionary->data_ = pf::Data::withBytes(data.bytes(), data.length());
  pf::Ref<pf::Dictionary> plist = dictionary->readPropertyList();
  if (!plist || !dictionary->readHeader(*plist)) return nullptr;
  return dictionary;
}

void LWHyphenationDictionary::loadMetadata() {
  if (loadedMetadata_) return;
  // Set before reading, so a failed read is not tried again and the strings stay as they were.
  loadedMetadata_ = true;
  pf::Ref<pf::Dictionary> plist = readPropertyList();
  if (!plist) return;
  version_ = plist->stringForKey("HLVersion");
  dictionaryDescription_ = plist->stringForKey("HLDescription");
  credit_ = plist->stringForKey("HLCredit");
}

pf::String LWHyphenationDictionary::version() {
  loadMetadata();
  return version_;
}

pf::String LWHyphenationDictionary::dictionaryDescription() {
  loadMetadata();
  return dictionaryDescription_;
}

pf::String LWHyphenationDictionary::credit() {
  loadMetadata();
  return credit_;
}

void LWHyphenationDictionary::loadTables() {
  if (loadedTables_) return;
  // Also set first: a failed load is logged once, and later lookups go on with whatever tables
  // were filled.
  loadedTables_ = true;
  pf::Ref<pf::Dictionary> plist = readPropertyList();
  auto* patterns = plist ? plist->objectForKeyOfClass<pf::Data>("HLPatterns") : nullptr;
  if (!patterns) {
    pf::log("LWHyphenationDictionary: Can't load patterns table");
    return;
  }
  auto* longestSuffix = plist->objectForKeyOfClass<pf::Number>("HLPatternsLongestSuffix");
  patternsLongestSuffix_ = longestSuffix && longestSuffix->boolValue();
  switch (LWUnicharStateTableRead(patterns->bytes(), patterns->length(), LWStateTableKind::Patterns, patternTable_)) {
    case LWStateTableReadResult::OK: break;
    case LWStateTableReadResult::UnknownVersion:
      pf::log("LWHyphenationDictionary: unknown version for pattern table");
      break;
    case LWStateTableReadResult::Damaged: pf::log("LWHyphenationDictionary: damaged pattern table"); break;
  }
  // Without a SWITCH at the root there is nothing to walk; rootTargets_ then stays empty, which
  // the lookup takes as a sign to skip the automaton.
  if (patternsLongestSuffix_ && !patternTable_.empty() && patternTable_[0].type == LWStateNodeSwitch) buildAutomaton();
  auto* exceptions = plist->objectForKeyOfClass<pf::Data>("HLExceptions");
  if (!exceptions) return;
  switch (LWUnicharStateTableRead(exceptions->bytes(), exceptions->length(), LWStateTableKind::Exceptions,
                                  exceptionsTable_)) {
    case LWStateTableReadResult::OK: break;
    case LWStateTableReadResult::UnknownVersion:
      pf::log("LWHyphenationDictionary: unknown version for exceptions table");
      break;
    case LWStateTableReadResult::Damaged: pf::log("LWHyphenationDictionary: damaged exceptions table"); break;
  }
}

// Adds to each trie node its depth, its output and a fallback, the node of the longest proper
// suffix that is also in the trie (the Aho-Corasick construction). A SWITCH at s is followed by
// its children's entries, s + 1 to s + value, each with a unit and a target.
void LWHyphenationDictionary::buildAutomaton() {
  const LWUnicharStateNode* table = patternTable_.data();
  const uint32_t count = static_cast<uint32_t>(patternTable_.size());
  rootTargets_.assign(256, 0);
  automaton_.assign(count, AutomatonState{0, 0, 0});
  auto children = [&](uint32_t state) {
    return table[state].type == LWStateNodeSwitch ? table[state].value : 0u;
  };
  // Breadth first, so that a node's fallback is known before its children are reached.
  std::vector<uint32_t> queue{0};
  for (size_t q = 0; q < queue.size(); q++) {
    uint32_t s = queue[q];
    const LWUnicharStateNode& node = table[s];
    // An OUTPUT node is its own output, while a SWITCH names one in its parameter, 0 meaning none.
    // An output without values is dropped too, and those of fallbacks are not added.
    uint32_t out = node.type == LWStateNodeOutput ? s : node.parameter;
    automaton_[s].output = out && table[out].value ? out : 0;
    for (uint32_t c = s + 1; c <= s + children(s); c++) {
      char16_t unit = table[c].value;
      uint32_t t = table[c].parameter;
      if (s == 0 && unit < 256) rootTargets_[unit] = t;
      automaton_[t].depth = automaton_[s].depth + 1;
      uint32_t f = 0;
      // Tries the parent's fallbacks from longest to shortest until one has a child for the unit.
      // With the strings "ab" and "b", the parent "a" falls back to the root, whose child for b
      // becomes the fallback of "ab". Children of the root keep 0, as they would otherwise find
      // themselves.
      if (s != 0) {
        uint32_t g = automaton_[s].fallback;
        for (;;) {
          uint32_t next = childTarget(table, g, unit);
          if (next) {
            f = next;
            break;
          }
          if (g == 0) break;
          g = automaton_[g].fallback;
        }
      }
      automaton_[t].fallback = f;
      queue.push_back(t);
    }
  }
}

void LWHyphenationDictionary::loadUserDictionary() {
  needToCheckUserDictionary_ = false;
  userDictionaryGeneration_ = LWUserHyphenationDictionaryGeneration;
  // The reference keeps the table alive for the raw pointer taken from it below, even when the
  // shared dictionary is replaced.
  userDictionary_ = gSharedUserDictionary ? pf::Ref<LWUnicharStateTable>(gSharedUserDictionary->table()) : nullptr;
  userExceptionsTable_ =
      userDictionary_ && userDictionary_->stateTableSize() ? userDictionary_->stateTable() : nullptr;
}

// The buffer grows but does not shrink; a larger request may move it and so invalidate pointers
// handed out earlier.
char16_t* LWHyphenationDictionary::wordBufferWithSize(uint32_t n) {
  if (cache_wordBuffer_.size() < n) cache_wordBuffer_.resize(std::max<size_t>(n, 64));
  return cache_wordBuffer_.data();
}

uint8_t* LWHyphenationDictionary::breakpointsBufferWithSize(uint32_t n) {
  if (cache_breakpoints_.size() < n) cache_breakpoints_.resize(std::max<size_t>(n, 64));
  // Clears just the n bytes asked for; what lies beyond may be left from a longer word.
  std::memset(cache_breakpoints_.data(), 0, n);
  return cache_breakpoints_.data();
}

bool LWHyphenationDictionary::lookupExceptionsWithWord(const char16_t* word, uint32_t wordLength,
                                                       const LWUnicharStateNode* table, const uint8_t** result) {
  uint32_t consumed = 0;
  const LWUnicharStateNode* node = nodeForString(table, word, wordLength, &consumed);
  // The whole word must be used up, so an entry that is a mere beginning of the word does not
  // count.
  if (!node || consumed != wordLength) return false;
  *result = nullptr;
  // Known, but without breaks: true with a null result, which keeps the caller from going on to
  // the patterns.
  if (node->value == 0) return true;
  uint8_t* breaks = breakpointsBufferWithSize(wordLength + 1);
  // Undoes the packing of four positions per node: a count of 2 with 0x02050000 marks places 2 and
  // 5.
  for (uint32_t k = 0; k < node->value; k++) breaks[(node[k / 4].parameter >> (24 - 8 * (k % 4))) & 0xFF] = 1;
  *result = breaks;
  return true;
}

namespace {

// Raises the values from start by those of an output node (8 nibbles per parameter, the first one highest).
inline void applyPatternOutput(const LWUnicharStateNode* node, uint8_t* values) {
  // Three values in 0x01200000 are 0, 1 and 2. The highest value at a place wins, so an even one
  // can overrule a lower odd one and forbid a break there.
  uint32_t n = node->value;
  for (uint32_t j = 0; j < n; j++) {
    uint8_t v = (node[j >> 3].parameter >> (28 - 4 * (j & 7))) & 0xF;
    if (v > values[j]) values[j] = v;
  }
}

}  // namespace

// Returns null when there is no break. Otherwise exceptions mark breaks with 1, while patterns
// leave their levels, of which the odd ones are breaks; callers must test the low bit, not for
// nonzero.
const uint8_t* LWHyphenationDictionary::hyphenationPointsForWord(const char16_t* word, uint32_t length) {
  loadTables();
  if (needToCheckUserDictionary_ || userDictionaryGeneration_ != LWUserHyphenationDictionaryGeneration)
    loadUserDictionary();
  if (length == 0) return nullptr;
  // The dotted word: a full stop, the folded letters, a full stop.
  char16_t* dotted = wordBufferWithSize(length + 2);
  dotted[0] = u'.';
  for (uint32_t i = 0; i < length; i++) {
    char16_t unit = word[i];
    // A word that holds a soft hyphen gets no points at all, not even from the exceptions.
    if (unit == 0x00AD) return nullptr;
    // Folding goes unit by unit, so positions in the folded word are also positions in the
    // original.
    dotted[i + 1] = unit < 256 ? latinFolding()[unit] : LWHyphenationFoldUnit(unit);
  }
  dotted[length + 1] = u'.';
  const uint8_t* result = nullptr;
  // Exceptions are matched without the full stops, which serve patterns bound to the start or end
  // of a word.
  if (userExceptionsTable_ && lookupExceptionsWithWord(dotted + 1, length, userExceptionsTable_, &result))
    return result;
  if (!exceptionsTable_.empty() && lookupExceptionsWithWord(dotted + 1, length, exceptionsTable_.data(), &result))
    return result;
  if (patternTable_.empty()) return nullptr;

  const uint32_t dottedLength = length + 2;
  // One place before each of the length + 2 units and one after the last.
  uint8_t* values = breakpointsBufferWithSize(length + 3);
  const LWUnicharStateNode* table = patternTable_.data();
  uint32_t consumed = 0;
  if (!patternsLongestSuffix_) {
    // Searches afresh from each start up to the last letter; the closing full stop is not tried as
    // a start.
    for (uint32_t i = 0; i <= length; i++) {
      const LWUnicharStateNode* node = nodeForString(table, dotted + i, dottedLength - i, &consumed);
      if (node) applyPatternOutput(node, values + i);
    }
  } else if (!rootTargets_.empty()) {
    // One pass of the automaton: after each unit the state is the longest trie string ending there.
    const AutomatonState* automaton = automaton_.data();
    uint32_t state = 0;
    for (uint32_t position = 0; position < dottedLength; position++) {
      char16_t unit = dotted[position];
      for (;;) {
        // On a mismatch the state falls back to shorter suffixes and tries the same unit again.
        // Each fallback is less deep, so the loop ends at the root at the latest, where an unknown
        // unit leaves the state at 0.
        uint32_t next = state == 0 ? (unit < 256 ? rootTargets_[unit] : childTarget(table, 0, unit))
                                   : childTarget(table, state, unit);
        if (next || state == 0) {
          state = next;
          break;
        }
        state = automaton[state].fallback;
      }
      // The depth is the length of the matched string, which gives its start: two units ending at
      // position 4 begin at 3, so their values are applied from there.
      if (const AutomatonState& a = automaton[state]; a.output)
        applyPatternOutput(&table[a.output], values + (position + 1 - a.depth));
    }
  }
  // Place 0, before the leading full stop, is ignored, and the returned pointer skips it so that
  // index 0 belongs to the first letter.
  for (uint32_t k = 1; k <= length + 1; k++)
    if (values[k] & 1) return values + 1;
  return nullptr;
}

const uint8_t* LWHyphenationDictionary::hyphenationPointsForWord(pf::Range range, const pf::String& string) {
  // Subtracting after the location test avoids the overflow that location + length could cause.
  if (range.length == 0 || range.location > string.length() || range.length > string.length() - range.location)
    return nullptr;
  return hyphenationPointsForWord(string.data() + range.location, range.length);
}

const uint8_t* LWHyphenationDictionary::hyphenationPointsForWord(pf::Range range, LWInlineAccessString* string) {
  if (!string || range.length == 0 || range.location > string->length() ||
      range.length > string->length() - range.location)
    return nullptr;
  // The copy may go when this returns, since the result points into the dictionary's own buffer
  // and not into these units.
  std::vector<char16_t> units(range.length);
  string->getCharacters(units.data(), range);
  return hyphenationPointsForWord(units.data(), range.length);
}
