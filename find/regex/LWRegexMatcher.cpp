#include "find/regex/LWRegexMatcher.h"

#include <algorithm>
#include <bitset>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>

#include "find/regex/LWNormalizingStringIterator.h"
#include "find/regex/LWRegexElements.h"
#include "find/regex/LWRegexGroup.h"
#include "find/regex/LWRegexLiteral.h"
#include "foundation/text/LWUnitScan.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "model/text/LWObjectCharacters.h"

namespace {

constexpr const char* kNotImplemented = "LWRegex matchInString not implemented by subclass";
// Deeper trees than this are refused rather than matched on the machine's own stack.
constexpr uint32_t kDeepestNesting = 2000;

enum class Kind : uint8_t {
  Empty,          // a group without elements: the empty match, once
  Sequence,       // children in order
  Alternatives,   // children tried in order
  GroupSingle,    // one repetition of a group: its content, its capture, its negation
  Repeat,         // a group repeated: the repetition loop over `body`
  OneChar,        // a one-unit element with its repetition loop
  Literal,
  Backreference,
  Assert,
  Raise,          // reached: raises LWRegexError
  Foreign,        // an element of another class, matched by its own protocol
};

enum class Unit : uint8_t { Any, Digit, Whitespace, Letter, Alphanumeric, Range, Set, Special, Bookmark, Inline };

enum class Check : uint8_t {
  WordBoundary,
  NotWordBoundary,
  ParagraphBoundary,
  NotParagraphBoundary,
  TextStart,
  TextEnd,
  BeforeLimitEnd,  // a group matched once starts before the end of the limits
  Never,
};

// One bit per UTF-16 unit.
using UnitTable = std::bitset<0x10000>;

struct Node {
  Kind kind = Kind::Empty;
  bool hasCaptures = false;  // a group at or under this node records a capture
  // Sequence, Alternatives.
  std::vector<const Node*> children;
  // GroupSingle.
  const Node* content = nullptr;
  int32_t slot = 0;  // capture slot 1 to 9, 0 for none
  bool negated = false;
  bool endFails = false;
  // Repeat, OneChar.
  uint32_t min = 1, max = 1;  // max 0: unbounded
  bool greedy = false;
  const Node* body = nullptr;  // Repeat: one repetition
  // OneChar.
  Unit unit = Unit::Any;
  uint32_t low = 0, high = 0;  // range bounds; the special character in `low`
  bool hasCharacter = true;
  int32_t inlineType = 0;
  std::vector<uint32_t> members;                         // a set compared as its members stand
  bool normalizedSet = false;                            // a set compared in the text's normalised form
  std::vector<std::vector<uint32_t>> normalizedMembers;  // its members so read
  // A one-unit element that answers once: matched exactly n times, or never asked again for fewer (greedy, and
  // what follows cannot begin with a unit it takes, or nothing follows it in the whole pattern).
  bool once = false;
  // Which basic-plane units a one-unit element takes, read from the unit itself (its first normalised code point);
  // null where the unit alone cannot tell (object elements, sets compared in normalised form).
  std::shared_ptr<const UnitTable> takes;
  // Answers once and keeps no frame (a literal, an anchor, a backreference, a one-unit element that answers once, a
  // group or sequence of such): a sequence neither marks the arena around it nor asks it again.
  bool plain = false;
  // An alternative that matches at least one unit: the units it may begin with.
  std::unique_ptr<const UnitTable> begins;
  // Literal.
  std::vector<uint32_t> codes;
  std::u16string raw;
  bool rawCompare = false;
  // Backreference.
  int32_t index = 0;
  // Assert.
  Check check = Check::Never;
  // Foreign.
  const LWRegex* element = nullptr;
};

bool isParagraphBreakUnit(char16_t u) {
  return u == 0x0D || u == 0x0C || u == 0x03 || (u >= 0xF501 && u <= 0xF503);
}

}  // namespace

struct LWRegexProgram {
  std::deque<Node> nodes;  // addresses stay put as nodes are added
  const Node* root = nullptr;
  uint16_t options = 0;
  bool foldCase = false, stripMarks = false;
  // The numbered groups, for the capture context (a foreign element may ask it).
  std::vector<std::pair<const LWRegexGroup*, int32_t>> numbered;
  // Where a match may start: without a table every start is tried.
  std::unique_ptr<UnitTable> firstUnits;
  // A literal every match begins with, for the fast scan over the units.
  const Node* leading = nullptr;
  uint32_t leadingCode = 0;
  // A pattern that begins with any character repeated without bound and holds no backreference: a start that finds
  // nothing rules out every later start up to the next paragraph break, which that repetition would have reached.
  bool anchoredByRepetition = false;
  // A pattern that begins with a one-unit element taking as many units as there are, never fewer, and holds no
  // backreference: a start that finds nothing rules out every later start inside the run that element took there,
  // since from each of them the element ends where it ended and what follows meets the same text.
  const Node* leadingRun = nullptr;
  // Literals every match holds, reached from the start without passing a paragraph break; each with its table of
  // first units.
  struct Required {
    const Node* literal;
    std::unique_ptr<UnitTable> firstUnits;
  };
  std::vector<Required> required;
};

