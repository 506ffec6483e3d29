#pragma once
// LWHyphenationDictionary: one language's hyphenation dictionary file (.thyphen), a property list with the compiled
// pattern table, an optional compiled exception table, texts and minimums. The file is outside input: both tables are
// validated node by node when they are loaded, and a damaged table is logged and left out.
//
// Keys: "HLTitle", "HLVersion", "HLDescription", "HLCredit" (strings), "HLPatterns" (data), "HLExceptions" (data,
// optional), "HLWordLengthMinimum", "HLPreHyphenMinimum", "HLPostHyphenMinimum" (numbers),
// "HLParEndPreHyphenMinimum", "HLParEndPostHyphenMinimum" (numbers, optional, 100 when absent) and
// "HLPatternsLongestSuffix" (boolean, optional). Without it, the longest stored pattern at each start position
// applies, each pattern carrying the values of its shorter prefixes. With it, each end position takes the values of the
// longest string of the trie (a pattern or a prefix of one) that ends there, and nothing when that string is not a
// pattern: the semantics of pattern automata, for which many public pattern files are tuned.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "layout/hyphenation/LWUnicharStateTable.h"
#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Values.h"

class LWInlineAccessString;
class LWUserHyphenationDictionary;

class LWHyphenationDictionary final : public pf::Object {
 public:
  // The dictionary, or null when the file is not a dictionary or lacks a required key.
  static pf::Ref<LWHyphenationDictionary> withPath(const std::filesystem::path& path);
  // The same from the bytes of a file, kept in memory.
  static pf::Ref<LWHyphenationDictionary> withData(const pf::Data& data);

  const std::filesystem::path& path() const { return path_; }
  const pf::String& name() const { return name_; }
  pf::String version();
  pf::String dictionaryDescription();
  pf::String credit();

  int32_t minimumWordLength() const { return minimumWordLength_; }
  int32_t minimumBeforeHyphen() const { return minimumBeforeHyphen_; }
  int32_t minimumAfterHyphen() const { return minimumAfterHyphen_; }
  int32_t minimumBeforeHyphenAtParagraphEnd() const { return minimumBeforeHyphenAtParagraphEnd_; }
  int32_t minimumAfterHyphenAtParagraphEnd() const { return minimumAfterHyphenAtParagraphEnd_; }

  // Reads the tables once; the flag is set even when reading fails.
  void loadTables();
  void loadMetadata();
  bool hasPatterns() { loadTables(); return !patternTable_.empty(); }
  bool hasExceptions() { loadTables(); return !exceptionsTable_.empty(); }

  // Reused buffers: at least n units (grown as needed), at least n bytes (zeroed on every call).
  char16_t* wordBufferWithSize(uint32_t n);
  uint8_t* breakpointsBufferWithSize(uint32_t n);

  // Whether table holds exactly the word; result receives its break array (1 before every letter index where a
  // hyphen is allowed, length + 1 bytes) or null for an entry without breaks.
  bool lookupExceptionsWithWord(const char16_t* word, uint32_t wordLength, const LWUnicharStateNode* table,
                                const uint8_t** result);
  // The hyphenation points of a word: an array owned by the dictionary, valid until its next lookup, in which an odd
  // value at index k allows a hyphen before letter k; null when no point is allowed. The user's exceptions come first,
  // then the dictionary's exceptions, then the patterns. Letters are case-folded; a word with a soft hyphen gives null.
  const uint8_t* hyphenationPointsForWord(const char16_t* word, uint32_t length);
  const uint8_t* hyphenationPointsForWord(pf::Range range, const pf::String& string);
  const uint8_t* hyphenationPointsForWord(pf::Range range, LWInlineAccessString* string);

  // The user table must be fetched again before the next lookup.
  void userDictionaryChanged() { needToCheckUserDictionary_ = true; }
  void loadUserDictionary();

  // The user list every dictionary consults (null: none). Not retained: its owner clears it before letting it go.
  static void setSharedUserDictionary(LWUserHyphenationDictionary* dictionary);
  static LWUserHyphenationDictionary* sharedUserDictionary();

  LWHyphenationDictionary() = default;

 private:
  pf::Ref<pf::Dictionary> readPropertyList() const;
  bool readHeader(const pf::Dictionary& plist);

  std::filesystem::path path_;
  pf::Ref<pf::Data> data_;  // when made from bytes
  pf::String name_, version_, dictionaryDescription_, credit_;
  bool loadedMetadata_ = false;
  bool loadedTables_ = false;
  bool needToCheckUserDictionary_ = true;
  uint64_t userDictionaryGeneration_ = 0;
  bool patternsLongestSuffix_ = false;
  // Made from the validated pattern table when it is loaded, for longest-suffix matching: the root's child for each
  // unit below 256 (0: none), and per node the node of the longest proper suffix of its string (its fallback), the
  // length of its string and its output node (0: none or empty).
  void buildAutomaton();
  struct AutomatonState {
    uint32_t fallback, depth, output;
  };
  std::vector<uint32_t> rootTargets_;
  std::vector<AutomatonState> automaton_;
  pf::Ref<LWUnicharStateTable> userDictionary_;
  const LWUnicharStateNode* userExceptionsTable_ = nullptr;
  std::vector<LWUnicharStateNode> exceptionsTable_;
  std::vector<LWUnicharStateNode> patternTable_;
  int32_t minimumWordLength_ = 0;
  int32_t minimumBeforeHyphen_ = 0;
  int32_t minimumAfterHyphen_ = 0;
  int32_t minimumBeforeHyphenAtParagraphEnd_ = 100;
  int32_t minimumAfterHyphenAtParagraphEnd_ = 100;
  std::vector<char16_t> cache_wordBuffer_;
  std::vector<uint8_t> cache_breakpoints_;
};
