/*
 * Pins down how dictionaries, arrays, numbers and data compare, order and hash their contents.
 * Equality by content carries the rest: values that are equal must hash alike even when their
 * classes, number kinds or key orders differ, and a container's hash must follow changes in the
 * mutable values it holds. Every test builds its own objects, so the tests can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <unordered_set>

#include "platform/foundation/Collections.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

using namespace pf;

TEST(Dictionary, InsertionOrderAndOrderFreeEquality) {
  auto a = make<MutableDictionary>();
  auto b = make<MutableDictionary>();
  // Past a dozen keys the dictionary switches to a hash index; both sizes must behave the same.
  for (int n : {3, 40}) {
    // The same two objects serve both sizes, so clearing must also forget the old key order, or a
    // leftover key would be at the front in the second pass.
    a->removeAllObjects();
    b->removeAllObjects();
    for (int i = 0; i < n; ++i) a->setObject(box(i), String::format("k%d", i));
    // Filled backwards, so b's first key is k2 for n = 3 and equality with a cannot rest on order.
    for (int i = n - 1; i >= 0; --i) b->setObject(box(i), String::format("k%d", i));
    EXPECT_TRUE(a->isEqual(b.get())) << n;
    EXPECT_EQ(a->allKeys().front(), String("k0"));
    EXPECT_EQ(b->allKeys().front(), String::format("k%d", n - 1));
    // Replacing keeps the place; removing closes the gap and lookups still find the rest.
    a->setObject(box("x"), "k1");
    EXPECT_EQ(a->allKeys()[1], String("k1"));
    a->removeObjectForKey("k0");
    EXPECT_EQ(a->count(), static_cast<uint32_t>(n - 1));
    // Starts at 2 because k0 has just been removed and k1 no longer holds its number.
    for (int i = 2; i < n; ++i) ASSERT_TRUE(a->objectForKey(String::format("k%d", i))->isEqual(box(i).get())) << i;
    EXPECT_FALSE(a->isEqual(b.get()));
    a->setObject(nullptr, "k1");  // a null object removes the key
    EXPECT_FALSE(a->containsKey("k1"));
  }
}

TEST(Dictionary, ValuesCompareByContent) {
  Dictionary a{{"n", box(1)}, {"s", box("x")}, {"d", make<Data>("ab", 2)}};
  // Besides the reversed keys, "n" is a double here and an integer in a, so the values must be
  // compared through their own isEqual.
  Dictionary b{{"d", make<Data>("ab", 2)}, {"s", box("x")}, {"n", Number::withDouble(1.0)}};
  EXPECT_TRUE(a.isEqual(&b));
  Dictionary c{{"n", box(2)}, {"s", box("x")}, {"d", make<Data>("ab", 2)}};
  EXPECT_FALSE(a.isEqual(&c));
  EXPECT_EQ(a.stringForKey("s"), String("x"));
  // "n" holds a number, and the string getter gives a null string for it instead of converting.
  EXPECT_TRUE(a.stringForKey("n").isNull());
}

TEST(Number, KeepsItsKindAndComparesByValue) {
  EXPECT_EQ(Number::withFloat(1.5f)->kind(), Number::Kind::Float);
  EXPECT_EQ(Number::withBool(true)->kind(), Number::Kind::Bool);
  EXPECT_TRUE(box(1)->isEqual(Number::withDouble(1.0).get()));
  EXPECT_EQ(box(1)->hash(), Number::withDouble(1.0)->hash());
  // Cast to unsigned 64 bits, -1 becomes UINT64_MAX, so a comparison that ignored the sign would
  // call these equal.
  EXPECT_FALSE(box(-1)->isEqual(Number::withUnsignedLongLong(UINT64_MAX).get()));
  EXPECT_EQ(Number::withUnsignedLongLong(UINT64_MAX)->compare(*box(-1)), OrderedDescending);
  // 0.1 has no exact binary form; 17 significant digits are enough to read the same double back.
  EXPECT_EQ(Number::withDouble(0.1)->description(), String("0.10000000000000001"));
}

TEST(Array, BoundsAndEquality) {
  auto a = make<MutableArray>();
  a->addObject(box("a"));
  a->insertObject(box("b"), 0);
  EXPECT_EQ(stringValue(a->objectAtIndex(0)), String("b"));
  // The array holds two objects, so index 2 is already past the end for reading; the insertion
  // below uses 3, one beyond the place where an append would go.
  EXPECT_THROW(a->objectAtIndex(2), Exception);
  EXPECT_THROW(a->insertObject(box("c"), 3), Exception);
  EXPECT_THROW(a->addObject(nullptr), Exception);
  Array b{box("b"), box("a")};
  EXPECT_TRUE(a->isEqual(&b));
  a->removeObject(box("b").get());
  EXPECT_EQ(a->count(), 1u);
  // Caught by hand because EXPECT_THROW checks the type alone, and the name matters here.
  try {
    a->removeObjectAtIndex(5);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.name(), String("NSRangeException"));
  }
}

namespace {

// Gives different attributes for each i below 2000: the size repeats every 100 and the kerning
// then steps up. For i = 237 the font is "Serif", the size 10 + 37 * 0.25 = 19.25 and the kerning
// 2.
Ref<Dictionary> runAttributes(int i) {
  return make<Dictionary>(std::initializer_list<Dictionary::Entry>{
      {"font", box(i % 2 ? "Serif" : "Sans")}, {"size", box(10.0f + static_cast<float>(i % 100) * 0.25f)},
      {"kerning", box(static_cast<int32_t>(i / 100))}});
}

}  // namespace

// In the UINT64_MAX pair the double literal rounds to 2^64, one more than the integer, yet the two
// must count as equal and so share a hash.
TEST(Hash, EqualValuesHashAlike) {
  auto mutableArray = make<MutableArray>();
  mutableArray->addObject(box(1));
  auto mutableDictionary =
      make<Dictionary>(std::initializer_list<Dictionary::Entry>{{"b", box(2)}, {"a", box("x")}})->mutableCopy();
  // Pairs of equal values made differently: other kinds of numbers, other orders of keys, mutable forms.
  std::vector<std::pair<Ref<Object>, Ref<Object>>> equalPairs = {
      {box(1), Number::withDouble(1.0)},
      {box(1), box(true)},
      {box(0.5f), Number::withDouble(0.5)},
      {Number::withDouble(-0.0), box(0)},
      {Number::withUnsignedLongLong(UINT64_MAX), Number::withDouble(18446744073709551615.0)},
      {Number::withDouble(NAN), Number::withFloat(NAN)},
      {make<Dictionary>(std::initializer_list<Dictionary::Entry>{{"a", box("x")}, {"b", box(2)}}), mutableDictionary},
      {make<Dictionary>(std::initializer_list<Dictionary::Entry>{{"n", box(1)}}),
       make<Dictionary>(std::initializer_list<Dictionary::Entry>{{"n", Number::withDouble(1.0)}})},
      {make<Array>(std::initializer_list<Ref<Object>>{box(1)}), mutableArray},
      {make<Array>(std::initializer_list<Ref<Object>>{make<Array>(std::initializer_list<Ref<Object>>{box(1)})}),
       make<Array>(std::initializer_list<Ref<Object>>{mutableArray})},
      {make<Data>("abc", 3), make<MutableData>("abc", 3)},
      {box("text"), box(String(u"text"))},
      {Error::make("Domain", 3, "Lost"), Error::make(String(u"Domain"), 3, "Lost")},
  };
  for (size_t i = 0; i < equalPairs.size(); ++i) {
    const auto& [a, b] = equalPairs[i];
    // Asked from both sides, since a and b may be of different classes, each with its own isEqual.
    // A pair that is not equal stops the test, as its hashes would prove nothing.
    ASSERT_TRUE(a->isEqual(b.get()) && b->isEqual(a.get())) << i;
    EXPECT_EQ(a->hash(), b->hash()) << i;
    EXPECT_EQ(a->hash(), a->hash()) << i;  // again, from the kept hash where there is one
  }
  // NaN equals only NaN.
  EXPECT_FALSE(Number::withDouble(NAN)->isEqual(Number::withDouble(5.0).get()));
  EXPECT_FALSE(Number::withDouble(5.0)->isEqual(Number::withDouble(NAN).get()));
}

TEST(Hash, DistinctValuesSpread) {
  // Dictionaries with the same keys told apart only by their values, arrays by their order, data past its head.
  std::unordered_set<size_t> dictionaries, arrays, data;
  for (int i = 0; i < 2000; ++i) {
    dictionaries.insert(runAttributes(i)->hash());
    // i = 1 gives (1, 0) and i = 40 gives (0, 1), so a hash that ignored order would merge such
    // pairs and fall well short of the bound.
    arrays.insert(make<Array>(std::initializer_list<Ref<Object>>{box(i % 40), box(i / 40)})->hash());
    std::vector<uint8_t> bytes(200, 7);
    // The first 150 bytes are the same in every round. The low byte of i goes here and the high
    // byte at the very end: i = 291 stores 35 and 1.
    bytes[150] = static_cast<uint8_t>(i);
    bytes[199] = static_cast<uint8_t>(i >> 8);
    data.insert(make<Data>(std::move(bytes))->hash());
  }
  // Leaves room for a few chance collisions among the 2000 values; a hash of the keys alone would
  // leave a single entry.
  EXPECT_GT(dictionaries.size(), 1990u);
  EXPECT_GT(arrays.size(), 1990u);
  EXPECT_GT(data.size(), 1990u);
}

TEST(Hash, MutableValuesAreNeverHashedStale) {
  // Mutate, then query: the hash follows the mutable collection, and any collection holding it.
  auto m = make<MutableDictionary>();
  m->setObject(box(1), "a");
  size_t before = m->hash();
  auto list = make<MutableArray>();
  list->addObject(box("x"));
  // The holder itself is immutable but refers to list and m, so their later changes alter its
  // content too.
  auto holder = make<Dictionary>(std::initializer_list<Dictionary::Entry>{{"list", list}, {"m", m}});
  auto nested = make<Array>(std::initializer_list<Ref<Object>>{holder});
  // Hashing before the changes matters: a hash wrongly kept at this point would come back stale
  // below.
  size_t holderBefore = holder->hash(), nestedBefore = nested->hash();
  m->setObject(box(2), "b");
  list->addObject(box("y"));
  auto bytes = make<MutableData>("ab", 2);
  auto withBytes = make<Array>(std::initializer_list<Ref<Object>>{bytes});
  // The result is dropped; the call is there to give the array a chance to keep a hash before its
  // bytes grow.
  withBytes->hash();
  bytes->appendBytes("c", 1);

  // Immutable twins of the final contents, built after the changes and never hashed before, serve
  // as the reference for fresh hashes.
  auto sameM = make<Dictionary>(std::initializer_list<Dictionary::Entry>{{"b", box(2)}, {"a", box(1)}});
  auto sameList = make<Array>(std::initializer_list<Ref<Object>>{box("x"), box("y")});
  auto sameHolder = make<Dictionary>(std::initializer_list<Dictionary::Entry>{{"m", sameM}, {"list", sameList}});
  auto sameNested = make<Array>(std::initializer_list<Ref<Object>>{sameHolder});
  auto sameWithBytes = make<Array>(std::initializer_list<Ref<Object>>{make<Data>("abc", 3)});
  EXPECT_NE(m->hash(), before);
  EXPECT_EQ(m->hash(), sameM->hash());
  EXPECT_EQ(list->hash(), sameList->hash());
  // Equality comes first, because only equal values are bound to have equal hashes.
  ASSERT_TRUE(holder->isEqual(sameHolder.get()));
  EXPECT_NE(holder->hash(), holderBefore);
  EXPECT_EQ(holder->hash(), sameHolder->hash());
  EXPECT_NE(nested->hash(), nestedBefore);
  EXPECT_EQ(nested->hash(), sameNested->hash());
  ASSERT_TRUE(withBytes->isEqual(sameWithBytes.get()));
  EXPECT_EQ(withBytes->hash(), sameWithBytes->hash());
}