namespace {

// ---------------------------------------------------------------------------------------------------------------
// The one-unit tests, shared by the machine and the start tables
// ---------------------------------------------------------------------------------------------------------------

// Whether a one-unit element takes a unit whose first normalised code point is c (for sets under normalisation and
// the object elements, whether it may).
bool unitTest(const Node& n, uint32_t c, bool foldCase) {
  switch (n.unit) {
    case Unit::Any: return c != 0 && !LWUDBCharacterIsParagraphBreak(c);
    case Unit::Digit: return LWUDBIsDigit(c) != n.negated;
    case Unit::Whitespace: return LWUDBIsWhitespace(c) != n.negated;
    case Unit::Letter: return LWUDBIsLetter(c) != n.negated;
    case Unit::Alphanumeric: return LWUDBIsAlphanumeric(c) != n.negated;
    case Unit::Range: {
      bool in = c >= n.low && c <= n.high;
      // Under ignore case the text reads folded (small) letters: a range of capitals matches their small forms too.
      if (!in && foldCase) {
        uint32_t upper = LWUDBGetUppercase(c);
        in = upper != 0 && !LWUDBIsPoolIndex(upper) && upper >= n.low && upper <= n.high;
      }
      return in != n.negated;
    }
    case Unit::Special: return (n.hasCharacter && c == n.low) != n.negated;
    case Unit::Set:
      if (!n.normalizedSet)
        return (std::find(n.members.begin(), n.members.end(), c) != n.members.end()) != n.negated;
      if (n.negated) return true;
      for (const auto& m : n.normalizedMembers)
        if (!m.empty() && m.front() == c) return true;
      return false;
    case Unit::Bookmark: return n.negated || c == kLWBookmarkCharacter;
    case Unit::Inline: return n.negated || c == LWVariableLengthInlineTypeCharacter(n.inlineType);
  }
  return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Compiling
// ---------------------------------------------------------------------------------------------------------------

class Compiler {
 public:
  Compiler(LWRegexProgram& program, uint16_t options, const LWBackreferenceContext* numbering)
      : p_(program), options_(options), numbering_(numbering) {}

  const Node* compileRoot(const LWRegex& element, bool asRoot, bool single) {
    if (auto group = dynamic_cast<const LWRegexGroup*>(&element)) {
      if (asRoot) {
        // The external group is a bare sequence: no number, no capture; its own repeat settings still hold.
        const Node* content = groupContent(*group, 0);
        if (!group->negated() && group->minRepeats() == 1 && group->maxRepeats() == 1) return content;
        return repeatOf(*group, groupSingle(*group, 0, content, false), single);
      }
      return groupElement(*group, single, 0);
    }
    return elementNode(element, single, 0);
  }

  void finish(const Node* root) {
    p_.root = root;
    markCaptures();
  }

 private:
  Node* make(Kind kind) {
    p_.nodes.emplace_back();
    p_.nodes.back().kind = kind;
    return &p_.nodes.back();
  }

  void checkDepth(uint32_t depth) {
    if (depth > kDeepestNesting) LWRegexRaise("LWRegex matchInString expression nested too deeply");
  }

  // The number a capturing group gets: pre-order, every capturing group but the external one counted; a group
  // that stands twice in a tree records under the first number it got.
  int32_t number(const LWRegexGroup& group) {
    if (!group.capturing()) return 0;
    // Inside a search already under way the groups have the numbers that search gave them.
    if (numbering_) return std::max(0, numbering_->getIndexForGroup(&group));
    const int32_t n = ++counter_;
    if (n > static_cast<int32_t>(LWBackreferenceContext::kSlots)) return 0;
    p_.numbered.emplace_back(&group, n);
    auto [it, added] = firstNumber_.emplace(&group, n);
    return it->second;
  }

  const Node* groupContent(const LWRegexGroup& group, uint32_t depth) {
    checkDepth(depth);
    if (!group.options().empty()) {
      Node* alternatives = make(Kind::Alternatives);
      for (const pf::Ref<LWRegexGroup>& option : group.options())
        alternatives->children.push_back(sequence(option->elements(), depth + 1));
      return alternatives;
    }
    return sequence(group.elements(), depth + 1);
  }

  // A sequence of elements; a group matched once without a capture or negation is spread into it.
  const Node* sequence(const std::vector<pf::Ref<LWRegex>>& elements, uint32_t depth) {
    checkDepth(depth);
    std::vector<const Node*> children;
    spread(elements, depth, children);
    if (children.empty()) return make(Kind::Empty);
    if (children.size() == 1) return children.front();
    Node* s = make(Kind::Sequence);
    s->children = std::move(children);
    return s;
  }

  void spread(const std::vector<pf::Ref<LWRegex>>& elements, uint32_t depth, std::vector<const Node*>& out) {
    for (const pf::Ref<LWRegex>& e : elements) {
      auto group = dynamic_cast<const LWRegexGroup*>(e.get());
      if (group && !group->capturing() && !group->negated() && group->minRepeats() == 1 &&
          group->maxRepeats() == 1 && group->options().empty() && !group->elements().empty()) {
        // Matched once, it fails at the end of the limits and is otherwise its elements in sequence.
        Node* before = make(Kind::Assert);
        before->check = Check::BeforeLimitEnd;
        out.push_back(before);
        checkDepth(depth + 1);
        spread(group->elements(), depth + 1, out);
        continue;
      }
      out.push_back(elementNode(*e, false, depth));
    }
  }

  const Node* groupSingle(const LWRegexGroup& group, int32_t slot, const Node* content, bool endFails) {
    Node* g = make(Kind::GroupSingle);
    g->slot = slot;
    g->negated = group.negated();
    g->content = content;
    g->endFails = endFails;
    return g;
  }

  const Node* repeatOf(const LWRegexRepeater& repeater, const Node* body, bool single) {
    if (single) return body;
    Node* r = make(Kind::Repeat);
    r->min = repeater.minRepeats();
    r->max = repeater.maxRepeats();
    r->greedy = repeater.greedy();
    r->body = body;
    return r;
  }

  const Node* groupElement(const LWRegexGroup& group, bool single, uint32_t depth) {
    const int32_t slot = number(group);
    const Node* content = groupContent(group, depth + 1);
    const bool once = group.minRepeats() == 1 && group.maxRepeats() == 1;
    if (single || once) return groupSingle(group, slot, content, once && !single);
    return repeatOf(group, groupSingle(group, slot, content, false), false);
  }

  const Node* elementNode(const LWRegex& e, bool single, uint32_t depth) {
    checkDepth(depth);
    if (auto group = dynamic_cast<const LWRegexGroup*>(&e)) return groupElement(*group, single, depth);
    if (auto literal = dynamic_cast<const LWRegexLiteral*>(&e)) {
      Node* n = make(Kind::Literal);
      n->codes = literal->normalizedCodePoints(options_);
      n->raw.assign(literal->characters(), literal->characterCount());
      n->rawCompare = !(options_ & (LWRegexIgnoreCase | LWRegexIgnoreDiacritics)) &&
                      std::none_of(n->raw.begin(), n->raw.end(),
                                   [](char16_t u) { return u >= 0xD800 && u <= 0xDFFF; });
      return n;
    }
    if (auto backreference = dynamic_cast<const LWRegexBackreference*>(&e)) {
      Node* n = make(Kind::Backreference);
      n->index = backreference->backreferenceIndex();
      return n;
    }
    if (auto one = oneCharNode(e, single)) return one;
    auto assertion = [&](Check check) {
      Node* n = make(Kind::Assert);
      n->check = check;
      return n;
    };
    const std::type_info& type = typeid(e);
    if (type == typeid(LWRegexWordBoundary)) return assertion(Check::WordBoundary);
    if (type == typeid(LWRegexNegatedWordBoundary)) return assertion(Check::NotWordBoundary);
    if (type == typeid(LWRegexParagraphBoundary)) return assertion(Check::ParagraphBoundary);
    if (type == typeid(LWRegexNegatedParagraphBoundary)) return assertion(Check::NotParagraphBoundary);
    if (type == typeid(LWRegexTextStart)) return assertion(Check::TextStart);
    if (type == typeid(LWRegexTextEnd)) return assertion(Check::TextEnd);
    if (type == typeid(LWRegexAnything)) return assertion(Check::Never);
    // The or-element in a sequence and the found expression have no match of their own.
    if (type == typeid(LWRegexOr) || type == typeid(LWRegexFoundExpression)) return make(Kind::Raise);
    Node* n = make(Kind::Foreign);
    n->element = &e;
    return n;
  }

  const Node* oneCharNode(const LWRegex& e, bool single) {
    auto repeater = dynamic_cast<const LWRegexRepeater*>(&e);
    if (!repeater || dynamic_cast<const LWRegexGroup*>(&e)) return nullptr;
    Node n;
    n.kind = Kind::OneChar;
    if (dynamic_cast<const LWRegexAnyCharacter*>(&e)) {
      n.unit = Unit::Any;
    } else if (auto cls = dynamic_cast<const LWRegexCharacterClass*>(&e)) {
      n.negated = cls->negated();
      const std::type_info& type = typeid(e);
      if (type == typeid(LWRegexDigit)) n.unit = Unit::Digit;
      else if (type == typeid(LWRegexWhitespace)) n.unit = Unit::Whitespace;
      else if (type == typeid(LWRegexLetter)) n.unit = Unit::Letter;
      else if (type == typeid(LWRegexAlphanumeric)) n.unit = Unit::Alphanumeric;
      else if (auto range = dynamic_cast<const LWRegexCharacterRange*>(&e)) {
        n.unit = Unit::Range;
        n.low = range->rangeStart();
        n.high = range->rangeEnd();
      } else if (auto special = dynamic_cast<const LWRegexSpecialCharacter*>(&e)) {
        n.unit = Unit::Special;
        n.low = special->character();
        n.hasCharacter = special->hasCharacter();
      } else if (auto set = dynamic_cast<const LWRegexCharacterSet*>(&e)) {
        n.unit = Unit::Set;
        if (options_ & (LWRegexIgnoreCase | LWRegexIgnoreDiacritics)) {
          n.normalizedSet = true;
          n.normalizedMembers = set->normalizedMembers(options_);
        } else {
          n.members = set->members();
        }
      } else if (type == typeid(LWRegexBookmark)) {
        n.unit = Unit::Bookmark;
      } else if (auto in = dynamic_cast<const LWRegexVariableLengthInlineClass*>(&e)) {
        n.unit = Unit::Inline;
        n.inlineType = in->variableLengthInlineType();
      } else {
        return nullptr;
      }
    } else {
      return nullptr;
    }
    n.min = single ? 1 : repeater->minRepeats();
    n.max = single ? 1 : repeater->maxRepeats();
    n.greedy = repeater->greedy();
    p_.nodes.push_back(std::move(n));
    return &p_.nodes.back();
  }

  // Which nodes have a capturing group at or under them.
  void markCaptures() {
    for (Node& n : p_.nodes) n.hasCaptures = false;
    if (p_.root) markCaptures(const_cast<Node*>(p_.root));
  }
  bool markCaptures(Node* n) {
    bool has = n->kind == Kind::GroupSingle && n->slot != 0;
    for (const Node* c : n->children) has = markCaptures(const_cast<Node*>(c)) || has;
    if (n->content) has = markCaptures(const_cast<Node*>(n->content)) || has;
    if (n->body) has = markCaptures(const_cast<Node*>(n->body)) || has;
    n->hasCaptures = has;
    return has;
  }

  LWRegexProgram& p_;
  uint16_t options_;
  const LWBackreferenceContext* numbering_;
  int32_t counter_ = 0;
  std::map<const LWRegexGroup*, int32_t> firstNumber_;
};

// ---------------------------------------------------------------------------------------------------------------
// What a start must offer
// ---------------------------------------------------------------------------------------------------------------

struct FirstSet {
  bool nullable = false;  // the node may match nothing, so what follows it decides
  bool all = false;       // any unit may begin a match
  std::vector<const Node*> items;  // literals and one-unit elements a match may begin with
};

FirstSet firstSet(const Node* n) {
  FirstSet f;
  switch (n->kind) {
    case Kind::Empty:
    case Kind::Assert: f.nullable = true; break;
    case Kind::Literal:
      if (n->codes.empty()) f.nullable = true;
      else f.items.push_back(n);
      break;
    case Kind::OneChar:
      f.items.push_back(n);
      f.nullable = n->min == 0;
      break;
    case Kind::Sequence:
      f.nullable = true;
      for (const Node* c : n->children) {
        FirstSet g = firstSet(c);
        f.all = f.all || g.all;
        f.items.insert(f.items.end(), g.items.begin(), g.items.end());
        if (!g.nullable) {
          f.nullable = false;
          break;
        }
      }
      break;
    case Kind::Alternatives:
      for (const Node* c : n->children) {
        FirstSet g = firstSet(c);
        f.all = f.all || g.all;
        f.nullable = f.nullable || g.nullable;
        f.items.insert(f.items.end(), g.items.begin(), g.items.end());
      }
      break;
    case Kind::GroupSingle:
      if (n->negated) f.all = true;
      else f = firstSet(n->content);
      break;
    case Kind::Repeat:
      f = firstSet(n->body);
      f.nullable = f.nullable || n->min == 0;
      break;
    case Kind::Backreference:
    case Kind::Raise:
    case Kind::Foreign: f.all = true; break;
  }
  if (f.all) f.items.clear();
  return f;
}

// The first normalised code point of every unit standing alone, for one set of normalising options: 0 where it
// reads as nothing, UINT32_MAX where the unit alone cannot tell (a high surrogate; under ignore diacritics a mark,
// which belongs to the character before it or, at the start of the limits, is passed over). Made once a process.
const std::vector<uint32_t>& firstCodesOfUnits(bool foldCase, bool stripMarks) {
  static std::vector<uint32_t> tables[4];
  static std::once_flag made[4];
  const int which = (foldCase ? 1 : 0) | (stripMarks ? 2 : 0);
  std::call_once(made[which], [&] {
    std::vector<uint32_t>& table = tables[which];
    table.resize(0x10000);
    std::u16string all(0x10000, u'\0');
    for (uint32_t u = 0; u < 0x10000; ++u) all[u] = static_cast<char16_t>(u);
    LWNormalizingStringIterator it(pf::String(std::move(all)), nullptr, pf::Range{0, 0x10000}, foldCase, stripMarks);
    for (uint32_t u = 0; u < 0x10000; ++u) {
      if ((u >= 0xD800 && u <= 0xDBFF) || (stripMarks && LWUDB_ISNonSpacingMark(u))) {
        table[u] = UINT32_MAX;
        continue;
      }
      // A low surrogate after this position never joins it: only a high surrogate starts a pair.
      it.startIteratingAtOffset(u);
      table[u] = it.nextUnilong();
    }
  });
  return tables[which];
}

// The units whose first normalised code point a literal begins with or a one-unit element takes (for sets compared
// in normalised form and the object elements, may take). Made once a process for each kind of element.
std::shared_ptr<const UnitTable> itemTable(const Node& n, bool foldCase, bool stripMarks) {
  std::string key;
  auto add = [&](uint32_t v) { key.append(reinterpret_cast<const char*>(&v), sizeof v); };
  add(n.kind == Kind::Literal ? 0xFFFFFFFFu : static_cast<uint32_t>(n.unit));
  add((foldCase ? 1 : 0) | (stripMarks ? 2 : 0) | (n.negated ? 4 : 0) | (n.hasCharacter ? 8 : 0) |
      (n.normalizedSet ? 16 : 0));
  if (n.kind == Kind::Literal) {
    add(n.codes.front());
  } else {
    add(n.low);
    add(n.high);
    add(static_cast<uint32_t>(n.inlineType));
    for (uint32_t m : n.members) add(m);
    for (const auto& m : n.normalizedMembers) add(m.empty() ? 0 : m.front());
  }
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const UnitTable>> tables;
  std::lock_guard<std::mutex> lock(mutex);
  std::shared_ptr<const UnitTable>& cached = tables[key];
  if (!cached) {
    const std::vector<uint32_t>& codes = firstCodesOfUnits(foldCase, stripMarks);
    auto table = std::make_shared<UnitTable>();
    for (uint32_t u = 0; u < 0x10000; ++u) {
      const uint32_t c = codes[u];
      if (c == 0 || c == UINT32_MAX) continue;
      if (n.kind == Kind::Literal ? n.codes.front() == c : unitTest(n, c, foldCase)) table->set(u);
    }
    cached = std::move(table);
  }
  return cached;
}

// The units a match may begin at when it begins with one of the items; a unit that alone cannot tell may.
std::unique_ptr<UnitTable> unitTable(const std::vector<const Node*>& items, bool foldCase, bool stripMarks) {
  static UnitTable undecided[4];
  static std::once_flag made[4];
  const int which = (foldCase ? 1 : 0) | (stripMarks ? 2 : 0);
  std::call_once(made[which], [&] {
    const std::vector<uint32_t>& codes = firstCodesOfUnits(foldCase, stripMarks);
    for (uint32_t u = 0; u < 0x10000; ++u)
      if (codes[u] == UINT32_MAX) undecided[which].set(u);
  });
  auto table = std::make_unique<UnitTable>(undecided[which]);
  for (const Node* item : items) *table |= *itemTable(*item, foldCase, stripMarks);
  return table;
}

// Whether a node may consume a paragraph break.
bool mayCrossParagraphBreak(const Node* n, bool foldCase) {
  static const uint32_t breaks[] = {0x03, 0x0C, 0x0D, 0xF501, 0xF502, 0xF503};
  switch (n->kind) {
    case Kind::Empty:
    case Kind::Assert: return false;
    case Kind::Literal:
      return std::any_of(n->codes.begin(), n->codes.end(), [](uint32_t c) { return LWUDBCharacterIsParagraphBreak(c); });
    case Kind::OneChar:
      return std::any_of(std::begin(breaks), std::end(breaks), [&](uint32_t b) { return unitTest(*n, b, foldCase); });
    case Kind::Sequence:
    case Kind::Alternatives:
      return std::any_of(n->children.begin(), n->children.end(),
                         [&](const Node* c) { return mayCrossParagraphBreak(c, foldCase); });
    case Kind::GroupSingle: return n->negated || mayCrossParagraphBreak(n->content, foldCase);
    case Kind::Repeat: return mayCrossParagraphBreak(n->body, foldCase);
    case Kind::Backreference:
    case Kind::Raise:
    case Kind::Foreign: return true;
  }
  return true;
}

// Whether any node under n needs the capture context as it stood when reached (a backreference, or an element of
// another class that may read it).
bool readsCaptures(const Node* n) {
  if (n->kind == Kind::Backreference || n->kind == Kind::Foreign) return true;
  for (const Node* c : n->children)
    if (readsCaptures(c)) return true;
  return (n->content && readsCaptures(n->content)) || (n->body && readsCaptures(n->body));
}

// Whether no unit taken by the one-unit element `a` can begin a match of `b` (a one-unit element or a literal).
bool disjoint(const Node* a, const Node* b, bool foldCase, bool stripMarks) {
  if (b->kind == Kind::Literal ? b->codes.empty() : b->kind != Kind::OneChar || b->min == 0) return false;
  // Only these take no character beyond the basic plane, where the tables do not reach.
  auto basicOnly = [](const Node* n) {
    if (n->kind == Kind::Literal) return n->codes.front() < 0x10000;
    if (n->negated) return false;
    switch (n->unit) {
      case Unit::Whitespace:
      case Unit::Bookmark:
      case Unit::Inline: return true;
      case Unit::Special: return n->low < 0x10000;
      case Unit::Range: return n->high < 0x10000;
      case Unit::Set:
        if (n->normalizedSet)
          return std::all_of(n->normalizedMembers.begin(), n->normalizedMembers.end(),
                             [](const std::vector<uint32_t>& m) { return m.empty() || m.front() < 0x10000; });
        return std::all_of(n->members.begin(), n->members.end(), [](uint32_t m) { return m < 0x10000; });
      default: return false;
    }
  };
  if (!basicOnly(a) && !basicOnly(b)) return false;
  return (*itemTable(*a, foldCase, stripMarks) & *itemTable(*b, foldCase, stripMarks)).none();
}

// Marks the one-unit elements that are never asked for fewer repetitions.
void markOnce(LWRegexProgram& p) {
  for (Node& n : p.nodes) {
    if (n.kind == Kind::OneChar && n.max != 0 && n.min == n.max) n.once = true;
    if (n.kind != Kind::Sequence) continue;
    for (size_t i = 0; i + 1 < n.children.size(); ++i) {
      auto* a = const_cast<Node*>(n.children[i]);
      if (a->kind == Kind::OneChar && a->greedy && disjoint(a, n.children[i + 1], p.foldCase, p.stripMarks))
        a->once = true;
    }
  }
  // What ends the whole pattern is never asked again: its first answer is the match.

  std::vector<const Node*> last{p.root};
  while (!last.empty()) {
    auto* n = const_cast<Node*>(last.back());
    last.pop_back();
    switch (n->kind) {
      case Kind::Sequence: last.push_back(n->children.back()); break;
      case Kind::Alternatives: last.insert(last.end(), n->children.begin(), n->children.end()); break;
      case Kind::GroupSingle:
        if (!n->negated) last.push_back(n->content);
        break;
      case Kind::OneChar:
        if (n->greedy) n->once = true;
        break;
      default: break;
    }
  }
  // Nodes are made before the groups that hold them, so a group's content is marked before the group.
  for (Node& n : p.nodes)
    n.plain = n.kind == Kind::Literal || n.kind == Kind::Backreference || n.kind == Kind::Assert ||
              n.kind == Kind::Empty || (n.kind == Kind::OneChar && n.once) ||
              (n.kind == Kind::GroupSingle && (n.negated || n.content->plain)) ||
              (n.kind == Kind::Sequence && !n.hasCaptures &&
               std::all_of(n.children.begin(), n.children.end(), [](const Node* c) { return c->plain; }));
}

// The tables of the units each one-unit element takes.
void tabulateUnits(LWRegexProgram& p) {
  for (Node& n : p.nodes)
    if (n.kind == Kind::OneChar && n.unit != Unit::Bookmark && n.unit != Unit::Inline &&
        !(n.unit == Unit::Set && n.normalizedSet))
      n.takes = itemTable(n, p.foldCase, p.stripMarks);
}

void planStarts(LWRegexProgram& p) {
  for (Node& n : p.nodes) {
    if (n.kind != Kind::Alternatives) continue;
    for (const Node* option : n.children) {
      const FirstSet f = firstSet(option);
      if (!f.all && !f.nullable && !f.items.empty())
        const_cast<Node*>(option)->begins = unitTable(f.items, p.foldCase, p.stripMarks);
    }
  }
  const FirstSet first = firstSet(p.root);
  if (!first.all && !first.nullable && !first.items.empty())
    p.firstUnits = unitTable(first.items, p.foldCase, p.stripMarks);
  // A literal the match must begin with.
  const Node* head = p.root->kind == Kind::Sequence ? p.root->children.front() : p.root;
  p.anchoredByRepetition = p.root->kind == Kind::Sequence && head->kind == Kind::OneChar && head->unit == Unit::Any &&
                           head->max == 0 && !readsCaptures(p.root);
  if (head->kind == Kind::Literal && !head->codes.empty()) {
    p.leading = head;
    p.leadingCode = head->codes.front();
  }
  if (p.root->kind == Kind::Sequence && head->kind == Kind::OneChar && head->once && head->greedy && head->max == 0 &&
      !readsCaptures(p.root))
    p.leadingRun = head;
  // Literals reached from the start through elements that never pass a paragraph break.
  std::vector<const Node*> top;
  if (p.root->kind == Kind::Sequence) top = p.root->children;
  else top.push_back(p.root);
  for (const Node* n : top) {
    if (n->kind == Kind::Literal && !n->codes.empty() && n != p.leading && p.required.size() < 3)
      p.required.push_back({n, unitTable({n}, p.foldCase, p.stripMarks)});
    if (mayCrossParagraphBreak(n, p.foldCase)) break;
  }
}

// ---------------------------------------------------------------------------------------------------------------
// The machine
// ---------------------------------------------------------------------------------------------------------------

// Where the arena and the stack of repetition lengths stand.
struct Mark {
  uint32_t block = 0;
  uint32_t offset = 0;
  uint32_t lengths = 0;
};

// One answer of a node: its frame (null for nodes that answer once), its length, and where the arena stood just
// after it was given (asking the node again cuts everything after that back).
struct Slot {
  void* frame = nullptr;
  uint32_t length = 0;
  Mark mark;
};

struct SequenceFrame {
  uint32_t offset, matched, sum;
  Slot slots[1];  // one per child
};

struct AlternativesFrame {
  uint32_t offset, option;
  Mark afterFrame;
  Slot slot;
};

struct GroupFrame {
  Slot slot;  // the content's answer
};

// A capture recorded while a repetition was taken: kept for a repetition that can no longer be asked again.
struct CaptureEvent {
  int32_t slot;
  pf::Range range;
};

struct Repetition {
  Repetition* previous;
  Mark start;  // where the arena stood before the repetition was made
  Slot slot;
  bool frozen;  // asked again it answered nothing: it keeps its last answer and is not asked again
  uint32_t eventCount;
  CaptureEvent* events;
};

struct RepeatFrame {
  uint32_t offset, count, sum;
  Repetition* top;
};

struct OneCharFrame {
  uint32_t offset, count, sum;
  uint32_t singles;  // the first repetitions, each one code unit long, whose lengths are not kept
  uint32_t base;     // where the lengths of the others begin on the stack of lengths
};

struct ForeignFrame {
  uint32_t index;
};

// A region of memory used like a stack: allocations go at the top, a mark cuts everything after it away.
class Arena {
 public:
  void* allocate(size_t bytes) {
    bytes = (bytes + 15) & ~size_t(15);
    while (true) {
      Block& b = blocks_[current_];
      if (offset_ + bytes <= b.size) {
        void* p = b.data.get() + offset_;
        offset_ += static_cast<uint32_t>(bytes);
        return p;
      }
      if (current_ + 1 == blocks_.size()) {
        const size_t size = std::max<size_t>(kBlock, bytes);
        // The frames a search keeps grow with what it holds open (a repetition taken a million times); past the
        // limit the search stops as one out of work.
        if (held_ + size > kMostHeld) throw LWRegexOutOfWork{};
        blocks_.push_back(Block{std::make_unique<std::byte[]>(size), static_cast<uint32_t>(size)});
        held_ += size;
      }
      ++current_;
      offset_ = 0;
    }
  }
  void mark(Mark* m) const {
    m->block = current_;
    m->offset = offset_;
  }
  void cut(const Mark& m) {
    current_ = m.block;
    offset_ = m.offset;
  }
  void reset() { current_ = offset_ = 0; }
  // Lets go of all but the first block.
  void trim() {
    reset();
    blocks_.resize(1);
    held_ = blocks_.front().size;
  }
  size_t held() const { return held_; }
  Arena() { blocks_.push_back(Block{std::make_unique<std::byte[]>(kBlock), kBlock}); }

  static constexpr size_t kMostHeld = size_t(256) << 20;

 private:
  static constexpr uint32_t kBlock = 16384;
  struct Block {
    std::unique_ptr<std::byte[]> data;
    uint32_t size;
  };
  std::vector<Block> blocks_;
  uint32_t current_ = 0, offset_ = 0;
  size_t held_ = kBlock;
};

// What one machine allocates, kept per thread between searches so that a search allocates nothing once warm.
struct Scratch {
  Arena arena;
  std::vector<uint32_t> lengths;
  std::vector<uint32_t> codes;
  std::vector<CaptureEvent> events;
  std::vector<Repetition*> chain;
};

class ScratchLease {
 public:
  ScratchLease() {
    std::vector<std::unique_ptr<Scratch>>& pool = freeScratch();
    if (pool.empty()) {
      scratch_ = std::make_unique<Scratch>();
    } else {
      scratch_ = std::move(pool.back());
      pool.pop_back();
    }
  }
  ~ScratchLease() {
    std::vector<std::unique_ptr<Scratch>>& pool = freeScratch();
    if (pool.size() >= 4) return;
    // What a large search took is given back; the usual amount stays for the next.
    if (scratch_->arena.held() > (size_t(1) << 20)) scratch_->arena.trim();
    if (scratch_->lengths.capacity() > (size_t(1) << 16)) std::vector<uint32_t>().swap(scratch_->lengths);
    pool.push_back(std::move(scratch_));
  }
  Scratch& operator*() { return *scratch_; }

 private:
  static std::vector<std::unique_ptr<Scratch>>& freeScratch() {
    thread_local std::vector<std::unique_ptr<Scratch>> pool;
    return pool;
  }
  std::unique_ptr<Scratch> scratch_;
};

class Machine {
 public:
  Machine(const LWRegexProgram& program, LWNormalizingStringIterator& iterator, LWBackreferenceContext& context,
          pf::Range limits, uint16_t options, Scratch& scratch)
      : p_(program), it_(&iterator), context_(&context), limits_(limits), end_(limits.location + limits.length),
        options_(options), units_(iterator.units()), stripMarks_(iterator.stripMarks()), s_(scratch) {}

  // Counts a step, handing the count to the budget every so many steps (and at the end, with `settle`).
  void spend() {
    if (++pending_ == kStepsHandedOver) settle();
  }
  void settle() {
    const uint32_t steps = pending_;
    pending_ = 0;
    context_->spend(steps);
  }
  // The steps not yet handed over, given up by the machine (counted without a check).
  uint32_t takeUnsettled() {
    const uint32_t steps = pending_;
    pending_ = 0;
    return steps;
  }

  // A new attempt: everything of the last one is let go.
  void restart() {
    s_.arena.reset();
    s_.lengths.clear();
    foreign_.clear();
  }

  bool first(const Node* n, uint32_t offset, Slot& out);
  // The same for a node that answers once, the commonest ones without going through the whole dispatch.
  bool firstPlain(const Node* n, uint32_t offset, Slot& out) {
    if (n->kind == Kind::OneChar) {
      spend();
      out.frame = nullptr;
      return oneCharOnce(n, offset, &out.length);
    }
    if (n->kind == Kind::Literal) {
      spend();
      out.frame = nullptr;
      return literal(*n, offset, &out.length);
    }
    return first(n, offset, out);
  }
  bool next(const Node* n, uint32_t offset, Slot& io);

  // Records, into the context, the captures of the path an answer took.
  void report(const Node* n, const Slot& slot, uint32_t offset) { collect(n, slot, offset, nullptr); }

  // How many units a leading run takes from offset (for the start filters).
  uint32_t runLength(const Node* n, uint32_t offset) {
    uint32_t length = 0;
    return oneCharOnce(n, offset, &length) ? length : 0;
  }
  // Whether a literal node matches at offset (for the start filters).
  bool literalMatches(const Node* n, uint32_t offset) {
    uint32_t length;
    return literal(*n, offset, &length);
  }
  // The iterator and context of a later call of the element protocol.
  void rebind(LWNormalizingStringIterator& iterator, LWBackreferenceContext& context) {
    it_ = &iterator;
    context_ = &context;
    units_ = iterator.units();
  }

  Mark now() const {
    Mark m;
    s_.arena.mark(&m);
    m.lengths = static_cast<uint32_t>(s_.lengths.size());
    return m;
  }
  void cut(const Mark& m) {
    s_.arena.cut(m);
    s_.lengths.resize(m.lengths);
  }

 private:
  template <class T>
  T* allocate(size_t extra = 0) {
    return static_cast<T*>(s_.arena.allocate(sizeof(T) + extra));
  }

  bool oneUnit(const Node& n, uint32_t offset, uint32_t* length);
  bool literalAt(const std::vector<uint32_t>& codes, uint32_t offset, uint32_t* length);
  bool literal(const Node& n, uint32_t offset, uint32_t* length);
  bool backreference(const Node& n, uint32_t offset, uint32_t* length);
  bool assertion(const Node& n, uint32_t offset);
  void capture(int32_t slot, uint32_t offset, uint32_t length) {
    if (slot > 0) context_->setBackreferenceSlot(slot, pf::Range{offset, length});
  }

  bool sequence(const Node* n, SequenceFrame* f, bool forward, uint32_t* length);
  bool alternativesFrom(const Node* n, AlternativesFrame* f, size_t option, uint32_t* length);
  bool repeat(const Node* n, RepeatFrame* f, bool backtrack, uint32_t* length);
  uint32_t tableRun(const Node* n, uint32_t offset, uint32_t most, bool* done);
  bool oneCharOnce(const Node* n, uint32_t offset, uint32_t* length);
  bool oneCharFirst(const Node* n, OneCharFrame* f, uint32_t* length);
  bool oneCharNext(const Node* n, OneCharFrame* f, uint32_t* length);

  // Walks an answer: each capturing group on its path records its range, into the context or into `events`.
  void collect(const Node* n, const Slot& slot, uint32_t offset, std::vector<CaptureEvent>* events);

  const LWRegexProgram& p_;
  LWNormalizingStringIterator* it_;
  LWBackreferenceContext* context_;
  pf::Range limits_;
  uint32_t end_;
  uint16_t options_;
  const char16_t* units_;
  bool stripMarks_;
  Scratch& s_;
  std::vector<pf::Ref<LWRegexMatch>> foreign_;
  static constexpr uint32_t kStepsHandedOver = 1024;
  uint32_t pending_ = 0;
};

bool Machine::oneUnit(const Node& n, uint32_t offset, uint32_t* length) {
  if (n.takes) {
    // The unit decides by itself unless it is a high surrogate or, with marks stripped, a mark.
    const char16_t u = units_[offset];
    if (!(u >= 0xD800 && u <= 0xDBFF) && !(stripMarks_ && LWUDB_ISNonSpacingMark(u))) {
      if (!(*n.takes)[u]) return false;
      uint32_t end = offset + 1;
      // With marks stripped the marks after the character belong to it.
      if (stripMarks_)
        while (end < end_ && !(units_[end] >= 0xD800 && units_[end] <= 0xDBFF) && LWUDB_ISNonSpacingMark(units_[end]))
          ++end;
      *length = end - offset;
      return true;
    }
  }
  switch (n.unit) {
    case Unit::Set:
      if (n.normalizedSet) {
        // Members are read in the text's normalised form, so "ß" matches "ss" under ignore case and "é" matches
        // "e" under ignore diacritics.
        for (const std::vector<uint32_t>& codes : n.normalizedMembers) {
          if (codes.empty()) continue;
          if (literalAt(codes, offset, length)) {
            if (n.negated) return false;
            return true;
          }
        }
        if (!n.negated) return false;
        return it_->quickIterationAtOffset(offset, length) != 0;
      }
      break;
    case Unit::Bookmark:
      if (it_->matchBookmarkAtOffset(offset) == 1) {
        *length = 1;
        return !n.negated;
      }
      return n.negated && it_->quickIterationAtOffset(offset, length) != 0;
    case Unit::Inline:
      if (uint32_t k = it_->matchVariableLengthInlineOfType(n.inlineType, offset)) {
        *length = k;
        return !n.negated;
      }
      return n.negated && it_->quickIterationAtOffset(offset, length) != 0;
    default: break;
  }
  const uint32_t c = it_->quickIterationAtOffset(offset, length);
  return c != 0 && unitTest(n, c, it_->foldCase());
}

bool Machine::literalAt(const std::vector<uint32_t>& codes, uint32_t offset, uint32_t* length) {
  it_->startIteratingAtOffset(offset);
  for (uint32_t c : codes)
    if (it_->nextUnilong() != c) return false;
  bool complete = false;
  const uint32_t end = it_->finishIterating(&complete);
  if (!complete) return false;
  *length = end - offset;
  return true;
}

bool Machine::literal(const Node& n, uint32_t offset, uint32_t* length) {
  if (n.rawCompare) {
    const uint32_t count = static_cast<uint32_t>(n.raw.size());
    if (offset < limits_.location || count > end_ - std::min(offset, end_)) return false;
    const char16_t* text = units_ + offset;
    const char16_t* raw = n.raw.data();
    for (uint32_t i = 0; i < count; ++i)
      if (text[i] != raw[i]) return false;
    *length = count;
    return true;
  }
  return literalAt(n.codes, offset, length);
}

bool Machine::backreference(const Node& n, uint32_t offset, uint32_t* length) {
  if (n.index < 1 || n.index > static_cast<int32_t>(LWBackreferenceContext::kSlots)) return false;
  const pf::Range r = context_->backreferences()[n.index - 1];
  if (r.location == pf::NotFound) return false;
  if (!(options_ & (LWRegexIgnoreCase | LWRegexIgnoreDiacritics))) {
    // The captured units again, ending where a character ends.
    if (offset < limits_.location || r.length > end_ - std::min(offset, end_)) return false;
    for (uint32_t i = 0; i < r.length; ++i)
      if (units_[offset + i] != units_[r.location + i]) return false;
    const uint32_t after = offset + r.length;
    if (r.length && units_[after - 1] >= 0xD800 && units_[after - 1] <= 0xDBFF && after < end_ &&
        units_[after] >= 0xDC00 && units_[after] <= 0xDFFF)
      return false;
    *length = r.length;
    return true;
  }
  // The captured text as a literal of its own, in the normalised form.
  const pf::String captured = it_->string().substring(r);
  LWNormalizingStringIterator own(captured, nullptr, pf::Range{0, captured.length()}, it_->foldCase(),
                                  it_->stripMarks());
  own.startIteratingAtOffset(0);
  s_.codes.clear();
  for (uint32_t c; (c = own.nextUnilong()) != 0;) s_.codes.push_back(c);
  const std::vector<uint32_t> codes = s_.codes;
  return literalAt(codes, offset, length);
}

bool Machine::assertion(const Node& n, uint32_t offset) {
  switch (n.check) {
    case Check::WordBoundary: return it_->offsetIsOnWordBoundary(offset);
    case Check::NotWordBoundary: return !it_->offsetIsOnWordBoundary(offset);
    case Check::ParagraphBoundary: return it_->offsetIsOnParagraphBoundary(offset);
    case Check::NotParagraphBoundary: return !it_->offsetIsOnParagraphBoundary(offset);
    case Check::TextStart: return offset == 0;
    case Check::TextEnd: return it_->offsetIsOnTextEnd(offset);
    case Check::BeforeLimitEnd: return offset < end_;
    case Check::Never: return false;
  }
  return false;
}

bool Machine::first(const Node* n, uint32_t offset, Slot& out) {
  spend();
  out.frame = nullptr;
  switch (n->kind) {
    case Kind::Empty: out.length = 0; return true;
    case Kind::Literal: return literal(*n, offset, &out.length);
    case Kind::Backreference: return backreference(*n, offset, &out.length);
    case Kind::Assert: out.length = 0; return assertion(*n, offset);
    case Kind::Raise: LWRegexRaise(kNotImplemented);
    case Kind::Foreign: {
      pf::Ref<LWRegexMatch> m = n->element->matchInString(it_, offset, limits_, context_, options_, nullptr);
      if (!m) return false;
      auto* f = allocate<ForeignFrame>();
      f->index = static_cast<uint32_t>(foreign_.size());
      out.length = m->charactersConsumed();
      foreign_.push_back(std::move(m));
      out.frame = f;
      return true;
    }
    case Kind::Sequence: {
      if (n->plain) {
        // Elements that each answer once, without captures: in turn, with nothing to go back to.
        uint32_t sum = 0;
        Slot child;
        for (const Node* c : n->children) {
          if (!firstPlain(c, offset + sum, child)) return false;
          sum += child.length;
        }
        out.length = sum;
        return true;
      }
      auto* f = allocate<SequenceFrame>(sizeof(Slot) * (n->children.size() - 1));
      f->offset = offset;
      f->matched = f->sum = 0;
      out.frame = f;
      return sequence(n, f, true, &out.length);
    }
    case Kind::Alternatives: {
      auto* f = allocate<AlternativesFrame>();
      f->offset = offset;
      s_.arena.mark(&f->afterFrame);
      f->afterFrame.lengths = static_cast<uint32_t>(s_.lengths.size());
      out.frame = f;
      return alternativesFrom(n, f, 0, &out.length);
    }
    case Kind::GroupSingle: {
      if (n->endFails && offset >= end_) return false;
      if (n->negated) {
        // One character where the content does not match.
        const Mark before = now();
        Slot content;
        const bool matched = first(n->content, offset, content);
        cut(before);
        if (matched || offset >= end_) return false;
        if (!it_->quickIterationAtOffset(offset, &out.length)) return false;
        capture(n->slot, offset, out.length);
        return true;
      }
      if (n->plain) {
        // Content that answers once needs no frame kept.
        Slot content;
        if (!first(n->content, offset, content)) return false;
        out.length = content.length;
        capture(n->slot, offset, out.length);
        return true;
      }
      auto* f = allocate<GroupFrame>();
      out.frame = f;
      if (!first(n->content, offset, f->slot)) return false;
      f->slot.mark = now();
      out.length = f->slot.length;
      capture(n->slot, offset, out.length);
      return true;
    }
    case Kind::Repeat: {
      auto* f = allocate<RepeatFrame>();
      f->offset = offset;
      f->count = f->sum = 0;
      f->top = nullptr;
      out.frame = f;
      return repeat(n, f, false, &out.length);
    }
    case Kind::OneChar: {
      if (n->once) return oneCharOnce(n, offset, &out.length);
      auto* f = allocate<OneCharFrame>();
      f->offset = offset;
      out.frame = f;
      return oneCharFirst(n, f, &out.length);
    }
  }
  return false;
}

bool Machine::oneCharOnce(const Node* n, uint32_t offset, uint32_t* length) {
  uint32_t unitLength = 0;
  bool done;
  uint32_t count = tableRun(n, offset, n->max, &done), sum = count;
  while (!done && (n->max == 0 || count < n->max) && offset + sum < end_) {
    spend();
    if (!oneUnit(*n, offset + sum, &unitLength)) break;
    ++count;
    sum += unitLength;
  }
  if (count < n->min) return false;
  *length = sum;
  return true;
}

bool Machine::next(const Node* n, uint32_t offset, Slot& io) {
  spend();
  // A node that answers once has no next answer (and may have kept no frame).
  if (n->plain) return false;
  switch (n->kind) {
    case Kind::Empty:
    case Kind::Literal:
    case Kind::Backreference:
    case Kind::Assert:
    case Kind::Raise: return false;
    case Kind::Foreign: {
      auto* f = static_cast<ForeignFrame*>(io.frame);
      pf::Ref<LWRegexMatch> m =
          n->element->matchInString(it_, offset, limits_, context_, options_, foreign_[f->index].get());
      if (!m) return false;
      io.length = m->charactersConsumed();
      foreign_[f->index] = std::move(m);
      return true;
    }
    case Kind::Sequence: return sequence(n, static_cast<SequenceFrame*>(io.frame), false, &io.length);
    case Kind::Alternatives: {
      auto* f = static_cast<AlternativesFrame*>(io.frame);
      if (next(n->children[f->option], offset, f->slot)) {
        f->slot.mark = now();
        io.length = f->slot.length;
        return true;
      }
      return alternativesFrom(n, f, f->option + 1, &io.length);
    }
    case Kind::GroupSingle: {
      if (n->negated || n->plain) return false;
      auto* f = static_cast<GroupFrame*>(io.frame);
      if (!next(n->content, offset, f->slot)) return false;
      f->slot.mark = now();
      io.length = f->slot.length;
      capture(n->slot, offset, io.length);
      return true;
    }
    case Kind::Repeat: return repeat(n, static_cast<RepeatFrame*>(io.frame), true, &io.length);
    case Kind::OneChar: return !n->once && oneCharNext(n, static_cast<OneCharFrame*>(io.frame), &io.length);
  }
  return false;
}

bool Machine::sequence(const Node* n, SequenceFrame* f, bool forward, uint32_t* length) {
  const uint32_t count = static_cast<uint32_t>(n->children.size());
  while (true) {
    spend();
    if (forward) {
      if (f->matched == count) {
        *length = f->sum;
        return true;
      }
      const Node* child = n->children[f->matched];
      Slot& slot = f->slots[f->matched];
      if (child->plain) {
        if (firstPlain(child, f->offset + f->sum, slot)) {
          f->sum += slot.length;
          ++f->matched;
        } else {
          forward = false;
        }
        continue;
      }
      const Mark before = now();
      if (first(child, f->offset + f->sum, slot)) {
        slot.mark = now();
        f->sum += slot.length;
        ++f->matched;
      } else {
        cut(before);
        forward = false;
      }
      continue;
    }
    // Backward: the last element matched is asked for its next alternative.
    if (f->matched == 0) return false;
    const uint32_t k = f->matched - 1;
    Slot& slot = f->slots[k];
    f->sum -= slot.length;
    if (n->children[k]->plain) {
      f->matched = k;
      continue;
    }
    cut(slot.mark);
    if (next(n->children[k], f->offset + f->sum, slot)) {
      slot.mark = now();
      f->sum += slot.length;
      forward = true;
    } else {
      f->matched = k;
    }
  }
}

bool Machine::alternativesFrom(const Node* n, AlternativesFrame* f, size_t option, uint32_t* length) {
  for (; option < n->children.size(); ++option) {
    // An alternative that cannot begin with the unit here is passed over.
    const UnitTable* begins = n->children[option]->begins.get();
    if (begins && (f->offset >= end_ || !(*begins)[units_[f->offset]])) continue;
    cut(f->afterFrame);
    if (first(n->children[option], f->offset, f->slot)) {
      f->slot.mark = now();
      f->option = static_cast<uint32_t>(option);
      *length = f->slot.length;
      return true;
    }
  }
  cut(f->afterFrame);
  return false;
}

bool Machine::repeat(const Node* n, RepeatFrame* f, bool backtrack, uint32_t* length) {
  enum { Forward, Backtrack, Accept, Fail } step = backtrack ? Backtrack : Forward;
  const uint32_t offset = f->offset;
  auto topGainsNothing = [&] { return f->top && f->top->slot.length == 0; };
  auto satisfied = [&] { return f->count >= n->min || topGainsNothing(); };
  auto push = [&](Repetition* r) {
    r->previous = f->top;
    f->top = r;
    ++f->count;
    f->sum += r->slot.length;
  };
  auto pop = [&] {
    Repetition* r = f->top;
    f->sum -= r->slot.length;
    f->top = r->previous;
    --f->count;
    cut(r->start);
  };
  // A new repetition at the end of those taken, or null when none matches there.
  auto newRepetition = [&]() -> Repetition* {
    const Mark before = now();
    auto* r = allocate<Repetition>();
    r->start = before;
    r->frozen = false;
    r->eventCount = 0;
    r->events = nullptr;
    if (!first(n->body, offset + f->sum, r->slot)) {
      cut(before);
      return nullptr;
    }
    r->slot.mark = now();
    return r;
  };
  while (step == Forward || step == Backtrack) {
    spend();
    if (step == Forward) {
      if ((!n->greedy && satisfied()) || (n->max != 0 && f->count == n->max)) {
        step = Accept;
        continue;
      }
      if (offset + f->sum >= end_) {
        // No repetition starts at the end; short of the minimum, earlier repetitions must give ground.
        step = satisfied() ? Accept : Backtrack;
        continue;
      }
      Repetition* r = newRepetition();
      if (!r) {
        step = satisfied() ? Accept : Backtrack;
        continue;
      }
      // A repetition that gains no ground ends the repeating (it stands for every repetition still missing from the
      // minimum); a second one in a row would be the same again and again.
      const bool gainsNothing = r->slot.length == 0;
      if (gainsNothing && topGainsNothing()) {
        cut(r->start);
        step = Accept;
        continue;
      }
      push(r);
      if (gainsNothing) step = Accept;
      continue;
    }
    // Backtrack: the last repetition's next alternative first.
    if (f->count > 0 && !f->top->frozen) {
      Repetition* r = f->top;
      const uint32_t start = offset + f->sum - r->slot.length;
      const uint32_t before = r->slot.length;
      // A lazy repetition keeps the last answer of a repetition that has no other: its captures are taken now.
      const bool keep = !n->greedy && n->body->hasCaptures;
      if (keep) {
        s_.events.clear();
        collect(n->body, r->slot, start, &s_.events);
      }
      cut(r->slot.mark);
      if (next(n->body, start, r->slot)) {
        r->slot.mark = now();
        f->sum = f->sum - before + r->slot.length;
        // A repetition that gains nothing when asked again ends the repeating as one taken so would: more
        // repetitions after it would start where it started, again and again.
        step = r->slot.length == 0 ? Accept : Forward;
        continue;
      }
      r->slot.length = before;
    }
    if (n->greedy) {
      // Asked again it answered nothing: it is given up.
      if (f->count == 0) {
        step = Fail;
        continue;
      }
      pop();
      if (satisfied()) step = Accept;
      continue;
    }
    if (f->count > 0 && !f->top->frozen) {
      // Asked again, it answered nothing: what it matched stays, and it is not asked again.
      Repetition* r = f->top;
      const bool keep = n->body->hasCaptures;
      r->slot.frame = nullptr;
      r->frozen = true;
      cut(r->start);
      Repetition* kept = allocate<Repetition>();
      if (kept != r) std::memmove(kept, r, sizeof(Repetition));
      f->top = kept;
      if (keep && !s_.events.empty()) {
        kept->eventCount = static_cast<uint32_t>(s_.events.size());
        kept->events = allocate<CaptureEvent>(sizeof(CaptureEvent) * (s_.events.size() - 1));
        std::copy(s_.events.begin(), s_.events.end(), kept->events);
      }
      kept->slot.mark = now();
    }
    if (satisfied()) {
      // One more after a repetition that gained nothing would start where that one started and answer what it
      // answered: the repeating ends there.
      if ((n->max != 0 && f->count >= n->max) || offset + f->sum >= end_ || topGainsNothing()) {
        step = Fail;
        continue;
      }
      Repetition* r = newRepetition();
      if (!r) {
        step = Fail;
        continue;
      }
      push(r);
      step = Accept;
      continue;
    }
    if (f->count == 0) {
      step = Fail;
      continue;
    }
    pop();
  }
  if (step == Fail || !satisfied()) return false;
  *length = f->sum;
  return true;
}

// Greedy: how many units from offset the table takes at once (each one code unit long), up to `most`; *done tells
// whether the run is over (a unit not taken, the end or `most` reached) or a unit the table cannot tell stopped it.
uint32_t Machine::tableRun(const Node* n, uint32_t offset, uint32_t most, bool* done) {
  *done = false;
  if (!n->takes || stripMarks_) return 0;
  const UnitTable& takes = *n->takes;
  const uint32_t stop = most == 0 ? end_ : static_cast<uint32_t>(std::min<uint64_t>(end_, uint64_t(offset) + most));
  uint32_t p = offset;
  while (p < stop) {
    const char16_t u = units_[p];
    if (u >= 0xD800 && u <= 0xDBFF) break;
    if (!takes[u]) {
      *done = true;
      break;
    }
    ++p;
  }
  if (p == stop) *done = true;
  // Every repetition taken is a step.
  pending_ += p - offset;
  if (pending_ >= kStepsHandedOver) settle();
  return p - offset;
}

bool Machine::oneCharFirst(const Node* n, OneCharFrame* f, uint32_t* length) {
  f->count = f->sum = f->singles = 0;
  f->base = static_cast<uint32_t>(s_.lengths.size());
  uint32_t unitLength = 0;
  if (n->greedy) {
    // As many as there are; the repetition gives them back one by one when asked again.
    bool done;
    f->singles = f->count = f->sum = tableRun(n, f->offset, n->max, &done);
    while (!done && (n->max == 0 || f->count < n->max) && f->offset + f->sum < end_) {
      spend();
      if (!oneUnit(*n, f->offset + f->sum, &unitLength)) break;
      if (s_.lengths.size() >= Arena::kMostHeld / sizeof(uint32_t)) throw LWRegexOutOfWork{};
      s_.lengths.push_back(unitLength);
      ++f->count;
      f->sum += unitLength;
    }
    if (f->count < n->min) return false;
  } else {
    // As few as the minimum; one more each time it is asked again.
    while (f->count < n->min) {
      spend();
      if (f->offset + f->sum >= end_ || !oneUnit(*n, f->offset + f->sum, &unitLength)) return false;
      ++f->count;
      f->sum += unitLength;
    }
  }
  *length = f->sum;
  return true;
}

bool Machine::oneCharNext(const Node* n, OneCharFrame* f, uint32_t* length) {
  if (n->greedy) {
    if (f->count == 0) return false;
    --f->count;
    if (f->count >= f->singles) {
      const uint32_t kept = f->base + f->count - f->singles;
      f->sum -= s_.lengths[kept];
      s_.lengths.resize(kept);
    } else {
      f->singles = f->count;
      --f->sum;
    }
    if (f->count < n->min) return false;
  } else {
    uint32_t unitLength = 0;
    if ((n->max != 0 && f->count >= n->max) || f->offset + f->sum >= end_ ||
        !oneUnit(*n, f->offset + f->sum, &unitLength))
      return false;
    ++f->count;
    f->sum += unitLength;
  }
  *length = f->sum;
  return true;
}

void Machine::collect(const Node* n, const Slot& slot, uint32_t offset, std::vector<CaptureEvent>* events) {
  if (!n->hasCaptures) return;
  // Only a group keeps no frame and still records: the one whose content answers once.
  if (!slot.frame && n->kind != Kind::GroupSingle) return;
  switch (n->kind) {
    case Kind::Sequence: {
      auto* f = static_cast<const SequenceFrame*>(slot.frame);
      for (uint32_t i = 0; i < f->matched; ++i) {
        collect(n->children[i], f->slots[i], offset, events);
        offset += f->slots[i].length;
      }
      break;
    }
    case Kind::Alternatives: {
      auto* f = static_cast<const AlternativesFrame*>(slot.frame);
      collect(n->children[f->option], f->slot, offset, events);
      break;
    }
    case Kind::GroupSingle: {
      if (n->slot > 0) {
        if (events) events->push_back({n->slot, pf::Range{offset, slot.length}});
        else context_->setBackreferenceSlot(n->slot, pf::Range{offset, slot.length});
      }
      if (!n->negated)
        collect(n->content, slot.frame ? static_cast<const GroupFrame*>(slot.frame)->slot : Slot{nullptr, slot.length, {}},
                offset, events);
      break;
    }
    case Kind::Repeat: {
      auto* f = static_cast<const RepeatFrame*>(slot.frame);
      const size_t base = s_.chain.size();
      for (Repetition* r = f->top; r; r = r->previous) s_.chain.push_back(r);
      for (size_t i = s_.chain.size(); i > base; --i) {
        const Repetition* r = s_.chain[i - 1];
        if (r->frozen) {
          for (uint32_t e = 0; e < r->eventCount; ++e) {
            if (events) events->push_back(r->events[e]);
            else context_->setBackreferenceSlot(r->events[e].slot, r->events[e].range);
          }
        } else {
          collect(n->body, r->slot, offset, events);
        }
        offset += r->slot.length;
      }
      s_.chain.resize(base);
      break;
    }
    default: break;
  }
}

// The next position at or after `from` (before `end`) where a condition holds, remembered: asked again from a
// place not past the answer, it answers the same without scanning again.
struct NextPosition {
  uint32_t scannedFrom = UINT32_MAX, found = 0;
  template <class Holds>
  uint32_t at(uint32_t from, uint32_t end, Holds holds) {
    if (scannedFrom != UINT32_MAX && from >= scannedFrom && from <= found) return found;
    uint32_t p = from;
    while (p < end && !holds(p)) ++p;
    scannedFrom = from;
    found = p;
    return p;
  }
};

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Entry points
// ---------------------------------------------------------------------------------------------------------------

std::shared_ptr<const LWRegexProgram> LWRegexCompile(const LWRegex& element, uint16_t options, bool asRoot,
                                                     bool single, const LWBackreferenceContext* numbering) {
  auto program = std::make_shared<LWRegexProgram>();
  program->options = options & (LWRegexIgnoreCase | LWRegexIgnoreDiacritics);
  program->foldCase = options & LWRegexIgnoreCase;
  program->stripMarks = options & LWRegexIgnoreDiacritics;
  LWUDB_Initialize();
  Compiler compiler(*program, program->options, numbering);
  compiler.finish(compiler.compileRoot(element, asRoot, single));
  if (asRoot) {
    markOnce(*program);
    tabulateUnits(*program);
    planStarts(*program);
  }
  return program;
}

struct LWRegexSearcher::State {
  State(const LWRegexProgram& p, const pf::String& s, const pf::AttributedString* attributed, pf::Range l,
        uint16_t o, LWRegexWorkBudget* b)
      : program(p), string(s), limits(l), end(l.location + l.length), options(o), budget(b ? b : &defaultBudget),
        iterator(string, attributed, limits, p.foldCase, p.stripMarks), context(string),
        machine(p, iterator, context, limits, o, *scratch), units(string.data()), occurrences(p.required.size()) {
    for (const auto& [group, index] : program.numbered) context.setGroup(group, index);
    context.setBudget(budget);
    // The units a start may lie on, found many at a time; each one found is still tried in full. Without
    // normalisation the first character is compared as it stands; under ignore case or diacritics an ASCII first
    // character still rules out most units without reading them normalised: other ASCII units, and the Hebrew,
    // Arabic and Syriac blocks, whose letters and marks never read as ASCII.
    const uint32_t leadingCode = program.leadingCode;
    rawLeading = program.leading && !(program.foldCase || program.stripMarks) && leadingCode < 0xD800;
    asciiLeading = program.leading && leadingCode < 0x80 && !rawLeading;
    const char16_t leadingUnit = static_cast<char16_t>(leadingCode);
    stop = LWUnitScanStop{leadingUnit, leadingUnit, false};
    if (asciiLeading) {
      const bool letter = program.foldCase && leadingCode >= 'a' && leadingCode <= 'z';
      stop = LWUnitScanStop{leadingUnit, static_cast<char16_t>(letter ? leadingCode - 0x20 : leadingCode), true};
    }
    anchored = program.anchoredByRepetition && !(options & LWRegexWholeWords);
    leadingRun = (options & LWRegexWholeWords) || program.stripMarks ? nullptr : program.leadingRun;
  }

  std::vector<pf::Range> attempt(uint32_t start) {
    const bool stripMarks = program.stripMarks;
    // With marks stripped a unit is a character and the marks after it: a match starts where a unit starts, never
    // on a mark that belongs to the character before it.
    if (stripMarks && start > limits.location && LWUDB_ISNonSpacingMark(units[start])) return {};
    if (program.firstUnits && !(stripMarks && start == limits.location) && !(*program.firstUnits)[units[start]])
      return {};
    if (program.leading) {
      uint32_t unused;
      if (iterator.quickIterationAtOffset(start, &unused) != program.leadingCode) return {};
    }
    const bool captures = !program.numbered.empty();
    if (captures) context.reset();
    machine.restart();
    Slot slot;
    if (!machine.first(program.root, start, slot)) return {};
    const uint32_t consumed = slot.length;
    if ((options & LWRegexWholeWords) &&
        !(iterator.offsetIsOnWordBoundary(start) && iterator.offsetIsOnWordBoundary(start + consumed)))
      return {};
    // Report only the captures of the path that matched.
    if (captures) {
      context.reset();
      machine.report(program.root, slot, start);
    }
    std::vector<pf::Range> result;
    result.reserve(1 + LWBackreferenceContext::kSlots);
    result.push_back(pf::Range{start, consumed});
    for (const pf::Range& r : context.backreferences()) result.push_back(r);
    return result;
  }

  uint32_t nextBreak(uint32_t from) {
    return paragraphBreak.at(from, end, [&](uint32_t p) { return isParagraphBreakUnit(units[p]); });
  }

  // The first start at or after `from` in whose paragraph every required literal still stands after it.
  uint32_t paragraphWithLiterals(uint32_t from) {
    for (size_t i = 0; i < program.required.size() && from < end; ++i) {
      const LWRegexProgram::Required& required = program.required[i];
      const uint32_t stopAt = nextBreak(from);
      const uint32_t found = occurrences[i].at(from, end, [&](uint32_t p) {
        return (*required.firstUnits)[units[p]] && machine.literalMatches(required.literal, p);
      });
      if (found > stopAt) {
        from = stopAt + 1;
        i = size_t(-1);  // every literal again in the next paragraph
      }
    }
    return from;
  }

  std::vector<pf::Range> find(uint32_t offset, bool backwards) {
    budget->exhausted = false;
    // The start being tried (for a backward search, the one after it), where a search that runs out goes on.
    uint32_t start = backwards ? std::min(offset, end) : std::max(offset, limits.location);
    // The steps the machine still holds go to the budget however the search ends.
    struct Settle {
      Machine& machine;
      LWRegexWorkBudget* budget;
      ~Settle() { budget->stepsUsed += machine.takeUnsettled(); }
    } settle{machine, budget};
    try {
      // The steps of earlier searches on the same budget count: past the limit (or at a check point) it stops here.
      context.checkBudget();
      if (!backwards) {
        const UnitTable* firstUnits = program.firstUnits.get();
        const bool stripMarks = program.stripMarks;
        for (start = std::max(offset, limits.location); start < end; ++start) {
          if (rawLeading || asciiLeading) {
            start = LWScanUnitsForStop(units, start, end, stop);
          } else if (firstUnits) {
            while (start < end && !(*firstUnits)[units[start]] && !(stripMarks && start == limits.location))
              ++start;
          }
          if (!program.required.empty()) start = paragraphWithLiterals(start);
          if (start >= end) break;
          std::vector<pf::Range> r = attempt(start);
          if (!r.empty()) return r;
          if (anchored) start = nextBreak(start);
          else if (leadingRun) start += std::max<uint32_t>(machine.runLength(leadingRun, start), 1) - 1;
        }
      } else {
        if (offset > end) offset = end;
        for (start = offset; start > limits.location; --start) {
          std::vector<pf::Range> r = attempt(start - 1);
          if (!r.empty()) return r;
        }
      }
    } catch (const LWRegexOutOfWork&) {
      budget->exhausted = true;
      budget->resumeOffset = start;
    }
    return {};
  }

  const LWRegexProgram& program;
  std::shared_ptr<const LWRegexProgram> owned;  // a root compiled for this search alone
  const pf::String string;
  const pf::Range limits;
  const uint32_t end;
  const uint16_t options;
  LWRegexWorkBudget defaultBudget;
  LWRegexWorkBudget* budget;
  LWNormalizingStringIterator iterator;
  LWBackreferenceContext context;
  ScratchLease scratch;
  Machine machine;
  const char16_t* units;
  bool rawLeading = false, asciiLeading = false, anchored = false;
  const Node* leadingRun = nullptr;
  LWUnitScanStop stop{};
  // Where the literals a match must hold stand next, and the next paragraph break, remembered as the search goes on.
  std::vector<NextPosition> occurrences;
  NextPosition paragraphBreak;
};

namespace {

pf::Range clampedLimits(const pf::String& string, pf::Range limits) {
  const uint32_t length = string.length();
  if (limits.location > length) return pf::Range{length, 0};
  if (limits.length > length - limits.location) limits.length = length - limits.location;
  return limits;
}

}  // namespace

LWRegexSearcher::LWRegexSearcher(const LWRegex& root, const pf::String& string,
                                 const pf::AttributedString* attributedString, pf::Range limits, uint16_t options,
                                 LWRegexWorkBudget* budget) {
  limits = clampedLimits(string, limits);
  if (root.isGroup()) {
    state_ = std::make_unique<State>(static_cast<const LWRegexGroup&>(root).compiled(options), string,
                                     attributedString, limits, options, budget);
  } else {
    std::shared_ptr<const LWRegexProgram> program = LWRegexCompile(root, options, true);
    state_ = std::make_unique<State>(*program, string, attributedString, limits, options, budget);
    state_->owned = std::move(program);
  }
}

LWRegexSearcher::~LWRegexSearcher() = default;

std::vector<pf::Range> LWRegexSearcher::find(uint32_t offset, bool backwards) {
  return state_->find(offset, backwards);
}

struct LWRegexMatchState {
  std::shared_ptr<const LWRegexProgram> program;
  pf::Ref<LWRegex> element;
  Scratch scratch;
  std::unique_ptr<Machine> machine;
  Slot slot;
  uint32_t offset = 0;
};

pf::Ref<LWRegexMatch> LWRegexMatchElement(const LWRegex& element, bool single, LWNormalizingStringIterator* iterator,
                                          uint32_t offset, pf::Range limits, LWBackreferenceContext* context,
                                          uint16_t options, LWRegexMatch* lastMatch) {
  if (!iterator || !context) return nullptr;
  if (lastMatch) {
    // A match of one way only (made elsewhere) has no next alternative.
    const std::shared_ptr<LWRegexMatchState>& state = lastMatch->state();
    if (!state) return nullptr;
    Machine& machine = *state->machine;
    machine.rebind(*iterator, *context);
    machine.cut(state->slot.mark);
    const bool found = machine.next(state->program->root, state->offset, state->slot);
    context->spend(machine.takeUnsettled());
    if (!found) return nullptr;
    state->slot.mark = machine.now();
    return pf::make<LWRegexMatch>(state->slot.length, state);
  }
  auto state = std::make_shared<LWRegexMatchState>();
  state->program = LWRegexCompile(element, options, false, single, context);
  state->element = pf::Ref<LWRegex>(const_cast<LWRegex*>(&element));
  state->machine = std::make_unique<Machine>(*state->program, *iterator, *context, limits, options, state->scratch);
  state->offset = offset;
  Machine& machine = *state->machine;
  const bool found = machine.first(state->program->root, offset, state->slot);
  context->spend(machine.takeUnsettled());
  if (!found) return nullptr;
  state->slot.mark = machine.now();
  return pf::make<LWRegexMatch>(state->slot.length, state);
}
