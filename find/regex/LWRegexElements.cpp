/*
 * Gives pattern elements their value behaviour: equality, hashing, a dictionary of attributes,
 * copies made from such a dictionary, and a plain-text form. Along the class chain each isEqual,
 * hash and attributesDictionary calls its base first and then adds its own fields, so a new field
 * has to be added in all three and in the copying methods. Character data passes between code
 * points and UTF-16 strings through convertString and stringOfCodePoints. Anchors and
 * backreferences leave matching to LWRegexMatchElement.
 */
#include "find/regex/LWRegexElements.h"

#include <cstdio>

#include "find/regex/LWNormalizingStringIterator.h"
#include "find/regex/LWRegexLiteral.h"
#include "find/regex/LWRegexMatcher.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Values.h"

namespace {

// A code point as "\uXXXX" (8 digits above U+FFFF), the form other regular-expression dialects read.
std::string escapedCodePoint(uint32_t c) {
  char buffer[16];
  if (c > 0xFFFF) std::snprintf(buffer, sizeof buffer, "\\U%08X", c);
  else std::snprintf(buffer, sizeof buffer, "\\u%04X", c);
  return buffer;
}

pf::String stringOfCodePoints(const std::vector<uint32_t>& codePoints) {
  std::u16string s;
  for (uint32_t c : codePoints) {
    // Values above U+FFFF become a surrogate pair: 0x1F600 less 0x10000 is 0xF600, whose upper
    // bits give D83D and lower ten bits DE00. A lone surrogate stored as a member is written back
    // unchanged.
    if (c > 0xFFFF && c <= 0x10FFFF) {
      s.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      s.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      s.push_back(static_cast<char16_t>(c));
    }
  }
  return pf::String(std::move(s));
}

// The base methods return their dictionary under the read-only type. Subclasses write their keys
// into that very object, so a base has to return a new, truly mutable dictionary on each call.
pf::Ref<pf::MutableDictionary> mutableOf(pf::Ref<pf::Dictionary> d) { return pf::cast<pf::MutableDictionary>(d); }

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Any character
// ---------------------------------------------------------------------------------------------------------------

pf::Ref<LWRegex> LWRegexAnyCharacter::copyWithAttributesDictionary(const pf::Dictionary* attributes) const {
  // These locals start without values, so the code relies on LWRegexReadRepeatAttributes setting
  // all three, whatever the dictionary holds.
  uint32_t minRepeats, maxRepeats;
  bool greedy;
  LWRegexReadRepeatAttributes(attributes, &minRepeats, &maxRepeats, &greedy);
  return pf::make<LWRegexAnyCharacter>(minRepeats, maxRepeats, greedy);
}

pf::String LWRegexAnyCharacter::plainTextRepresentation(bool) const { return pf::String(".") + repeatSuffix(); }

// ---------------------------------------------------------------------------------------------------------------
// Character classes
// ---------------------------------------------------------------------------------------------------------------

bool LWRegexCharacterClass::isEqual(const pf::Object* other) const {
  // The base comparison has to come first: the cast is valid only once it has established that the
  // other object is of the same class.
  return LWRegexRepeater::isEqual(other) && static_cast<const LWRegexCharacterClass*>(other)->negated_ == negated_;
}

size_t LWRegexCharacterClass::hash() const { return LWRegexRepeater::hash() * 31 + (negated_ ? 1 : 0); }

// The key written here is the one copyWithAttributesDictionary reads; renaming it in one place
// would lose the setting on a round trip.
pf::Ref<pf::Dictionary> LWRegexCharacterClass::attributesDictionary() const {
  auto d = mutableOf(LWRegexRepeater::attributesDictionary());
  d->setObject(pf::Number::withBool(negated_), "negated");
  return d;
}

pf::Ref<LWRegex> LWRegexCharacterClass::copyWithAttributesDictionary(const pf::Dictionary* attributes) const {
  uint32_t minRepeats, maxRepeats;
  bool greedy;
  LWRegexReadRepeatAttributes(attributes, &minRepeats, &maxRepeats, &greedy);
  // copyWithSettings builds the concrete subclass, so classes with no data beyond these settings
  // need no override of this method. Range, set and special character override it because their
  // own data must come from the dictionary too.
  return copyWithSettings(LWRegexBoolAttribute(attributes, "negated"), minRepeats, maxRepeats, greedy);
}

// Subclasses supply only the class part through plainClassText; the repeat suffix is added here
// once for all of them.
pf::String LWRegexCharacterClass::plainTextRepresentation(bool) const { return plainClassText() + repeatSuffix(); }

// The negated form is the upper-case letter, here and in the classes below.
pf::String LWRegexDigit::plainClassText() const { return negated_ ? "\\D" : "\\d"; }
pf::String LWRegexWhitespace::plainClassText() const { return negated_ ? "\\S" : "\\s"; }
// Letters of every script, as the letter test reads them.
pf::String LWRegexLetter::plainClassText() const { return negated_ ? "\\P{L}" : "\\p{L}"; }
pf::String LWRegexAlphanumeric::plainClassText() const { return negated_ ? "\\W" : "\\w"; }

// Range ---------------------------------------------------------------------------------------------------------

LWRegexCharacterRange::LWRegexCharacterRange(uint32_t start, uint32_t end, bool negated, uint32_t minRepeats,
                                             uint32_t maxRepeats, bool greedy)
    : LWRegexCharacterClass(negated, minRepeats, maxRepeats, greedy), rangeStart_(std::min(start, end)),
      rangeEnd_(std::max(start, end)) {}

// The constructor puts the smaller bound first, so a range given as z to a equals one given as a
// to z, and both hash alike.
bool LWRegexCharacterRange::isEqual(const pf::Object* other) const {
  if (!LWRegexCharacterClass::isEqual(other)) return false;
  auto o = static_cast<const LWRegexCharacterRange*>(other);
  return o->rangeStart_ == rangeStart_ && o->rangeEnd_ == rangeEnd_;
}

size_t LWRegexCharacterRange::hash() const {
  // The bounds are mixed in one after the other with a multiplication between, so their order
  // influences the result.
  return (LWRegexCharacterClass::hash() * 1000003u ^ rangeStart_) * 1000003u ^ rangeEnd_;
}

pf::Ref<pf::Dictionary> LWRegexCharacterRange::attributesDictionary() const {
  auto d = mutableOf(LWRegexCharacterClass::attributesDictionary());
  d->setObject(pf::Number::withLongLong(rangeStart_), "range-start");
  d->setObject(pf::Number::withLongLong(rangeEnd_), "range-end");
  return d;
}

pf::Ref<LWRegex> LWRegexCharacterRange::copyWithAttributesDictionary(const pf::Dictionary* attributes) const {
  uint32_t minRepeats, maxRepeats;
  bool greedy;
  LWRegexReadRepeatAttributes(attributes, &minRepeats, &maxRepeats, &greedy);
  // Brings a stored number into the code point range before narrowing it: -5 becomes 0 and
  // 0x110000 becomes 0x10FFFF. Without this a negative value would turn into a huge unsigned one.
  auto bound = [&](const char* key) {
    int64_t v = LWRegexIntAttribute(attributes, key);
    return v < 0 ? 0u : v > 0x10FFFF ? 0x10FFFFu : static_cast<uint32_t>(v);
  };
  return pf::make<LWRegexCharacterRange>(bound("range-start"), bound("range-end"),
                                         LWRegexBoolAttribute(attributes, "negated"), minRepeats, maxRepeats, greedy);
}

pf::String LWRegexCharacterRange::plainClassText() const {
  char s[48];
  std::snprintf(s, sizeof s, "%s%s-%s]", negated_ ? "[^" : "[", escapedCodePoint(rangeStart_).c_str(),
                escapedCodePoint(rangeEnd_).c_str());
  return pf::String(s);
}

pf::Ref<LWRegexCharacterClass> LWRegexCharacterRange::copyWithSettings(bool negated, uint32_t minRepeats,
                                                                       uint32_t maxRepeats, bool greedy) const {
  // The bounds come from this object; only negation and repeats are replaced.
  return pf::make<LWRegexCharacterRange>(rangeStart_, rangeEnd_, negated, minRepeats, maxRepeats, greedy);
}

// Set -----------------------------------------------------------------------------------------------------------

std::vector<uint32_t> LWRegexCharacterSet::convertString(const pf::String& string) {
  std::vector<uint32_t> members;
  const char16_t* u = string.data();
  uint32_t n = string.length();
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t c = u[i];
    // Joins a high and a low surrogate into one member: D83D and DE00 give 0x10000 + 0xF400 +
    // 0x200 = 0x1F600. The test of i + 1 against n keeps a high surrogate at the very end from
    // reading past the string; an unpaired one becomes a member by itself.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (u[i + 1] - 0xDC00);
      // Skips the low surrogate, which would otherwise be added again as a member.
      ++i;
    }
    members.push_back(c);
  }
  return members;
}

