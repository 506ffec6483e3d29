/*
 * Describes the leaves of an expression tree: none of these elements holds child elements.
 * Settings are fixed at construction, so a change means a new element from copyWithSettings or
 * copyWithAttributesDictionary. The repeated elements get their counts and greediness from
 * LWRegexRepeater, and all but the any-character element add negation through
 * LWRegexCharacterClass. Markers and backreferences sit outside that branch and carry no counts. A
 * field added to an element has to enter its equality, hash, attributes and copies together, or
 * different elements compare equal and copies lose a setting.
 */
#pragma once
// The elements other than groups and literals: the one-character elements (any character, the character classes,
// bookmarks and the inline elements, which consume a whole inline object), and the elements that are not repeated
// (anchors, backreferences, the or, anything and found-expression markers).

#include "find/regex/LWRegex.h"

// ---------------------------------------------------------------------------------------------------------------
// One-character elements
// ---------------------------------------------------------------------------------------------------------------

class LWRegexAnyCharacter final : public LWRegexRepeater {
 public:
  // Pass both bounds when repeating: a lone 3 sets minRepeats and leaves maxRepeats at 1. There is
  // no negated argument, because this class derives from the repeater directly.
  LWRegexAnyCharacter(uint32_t minRepeats = 1, uint32_t maxRepeats = 1, bool greedy = false)
      : LWRegexRepeater(minRepeats, maxRepeats, greedy) {}
  static pf::Ref<LWRegexAnyCharacter> anyCharacter() { return pf::make<LWRegexAnyCharacter>(); }
  pf::Ref<LWRegex> copyWithAttributesDictionary(const pf::Dictionary* attributes) const override;
  pf::String plainTextRepresentation(bool externalGroup) const override;
};

// Splits the work between base and subclass: the subclass supplies its text and a way to rebuild
// itself, so shared code can print or copy an element without knowing its concrete class.
// Subclasses with fields of their own (range, set, special character) also override isEqual, hash
// and both attribute methods.
class LWRegexCharacterClass : public LWRegexRepeater {
 public:
  LWRegexCharacterClass(bool negated, uint32_t minRepeats, uint32_t maxRepeats, bool greedy)
      : LWRegexRepeater(minRepeats, maxRepeats, greedy), negated_(negated) {}
  bool negated() const { return negated_; }

  // Digits, letters, bookmarks and inline elements inherit this comparison and hold the same
  // fields as one another, so the class has to count as well as the settings.
  bool isEqual(const pf::Object* other) const override;
  size_t hash() const override;
  pf::Ref<pf::Dictionary> attributesDictionary() const override;
  pf::Ref<LWRegex> copyWithAttributesDictionary(const pf::Dictionary* attributes) const override;
  pf::String plainTextRepresentation(bool externalGroup) const override;

  // The class's own text in the plain form (negated or not), before the repeat suffix.
  virtual pf::String plainClassText() const = 0;
  // A new element of the receiver's class with the given settings and the receiver's own fields.
  virtual pf::Ref<LWRegexCharacterClass> copyWithSettings(bool negated, uint32_t minRepeats, uint32_t maxRepeats,
                                                          bool greedy) const = 0;

 protected:
  // Protected because subclasses read it directly when they choose between the two spellings in
  // plainClassText.
  bool negated_;
};

// Generates a class without fields of its own. plainClassText is only declared, so a new class
// made this way needs its own definition to link. Mind the argument order: negated comes first and
// integers convert to bool, so Name(2, 5) compiles as negated, minRepeats 5, maxRepeats 1, whereas
// LWRegexAnyCharacter(2, 5) means two to five repeats.
#define LWREGEX_SIMPLE_CLASS(Name, factory)                                                                     \
  class Name final : public LWRegexCharacterClass {                                                            \
   public:                                                                                                     \
    Name(bool negated = false, uint32_t minRepeats = 1, uint32_t maxRepeats = 1, bool greedy = false)          \
        : LWRegexCharacterClass(negated, minRepeats, maxRepeats, greedy) {}                                    \
    static pf::Ref<Name> factory() { return pf::make<Name>(); }                                                \
    pf::String plainClassText() const override;                                                                \
    pf::Ref<LWRegexCharacterClass> copyWithSettings(bool negated, uint32_t minRepeats, uint32_t maxRepeats,    \
                                                    bool greedy) const override {                              \
      return pf::make<Name>(negated, minRepeats, maxRepeats, greedy);                                          \
    }                                                                                                          \
  };

