/*
 * Tests attributed strings, text whose characters carry attribute dictionaries in merged runs,
 * against a simple reference that keeps one dictionary per character. apply makes an edit on the
 * string and on the Model alike, and matches then compares text, runs and range queries. A table
 * of chosen edits and long random sequences go through this pair, under different storage limits.
 * Separate tests cover exceptions, copies, nested editing brackets and the sharing of
 * dictionaries.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

using namespace pf;

namespace {

// Attribute sets are rebuilt for every use, so that equal dictionaries are distinct objects and merging has to go by
// equality, not identity.
Ref<Dictionary> attrs(int id) {
  // Set 3 equals set 1 with a red colour added, and the default set equals set 2 with red, so
  // adding or removing an attribute can make neighbours equal and force a merge.
  switch (id) {
    case 0: return make<Dictionary>();
    case 1: return make<Dictionary>(std::initializer_list<Dictionary::Entry>{{"font", box("Serif")}});
    case 2: return make<Dictionary>(std::initializer_list<Dictionary::Entry>{{"font", box("Sans")}});
    case 3:
      return make<Dictionary>(
          std::initializer_list<Dictionary::Entry>{{"font", box("Serif")}, {"color", box("red")}});
    default:
      return make<Dictionary>(
          std::initializer_list<Dictionary::Entry>{{"color", box("red")}, {"font", box("Sans")}});
  }
}

// Compares contents: two results of attrs(1) are the same here although they are different
// objects.
bool same(const Dictionary* a, const Dictionary* b) { return objectsEqual(a, b); }

// The reference: the text and one dictionary per character.
struct Model {
  // Both members must have the same length, one dictionary for each UTF-16 unit of the text.
  std::u16string text;
  std::vector<Ref<Dictionary>> attributes;

  // The set that plain text takes on: that of the first replaced character, or for a pure
  // insertion that of the character before. At location 0 there is none before, so the first
  // character serves. Inserting at 4 in the fixture reads index 3 and gives Serif.
  Ref<Dictionary> inherited(Range r) const {
    if (text.empty()) return make<Dictionary>();
    if (r.length > 0 || r.location == 0) return attributes[r.location];
    return attributes[r.location - 1];
  }
  // s and a must be equally long, or text and attributes drift apart. The insertion point is
  // computed anew after erase, which invalidates the earlier iterators.
  void replace(Range r, const std::u16string& s, const std::vector<Ref<Dictionary>>& a) {
    text.replace(r.location, r.length, s);
    attributes.erase(attributes.begin() + r.location, attributes.begin() + r.max());
    attributes.insert(attributes.begin() + r.location, a.begin(), a.end());
  }
  // inherited is evaluated before replace runs, which matters because replace removes the very
  // characters it looks at.
  void replacePlain(Range r, const std::u16string& s) {
    replace(r, s, std::vector<Ref<Dictionary>>(s.size(), inherited(r)));
  }
  template <class F>
  void change(Range r, F f) {
    for (uint32_t i = r.location; i < r.max(); ++i) {
      // Several characters may hold the same dictionary object, so each gets a changed copy;
      // changing it in place would reach characters outside the range.
      auto m = attributes[i]->mutableCopy();
      f(*m);
      attributes[i] = cast<Dictionary>(m->copy());
    }
  }
  // The longest range around i whose characters satisfy equal(i, j), clipped to within.
  template <class Eq>
  Range longest(uint32_t i, Range within, Eq equal) const {
    // Begins with the single character i, which must lie in within, and grows to both sides while
    // the neighbours match. In the fixture, i = 5 grows to lo = 4 and hi = 10, giving {4, 6}.
    uint32_t lo = i, hi = i + 1;
    while (lo > within.location && equal(lo - 1)) --lo;
    while (hi < within.max() && equal(hi)) ++hi;
    return Range{lo, hi - lo};
  }
};

// Takes over the string's own answers, so it serves for starting points and sources; what an edit
// does is then worked out by the Model alone.
Model modelOf(const AttributedString& s) {
  Model m;
  m.text = s.string().u16();
  for (uint32_t i = 0; i < s.length(); ++i) m.attributes.push_back(s.attributesAtIndex(i));
  return m;
}

// Checks every answer of the string against the model: text, per-character attributes, merged runs and the range
// queries at a few random places.
::testing::AssertionResult matches(const AttributedString& s, const Model& m, std::mt19937& rng) {
  uint32_t n = static_cast<uint32_t>(m.text.size());
  if (s.length() != n) return ::testing::AssertionFailure() << "length " << s.length() << " != " << n;
  if (s.string().u16() != m.text) return ::testing::AssertionFailure() << "text differs";
  // Nothing is left to compare, and the remainders by n below would divide by zero.
  if (n == 0) return ::testing::AssertionSuccess();
  // from is a valid index, and count runs from 0 to the end of the text, so empty parts are tried
  // too.
  uint32_t from = rng() % n, count = rng() % (n - from + 1);
  std::u16string part(count, u'\0');
  s.getCharacters(part.data(), Range{from, count});
  if (part != m.text.substr(from, count)) return ::testing::AssertionFailure() << "getCharacters at " << from;
  if (s.characterAtIndex(from) != m.text[from]) return ::testing::AssertionFailure() << "characterAtIndex " << from;

  const Dictionary* previous = nullptr;
  // There is no step in the loop header: i jumps to the end of each expected run at the bottom.
  for (uint32_t i = 0; i < n;) {
    Range effective;
    Ref<Dictionary> d = s.attributesAtIndex(i, &effective);
    // The expected run is the longest over the whole text, so a string that reports a run in
    // stored pieces fails here.
    Range expected = m.longest(i, Range{0, n}, [&](uint32_t j) { return same(m.attributes[j], m.attributes[i]); });
    if (!same(d, m.attributes[i])) return ::testing::AssertionFailure() << "attributes at " << i;
    if (effective != expected) {
      return ::testing::AssertionFailure() << "run at " << i << " is {" << effective.location << ", "
                                           << effective.length << "}, expected length " << expected.length;
    }
    if (previous && same(previous, d)) return ::testing::AssertionFailure() << "unmerged runs at " << i;
    // Any index inside a run has to report the same full run as its first index.
    uint32_t inside = i + rng() % expected.length;
    Range again;
    s.attributesAtIndex(inside, &again);
    if (again != expected) return ::testing::AssertionFailure() << "run seen from " << inside;
    previous = d;
    i = expected.max();
  }

  for (int k = 0; k < 4; ++k) {
    uint32_t i = rng() % n;
    // lo lies in 0 to i and hi in i + 1 to n, so the limiting range always contains i, as the
    // query demands.
    uint32_t lo = rng() % (i + 1), hi = i + 1 + rng() % (n - i);
    Range within{lo, hi - lo}, got;
    s.attributesAtIndexLongestEffectiveRange(i, &got, within);
    if (got != m.longest(i, within, [&](uint32_t j) { return same(m.attributes[j], m.attributes[i]); })) {
      return ::testing::AssertionFailure() << "longest effective range at " << i;
    }
    Ref<Object> color = s.attributeAtIndexLongestEffectiveRange("color", i, &got, within);
    // This is null for a character without a colour. Such characters form ranges of their own,
    // just like those of equal colour.
    Object* expectedColor = m.attributes[i]->objectForKey("color");
    if (!objectsEqual(color, expectedColor)) return ::testing::AssertionFailure() << "color at " << i;
    // The range for one attribute can span several runs: a red Serif run beside a red Sans run
    // differs as a whole but is one range for "color".
    Range expected = m.longest(
        i, within, [&](uint32_t j) { return objectsEqual(m.attributes[j]->objectForKey("color"), expectedColor); });
    if (got != expected) {
      return ::testing::AssertionFailure() << "color range at " << i << " is {" << got.location << ", "
                                           << got.length << "}, expected {" << expected.location << ", "
                                           << expected.length << "}";
    }
    Range run;
    s.attributeAtIndex("font", i, &run);
    // The plain query promises less than the longest range, so it is only required to contain the
    // index.
    if (!run.contains(i)) return ::testing::AssertionFailure() << "attribute effective range at " << i;
  }
  return ::testing::AssertionSuccess();
}

// The random test casts a number below nine to this type, so the values must stay consecutive from
// 0, and a new operation needs that number raised.
enum class Op { Replace, ReplaceAttributed, Insert, Delete, Append, AppendSelf, Set, Add, Remove };

// Not every operation uses every field: appending ignores the range, inserting ignores the length,
// and for Add the set number only picks the colour.
struct Edit {
  const char* name;
  Op op;
  uint32_t location, length;
  const char16_t* text = u"";
  int attributes = 0;  // the set for Set and for the first run of an attributed text
};

// Two runs: the text's first half with the given set, the rest with set 2.
Ref<AttributedString> twoRuns(const std::u16string& text, int first) {
  auto s = make<MutableAttributedString>(String(text), attrs(first));
  // "abcd" splits into {0, 2} and {2, 2}, while "abc" gives {0, 1} and {1, 2}. A text of one
  // character cannot be split and keeps the first set alone.
  if (text.size() > 1) s->setAttributes(attrs(2), Range{uint32_t(text.size() / 2), uint32_t(text.size() - text.size() / 2)});
  return s;
}

// Each case makes the same edit twice, once through the string's own method and once on the model.
// The range must fit the current text, since the model does not check it.
void apply(MutableAttributedString& s, Model& m, const Edit& e) {
  Range r{e.location, e.length};
  std::u16string text(e.text);
  switch (e.op) {
    case Op::Replace:
      // No attributes are passed, so the string has to find the inherited set by itself, and
      // replacePlain says which one it should be.
      s.replaceCharacters(r, String(text));
      m.replacePlain(r, text);
      break;
    case Op::ReplaceAttributed:
    case Op::Insert:
    case Op::Append: {
      auto source = twoRuns(text, e.attributes);
      Model sm = modelOf(*source);
      if (e.op == Op::Insert) {
        s.insertAttributedString(*source, r.location);
        // An insertion removes nothing; without this the model would also erase the length that a
        // random edit carries.
        r.length = 0;
      } else if (e.op == Op::Append) {
        s.appendAttributedString(*source);
        // The model has not been changed yet, so its size is still the place where the string
        // appended.
        r = Range{uint32_t(m.text.size()), 0};
      } else {
        s.replaceCharacters(r, *source);
      }
      m.replace(r, sm.text, sm.attributes);
      break;
    }
    case Op::AppendSelf: {
      // The copy is needed because replace would otherwise insert a vector's own elements into it
      // while it is growing.
      Model copy = m;
      s.appendAttributedString(s);
      m.replace(Range{uint32_t(m.text.size()), 0}, copy.text, copy.attributes);
      break;
    }
    case Op::Delete:
      s.deleteCharacters(r);
      m.replace(r, u"", {});
      break;
    case Op::Set:
      s.setAttributes(attrs(e.attributes), r);
      // A fresh dictionary for every character keeps the model free of shared objects, so only
      // equality can make a run.
      for (uint32_t i = r.location; i < r.max(); ++i) m.attributes[i] = attrs(e.attributes);
      break;
    case Op::Add: {
      // Red is also the colour of the ready-made sets, so adding it can make a run equal to its
      // neighbour, while blue occurs in none of them.
      const char* color = e.attributes % 2 ? "blue" : "red";
      s.addAttribute("color", box(color), r);
      m.change(r, [&](MutableDictionary& d) { d.setObject(box(color), "color"); });
      break;
    }
    case Op::Remove:
      // Serif and Sans runs without other attributes both end up empty and have to merge.
      s.removeAttribute("font", r);
      m.change(r, [](MutableDictionary& d) { d.removeObjectForKey("font"); });
      break;
  }
}

// "The quick brown fox": runs {0,4} Serif, {4,6} Sans, {10,6} Serif, {16,3} plain.
Ref<MutableAttributedString> fixture(AttributedString::StorageLimits limits) {
  // The text arrives as one plain insertion into an empty string, which gives it the empty set.
  // Three ranges are then set, and "fox" at 16 keeps the empty one.
  auto s = make<MutableAttributedString>(limits);
  s->replaceCharacters(Range{0, 0}, String("The quick brown fox"));
  s->setAttributes(attrs(1), Range{0, 4});
  s->setAttributes(attrs(2), Range{4, 6});
  s->setAttributes(attrs(1), Range{10, 6});
  return s;
}

const AttributedString::StorageLimits kTiny{2, 4};
const AttributedString::StorageLimits kDefault{};

}  // namespace

TEST(AttributedString, EditsAgreeWithReferenceModel) {
  const Edit edits[] = {
      {"insert at start takes the first run", Op::Replace, 0, 0, u"ab"},
      {"insert at end takes the last run", Op::Replace, 19, 0, u"!"},
      {"insert at a run edge takes the run before", Op::Replace, 4, 0, u"xy"},
      {"insert inside a run", Op::Replace, 6, 0, u"z"},
      {"replace takes the first replaced character", Op::Replace, 3, 5, u"QQQ"},
      {"replace across every run", Op::Replace, 0, 19, u"new"},
      {"delete inside a run", Op::Delete, 5, 2},
      {"delete a whole run merges its neighbours", Op::Delete, 4, 6},
      {"delete across run edges", Op::Delete, 2, 12},
      {"delete everything", Op::Delete, 0, 19},
      {"empty replace does nothing", Op::Replace, 7, 0, u""},
      {"empty delete does nothing", Op::Delete, 19, 0},
      {"attributed insert at a run edge merges", Op::Insert, 4, 0, u"ab", 1},
      {"attributed insert at start", Op::Insert, 0, 0, u"abcd", 2},
      {"attributed replace across runs", Op::ReplaceAttributed, 2, 10, u"wxyz", 0},
      {"attributed replace of everything", Op::ReplaceAttributed, 0, 19, u"k", 3},
      {"append", Op::Append, 0, 0, u"end", 0},
      {"append self", Op::AppendSelf, 0, 0},
      {"set over a run edge", Op::Set, 2, 4, u"", 3},
      {"set equal to both neighbours merges three runs", Op::Set, 4, 6, u"", 1},
      {"set over everything", Op::Set, 0, 19, u"", 0},
      {"set over an empty range", Op::Set, 5, 0, u"", 3},
      {"add across runs", Op::Add, 1, 17},
      {"add at the last character", Op::Add, 18, 1},
      {"add replaces an existing value", Op::Add, 0, 19, u"", 1},
      {"remove across runs merges what becomes equal", Op::Remove, 0, 19},
      {"remove inside a run", Op::Remove, 11, 2},
  };
  // A fixed seed repeats the same queries on each run, so a failure can be reproduced.
  std::mt19937 rng(7);
  // Limits concern storage only: every edit must give the same answers under both.
  for (auto limits : {kTiny, kDefault}) {
    // Each edit alone on the fixture, then all of them in turn on one string.
    auto cumulative = fixture(limits);
    Model cumulativeModel = modelOf(*cumulative);
    for (const Edit& e : edits) {
      SCOPED_TRACE(e.name);
      auto s = fixture(limits);
      Model m = modelOf(*s);
      apply(*s, m, e);
      ASSERT_TRUE(matches(*s, m, rng));

      // The string that collects all edits changes its length, so the ranges meant for 19
      // characters are cut to fit. When the deletion of {4, 6} comes up, five characters are left
      // and it becomes {4, 1}.
      Edit clipped = e;
      uint32_t n = cumulative->length();
      clipped.location = std::min(e.location, n);
      clipped.length = std::min(e.length, n - clipped.location);
      apply(*cumulative, cumulativeModel, clipped);
      ASSERT_TRUE(matches(*cumulative, cumulativeModel, rng));
    }
  }
}

TEST(AttributedString, RandomEditsAgreeWithReferenceModel) {
  // One text is a surrogate pair, two UTF-16 units. Positions count units, so an edit may cut the
  // pair in half, and string and model must still agree.
  const char16_t* texts[] = {u"a", u"bc", u"def", u"\u05D0\u05D1", u"\xD83D\xDE00", u"long insertion here"};
  for (auto [limits, steps] : {std::pair{kTiny, 3000}, std::pair{AttributedString::StorageLimits{8, 64}, 2000}}) {
    std::mt19937 rng(20240611);
    auto s = make<MutableAttributedString>(limits);
    Model m;
    for (int step = 0; step < steps; ++step) {
      uint32_t n = s->length();
      // The values in braces are evaluated from left to right, so the random sequence is fixed.
      // The remainders match the nine operations, the six texts and the sets 0 to 4.
      Edit e{"random", static_cast<Op>(rng() % 9), 0, 0, texts[rng() % 6], static_cast<int>(rng() % 5)};
      // Keep the text a few hundred units long: grow while short, shrink with long deletions when long.
      if (n < 40 && (e.op == Op::Delete || e.op == Op::AppendSelf)) e.op = Op::Insert;
      // Appending the string to itself doubles it, so a text of 400 can still reach 800; past the
      // limit both kinds of appending turn into deletions.
      if (n > 400 && (e.op == Op::AppendSelf || e.op == Op::Append)) e.op = Op::Delete;
      // The location may equal n, so edits at the very end occur as well.
      e.location = rng() % (n + 1);
      // The length never passes the end of the text: with n = 100 and location 90 it is at most
      // 10, whatever the operation.
      e.length = rng() % (std::min<uint32_t>(n - e.location, e.op == Op::Delete ? 60 : 25) + 1);
      SCOPED_TRACE(::testing::Message() << "step " << step << " op " << int(e.op) << " at {" << e.location << ", "
                                        << e.length << "}");
      apply(*s, m, e);
      // Checking after every step names the first edit that goes wrong, while the string still
      // shows its effect.
      ASSERT_TRUE(matches(*s, m, rng));
    }
  }
}

TEST(AttributedString, EmptyStringHasNoRunsAndOutOfRangeRaises) {
  auto empty = make<MutableAttributedString>();
  EXPECT_EQ(empty->length(), 0u);
  // An empty string answers an empty text, not a null one.
  EXPECT_FALSE(empty->string().isNull());
  auto s = fixture(kTiny);
  const AttributedString& c = *s;
  // Runs a call that has to raise. A call that returns is reported as a failure, and one that
  // raises must carry the name of the range exception.
  auto expectRange = [](auto call) {
    try {
      call();
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(e.name(), String("NSRangeException"));
    }
  };
  // Without characters there are no runs, so even index 0 is out of range.
  expectRange([&] { empty->attributesAtIndex(0); });
  // The text has 19 units, which makes 18 the last valid index.
  expectRange([&] { c.attributesAtIndex(19); });
  expectRange([&] { c.attributeAtIndex("font", 19); });
  expectRange([&] { c.characterAtIndex(19); });
  expectRange([&] { char16_t b[4]; c.getCharacters(b, Range{17, 3}); });
  // In 32 bits 1 + 0xFFFFFFFF wraps to 0, so a check that simply compares the sum with the length
  // would let this range pass.
  expectRange([&] { c.attributedSubstring(Range{1, 0xFFFFFFFFu}); });
  // The limiting range lies within the text but does not contain index 3.
  expectRange([&] { c.attributesAtIndexLongestEffectiveRange(3, nullptr, Range{4, 5}); });
  expectRange([&] { c.attributesAtIndexLongestEffectiveRange(3, nullptr, Range{0, 20}); });
  // {0, 9} ends before index 9, so the index is just outside.
  expectRange([&] { c.attributeAtIndexLongestEffectiveRange("font", 9, nullptr, Range{0, 9}); });
  // Location 19 would be a legal insertion at the end; 20 is past it, even with a length of 0.
  expectRange([&] { s->replaceCharacters(Range{20, 0}, String("x")); });
  expectRange([&] { s->insertAttributedString(*s, 20); });
  expectRange([&] { s->deleteCharacters(Range{2, 18}); });
  expectRange([&] { s->setAttributes(attrs(1), Range{19, 1}); });
  // Here the end wraps to 0x10, which is 16 and looks like a place inside the text.
  expectRange([&] { s->addAttribute("color", box("red"), Range{0xFFFFFFF0u, 0x20}); });
  expectRange([&] { s->removeAttribute("font", Range{18, 2}); });
  // A null value is refused even though the range is fine.
  EXPECT_THROW(s->addAttribute("color", nullptr, Range{0, 1}), Exception);
  // Failed edits leave the string as it was.
  std::mt19937 rng(1);
  // The string was built with the tiny limits and the model comes from one with the default
  // limits, so this also shows that limits do not affect content.
  EXPECT_TRUE(matches(*s, modelOf(*fixture(kDefault)), rng));
  // A null range pointer is allowed.
  EXPECT_TRUE(same(c.attributesAtIndex(0, nullptr).get(), attrs(1).get()));
}

TEST(AttributedString, CopiesShareAttributeDictionaries) {
  auto serif = attrs(1);
  auto s = make<MutableAttributedString>(String("abcdef"), serif);
  // An immutable dictionary is kept as given; a mutable one is copied, so changing it later changes nothing.
  EXPECT_EQ(s->attributesAtIndex(0).get(), serif.get());
  auto mutableAttrs = attrs(2)->mutableCopy();
  s->setAttributes(mutableAttrs, Range{3, 3});
  mutableAttrs->setObject(box("Mono"), "font");
  EXPECT_TRUE(same(s->attributesAtIndex(4).get(), attrs(2).get()));

  auto frozenCopy = cast<AttributedString>(s->copy());
  auto editable = s->mutableCopy();
  auto sub = s->attributedSubstring(Range{1, 4});
  EXPECT_EQ(frozenCopy->copy().get(), frozenCopy.get());  // immutable answers itself
  // The cast fails because copy answers an immutable string, although it was taken from a mutable
  // one.
  EXPECT_EQ(cast<MutableAttributedString>(Ref<Object>(frozenCopy)).get(), nullptr);
  for (const AttributedString* other : {frozenCopy.get(), static_cast<AttributedString*>(editable.get())}) {
    EXPECT_TRUE(other->isEqual(s.get()));
    // Pointers are compared: both kinds of copy refer to the original's dictionaries instead of
    // duplicating them, in the first run and in the last.
    EXPECT_EQ(other->attributesAtIndex(0).get(), s->attributesAtIndex(0).get());
    EXPECT_EQ(other->attributesAtIndex(5).get(), s->attributesAtIndex(5).get());
  }
  // The part begins inside the first run and still shares its dictionary.
  EXPECT_EQ(sub->attributesAtIndex(0).get(), serif.get());
  EXPECT_EQ(sub->string(), String("bcde"));

  // Editing the mutable copy leaves the original and the immutable copy alone.
  editable->addAttribute("color", box("red"), Range{0, 6});
  editable->replaceCharacters(Range{0, 1}, String("X"));
  EXPECT_FALSE(editable->isEqual(s.get()));
  EXPECT_EQ(s->string(), String("abcdef"));
  EXPECT_TRUE(frozenCopy->isEqual(s.get()));
  // Adding the colour made new dictionaries for the edited copy; had it changed the shared ones,
  // the colour would show up here.
  EXPECT_EQ(s->attributesAtIndex(0)->objectForKey("color"), nullptr);

  // Equality goes by content: equal dictionaries in distinct objects, and run boundaries made by different edits.
  auto built = make<MutableAttributedString>(String("abc"), attrs(1));
  built->appendAttributedString(*make<AttributedString>(String("def"), attrs(2)));
  EXPECT_TRUE(built->isEqual(s.get()));
  // The text stays the same, so the attributes alone decide this comparison.
  built->setAttributes(attrs(3), Range{0, 1});
  EXPECT_FALSE(built->isEqual(s.get()));
  auto text = make<AttributedString>(String("abcdefghij"), attrs(1));
  // The reverse case: equal attributes and a difference in the last character only.
  EXPECT_FALSE(text->isEqual(make<AttributedString>(String("abcdefghiX"), attrs(1)).get()));
  EXPECT_TRUE(text->isEqual(make<AttributedString>(String("abcdefghij"), attrs(1)).get()));
}

TEST(AttributedString, EditingBracketsNest) {
  MutableAttributedString s;
  s.beginEditing();
  s.beginEditing();
  s.replaceCharacters(Range{0, 0}, String("abc"));
  s.endEditing();
  // Two brackets were opened and one was closed, so editing is still going on.
  EXPECT_TRUE(s.isEditing());
  s.endEditing();
  EXPECT_FALSE(s.isEditing());
  s.endEditing();  // unbalanced end is harmless
  EXPECT_FALSE(s.isEditing());
  EXPECT_EQ(s.string(), String("abc"));
}

TEST(AttributedString, AttributeEditsShareOneNewDictionaryPerOldOne) {
  // 10,000 runs alternating between two dictionaries; one attribute added over all of them leaves two dictionaries.
  const uint32_t runs = 10000;
  // Each set is one object used for all its runs, so the counts by address below start from
  // exactly two.
  auto serif = attrs(1), sans = attrs(2);
  auto s = make<MutableAttributedString>(String(std::u16string(runs, u'x')), serif);
  // Each call cuts one character out of the Serif text, which leaves Sans at the odd positions and
  // Serif at the even ones.
  for (uint32_t i = 1; i < runs; i += 2) s->setAttributes(sans, Range{i, 1});
  auto distinctDictionaries = [&] {
    // Collects addresses and not contents, so equal dictionaries in separate objects would count
    // separately.
    std::set<const Dictionary*> seen;
    for (uint32_t i = 0; i < runs; ++i) seen.insert(s->attributesAtIndex(i).get());
    return seen.size();
  };
  ASSERT_EQ(distinctDictionaries(), 2u);
  s->addAttribute("color", box("red"), Range{0, runs});
  // Each old dictionary is changed once and the result is used again for all its runs: two in, two
  // out, not 10,000.
  EXPECT_EQ(distinctDictionaries(), 2u);
  s->addAttributes(make<Dictionary>(std::initializer_list<Dictionary::Entry>{{"size", box(12)}}), Range{0, runs});
  EXPECT_EQ(distinctDictionaries(), 2u);
  // The range covers 1 to 9998 and spares both ends. Index 0 is Serif and index 9999 is Sans, so
  // each kind keeps one character with the colour and four dictionaries result.
  s->removeAttribute("color", Range{1, runs - 2});
  EXPECT_EQ(distinctDictionaries(), 4u);  // both kinds with and without the colour
  EXPECT_TRUE(s->attributesAtIndex(1)->objectForKey("size")->isEqual(box(12).get()));
  EXPECT_EQ(s->attributesAtIndex(1)->objectForKey("color"), nullptr);
  EXPECT_NE(s->attributesAtIndex(0)->objectForKey("color"), nullptr);
}