pf::Ref<LWRegexCharacterSet> LWRegexCharacterSet::characterSetWithString(const pf::String& string) {
  return pf::make<LWRegexCharacterSet>(convertString(string));
}

pf::String LWRegexCharacterSet::membersString() const { return stringOfCodePoints(members_); }

const std::vector<std::vector<uint32_t>>& LWRegexCharacterSet::normalizedMembers(uint16_t options) const {
  // Other match options do not affect the result, so they are masked off to keep them from forcing
  // a refill.
  options &= (LWRegexIgnoreCase | LWRegexIgnoreDiacritics);
  // The cache holds the result for one combination of options, and the stored number alone tells
  // whether it is current. For the first call to fill it, that number must start out different
  // from any masked value. The returned reference shows new contents once a call with other
  // options refills the cache.
  if (cacheNormalizedMatchOptions_ != options) {
    cacheNormalized_.clear();
    for (uint32_t member : members_) {
      pf::String s = stringOfCodePoints({member});
      LWNormalizingStringIterator it(s, nullptr, pf::Range{0, s.length()}, options & LWRegexIgnoreCase,
                                     options & LWRegexIgnoreDiacritics);
      it.startIteratingAtOffset(0);
      // One list per member, in the order of the members. A list is needed because one character
      // may normalize to several codes; a zero from the iterator ends it.
      std::vector<uint32_t> codes;
      for (uint32_t c; (c = it.nextUnilong()) != 0;) codes.push_back(c);
      cacheNormalized_.push_back(std::move(codes));
    }
    cacheNormalizedMatchOptions_ = options;
  }
  return cacheNormalized_;
}

