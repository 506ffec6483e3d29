/*
 * Checks who owns what in three containers: one that counts a reference for each element, one that
 * stores bare pointers, and one that copies fixed-size records into its own storage. Tracked
 * objects bump a counter when destroyed, so a test can tell the exact release that freed them,
 * while retain counts show what a container holds in between. Misuse is run from tables of calls
 * through one helper that turns an exception into its name and reason, which are compared
 * literally. Changing a message or an exception class in the containers therefore breaks these
 * tests.
 */
#include <gtest/gtest.h>

#include "foundation/containers/LWMutableArray.h"
#include "foundation/containers/LWMutableNonRetainingArray.h"
#include "foundation/containers/LWObject.h"
#include "foundation/containers/LWStructMutableArray.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

using pf::Exception;
using pf::Ref;

namespace {

// Counts its own destruction, so that tests can see when an array lets go of it.
class Tracked : public LWObject {
 public:
  // The counter is borrowed, so it has to outlive the object; the tests declare it before anything
  // that may hold a Tracked.
  explicit Tracked(int* freed, int id = 0) : freed_(freed), id(id) {}
  ~Tracked() override { ++*freed_; }
  pf::String description() const override { return pf::String::format("tracked %d", id); }

 private:
  int* freed_;

 public:
  int id;
};

// Runs f and answers the exception's name and reason, or two empty strings when nothing was raised.
template <class F>
std::pair<std::string, std::string> raised(F&& f) {
  // Only pf::Exception is caught. Anything else escapes to the test framework, and a call that
  // raises nothing gives two empty strings, which match none of the expected texts.
  try {
    f();
  } catch (const Exception& e) {
    return {e.name().utf8(), e.reason().utf8()};
  }
  return {};
}

}  // namespace

// The count goes 1, 3 after two retains, 1 after two releases, and 0 at the last one. The pointer
// dangles from then on, so only the counter is read afterwards.
TEST(LWObject, FreedAtTheReleaseThatDropsTheLastCount) {
  int freed = 0;
  Tracked* o = new Tracked(&freed);  // born with its creator's count
  EXPECT_EQ(o->lwobjectRetainCount(), 1u);
  o->retain();
  o->retain();
  o->release();
  o->release();
  EXPECT_EQ(freed, 0);
  o->release();
  EXPECT_EQ(freed, 1);
}

TEST(LWMutableArray, HoldsOneCountPerElementAndReleasesWhatItRemoves) {
  int freed = 0;
  auto a = pf::make<LWMutableArray>();
  {
    // The two Refs end with this block, leaving the array as sole owner. By then it holds y, x, x,
    // because y was inserted in front of the first x.
    auto x = pf::make<Tracked>(&freed, 1);
    auto y = pf::make<Tracked>(&freed, 2);
    a->addObject(x);
    a->insertObject(y, 0);
    a->addObject(x);  // the same object twice holds two counts
    // One count from the local Ref and two from the array make three.
    EXPECT_EQ(x->retainCount(), 3u);
    // The new object must be retained before the old one is released, or replacing an object held
    // only here would free it midway.
    a->replaceObjectAtIndex(2, x);  // replacing an element by itself keeps it alive
    EXPECT_EQ(x->retainCount(), 3u);
  }
  EXPECT_EQ(freed, 0);
  EXPECT_EQ(a->objectAtIndexAs<Tracked>(0)->id, 2);
  a->removeObjectAtIndex(0);
  EXPECT_EQ(freed, 1);
  // Both remaining slots hold the same object, so two releases cause one destruction and the
  // counter goes from 1 to 2, not 3.
  a->removeObjectsInRange(pf::Range{0, 2});
  EXPECT_EQ(freed, 2);
  EXPECT_EQ(a->lastObject(), nullptr);
}

TEST(LWMutableArray, GrowsByDoublingFromFour) {
  LWMutableArray a;
  auto o = pf::make<LWObject>();
  std::vector<uint32_t> capacities;
  for (int i = 0; i < 9; ++i) {
    a.addObject(o);
    capacities.push_back(a.physicalSize());
  }
  // Capacity is recorded after each addition: the first allocates four slots, the fifth doubles
  // them to eight and the ninth to sixteen.
  EXPECT_EQ(capacities, (std::vector<uint32_t>{4, 4, 4, 4, 8, 8, 8, 8, 16}));
}

