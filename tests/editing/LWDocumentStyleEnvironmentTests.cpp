/*
 * Checks how incoming styles are matched against a target style set, and how the environment doing
 * so is installed as the style context. The matching method, 0 to 7, decides whether name,
 * identifier or content must agree and what happens without a match. A style is then either taken
 * in as it is, with a null answer, or answered with a fresh copy. Styles taken in are remembered
 * and serve as candidates for later ones, so the order of calls matters.
 */
#include <gtest/gtest.h>

#include "editing/LWDocumentStyleEnvironment.h"
#include "model/styles/LWSectionStyle.h"
#include "model/styles/LWStyleSet.h"
#include "platform/foundation/Values.h"

namespace {

// The column count stands for the content of the style; name, identifier and content can thus be
// varied independently. The attribute is set inside a modification bracket.
pf::Ref<LWSectionStyle> section(const char* name, const char* id, int columns) {
  auto s = LWSectionStyle::styleWithSectionStyleName(name);
  s->setStyleID(id);
  s->startModification();
  s->setAttributeAtIndex(LWSectionStyle::kColumnCount, pf::box(columns).get());
  s->endModification();
  return s;
}

struct Fixture {
  pf::Ref<LWStyleSet> set = LWStyleSet::styleSetWithName("target");
  pf::Ref<LWSectionStyle> body = section("Body", "ID-1", 1);
  pf::Ref<LWSectionStyle> wide = section("Wide", "ID-2", 3);
  Fixture() {
    set->addStyle(body.get());
    set->addStyle(wide.get());
  }
};

// kNone means a null answer with the incoming style registered; kFresh means a copy with the same
// name and content but another identifier.
enum Outcome { kBody, kWide, kNone, kFresh };

TEST(DocumentStyleEnvironment, MatchingMethodTable) {
  struct Case {
    const char* incoming;  // name, identifier and column count
    const char* id;
    int columns;
    // Indexed by matching method. From 2 on, an odd method finds the same matches as the even one
    // before it, but makes a copy where that one takes the style in: for "Other" with 3 columns,
    // method 2 gives kNone and method 3 kFresh.
    Outcome expected[8];
  };
  const Case cases[] = {
      // Same name, same identifier, other content.
      {"Body", "ID-1", 2, {kBody, kFresh, kNone, kFresh, kBody, kBody, kNone, kFresh}},
      // Same name and content, another identifier.
      {"Body", "ID-9", 1, {kBody, kBody, kBody, kBody, kBody, kBody, kBody, kBody}},
      // Another name, the content of "Wide".
      {"Other", "ID-8", 3, {kNone, kNone, kNone, kFresh, kNone, kFresh, kWide, kWide}},
      // Same name only.
      {"Body", "ID-7", 5, {kNone, kNone, kNone, kFresh, kBody, kBody, kNone, kFresh}},
  };
  for (const Case& c : cases) {
    for (int m = 0; m < 8; ++m) {
      // Matching registers styles, so each method needs its own set and environment; otherwise an
      // earlier round could supply the match.
      Fixture f;
      auto env = LWDocumentStyleEnvironment::styleEnvironmentWithStyleSet(f.set);
      env->setMatchingMethod(m);
      auto incoming = section(c.incoming, c.id, c.columns);
      pf::Ref<LWStyle> answer = env->matchStyleAndRegisterInContext(incoming.get());
      std::string where = std::string(c.incoming) + " " + c.id + " method " + std::to_string(m);
      switch (c.expected[m]) {
        case kBody: EXPECT_EQ(answer.get(), f.body.get()) << where; break;
        case kWide: EXPECT_EQ(answer.get(), f.wide.get()) << where; break;
        case kNone:
          EXPECT_EQ(answer.get(), nullptr) << where;
          EXPECT_EQ(env->takenInStyles(LWStyleKind::section)->count(), 1u) << where;
          break;
        case kFresh:
          ASSERT_TRUE(answer) << where;
          EXPECT_NE(answer.get(), incoming.get()) << where;
          EXPECT_NE(answer->styleID(), incoming->styleID()) << where;
          EXPECT_EQ(answer->styleName(), incoming->styleName()) << where;
          EXPECT_TRUE(answer->isEqualToStyle(incoming.get(), true, true)) << where;
          break;
      }
    }
  }
}

TEST(DocumentStyleEnvironment, TakenInStylesServeLaterStylesOfThePass) {
  Fixture f;
  auto env = LWDocumentStyleEnvironment::styleEnvironmentWithStyleSet(f.set);
  env->setMatchingMethod(2);
  auto first = section("New", "N-1", 4), second = section("New", "N-2", 4);
  EXPECT_EQ(env->matchStyleAndRegisterInContext(first.get()), nullptr);
  // Method 2 wants name and content, not the identifier, so N-2 is answered with N-1, which the
  // call before took in.
  EXPECT_EQ(env->matchStyleAndRegisterInContext(second.get()).get(), first.get());

  env->setMatchingMethod(5);
  auto a = env->matchStyleAndRegisterInContext(section("Newer", "N-3", 4).get());
  auto b = env->matchStyleAndRegisterInContext(section("Newer", "N-4", 4).get());
  ASSERT_TRUE(a && b);
  // Under method 5 both calls make a copy: the first copy is not handed out for the second style,
  // although the names agree.
  EXPECT_NE(a.get(), b.get());

  // Subtracting the set's related styles keeps only what the set lacks.
  env->takenInStyles(LWStyleKind::section)->addObject(f.body);
  env->subtractWithSet(*env->styleSetRelatedStyles());
  EXPECT_EQ(env->takenInStyles(LWStyleKind::section)->indexOfObjectIdenticalTo(f.body.get()), pf::NotFound);
  EXPECT_NE(env->takenInStyles(LWStyleKind::section)->indexOfObjectIdenticalTo(first.get()), pf::NotFound);
}

TEST(DocumentStyleEnvironment, InstallationIsScopedAndRestoresTheOuterContext) {
  Fixture f;
  auto outer = LWDocumentStyleEnvironment::styleEnvironmentWithStyleSet(f.set);
  auto inner = LWDocumentStyleEnvironment::styleEnvironmentWithStyleSet(f.set);
  outer->unarchiveWrapperStart();
  EXPECT_EQ(outer->matchingMethod(), 1);
  EXPECT_EQ(LWStyleContextOverride(LWStyleKind::note), outer.get());
  inner->installAsContext(6);
  // The second call does not nest, so the single uninstall below is enough to bring the outer
  // environment back.
  inner->installAsContext(7);  // again: only the method changes
  EXPECT_EQ(inner->matchingMethod(), 7);
  EXPECT_EQ(LWStyleContextOverride(LWStyleKind::character), inner.get());
  inner->uninstallAsContext();
  EXPECT_EQ(LWStyleContextOverride(LWStyleKind::page), outer.get());
  outer->unarchiveWrapperEnd();
  EXPECT_EQ(LWStyleContextOverride(LWStyleKind::page), nullptr);
}

}  // namespace