bool LWRegexCharacterSet::isEqual(const pf::Object* other) const {
  // Members are compared in stored order and with duplicates, as the hash below mixes them.
  return LWRegexCharacterClass::isEqual(other) && static_cast<const LWRegexCharacterSet*>(other)->members_ == members_;
}

size_t LWRegexCharacterSet::hash() const {
  size_t h = LWRegexCharacterClass::hash();
  for (uint32_t m : members_) h = h * 1000003u ^ m;
  return h;
}

pf::Ref<pf::Dictionary> LWRegexCharacterSet::attributesDictionary() const {
  auto d = mutableOf(LWRegexCharacterClass::attributesDictionary());
  d->setObject(pf::make<pf::StringObject>(membersString()), "members");
  return d;
}

pf::Ref<LWRegex> LWRegexCharacterSet::copyWithAttributesDictionary(const pf::Dictionary* attributes) const {
  uint32_t minRepeats, maxRepeats;
  bool greedy;
  LWRegexReadRepeatAttributes(attributes, &minRepeats, &maxRepeats, &greedy);
  // The string goes through convertString, so a character above U+FFFF comes back as one member
  // and not as two surrogates.
  return pf::make<LWRegexCharacterSet>(convertString(LWRegexStringAttribute(attributes, "members")),
                                       LWRegexBoolAttribute(attributes, "negated"), minRepeats, maxRepeats, greedy);
}

