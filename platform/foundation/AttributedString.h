#pragma once
// Attributed strings: UTF-16 text plus a list of attribute runs. Every run carries one immutable attribute
// dictionary; dictionaries are shared between runs, substrings and copies, never copied deeply. Adjacent runs with
// equal dictionaries are always merged, so a run's range is also the longest range of equal attributes.
//
// Storage, sized for long documents edited one keystroke at a time:
// - the text lives in chunks of a few thousand units with a table of chunk offsets, so an edit touches one or two
//   chunks and then shifts the chunk offsets;
// - the runs live in blocks of at most a hundred-odd runs with a table of block offsets; a run is found by two
//   binary searches, and an edit rebuilds only the blocks it touches, then shifts the block offsets.
// No edit copies the whole text or visits every run.
//
// string() answers the whole text as one pf::String. It is built on first use after an edit (a copy of the whole
// text) and kept until the next edit; hot loops over an attributed string that is being edited should prefer
// characterAtIndex() and getCharacters().

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

namespace pf {

class MutableAttributedString;

class AttributedString : public Object {
 public:
  // How finely the storage is cut. The defaults suit documents of any size; tests use tiny limits to exercise the
  // block and chunk boundaries with short texts.
  struct StorageLimits {
    uint32_t runsPerBlock = 128;
    uint32_t unitsPerChunk = 4096;
  };

  // The empty attributed string: no text and no runs.
  AttributedString();
  explicit AttributedString(StorageLimits limits);
  // The text with one set of attributes (null means none); a mutable dictionary is copied once.
  explicit AttributedString(const String& string, const Ref<Dictionary>& attributes = nullptr);
  // The same text and runs, sharing the attribute dictionaries.
  AttributedString(const AttributedString& other);
  AttributedString& operator=(const AttributedString&) = delete;

  uint32_t length() const { return length_; }
  // The whole text; see the storage note above for its cost.
  String string() const;
  // Raise "NSRangeException" past the end.
  char16_t characterAtIndex(uint32_t index) const;
  void getCharacters(char16_t* buffer, Range range) const;

  // The attributes of the character at index and, when asked, the range of its run, which is the longest range
  // around index with equal attributes. Raise "NSRangeException" when index is not below length().
  Ref<Dictionary> attributesAtIndex(uint32_t index, Range* effectiveRange = nullptr) const;
  // The same, with the range clipped to inRange, which must lie within the text and hold index.
  Ref<Dictionary> attributesAtIndexLongestEffectiveRange(uint32_t index, Range* longestRange, Range inRange) const;
  // One attribute (null when absent) and, when asked, a range around index over which its value does not change
  // (at least the character's run).
  Ref<Object> attributeAtIndex(const String& name, uint32_t index, Range* effectiveRange = nullptr) const;
  // The same without a reference: borrowed from the text's run, valid until the next edit of the text. For reading
  // an attribute on the spot; keep a Ref for anything that outlives an edit.
  Object* borrowedAttributeAtIndex(const String& name, uint32_t index, Range* effectiveRange = nullptr) const
      PF_LIFETIMEBOUND;
  // The longest range within inRange around index over which the attribute keeps an equal value (or stays absent).
  Ref<Object> attributeAtIndexLongestEffectiveRange(const String& name, uint32_t index, Range* longestRange,
                                                    Range inRange) const;

  // An immutable attributed string of the range, sharing the attribute dictionaries.
  Ref<AttributedString> attributedSubstring(Range range) const;

  // Equal text and equal attributes at every character.
  bool isEqualToAttributedString(const AttributedString& other) const;
  bool isEqual(const Object* other) const override;
  size_t hash() const override { return length_; }
  String description() const override;
  // An immutable string answers itself; a mutable one answers an immutable copy.
  Ref<Object> copy() const override;
  Ref<MutableAttributedString> mutableCopy() const;

 protected:
  // Edits read the runs and text of the strings they are given.
  friend class MutableAttributedString;

