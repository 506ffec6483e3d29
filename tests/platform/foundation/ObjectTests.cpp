#include <gtest/gtest.h>

#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"

using namespace pf;

namespace {

struct Counted : Object {
  explicit Counted(int* freed) : freed_(freed) {}
  ~Counted() override { ++*freed_; }
  int* freed_;
};

struct Immutable : Object {
  // Immutable objects answer themselves from copy().
  Ref<Object> copy() const override { return Ref<Object>(const_cast<Immutable*>(this)); }
};

}  // namespace

TEST(Object, MadeObjectsAreAdoptedAtBirth) {
  int freed = 0;
  {
    Ref<Counted> a = make<Counted>(&freed);
    EXPECT_EQ(a->retainCount(), 1u);  // the Ref holds the only count
    Ref<Counted> b(a.get());          // retaining from a raw pointer is explicit
    EXPECT_EQ(a->retainCount(), 2u);
  }
  EXPECT_EQ(freed, 1);
  // Adopting takes over the creator's count without adding one.
  Ref<Counted> c = Ref<Counted>::adopt(new Counted(&freed));
  EXPECT_EQ(c->retainCount(), 1u);
  c = nullptr;
  EXPECT_EQ(freed, 2);
}

TEST(Object, AnObjectNoRefOwnsSurvivesTheRefsThatReachIt) {
  // A member or stack object that reaches an API taking a Ref (here: an immutable copy that answers itself, or an
  // array that keeps it) is not freed when those references go.
  int freed = 0;
  auto owner = std::make_unique<Counted>(&freed);
  {
    auto array = make<MutableArray>();
    array->addObject(Ref<Object>(owner.get()));
    EXPECT_EQ(owner->retainCount(), 2u);
  }
  EXPECT_EQ(freed, 0);
  EXPECT_EQ(owner->retainCount(), 1u);
  auto value = std::make_unique<Immutable>();
  { Ref<Object> copy = value->copy(); }
  EXPECT_EQ(value->retainCount(), 1u);
  owner.reset();
  EXPECT_EQ(freed, 1);
}

#ifndef NDEBUG
TEST(ObjectDeathTest, DestroyingAnObjectWithReferencesLeftAborts) {
  EXPECT_DEATH(
      {
        int freed = 0;
        auto owner = std::make_unique<Counted>(&freed);
        Ref<Counted> kept(owner.get());
        owner.reset();  // dies while `kept` still holds it
        kept.leak();
      },
      "destroyed with 1 references left");
}

TEST(AssertDeathTest, AFailedInvariantNamesItsConditionAndAborts) {
  int freed = 0;
  auto dictionary = make<MutableDictionary>();
  dictionary->setObject(make<Counted>(&freed), "key");
  EXPECT_DEATH(dictionary->replaceObjectAtIndex(1, nullptr), "invariant failed: index < entries_.size\\(\\) && o");
  EXPECT_DEATH(PF_ASSERT(1 + 1 == 3), "ObjectTests.cpp:[0-9]+: .*invariant failed: 1 \\+ 1 == 3");
}
#endif