pf::String LWRegexCharacterSet::plainClassText() const {
  std::u16string s = negated_ ? u"[^" : u"[";
  std::u16string members = membersString().u16();
  for (char16_t c : members) {
    // These five characters have a meaning inside brackets. The members a, ] and - give [a\]\-].
    // Working on UTF-16 units is enough, since a surrogate never equals any of them.
    if (c == u'\\' || c == u']' || c == u'[' || c == u'^' || c == u'-') s.push_back(u'\\');
    s.push_back(c);
  }
  s.push_back(u']');
  return pf::String(std::move(s));
}

pf::Ref<LWRegexCharacterClass> LWRegexCharacterSet::copyWithSettings(bool negated, uint32_t minRepeats,
                                                                     uint32_t maxRepeats, bool greedy) const {
  // The new set works out its own normalized members when first asked; the cache is not handed
  // over.
  return pf::make<LWRegexCharacterSet>(members_, negated, minRepeats, maxRepeats, greedy);
}

// Special character ---------------------------------------------------------------------------------------------

bool LWRegexSpecialCharacter::isEqual(const pf::Object* other) const {
  if (!LWRegexCharacterClass::isEqual(other)) return false;
  auto o = static_cast<const LWRegexSpecialCharacter*>(other);
  // The character counts only when there is one, so two elements without a character are equal
  // whatever character_ holds.
  return o->hasCharacter_ == hasCharacter_ && (!hasCharacter_ || o->character_ == character_);
}

size_t LWRegexSpecialCharacter::hash() const {
  // Elements without a character all mix in the same value, as equality requires. 0xFFFFFFFF is no
  // code point, so it stands apart from any real character.
  return LWRegexCharacterClass::hash() * 1000003u ^ (hasCharacter_ ? character_ : 0xFFFFFFFFu);
}

pf::Ref<pf::Dictionary> LWRegexSpecialCharacter::attributesDictionary() const {
  auto d = mutableOf(LWRegexCharacterClass::attributesDictionary());
  d->setObject(pf::make<pf::StringObject>(hasCharacter_ ? stringOfCodePoints({character_}) : pf::String("")),
               "character");
  return d;
}

pf::Ref<LWRegex> LWRegexSpecialCharacter::copyWithAttributesDictionary(const pf::Dictionary* attributes) const {
  uint32_t minRepeats, maxRepeats;
  bool greedy;
  LWRegexReadRepeatAttributes(attributes, &minRepeats, &maxRepeats, &greedy);
  pf::String s = LWRegexStringAttribute(attributes, "character");
  // An empty string makes an element without a character, and the test also avoids reading a code
  // point from it. Of a longer string only the first code point is used.
  bool has = s.length() > 0;
  return pf::make<LWRegexSpecialCharacter>(has ? s.codePointAtIndex(0) : 0, has,
                                           LWRegexBoolAttribute(attributes, "negated"), minRepeats, maxRepeats,
                                           greedy);
}

pf::String LWRegexSpecialCharacter::plainClassText() const {
  char s[24];
  std::snprintf(s, sizeof s, "%s%s]", negated_ ? "[^" : "[", escapedCodePoint(character_).c_str());
  return pf::String(s);
}

pf::Ref<LWRegexCharacterClass> LWRegexSpecialCharacter::copyWithSettings(bool negated, uint32_t minRepeats,
                                                                         uint32_t maxRepeats, bool greedy) const {
  return pf::make<LWRegexSpecialCharacter>(character_, hasCharacter_, negated, minRepeats, maxRepeats, greedy);
}

// Bookmarks and inline elements ---------------------------------------------------------------------------------

