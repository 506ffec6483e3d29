#include <gtest/gtest.h>

#include "platform/foundation/Foundation.h"

using namespace pf;

TEST(Dictionary, InsertionOrderAndOrderFreeEquality) {
  auto a = make<MutableDictionary>();
  auto b = make<MutableDictionary>();
  // Past a dozen keys the dictionary switches to a hash index; both sizes must behave the same.
  for (int n : {3, 40}) {
    a->removeAllObjects();
    b->removeAllObjects();
    for (int i = 0; i < n; ++i) a->setObject(box(i), String::format("k%d", i));
    for (int i = n - 1; i >= 0; --i) b->setObject(box(i), String::format("k%d", i));
    EXPECT_TRUE(a->isEqual(b.get())) << n;
    EXPECT_EQ(a->allKeys().front(), String("k0"));
    EXPECT_EQ(b->allKeys().front(), String::format("k%d", n - 1));
    // Replacing keeps the place; removing closes the gap and lookups still find the rest.
    a->setObject(box("x"), "k1");
    EXPECT_EQ(a->allKeys()[1], String("k1"));
    a->removeObjectForKey("k0");
    EXPECT_EQ(a->count(), static_cast<uint32_t>(n - 1));
    for (int i = 2; i < n; ++i) ASSERT_TRUE(a->objectForKey(String::format("k%d", i))->isEqual(box(i).get())) << i;
    EXPECT_FALSE(a->isEqual(b.get()));
    a->setObject(nullptr, "k1");  // a null object removes the key
    EXPECT_FALSE(a->containsKey("k1"));
  }
}

TEST(Dictionary, ValuesCompareByContent) {
  Dictionary a{{"n", box(1)}, {"s", box("x")}, {"d", make<Data>("ab", 2)}};
  Dictionary b{{"d", make<Data>("ab", 2)}, {"s", box("x")}, {"n", Number::withDouble(1.0)}};
  EXPECT_TRUE(a.isEqual(&b));
  Dictionary c{{"n", box(2)}, {"s", box("x")}, {"d", make<Data>("ab", 2)}};
  EXPECT_FALSE(a.isEqual(&c));
  EXPECT_EQ(a.stringForKey("s"), String("x"));
  EXPECT_TRUE(a.stringForKey("n").isNull());
}

TEST(Number, KeepsItsKindAndComparesByValue) {
  EXPECT_EQ(Number::withFloat(1.5f)->kind(), Number::Kind::Float);
  EXPECT_EQ(Number::withBool(true)->kind(), Number::Kind::Bool);
  EXPECT_TRUE(box(1)->isEqual(Number::withDouble(1.0).get()));
  EXPECT_EQ(box(1)->hash(), Number::withDouble(1.0)->hash());
  EXPECT_FALSE(box(-1)->isEqual(Number::withUnsignedLongLong(UINT64_MAX).get()));
  EXPECT_EQ(Number::withUnsignedLongLong(UINT64_MAX)->compare(*box(-1)), OrderedDescending);
  EXPECT_EQ(Number::withDouble(0.1)->description(), String("0.10000000000000001"));
}

TEST(Array, BoundsAndEquality) {
  auto a = make<MutableArray>();
  a->addObject(box("a"));
  a->insertObject(box("b"), 0);
  EXPECT_EQ(stringValue(a->objectAtIndex(0)), String("b"));
  EXPECT_THROW(a->objectAtIndex(2), Exception);
  EXPECT_THROW(a->insertObject(box("c"), 3), Exception);
  EXPECT_THROW(a->addObject(nullptr), Exception);
  Array b{box("b"), box("a")};
  EXPECT_TRUE(a->isEqual(&b));
  a->removeObject(box("b").get());
  EXPECT_EQ(a->count(), 1u);
  try {
    a->removeObjectAtIndex(5);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.name(), String("NSRangeException"));
  }
}