// The second argument names the static factory, so LWRegexDigit::digit() gives one plain digit
// that is neither negated nor greedy. No semicolon follows these lines because the macro body ends
// with one.
LWREGEX_SIMPLE_CLASS(LWRegexDigit, digit)
LWREGEX_SIMPLE_CLASS(LWRegexWhitespace, whitespace)
LWREGEX_SIMPLE_CLASS(LWRegexLetter, letter)
LWREGEX_SIMPLE_CLASS(LWRegexAlphanumeric, alphanumeric)

class LWRegexCharacterRange final : public LWRegexCharacterClass {
 public:
  // The bounds are stored in order, whichever order they are given in.
  LWRegexCharacterRange(uint32_t start, uint32_t end, bool negated = false, uint32_t minRepeats = 1,
                        uint32_t maxRepeats = 1, bool greedy = false);
  static pf::Ref<LWRegexCharacterRange> characterRangeWithStart(uint32_t start, uint32_t end) {
    return pf::make<LWRegexCharacterRange>(start, end);
  }
  uint32_t rangeStart() const { return rangeStart_; }
  uint32_t rangeEnd() const { return rangeEnd_; }
  bool isEqual(const pf::Object* other) const override;
  size_t hash() const override;
  pf::Ref<pf::Dictionary> attributesDictionary() const override;
  pf::Ref<LWRegex> copyWithAttributesDictionary(const pf::Dictionary* attributes) const override;
  pf::String plainClassText() const override;
  pf::Ref<LWRegexCharacterClass> copyWithSettings(bool negated, uint32_t minRepeats, uint32_t maxRepeats,
                                                  bool greedy) const override;

 private:
  // rangeStart_ <= rangeEnd_ holds from construction on: bounds given as 0x7A, 0x61 are kept as
  // 0x61, 0x7A. Code that tests a character can therefore compare against both without swapping,
  // and equal bounds describe a single character.
  uint32_t rangeStart_;
  uint32_t rangeEnd_;
};

class LWRegexCharacterSet final : public LWRegexCharacterClass {
 public:
  // Takes the vector by value and moves it in, keeping the members exactly as given, neither
  // sorted nor stripped of duplicates.
  LWRegexCharacterSet(std::vector<uint32_t> members, bool negated = false, uint32_t minRepeats = 1,
                      uint32_t maxRepeats = 1, bool greedy = false)
      : LWRegexCharacterClass(negated, minRepeats, maxRepeats, greedy), members_(std::move(members)) {}
  // The code points of the string in order (surrogate pairs give one member; duplicates stay).
  static pf::Ref<LWRegexCharacterSet> characterSetWithString(const pf::String& string);
  // Counts code points, not UTF-16 units: "a" followed by the pair D835 DC9C is three units but
  // yields two members, 0x61 and 0x1D49C. An index into the members is therefore not an index into
  // the string.
  static std::vector<uint32_t> convertString(const pf::String& string);

  const std::vector<uint32_t>& members() const { return members_; }
  pf::String membersString() const;

  bool isEqual(const pf::Object* other) const override;
  size_t hash() const override;
  pf::Ref<pf::Dictionary> attributesDictionary() const override;
  pf::Ref<LWRegex> copyWithAttributesDictionary(const pf::Dictionary* attributes) const override;
  pf::String plainClassText() const override;
  pf::Ref<LWRegexCharacterClass> copyWithSettings(bool negated, uint32_t minRepeats, uint32_t maxRepeats,
                                                  bool greedy) const override;

  // The members read through a normalising iterator with the options, one code-point string per member.
  const std::vector<std::vector<uint32_t>>& normalizedMembers(uint16_t options) const;

 private:
  std::vector<uint32_t> members_;
  // Mutable so that the const normalizedMembers can fill it on demand. There is one slot for one
  // set of options, so do not keep a reference to the result across a call with different options.
  mutable std::vector<std::vector<uint32_t>> cacheNormalized_;
  // Says which options the cached members belong to. The list depends on them, so the two fields
  // have to change together.
  mutable uint16_t cacheNormalizedMatchOptions_ = 0xFFFF;
};