  // A stretch of characters with one attribute dictionary, as handed between strings during edits.
  struct Piece {
    uint32_t length;
    Ref<Dictionary> attributes;
  };
  // A run as stored: its start relative to its block.
  struct Run {
    uint32_t start;
    uint32_t length;
    Ref<Dictionary> attributes;
  };
  struct RunBlock {
    std::vector<Run> runs;
    uint32_t length = 0;
  };
  struct RunPosition {
    size_t block;
    size_t index;
    uint32_t start;  // absolute offset of the run
    const Run& run(const AttributedString& s) const { return s.runBlocks_[block].runs[index]; }
  };

  // The shared empty dictionary, and an immutable form of any dictionary (null becomes the empty one).
  static Ref<Dictionary> frozen(const Ref<Dictionary>& attributes);
  static bool sameAttributes(const Dictionary* a, const Dictionary* b);
  void checkRange(Range range, const char* operation) const;
  void checkIndex(uint32_t index, const char* operation) const;

  RunPosition locateRun(uint32_t offset) const;
  bool nextRun(RunPosition& p) const;
  bool previousRun(RunPosition& p) const;
  std::vector<Piece> piecesInRange(Range range) const;
  std::u16string charactersInRange(Range range) const;

  // Replaces the characters of range by text with the attributes of pieces (their lengths add up to its length).
  void splice(Range range, std::u16string_view text, std::vector<Piece> pieces);
  // Replaces the runs over range by pieces (whose lengths may add up to another length), merging equal neighbours.
  void spliceRuns(Range range, std::vector<Piece> pieces);
  // Replaces the characters of range.
  void spliceText(Range range, std::u16string_view text);
  void replaceRunBlocks(size_t first, size_t end, std::vector<Run> runs);
  void replaceChunks(size_t first, size_t end, std::u16string_view text);
  void refreshBlockStarts(size_t fromBlock);
  void refreshChunkStarts(size_t fromChunk);
  void invalidateString() { stringCache_ = String(); }

  StorageLimits limits_;
  uint32_t length_ = 0;
  std::vector<std::u16string> chunks_;
  std::vector<uint32_t> chunkStarts_;
  std::vector<RunBlock> runBlocks_;
  std::vector<uint32_t> blockStarts_;
  mutable String stringCache_;  // null until built
};

class MutableAttributedString : public AttributedString {
 public:
  using AttributedString::AttributedString;
  // The same text and runs as other, sharing its attribute dictionaries.
  explicit MutableAttributedString(const AttributedString& other) : AttributedString(other) {}

  // Plain text takes the attributes of the first replaced character, or when nothing is replaced of the character
  // before the location (the one after it at offset 0). All edits raise "NSRangeException" for ranges past the end.
  void replaceCharacters(Range range, const String& string);
  void replaceCharacters(Range range, const AttributedString& attributedString);
  void insertAttributedString(const AttributedString& attributedString, uint32_t location);
  void appendAttributedString(const AttributedString& attributedString);
  void deleteCharacters(Range range);
  void setAttributedString(const AttributedString& attributedString);

  // One run of appendRuns: a length and its attributes (null means none).
  struct AttributeRun {
    uint32_t length;
    Ref<Dictionary> attributes;
  };
  // Appends text whose attributes are given run after run (their lengths must add up to the text's length, or
  // "NSInvalidArgumentException" is raised); equal neighbouring runs merge. One edit however many runs, for readers
  // that build a whole text at once.
  void appendRuns(std::u16string_view text, const std::vector<AttributeRun>& runs);

  // Attribute edits over a range; the text does not change.
  void setAttributes(const Ref<Dictionary>& attributes, Range range);
  void addAttribute(const String& name, const Ref<Object>& value, Range range);
  void addAttributes(const Ref<Dictionary>& attributes, Range range);
  void removeAttribute(const String& name, Range range);

  // Bracket a group of edits. The string is always consistent, so these only count the nesting.
  void beginEditing() { ++editingDepth_; }
  void endEditing() {
    if (editingDepth_ > 0) --editingDepth_;
  }
  bool isEditing() const { return editingDepth_ > 0; }

 private:
  // Rewrites the attributes of every run overlapping range through change, sharing the result between runs that
  // had the same dictionary.
  template <class Change>
  void changeAttributes(Range range, Change change);

  uint32_t editingDepth_ = 0;
};

}  // namespace pf