int32_t LWRegexVariableLengthInlineClass::variableLengthInlineType() const {
  pf::log("LWRegexVariableLengthInlineClass: variableLengthInlineType - unimplemented");
  return 0;
}

int32_t LWRegexVariableLengthInlineClass::regexInlineType() const {
  pf::log("LWRegexVariableLengthInlineClass: regexInlineType - unimplemented");
  return -1;
}

// ---------------------------------------------------------------------------------------------------------------
// Elements that are not repeated
// ---------------------------------------------------------------------------------------------------------------

bool LWRegexMarker::isEqual(const pf::Object* other) const {
  // Markers are compared by their exact class alone; a subclass that adds a field needs its own
  // isEqual and hash, as the backreference has. The null test must precede typeid, which would
  // throw std::bad_typeid on a null pointer.
  return other && typeid(*other) == typeid(*this);
}

// Equal for objects of the same class, but the standard lets hash_code change from one run of the
// program to the next, so the value is not fit for storing.
size_t LWRegexMarker::hash() const { return typeid(*this).hash_code(); }

// The anchors and the backreference match through the matcher, as every element does.
#define LWREGEX_THROUGH_MATCHER(Name)                                                                           \
  pf::Ref<LWRegexMatch> Name::matchInString(LWNormalizingStringIterator* iterator, uint32_t offset,             \
                                            pf::Range limits, LWBackreferenceContext* context,                 \
                                            uint16_t options, LWRegexMatch* lastMatch) const {                 \
    return LWRegexMatchElement(*this, false, iterator, offset, limits, context, options, lastMatch);           \
  }

// Each line defines the matchInString member of one class. They pass only themselves and the
// arguments on, so the matcher has to tell the elements apart by their class.
LWREGEX_THROUGH_MATCHER(LWRegexWordBoundary)
LWREGEX_THROUGH_MATCHER(LWRegexNegatedWordBoundary)
LWREGEX_THROUGH_MATCHER(LWRegexParagraphBoundary)
LWREGEX_THROUGH_MATCHER(LWRegexNegatedParagraphBoundary)
LWREGEX_THROUGH_MATCHER(LWRegexTextStart)
LWREGEX_THROUGH_MATCHER(LWRegexTextEnd)
LWREGEX_THROUGH_MATCHER(LWRegexAnything)
LWREGEX_THROUGH_MATCHER(LWRegexBackreference)

bool LWRegexBackreference::isEqual(const pf::Object* other) const {
  return other && typeid(*other) == typeid(*this) &&
         static_cast<const LWRegexBackreference*>(other)->backreferenceIndex_ == backreferenceIndex_;
}

size_t LWRegexBackreference::hash() const {
  // The conversion to unsigned keeps a negative index from being sign-extended when it is added to
  // the wider hash.
  return typeid(*this).hash_code() * 31 + static_cast<uint32_t>(backreferenceIndex_);
}

pf::Ref<pf::Dictionary> LWRegexBackreference::attributesDictionary() const {
  // Starts a dictionary of its own instead of extending a base one, since a backreference has no
  // repeat settings to store.
  auto d = pf::make<pf::MutableDictionary>();
  d->setObject(pf::Number::withInt(backreferenceIndex_), "backreference-index");
  return d;
}

pf::Ref<LWRegex> LWRegexBackreference::copyWithAttributesDictionary(const pf::Dictionary* attributes) const {
  int64_t v = LWRegexIntAttribute(attributes, "backreference-index");
  // Clamped before narrowing, so a stored 2147483648 becomes 2147483647 and does not wrap to a
  // negative index.
  return pf::make<LWRegexBackreference>(static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)));
}

pf::String LWRegexBackreference::plainTextRepresentation(bool) const {
  // Fits the longest case, a backslash and -2147483648, which takes 13 bytes with the terminator.
  // Index 3 is written \3.
  char s[16];
  std::snprintf(s, sizeof s, "\\%d", backreferenceIndex_);
  return pf::String(s);
}