// Whether there is a character is a flag of its own, not a reserved code, so 0 remains usable as a
// character; read character_ only when hasCharacter_ is true. The second constructor argument is
// this flag, whereas in LWRegexCharacterSet the second argument is negated.
class LWRegexSpecialCharacter final : public LWRegexCharacterClass {
 public:
  // A special character without a character never matches.
  explicit LWRegexSpecialCharacter(uint32_t character, bool hasCharacter = true, bool negated = false,
                                   uint32_t minRepeats = 1, uint32_t maxRepeats = 1, bool greedy = false)
      : LWRegexCharacterClass(negated, minRepeats, maxRepeats, greedy), character_(character),
        hasCharacter_(hasCharacter) {}
  static pf::Ref<LWRegexSpecialCharacter> specialCharacterWithUnilong(uint32_t c) {
    return pf::make<LWRegexSpecialCharacter>(c);
  }
  uint32_t character() const { return character_; }
  bool hasCharacter() const { return hasCharacter_; }
  bool isEqual(const pf::Object* other) const override;
  size_t hash() const override;
  pf::Ref<pf::Dictionary> attributesDictionary() const override;
  pf::Ref<LWRegex> copyWithAttributesDictionary(const pf::Dictionary* attributes) const override;
  pf::String plainClassText() const override;
  pf::Ref<LWRegexCharacterClass> copyWithSettings(bool negated, uint32_t minRepeats, uint32_t maxRepeats,
                                                  bool greedy) const override;

 private:
  uint32_t character_;
  bool hasCharacter_;
};

class LWRegexBookmark final : public LWRegexCharacterClass {
 public:
  LWRegexBookmark(bool negated = false, uint32_t minRepeats = 1, uint32_t maxRepeats = 1, bool greedy = false)
      : LWRegexCharacterClass(negated, minRepeats, maxRepeats, greedy) {}
  static pf::Ref<LWRegexBookmark> bookmark() { return pf::make<LWRegexBookmark>(); }
  pf::String plainClassText() const override { return negated_ ? "\\B" : "\\b"; }
  pf::Ref<LWRegexCharacterClass> copyWithSettings(bool negated, uint32_t minRepeats, uint32_t maxRepeats,
                                                  bool greedy) const override {
    return pf::make<LWRegexBookmark>(negated, minRepeats, maxRepeats, greedy);
  }
};

// Elements that consume one whole variable-length inline object of their type.
class LWRegexVariableLengthInlineClass : public LWRegexCharacterClass {
 public:
  using LWRegexCharacterClass::LWRegexCharacterClass;
  // The inline type of the text model (autotitle 1, citation 2, hyperlink 3, reference 4).
  virtual int32_t variableLengthInlineType() const;
  // The element glyph type (citation 26, hyperlink 27, autotitle 28, reference 30).
  virtual int32_t regexInlineType() const;
};

// Generates an inline element with two separate type numbers, which must not be swapped:
// LWRegexCitation is 2 in the text model but 26 as a glyph. The lower and upper arguments must be
// string literals, since they are joined to the backslash by literal concatenation: "c" and "C"
// give \c, and \C when negated.
#define LWREGEX_INLINE_CLASS(Name, factory, inlineType, glyphType, lower, upper)                                \
  class Name final : public LWRegexVariableLengthInlineClass {                                                 \
   public:                                                                                                     \
    Name(bool negated = false, uint32_t minRepeats = 1, uint32_t maxRepeats = 1, bool greedy = false)          \
        : LWRegexVariableLengthInlineClass(negated, minRepeats, maxRepeats, greedy) {}                         \
    static pf::Ref<Name> factory() { return pf::make<Name>(); }                                                \
    int32_t variableLengthInlineType() const override { return inlineType; }                                   \
    int32_t regexInlineType() const override { return glyphType; }                                             \
    pf::String plainClassText() const override { return negated_ ? "\\" upper : "\\" lower; }              \
    pf::Ref<LWRegexCharacterClass> copyWithSettings(bool negated, uint32_t minRepeats, uint32_t maxRepeats,    \
                                                    bool greedy) const override {                              \
      return pf::make<Name>(negated, minRepeats, maxRepeats, greedy);                                          \
    }                                                                                                          \
  };

// Columns: class, factory, text model type, glyph type, then the letters for the plain and negated
// forms.
LWREGEX_INLINE_CLASS(LWRegexAutotitle, autotitle, 1, 28, "a", "A")
LWREGEX_INLINE_CLASS(LWRegexCitation, citation, 2, 26, "c", "C")
LWREGEX_INLINE_CLASS(LWRegexHyperlink, hyperlink, 3, 27, "h", "H")
LWREGEX_INLINE_CLASS(LWRegexReference, reference, 4, 30, "r", "R")

