/*
 * Checks how style sets, style contexts, caches and applied attributes behave in memory, using
 * archives only where decoding itself matters. The set tests cover bracketed change announcements,
 * moves, defaults and lookups. The context tests follow the per-kind override that decoding
 * consults: it is installed by a scoped guard, replaced by nested guards and restored on exit,
 * even through an exception. The environment, array helper, cache and list tests then pin down
 * when two styles count as the same, by object, by identifier or by content. Tests that create
 * styles keep a FontRegistration alive for their whole length.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "foundation/xml/LWXMLNSArrayBuilder.h"
#include "foundation/xml/LWXMLObjectBuilder.h"
#include "model/styles/LWAppliedCharacterAttributes.h"
#include "model/styles/LWArrayBasedStyleEnvironment.h"
#include "model/styles/LWArrayStyleAdditions.h"
#include "model/styles/LWCharacterStyleCache.h"
#include "model/styles/LWStyleList.h"
#include "model/styles/LWStyleSet.h"
#include "model/styles/StylesTestSupport.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "model/values/LWStyleSetLockingState.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

using namespace styles_test;

namespace {

// Records the containment notifications of one set, in order.
struct NotificationRecorder {
  // Subscribes once per style kind, and only to notifications sent by this set. The callbacks
  // capture this, so the recorder must stay at its address until the destructor removes them; name
  // is captured by value because it ends with each loop pass.
  explicit NotificationRecorder(LWStyleSet* set) {
    for (int k = 0; k < LWStyleKindCount; ++k) {
      const pf::String name = LWStyleSet::containmentNotificationName(static_cast<LWStyleKind>(k));
      pf::NotificationCenter::defaultCenter().addObserver(this, name, set, [this, name](const pf::Notification& n) {
        names.push_back(name);
        objects.push_back(n.object());
      });
    }
  }
  // Drops all subscriptions made under this observer, so no callback can reach the vectors after
  // they are gone.
  ~NotificationRecorder() { pf::NotificationCenter::defaultCenter().removeObserver(this); }
  std::vector<pf::String> names;
  // Runs parallel to names: entry i of both comes from the same notification. The pointers are not
  // owned and serve only for identity checks while the set lives.
  std::vector<const pf::Object*> objects;
};

TEST(LWStyleSet, ContainmentIsAnnouncedOncePerKindInKindOrderAtTheOutermostClose) {
  FontRegistration fonts;
  pf::Ref<LWStyleSet> set = LWStyleSet::styleSetWithName("Set");
  pf::Ref<LWParagraphStyle> body = LWParagraphStyle::styleWithParagraphStyleName("Body");
  set->addStyle(body);  // outside a bracket: never announced
  NotificationRecorder recorder(set);
  // Two opens need two closes. The first close only lowers the nesting level, which is why nothing
  // has been recorded until the second one.
  set->startModification();
  set->startModification();
  // The paragraph change is made before the character changes, so the expected order below,
  // character first, can only come from the kind order and not from the order of the edits.
  set->deleteStyleAtIndex(LWStyleKind::paragraph, 0);
  set->addStyle(LWCharacterStyle::styleWithCharacterStyleName("A").get());
  set->addStyle(LWCharacterStyle::styleWithCharacterStyleName("B").get());
  set->endModification();
  EXPECT_TRUE(recorder.names.empty());
  set->endModification();
  // Two added character styles produce a single character entry: changes are gathered per kind,
  // not per call.
  EXPECT_EQ(recorder.names, (std::vector<pf::String>{LWStyleSetChangedCharacterStyleContainment,
                                                     LWStyleSetChangedParagraphStyleContainment}));
  EXPECT_EQ(recorder.objects, (std::vector<const pf::Object*>{set.get(), set.get()}));

  // Adding a style already held, or deleting past the end, changes and announces nothing.
  recorder.names.clear();
  set->startModification();
  set->addStyle(static_cast<LWStyle*>(set->styles(LWStyleKind::character)->objectAtIndex(0)));
  // The only paragraph style was deleted above, so index 0 is already past the end. A negative
  // index is ignored in the same way.
  set->deleteStyleAtIndex(LWStyleKind::paragraph, 0);
  set->deleteStyleAtIndex(LWStyleKind::paragraph, -1);
  set->endModification();
  EXPECT_TRUE(recorder.names.empty());

  // An unbalanced close logs and leaves the level at zero: later brackets still announce.
  pf::LogCapture log;
  set->endModification();
  EXPECT_EQ(log.lines(), std::vector<pf::String>{"Ilegal modification nesting"});
  // If the extra close had left the level at -1, this bracket would not return to the outermost
  // level in the usual way, and the announcement below would be missing or mistimed.
  set->startModification();
  set->addStyle(body);
  set->endModification();
  EXPECT_EQ(recorder.names, std::vector<pf::String>{LWStyleSetChangedParagraphStyleContainment});
}

TEST(LWStyleSet, MovesDefaultsAndLookups) {
  FontRegistration fonts;
  pf::Ref<LWStyleSet> set = LWStyleSet::styleSetWithName("Set");
  std::vector<pf::Ref<LWCharacterStyle>> styles;
  for (const char* name : {"a", "b", "c", "d", "e", "f"}) {
    styles.push_back(LWCharacterStyle::styleWithCharacterStyleName(name));
    set->addStyle(styles.back());
  }
  // Reads the live list on every call and joins the one-letter names, so each move can be checked
  // as a single string.
  auto order = [&] {
    std::string s;
    for (const auto& style : *set->styles(LWStyleKind::character))
      s += static_cast<LWStyle*>(style.get())->name().utf8();
    return s;
  };
  // The target index counts positions before the style is taken out. Moving c from 2 to 5 puts it
  // in front of f, and once its old place closes up it stands at 4, which is the returned index.
  EXPECT_EQ(set->moveStyle(LWStyleKind::character, 2, 5), 4);
  EXPECT_EQ(order(), "abdecf");
  // Moving towards the front needs no such correction: nothing before position 2 shifts, so the
  // result equals the requested index.
  EXPECT_EQ(set->moveStyle(LWStyleKind::character, 4, 2), 2);
  EXPECT_EQ(order(), "abcdef");
  EXPECT_EQ(set->moveStyle(LWStyleKind::character, 3, 3), 3);
  EXPECT_EQ(order(), "abcdef");

  // The flag chooses whether to fall back to the first style when no default is set. With false
  // the answer stays null.
  EXPECT_EQ(set->getDefaultCharacterStyle(false), nullptr);
  // Uses the fourth style, so the lookup cannot succeed by falling back to the first one.
  set->setDefaultStyle(LWStyleKind::character, styles[3]);
  EXPECT_EQ(set->getDefaultCharacterStyle(false), styles[3].get());
  set->setDefaultStyle(LWStyleKind::character, nullptr);
  EXPECT_EQ(set->defaultStyleID(LWStyleKind::character), pf::String(u""));
  EXPECT_EQ(set->getDefaultCharacterStyle(true), styles[0].get());
  // With no paragraph style in the set, even the fallback has nothing to answer.
  EXPECT_EQ(set->getDefaultParagraphStyle(true), nullptr);
  EXPECT_EQ(set->matchCharacterStyleWithName("e"), styles[4].get());
  EXPECT_EQ(set->matchStyleWithID(LWStyleKind::character, styles[5]->styleID()), styles[5].get());
  // At this point the set has six character styles, no paragraph style and no default character
  // style, and it does not count as valid.
  EXPECT_FALSE(set->isValidStyleSet());
  // An equal copy is another style: appended.
  set->addStyle(pf::cast<LWCharacterStyle>(styles[0]->copyStyle(false)).get());
  EXPECT_EQ(set->styles(LWStyleKind::character)->count(), 7u);
}

TEST(LWStyleSet, AllRelatedStylesReachesReferredStyles) {
  FontRegistration fonts;
  pf::Ref<LWStyleSet> set = LWStyleSet::styleSetWithName("Set");
  pf::Ref<LWCharacterStyle> outside = LWCharacterStyle::styleWithCharacterStyleName("Outside");
  pf::Ref<LWParagraphStyle> body = LWParagraphStyle::styleWithParagraphStyleName("Body");
  // Only body is added to the set; outside is reachable solely through this reference.
  body->setCharacterStyle(outside);
  set->addStyle(body);
  // The result is a separate set. The source keeps its own contents, as the last check confirms.
  pf::Ref<LWStyleSet> all = set->allRelatedStyles();
  EXPECT_EQ(all->name(), pf::String("all related styles of Set"));
  EXPECT_TRUE(all->containsStyle(outside));
  EXPECT_TRUE(all->containsStyle(body));
  EXPECT_FALSE(set->containsStyle(outside));
}

// Installing contexts: one guard per decode, restoring what it found, whatever happens inside.
struct CountingContext final : LWStyleContext {
  // Answers no match for every style it is asked about.
  pf::Ref<LWStyle> matchStyleAndRegisterInContext(LWStyle*) override {
    ++matched;
    return nullptr;
  }
  int matched = 0;
};

TEST(LWStyleContextInstallation, RestoresTheOuterContextAndSurvivesExceptions) {
  // The guards receive plain pointers to these contexts, so both are declared outside the blocks
  // and outlive every installation.
  CountingContext outer, inner;
  EXPECT_EQ(LWStyleContextOverride(LWStyleKind::note), nullptr);
  {
    // Without a kind argument the guard installs the context for all kinds at once.
    LWStyleContextInstallation first(&outer);
    {
      // Must be declared before the nested guard, because the messages are logged while that guard
      // is being constructed.
      pf::LogCapture log;
      LWStyleContextInstallation nested(&inner);
      EXPECT_EQ(LWStyleContextOverride(LWStyleKind::page), &inner);
      // One message per kind, since each already had the outer context. The new context still
      // takes effect; the message is not a refusal. The assertion also guards the indexing below.
      ASSERT_EQ(log.lines().size(), 6u);
      EXPECT_EQ(log.lines()[0], "LWCharacterStyle: setStyleContextOverride called during an active context");
      EXPECT_EQ(log.lines()[5], "LWNoteStyle: setStyleContextOverride called during an active context");
    }
    for (int k = 0; k < LWStyleKindCount; ++k) EXPECT_EQ(LWStyleContextOverride(static_cast<LWStyleKind>(k)), &outer);
    try {
      pf::LogCapture quiet;
      // This form installs the context for one kind only.
      LWStyleContextInstallation failing(LWStyleKind::paragraph, &inner);
      // Unwinding destroys the guard before the handler runs, and that alone must bring back the
      // outer context.
      throw std::runtime_error("decode failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(LWStyleContextOverride(LWStyleKind::paragraph), &outer);
  }
  for (int k = 0; k < LWStyleKindCount; ++k) EXPECT_EQ(LWStyleContextOverride(static_cast<LWStyleKind>(k)), nullptr);
}

TEST(LWArrayBasedStyleEnvironment, EqualDecodedStylesBecomeOneObject) {
  FontRegistration fonts;
  pf::Ref<LWCharacterStyle> a = LWCharacterStyle::styleWithCharacterStyleName("Same");
  // copyStyle(false) keeps the identifier, so both styles are equal in every compared respect but
  // remain two objects.
  pf::Ref<LWCharacterStyle> b = pf::cast<LWCharacterStyle>(a->copyStyle(false));
  pf::Ref<pf::Array> pair = pf::make<pf::Array>(std::initializer_list<pf::Ref<pf::Object>>{a, b});
  // Without a context the two decoded styles stay two objects.
  pf::Ref<pf::Array> plain = pf::cast<pf::Array>(unarchive(archive(pair), LWXMLNSArrayBuilder::builderWithElementBuilder(LWCharacterStyle::xmlBuilder())));
  ASSERT_EQ(plain->count(), 2u);
  EXPECT_NE(plain->objectAtIndex(0), plain->objectAtIndex(1));

  // Starts empty, so the first decoded style finds no match and is registered, and the second then
  // matches it. The array therefore holds the same object twice while the environment holds it
  // once.
  pf::Ref<LWArrayBasedStyleEnvironment> environment = pf::make<LWArrayBasedStyleEnvironment>(pf::make<pf::Array>().get());
  pf::Ref<pf::Array> unified = pf::cast<pf::Array>(unarchive(
      archive(pair), LWXMLNSArrayBuilder::builderWithElementBuilder(LWCharacterStyle::xmlBuilder()), environment));
  ASSERT_EQ(unified->count(), 2u);
  EXPECT_EQ(unified->objectAtIndex(0), unified->objectAtIndex(1));
  EXPECT_EQ(environment->styleArray()->count(), 1u);
  EXPECT_EQ(LWStyleContextOverride(LWStyleKind::character), nullptr);

  // Styles of another kind with the same name and identifier never match.
  pf::Ref<LWParagraphStyle> paragraph = LWParagraphStyle::styleWithParagraphStyleName("Same");
  // Name and identifier now agree with the character style, which leaves the kind as the
  // difference that has to prevent a match.
  paragraph->setStyleID(a->styleID());
  EXPECT_EQ(environment->matchStyleAndRegisterInContext(paragraph), nullptr);
  // A null answer still has an effect: the unmatched style has been registered, so the count rises
  // from 1 to 2.
  EXPECT_EQ(environment->styleArray()->count(), 2u);
}

// A decode that fails with an exception under an environment leaves no context installed.
TEST(LWArrayBasedStyleEnvironment, AFailingDecodeLeavesNoContext) {
  pf::Ref<LWArrayBasedStyleEnvironment> environment = pf::make<LWArrayBasedStyleEnvironment>(nullptr);
  bool ran = false;
  // A builder that notes whether a context is installed at the moment of decoding and then throws.
  // The flag is written through a reference, so it survives the exception.
  auto failing = pf::make<LWXMLObjectBuilder>(
      [&ran](LWXMLDecoder&, const pf::Dictionary*) -> pf::Ref<pf::Object> {
        ran = LWStyleContextOverride(LWStyleKind::list) != nullptr;
        throw pf::Exception("TestException", "decode failed");
      },
      LWXMLBuilderTable{});
  try {  // the unarchiver may fail the read or let the exception through; either way the context goes
    pf::LogCapture quiet;
    EXPECT_EQ(readArchive("<archive writer-version='17' compatibility-version='10'><pooled-objects/><root>"
                          "<value/></root></archive>",
                          failing, environment.get()),
              nullptr);
  } catch (const pf::Exception&) {
  }
  // Shows that the builder was reached and that a context was active then. Without this, the empty
  // contexts below would prove nothing.
  EXPECT_TRUE(ran);
  for (int k = 0; k < LWStyleKindCount; ++k) EXPECT_EQ(LWStyleContextOverride(static_cast<LWStyleKind>(k)), nullptr);
}

TEST(LWArrayStyleAdditions, MatchingAndPruning) {
  FontRegistration fonts;
  pf::Ref<LWCharacterStyle> a = LWCharacterStyle::styleWithCharacterStyleName("A");
  // copyStyle(true) gives the copy a new identifier while its attributes stay the same.
  pf::Ref<LWCharacterStyle> renamed = pf::cast<LWCharacterStyle>(a->copyStyle(true));
  renamed->setName("B");
  pf::Ref<pf::MutableArray> list = pf::make<pf::MutableArray>(std::initializer_list<pf::Ref<pf::Object>>{a});
  // Matches although both name and identifier differ, so this lookup compares attributes alone.
  // The next one skips only the identifier and fails on the name, A against B.
  EXPECT_EQ(LWArrayMatchStyleWithAttributesOfStyle(list, renamed), a.get());
  EXPECT_EQ(LWArrayMatchStyleIgnoringID(list, renamed), nullptr);
  EXPECT_EQ(LWArrayMatchStyleWithID(list, a->styleID()), a.get());
  EXPECT_EQ(LWArrayMatchStyleWithName(list, "A"), a.get());
  // The list is the only owner of this style once the statement ends, which is what makes it
  // unused.
  list->addObject(LWCharacterStyle::styleWithCharacterStyleName("Unused"));
  LWArrayUnloadUnusedStyles(list);
  EXPECT_EQ(list->count(), 1u);
  // Releases the last reference outside the list. Until here the local variable had protected the
  // style from pruning.
  a = nullptr;
  LWArrayUnloadUnusedStyles(list);
  EXPECT_EQ(list->count(), 0u);
}

// The cache keeps one style per content: a matching style is answered, not added.
TEST(LWCharacterStyleCache, KeepsOneStylePerContent) {
  FontRegistration fonts;
  pf::Ref<LWCharacterStyleCache> cache = pf::make<LWCharacterStyleCache>();
  pf::Ref<LWCharacterStyle> a = LWCharacterStyle::styleWithCharacterStyleName("A");
  pf::Ref<LWCharacterStyle> otherID = pf::cast<LWCharacterStyle>(a->copyStyle(true));
  // The cache is empty, so the style is added and returned as it is.
  EXPECT_EQ(cache->addOrMatchStyle(a, true), a.get());
  EXPECT_EQ(cache->addOrMatchStyle(otherID, true), a.get());
  EXPECT_EQ(cache->count(), 1u);
  // With false the identifier counts as well. The same style that was just answered with a is now
  // new and gets added.
  EXPECT_EQ(cache->addOrMatchStyle(otherID, false), otherID.get());
  EXPECT_EQ(cache->count(), 2u);
  // A changed style is new content.
  pf::Ref<LWCharacterStyle> changed = pf::cast<LWCharacterStyle>(a->copyStyle(false));
  // The copy still has the identifier of a, but its size differs, so even a lookup that ignores
  // identifiers must treat it as new.
  changed->setMainFontSize(30.0f, 0);
  EXPECT_EQ(cache->addOrMatchStyle(changed, true), changed.get());
  EXPECT_EQ(cache->count(), 3u);

  pf::Ref<LWStyleList> list = pf::make<LWStyleList>();
  list->addStyle(a);
  // An equal copy owned by the list alone, so the pruning below can remove it while a stays.
  list->addStyle(pf::cast<LWCharacterStyle>(a->copyStyle(false)).get());
  // The identifier alone separates otherID from the listed styles: this lookup compares it and
  // fails, the next one ignores it and finds a.
  EXPECT_EQ(list->matchStyle(otherID), nullptr);
  EXPECT_EQ(list->matchStyleIgnoringID(otherID), a.get());
  list->unloadUnusedStyles();
  EXPECT_EQ(list->styleArray()->count(), 1u);
}

TEST(LWAppliedCharacterAttributes, ResolvesFromTheStyleInTheRunsVariation) {
  FontRegistration fonts;
  pf::Ref<LWCharacterStyle> style = LWCharacterStyle::styleWithCharacterStyleName("Body");
  // Bold is set for variation 1 only, so the face shows which variation a lookup used.
  style->setAttribute(font("Lucida Grande", "Bold").get(), kCharacterMainFontKey, 1);
  // The run names a style and a variation and also carries its own size. The size comes from the
  // run, 16, while the font is absent from it and has to come from variation 1 of the style.
  const pf::Ref<pf::Dictionary> run = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{{kCharacterStyleKey, style},
                     {kCharacterStyleVariationKey, LWCharacterStyleVariation::characterStyleVariationWithValue(1)},
                     {kCharacterMainSizeKey, pf::box(16.0f)}});
  pf::Ref<LWAppliedCharacterAttributes> applied = LWAppliedCharacterAttributes::appliedAttributesWithAttributes(run.get());
  EXPECT_EQ(applied->mainFont()->face(), pf::String("Bold"));
  EXPECT_EQ(applied->mainFontSize()->floatValue(), 16.0f);
  EXPECT_TRUE(applied->ligatures());
  pf::Ref<LWAppliedCharacterAttributes> again = LWAppliedCharacterAttributes::appliedAttributesWithAttributes(run.get());
  // Each call builds a new object, so equality has to work on content, and equal objects must also
  // give equal hashes to work as keys.
  EXPECT_NE(applied.get(), again.get());
  EXPECT_TRUE(applied->isEqualToAppliedCharacterAttributes(again));
  EXPECT_EQ(applied->hash(), again->hash());

  const pf::Ref<pf::Dictionary> onlyStyle = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{{kCharacterStyleKey, style}});
  pf::Ref<LWAppliedCharacterAttributes> base = LWAppliedCharacterAttributes::appliedAttributesWithAttributes(onlyStyle.get());
  // A run without a variation resolves in variation 0, where the bold font was not set, hence the
  // Regular face.
  EXPECT_EQ(base->styleVariation()->value(), 0);
  EXPECT_EQ(base->mainFont()->face(), pf::String("Regular"));
  EXPECT_FALSE(base->isEqualToAppliedCharacterAttributes(applied));

  const pf::Ref<pf::Dictionary> onlyFont = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{{kCharacterMainFontKey, font("Times", "Roman")}});
  // This run has no style and passes true as the second argument. Values that neither the run nor
  // a style supplies then stay null instead of being filled from a default, and the plain results
  // become false and 0.
  pf::Ref<LWAppliedCharacterAttributes> bare =
      LWAppliedCharacterAttributes::appliedAttributesWithAttributes(onlyFont.get(), true);
  EXPECT_EQ(bare->characterStyle(), nullptr);
  EXPECT_EQ(bare->styleVariation(), nullptr);
  EXPECT_EQ(bare->mainFontSize(), nullptr);
  EXPECT_FALSE(bare->ligatures());
  EXPECT_EQ(bare->opentypeFeatures(), 0u);
}

}  // namespace