TEST(LWMutableArray, SplittingAndSuckingMoveElementsWithoutTouchingCounts) {
  int freed = 0;
  std::vector<Ref<Tracked>> objects;
  for (int i = 0; i < 3; ++i) objects.push_back(pf::make<Tracked>(&freed, i));
  auto a = pf::make<LWMutableArray>();
  for (auto& o : objects) a->addObject(o);

  // Elements from the index onward move out: a keeps object 0 and the tail gets 1 and 2, with
  // storage for just those two.
  auto tail = a->arrayBySplittingAtIndex(1);
  ASSERT_EQ(a->count(), 1u);
  ASSERT_EQ(tail->count(), 2u);
  EXPECT_EQ(tail->physicalSize(), 2u);
  EXPECT_EQ(tail->objectAtIndex(0), objects[1].get());
  // One count belongs to the vector and one to whichever array now holds the object; a move that
  // retained without releasing would show 3.
  for (auto& o : objects) EXPECT_EQ(o->retainCount(), 2u);
  // With one element left, index 1 equals the size. Splitting there is refused, not answered with
  // an empty tail.
  EXPECT_EQ(raised([&] { a->arrayBySplittingAtIndex(1); }).second,
            "LWMutableArray: arrayBySplittingAtIndex: index<logicalSize");

  // The elements are appended in order and the source is left empty, so again no count changes.
  a->suckObjectsFromArray(*tail);
  EXPECT_EQ(tail->count(), 0u);
  ASSERT_EQ(a->count(), 3u);
  EXPECT_EQ(a->objectAtIndex(2), objects[2].get());
  for (auto& o : objects) EXPECT_EQ(o->retainCount(), 2u);

  // The copy is shallow: it holds the same objects and adds its own count, taking each from 2 to
  // 3.
  auto copy = pf::cast<LWMutableArray>(a->copy());
  ASSERT_TRUE(copy);
  EXPECT_EQ(objects[0]->retainCount(), 3u);
  EXPECT_TRUE(copy->isEqual(a));
  // Dropping the vector and then the first array leaves the copy's counts as the last ones, so all
  // three objects die with it.
  objects.clear();
  a = nullptr;
  EXPECT_EQ(freed, 0);
  copy = nullptr;
  EXPECT_EQ(freed, 3);
}

TEST(LWMutableArray, MisuseRaisesTheFixedTextsAndChangesNothing) {
  auto o = pf::make<LWObject>();
  LWMutableArray a;
  a.addObject(o);
  pf::Object* out[4];
  // The cases share one array holding one object, and the expected texts quote that bound, so a
  // call that changed the array would upset the later cases. The range starting at 0xFFFFFFFF with
  // length 2 checks for overflow: in 32 bits its end wraps to 1, which a plain comparison with the
  // count would accept.
  struct Case {
    std::function<void()> call;
    const char* name;
    const char* reason;
  } cases[] = {
      {[&] { a.addObject(nullptr); }, pf::InvalidArgumentException, "LWMutableArray:addObject: null pointer"},
      {[&] { a.insertObject(nullptr, 0); }, pf::InvalidArgumentException, "LWMutableArray:insertObject: null pointer"},
      {[&] { a.insertObject(o, 2); }, pf::InvalidArgumentException,
       "LWMutableArray:insertObject: index 2 out of bounds 1"},
      {[&] { a.replaceObjectAtIndex(0, nullptr); }, pf::InvalidArgumentException, "LWMutableArray: null pointer"},
      {[&] { a.replaceObjectAtIndex(1, o); }, pf::RangeException, "LWMutableArray: index 1 out of bounds 1"},
      {[&] { a.removeObjectAtIndex(1); }, pf::RangeException, "LWMutableArray: removeObjectAtIndex: no object"},
      {[&] { a.removeObjectsInRange(pf::Range{1, 1}); }, pf::RangeException,
       "LWMutableArray: removeObjectsInRange: range out of bounds"},
      {[&] { a.removeObjectsInRange(pf::Range{0xFFFFFFFF, 2}); }, pf::RangeException,
       "LWMutableArray: removeObjectsInRange: range out of bounds"},
      {[&] { a.objectAtIndex(1); }, pf::InvalidArgumentException,
       "LWMutableArray:objectAtIndex: index 1 out of bounds 1"},
      {[&] { a.getObjects(out, pf::Range{0, 2}); }, pf::RangeException, "LWMutableArray: range out of bounds"},
  };
  pf::LogCapture log;
  for (auto& c : cases) {
    auto r = raised(c.call);
    EXPECT_EQ(r.first, c.name) << c.reason;
    EXPECT_EQ(r.second, c.reason);
    EXPECT_EQ(a.count(), 1u);
  }
  // Bad insertions and replacements log the rejected object's description first.
  EXPECT_EQ(log.lines().size(), 2u);

  LWMutableArray empty;
  EXPECT_EQ(raised([&] { empty.removeLastObject(); }).second, "LWMutableArray: removeLastObject: no object");
}