// ---------------------------------------------------------------------------------------------------------------
// Elements that are not repeated
// ---------------------------------------------------------------------------------------------------------------

// Elements equal by class alone.
class LWRegexMarker : public LWRegex {
 public:
  // Markers have no fields, so two separately made instances of one class are interchangeable. The
  // hash must likewise depend on the class alone, or equal markers would hash differently.
  bool isEqual(const pf::Object* other) const override;
  size_t hash() const override;
};

// Each generated class needs its own matchInString definition. The using line is required because
// declaring this override would otherwise hide the other matchInString overloads of LWRegex. The
// plain text is fixed, so the externalGroup argument is ignored.
#define LWREGEX_MARKER(Name, factory, plain)                                                                   \
  class Name final : public LWRegexMarker {                                                                    \
   public:                                                                                                     \
    using LWRegex::matchInString;                                                                              \
    static pf::Ref<Name> factory() { return pf::make<Name>(); }                                                \
    pf::Ref<LWRegexMatch> matchInString(LWNormalizingStringIterator* iterator, uint32_t offset,                \
                                        pf::Range limits, LWBackreferenceContext* context, uint16_t options,   \
                                        LWRegexMatch* lastMatch) const override;                               \
    pf::String plainTextRepresentation(bool) const override { return plain; }                                  \
  };

// A border between alternatives; has no match of its own.
class LWRegexOr final : public LWRegexMarker {
 public:
  // LWRegexGroup::scanOptions splits a group's elements at this one. It stays in the element list,
  // which keeps the literals on its two sides from being merged and lets the group print the bar.
  static pf::Ref<LWRegexOr> regexor() { return pf::make<LWRegexOr>(); }
  pf::String plainTextRepresentation(bool) const override { return "|"; }
};

// The found text, in replace expressions; has no match of its own.
class LWRegexFoundExpression final : public LWRegexMarker {
 public:
  static pf::Ref<LWRegexFoundExpression> foundExpression() { return pf::make<LWRegexFoundExpression>(); }
  // The escaped backslash makes this two characters, a backslash and a zero, not a NUL.
  pf::String plainTextRepresentation(bool) const override { return "\\0"; }
};

// The plain text does not identify an element by itself: \b is also printed by a bookmark, and \A
// by a negated autotitle. Tell elements apart by class, as LWRegexGroup::isAnything does.
LWREGEX_MARKER(LWRegexAnything, anything, "\\n")
LWREGEX_MARKER(LWRegexWordBoundary, wordBoundary, "\\b")
LWREGEX_MARKER(LWRegexNegatedWordBoundary, negatedWordBoundary, "\\B")
LWREGEX_MARKER(LWRegexParagraphBoundary, paragraphBoundary, "\\p")
LWREGEX_MARKER(LWRegexNegatedParagraphBoundary, negatedParagraphBoundary, "\\P")
LWREGEX_MARKER(LWRegexTextStart, textStart, "\\A")
LWREGEX_MARKER(LWRegexTextEnd, textEnd, "\\Z")

class LWRegexBackreference final : public LWRegex {
 public:
  using LWRegex::matchInString;
  explicit LWRegexBackreference(int32_t index) : backreferenceIndex_(index) {}
  static pf::Ref<LWRegexBackreference> backreferenceWithIndex(int32_t index) {
    return pf::make<LWRegexBackreference>(index);
  }
  int32_t backreferenceIndex() const { return backreferenceIndex_; }
  // Receives the context because the text to match depends on what a group captured earlier, not
  // on this element alone.
  pf::Ref<LWRegexMatch> matchInString(LWNormalizingStringIterator* iterator, uint32_t offset, pf::Range limits,
                                      LWBackreferenceContext* context, uint16_t options,
                                      LWRegexMatch* lastMatch) const override;
  bool isEqual(const pf::Object* other) const override;
  size_t hash() const override;
  pf::Ref<pf::Dictionary> attributesDictionary() const override;
  pf::Ref<LWRegex> copyWithAttributesDictionary(const pf::Dictionary* attributes) const override;
  pf::String plainTextRepresentation(bool) const override;

 private:
  // Kept as given, without a range check in the constructor. Capturing groups get their numbers
  // from LWRegexGroup::computeGroupIndexs, so adding or removing one can change which group an
  // index means.
  int32_t backreferenceIndex_;
};