TEST(LWMutableNonRetainingArray, HoldsWithoutCountingAndRaisesItsOwnTexts) {
  // Declared before the array, and so destroyed after it: the array's pointers do not keep the
  // object alive.
  auto o = pf::make<LWObject>();
  LWMutableNonRetainingArray<> a;
  a.addObject(o);
  a.addObject(o);
  EXPECT_EQ(o->retainCount(), 1u);
  // Removes one of the two equal entries, not both.
  a.removeObject(o);
  EXPECT_EQ(a.count(), 1u);

  pf::Object* out[2];
  // The exception class depends on the call, not just on the bad index: inserting and reading
  // raise an invalid argument, replacing and removing a range exception.
  struct Case {
    std::function<void()> call;
    const char* name;
    const char* reason;
  } cases[] = {
      {[&] { a.addObject(nullptr); }, pf::InvalidArgumentException, "LWMutableNonRetainingArray: null pointer"},
      {[&] { a.replaceObjectAtIndex(0, nullptr); }, pf::InvalidArgumentException,
       "LWMutableNonRetainingArray: null pointer"},
      {[&] { a.insertObject(o, 2); }, pf::InvalidArgumentException,
       "LWMutableNonRetainingArray: index 2 out of bounds 1"},
      {[&] { a.objectAtIndex(1); }, pf::InvalidArgumentException,
       "LWMutableNonRetainingArray: index 1 out of bounds 1"},
      {[&] { a.replaceObjectAtIndex(1, o); }, pf::RangeException,
       "LWMutableNonRetainingArray: index 1 out of bounds 1"},
      {[&] { a.removeObjectAtIndex(1); }, pf::RangeException,
       "LWMutableNonRetainingArray: removeObjectAtIndex: no object"},
      {[&] { a.getObjects(out, pf::Range{1, 1}); }, pf::RangeException,
       "LWMutableNonRetainingArray: range out of bounds"},
  };
  for (auto& c : cases) {
    auto r = raised(c.call);
    EXPECT_EQ(r.first, c.name) << c.reason;
    EXPECT_EQ(r.second, c.reason);
  }
  a.removeLastObject();
  EXPECT_EQ(raised([&] { a.removeLastObject(); }).second, "LWMutableNonRetainingArray: removeLastObject: no object");
  // Removing an object that is not in the array raises the text of removeObjectAtIndex and is not
  // silently ignored.
  EXPECT_EQ(raised([&] { a.removeObject(o); }).second, "LWMutableNonRetainingArray: removeObjectAtIndex: no object");
}

TEST(LWStructMutableArray, CopiesRecordsInAndGrowsByBlocks) {
  struct Record {
    int32_t a;
    float b;
  };
  // Blocks hold two records, so the six present after the front insertion fill three blocks and
  // the seventh needs new storage. Its source lies in the old storage, which must stay readable
  // until the record is copied.
  LWStructMutableArray s(sizeof(Record), 2);
  for (int i = 0; i < 5; ++i) {
    // The record lives for one pass of the loop, so the array has to copy its bytes and not keep
    // the address.
    Record r{i, i * 0.5f};
    s.addData(&r);
  }
  Record front{-1, -1};
  s.insertData(&front, 0);
  // A record taken from the array itself can be inserted even when the insertion grows the storage.
  s.insertData(s.dataAtIndex(5), 6);
  ASSERT_EQ(s.count(), 7u);
  std::vector<int32_t> as;
  for (uint32_t i = 0; i < s.count(); ++i) as.push_back(s.recordAtIndex<Record>(i).a);
  EXPECT_EQ(as, (std::vector<int32_t>{-1, 0, 1, 2, 3, 4, 4}));
  EXPECT_EQ(raised([&] { s.dataAtIndex(7); }).second, "LWStructMutableArray: index 7 out of bounds 7");
  // Inserting at the count itself is an append, as at index 6 above; one past it is refused.
  EXPECT_EQ(raised([&] { s.insertData(&front, 8); }).second, "LWStructMutableArray: index 8 out of bounds 7");
  s.removeAllData();
  EXPECT_EQ(s.count(), 0u);
}
