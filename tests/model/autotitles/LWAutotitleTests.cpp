/*
 * Checks the numbering model for headings and cross-references: setups that hold ten levels of
 * flows, the formats and flows inside them, and the autotitles and references that stand in text
 * as runs of characters. A flow is reached in two ways, by a flat index counted through the levels
 * in order or by a level and position pair, and the setup tests check that the two agree. Formats,
 * autotitles and references are changed by asking for a new object, so many checks compare
 * pointers to tell a kept object from a replaced one. Persistence is covered by writing and
 * reading back, then comparing deeply, and by reading small XML fragments whose missing or
 * out-of-range values must come out repaired.
 */
#include <gtest/gtest.h>

#include "model/autotitles/LWAutotitle.h"
#include "model/autotitles/LWAutotitleSetup.h"
#include "model/notes/ModelObjectsTestSupport.h"
#include "model/references/LWReference.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWObjectCharacters.h"
#include "model/values/LWNumericNotationType.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

using namespace objects_test;
using E = LWAutotitleFormatElement;

namespace {

pf::Ref<LWAutotitleFlow> flow(const char* name) { return LWAutotitleFlow::flowWithName(name, nullptr); }

// The number of flows in each level.
std::vector<size_t> shape(const LWAutotitleSetup& setup) {
  // One entry is made for each level, so comparing the result with a ten-entry vector checks the
  // number of levels as well as their sizes.
  std::vector<size_t> counts;
  for (const auto& level : setup.levels()) counts.push_back(level.size());
  return counts;
}

// The flows all share one name because the callers compare counts and not content.
std::string flowsXML(int count) {
  std::string xml;
  for (int i = 0; i < count; ++i) xml += "<flow><name>F</name></flow>";
  return xml;
}

}  // namespace

// With no style set, the default is one flow in each of the ten levels and therefore no tag flows.
// Levels count from 0 while the names count from 1, so level 9 holds "Flow 10".
TEST(LWAutotitleSetup, DefaultSetup) {
  auto setup = LWAutotitleSetup::setupWithStyleSet(nullptr);
  EXPECT_EQ(setup->flatStreamCount(), 10);
  EXPECT_TRUE(setup->tagFlows().empty());
  EXPECT_EQ(setup->levels()[9][0]->name(), pf::String("Flow 10"));
  EXPECT_EQ(setup->name(), pf::String("untitled"));
}

// Insertion returns the flat index at which the flow landed, or -1 when it was refused. With one
// flow per level, flat index 2 is the first of level 2, so the new flow goes to the end of level
// 1: spec {1, 1}, flat index 2. Index 10 equals the flow count and still appends to level 9, while
// 11 is refused.
TEST(LWAutotitleSetup, FlowInsertionTable) {
  struct Case {
    int32_t flatIndex;
    int32_t result;
    LWAutotitleStreamSpec spec;
  } cases[] = {
      {0, 1, {0, 1}},     // 0 or less: level 0, position 1
      {-4, 1, {0, 1}},
      {1, 1, {0, 1}},     // a level's first flat index appends to the level before
      {2, 2, {1, 1}},
      {10, 10, {9, 1}},
      {11, -1, {-1, -1}}, // past the end
  };
  for (const auto& c : cases) {
    // A new setup is built for each row, since an insertion moves the flat indexes of everything
    // behind it and would spoil the next row's numbers.
    auto setup = LWAutotitleSetup::setupWithStyleSet(nullptr);
    auto added = flow("Added");
    EXPECT_EQ(setup->insertStreamAtFlatIndex(added, c.flatIndex), c.result) << c.flatIndex;
    // The lookup goes by object, so a refused flow gives {-1, -1}.
    const LWAutotitleStreamSpec spec = setup->specForAutotitleFlow(added.get());
    EXPECT_EQ(spec.level, c.spec.level) << c.flatIndex;
    EXPECT_EQ(spec.index, c.spec.index) << c.flatIndex;
  }
}

// A level holds at most ten flows, and both ways of inserting keep to that limit.
TEST(LWAutotitleSetup, TenFlowLimitOnInsert) {
  auto setup = LWAutotitleSetup::setupWithStyleSet(nullptr);
  // Level 0 starts with one flow, so flat index 1 + i is the first of level 1 on each pass and the
  // flow is appended to level 0. Nine passes bring it from one flow to ten.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(setup->insertStreamAtFlatIndex(flow("Tag"), 1 + i), 1 + i);
  EXPECT_EQ(setup->levels()[0].size(), 10u);
  // Flat index 5 now lies inside the full level 0. The refusal must leave the level at ten flows,
  // which is checked again below.
  EXPECT_EQ(setup->insertStreamAtFlatIndex(flow("Eleventh"), 5), -1);
  EXPECT_FALSE(setup->insertStreamAtSpec(flow("Eleventh"), {0, 3}));
  pf::LogCapture log;
  EXPECT_FALSE(setup->insertStreamAtSpec(flow("Bad"), {10, 0}));
  EXPECT_EQ(setup->levels()[0].size(), 10u);
  EXPECT_TRUE(setup->insertStreamAtSpec(flow("Tag"), {3, 1}));

  LWAutotitleSetup::StreamGrid grid;
  // The grid is addressed as [level][position] and holds bare pointers to the setup's own flows.
  // Positions without a flow are null, as grid[3][2] shows for a level with two flows.
  setup->fillStreamGrid(grid);
  EXPECT_EQ(grid[0][9], setup->levels()[0][9].get());
  EXPECT_EQ(grid[3][1], setup->levels()[3][1].get());
  EXPECT_EQ(grid[3][2], nullptr);
}

TEST(LWAutotitleSetup, RemoveAndLookUp) {
  auto setup = LWAutotitleSetup::setupWithStyleSet(nullptr);
  setup->insertStreamAtSpec(flow("Tag"), {3, 1});
  // With a tag flow at {3, 1}, the flat order is levels 0 to 3 at 0 to 3, the tag at 4 and level 4
  // at 5. The five indexes used here are the first flows of their levels, which cannot be removed,
  // so the count stays at 11.
  for (int32_t structure : {0, 1, 2, 3, 5}) setup->removeStreamAtFlatIndex(structure);
  EXPECT_EQ(setup->flatStreamCount(), 11);
  setup->removeStreamAtFlatIndex(4);  // the tag flow of level 3
  EXPECT_EQ(setup->flatStreamCount(), 10);

  pf::LogCapture log;
  // A valid level with no flow at that position gives null silently, whereas a level outside 0 to
  // 9 gives null and logs one line. The log is checked between the two calls to tell them apart.
  EXPECT_EQ(setup->autotitleFlowForSpec({3, 5}), nullptr);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(setup->autotitleFlowForSpec({10, 0}), nullptr);
  EXPECT_EQ(log.lines().size(), 1u);
  auto twin = flow("Flow 1");
  EXPECT_EQ(setup->specForAutotitleFlow(twin.get()).level, -1);  // equal is not the same
  bool structure = false;
  int32_t level = 0;
  EXPECT_EQ(setup->streamAtFlatIndex(99, &structure, &level), nullptr);
  // The level variable starts at 0, so finding -1 proves that a failed lookup writes to it.
  EXPECT_EQ(level, -1);
}

// Whatever number of levels and flows is read, the result must have ten levels with one to ten
// flows each, because other code addresses flows through a grid of fixed size.
TEST(LWAutotitleSetup, ReadSetupsAreRepairedToTheGrid) {
  pf::LogCapture quiet;
  struct Case {
    std::string levels;
    std::vector<size_t> expected;
  } cases[] = {
      // Twelve flows in one level: cut to ten.
      {"<level>" + flowsXML(12) + "</level>", {10, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      // Twelve levels: cut to ten.
      {[] { std::string s; for (int i = 0; i < 12; ++i) s += "<level>" + flowsXML(2) + "</level>"; return s; }(),
       {2, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
      // An empty level and missing levels get their structure flow.
      {"<level></level><level>" + flowsXML(3) + "</level>", {1, 3, 1, 1, 1, 1, 1, 1, 1, 1}},
  };
  for (const auto& c : cases) {
    auto setup = pf::cast<LWAutotitleSetup>(
        readValue("", "<name>Read</name><levels>" + c.levels + "</levels>", LWAutotitleSetup::xmlBuilder()));
    ASSERT_TRUE(setup);
    EXPECT_EQ(shape(*setup), c.expected);
    LWAutotitleSetup::StreamGrid grid;
    // Filling the grid has no expectation of its own; it runs the fill over the repaired setup,
    // including rows that were cut from twelve.
    setup->fillStreamGrid(grid);
  }
}

// Validation returns a new format when something had to change and the same object when nothing
// did. The four flags are passed in the order of the fields: plain, paragraph, pages, breaks.
TEST(LWAutotitleFormat, ValidationTable) {
  auto styled = pf::make<pf::Dictionary>(
      std::initializer_list<pf::Dictionary::Entry>{{kCharacterMainSizeKey, pf::box(9.0f)}});
  struct Case {
    const char* what;
    std::vector<pf::Ref<E>> elements;
    int32_t level;
    bool plain, paragraph, pages, breaks;
    // Expected types are plain numbers: 4 is the previous-level element and 5 the title. An empty
    // list means that the element was dropped.
    std::vector<int32_t> types;
    std::vector<int32_t> specifiers;
  } cases[] = {
      {"previous level lowered", {E::elementOfType(E::kPreviousLevel, 2)}, 2, false, true, true, true, {4}, {1}},
      {"previous level dropped at level 0", {E::elementOfType(E::kPreviousLevel, 2)}, 0, false, true, true, true, {}, {}},
      {"page number dropped", {E::elementOfType(E::kPageNumber), E::elementOfType(E::kTitle)}, 1, false, true, false, true, {5}, {0}},
      {"line break dropped", {E::elementOfType(E::kLineBreak)}, 1, false, true, true, false, {}, {}},
      {"plain text strips attributes",
       {pf::make<E>(E::kTitle, pf::String(""), 0, styled.get())}, 1, true, true, true, true, {5}, {0}},
  };
  for (const auto& c : cases) {
    auto format = pf::make<LWAutotitleFormat>(c.elements, nullptr);
    auto valid = format->autotitleFormatValidatingForLevel(c.level, c.plain, c.paragraph, c.pages, c.breaks);
    EXPECT_NE(valid.get(), format.get()) << c.what;
    // The sizes must match before the loop, which indexes the result by the expected count.
    ASSERT_EQ(valid->formatElements().size(), c.types.size()) << c.what;
    for (size_t i = 0; i < c.types.size(); ++i) {
      EXPECT_EQ(valid->formatElements()[i]->type(), c.types[i]) << c.what;
      EXPECT_EQ(valid->formatElements()[i]->specifier(), c.specifiers[i]) << c.what;
      EXPECT_FALSE(c.plain && valid->formatElements()[i]->hasCharacterAttributes()) << c.what;
    }
  }
  // A page-number flag of false changes nothing here, and the very same format comes back without
  // a copy.
  auto fine = LWAutotitleFormat::defaultFormat(nullptr);
  EXPECT_EQ(fine->autotitleFormatValidatingForLevel(3, false, true, false, true).get(), fine.get());
}

TEST(LWAutotitleSetup, RoundTripDeeplyEqual) {
  styles_test::FontRegistration fonts;
  auto set = LWStyleSet::styleSetWithName("Set");
  auto setup = LWAutotitleSetup::setupWithStyleSet(set.get());
  auto tag = flow("Figures");
  tag->setFormat(LWAutotitleFlow::kXRef, pf::make<LWAutotitleFormat>(
                                              std::vector<pf::Ref<E>>{E::freeTextElementWithText("Fig. "),
                                                                      E::elementOfType(E::kCurrentLevel)},
                                              nullptr));
  tag->firstIndex = 3;
  // Reset defaults to true and the prefix type to 1, as the old flow below shows. Setting false
  // and 3 makes a value lost in the round trip visible as an inequality.
  tag->resetNumberingForParentLevel = false;
  tag->numberingNotation = LWNumericNotationType::lookupInstance(2);
  tag->insertionPrefixType = LWAutotitleInsertionPrefixType::autotitleInsertionPrefixTypeWithValue(3);
  ASSERT_TRUE(setup->insertStreamAtSpec(tag, {2, 1}));
  auto back = pf::cast<LWAutotitleSetup>(roundTrip(setup.get(), LWAutotitleSetup::xmlBuilder()));
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->isDeeplyEqual(setup.get(), false));

  // A flow without the newer elements reads with their defaults.
  auto old = pf::cast<LWAutotitleFlow>(readValue("", "<name>Old</name>", LWAutotitleFlow::xmlBuilder()));
  ASSERT_TRUE(old);
  EXPECT_TRUE(old->resetNumberingForParentLevel);
  EXPECT_TRUE(old->listSeparatelyInTOC);
  EXPECT_FALSE(old->shouldAskForTitle);
  EXPECT_EQ(old->insertionPrefixType->value(), 1);
}

TEST(LWAutotitle, RunsAndPrefixes) {
  auto title = LWAutotitle::compileAttributedTitle(pf::String(), nullptr, nullptr);
  // An empty title with no format compiles to the placeholder "untitled".
  EXPECT_EQ(title->string(), pf::String("untitled"));
  auto a = pf::make<LWAutotitle>(LWAutotitleStreamSpec{1, 0}, *title, pf::String(), 0, 3);
  auto b = pf::make<LWAutotitle>(LWAutotitleStreamSpec{1, 0}, *title, pf::String(), 0, 3);
  // An identification of 0 asks for the next number in a running count, so two autotitles made in
  // a row differ by one. A nonzero value such as 7 is kept as given.
  EXPECT_EQ(b->identification(), a->identification() + 1);
  EXPECT_EQ(pf::make<LWAutotitle>(LWAutotitleStreamSpec{1, 0}, *title, pf::String(), 7, 3)->identification(), 7u);
  EXPECT_EQ(a->autotitleBySettingStringModelLength(9)->identification(), a->identification());
  // Deep equality ignores the run length: 9 against 3 still compares equal.
  EXPECT_TRUE(a->autotitleBySettingStringModelLength(9)->isDeeplyEqual(a.get(), false));

  auto run = a->modelString(nullptr);
  ASSERT_EQ(run->length(), 3u);
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(run->characterAtIndex(i), kLWAutotitleCharacter);
    // Every character of the run carries the autotitle object itself, not an equal copy.
    EXPECT_EQ(run->attributesAtIndex(i)->objectForKey(kInlineAutotitleKey), a.get());
  }
  struct Case {
    int32_t type;
    char16_t preceding;
    uint32_t runStart;
  } cases[] = {{1, kLWReturnCharacter, 0}, {3, kLWPageStyleBreakCharacter, 0}, {5, kLWPageBreakCharacter, 1},
               {0, 0, 0}, {2, u'x', 1}};
  for (const auto& c : cases) {
    auto s = a->modelString(nullptr, c.type, c.preceding, true);
    // The total is the prefix, the run of three and one character after it, so type 2 gives 1 + 3
    // + 1 = 5.
    EXPECT_EQ(s->length(), c.runStart + 3 + 1) << c.type;
    EXPECT_EQ(s->attributesAtIndex(c.runStart)->objectForKey(kInlineAutotitleKey), a.get()) << c.type;
    if (c.runStart) {
      // The prefix lies outside the autotitle, so it must not carry its attribute.
      EXPECT_FALSE(s->attributesAtIndex(0)->containsKey(kInlineAutotitleKey)) << c.type;
    }
  }
}

TEST(LWAutotitle, RoundTripAndRepairs) {
  auto title = pf::AttributedString(pf::String("Results"));
  auto a = pf::make<LWAutotitle>(LWAutotitleStreamSpec{2, 1}, title, pf::String("at-1"), 0, 12);
  auto back = pf::cast<LWAutotitle>(roundTrip(a.get(), LWAutotitle::xmlBuilder()));
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->isDeeplyEqual(a.get(), false));
  // The length needs its own check because deep equality does not look at it.
  EXPECT_EQ(back->modelStringLength(), 12u);
  // Reading gives the autotitle a new identification, so the number cannot be used to match it
  // with the one that was written.
  EXPECT_NE(back->identification(), a->identification());

  struct Case {
    const char* attributes;
    int32_t level, index;
    uint32_t length;
  } cases[] = {
      {"level='1' index='0'", 1, 0, 200},                           // no length: the default
      {"level='1' index='0' model-string-length='0'", 1, 0, 1},     // never an empty run
      {"level='40' index='-3' model-string-length='99999999'", 9, 0, 65536},
  };
  for (const auto& c : cases) {
    auto read = pf::cast<LWAutotitle>(readValue(c.attributes, "", LWAutotitle::xmlBuilder()));
    ASSERT_TRUE(read) << c.attributes;
    EXPECT_EQ(read->streamSpec().level, c.level) << c.attributes;
    EXPECT_EQ(read->streamSpec().index, c.index) << c.attributes;
    EXPECT_EQ(read->modelStringLength(), c.length) << c.attributes;
  }
}

TEST(LWReference, RunsEqualityAndRoundTrip) {
  using R = LWReferenceFormatElement;
  auto page = R::pageNumberElement();
  EXPECT_FALSE(page->isRelaive());
  pf::Ref<pf::MutableDictionary> relative = page->contents()->mutableCopy();
  relative->setObject(pf::make<pf::StringObject>(pf::String("on the next page")), "next-page");
  EXPECT_TRUE(page->elementByChangingContents(relative.get())->isRelaive());
  // The same contents do not make a note symbol relative, so the element's type counts as well as
  // the "next-page" entry.
  EXPECT_FALSE(R::elementOfType(R::kNoteSymbol)->elementByChangingContents(relative.get())->isRelaive());

  auto styled = pf::make<pf::Dictionary>(
      std::initializer_list<pf::Dictionary::Entry>{{kCharacterMainSizeKey, pf::box(9.0f)}});
  auto format = pf::make<LWReferenceFormat>(
      std::vector<pf::Ref<R>>{R::freeTextElementWithText("see ")->elementByChangingCharacterAttributes(styled.get()),
                              page->elementByChangingContents(relative.get()),
                              R::elementOfType(R::kAutotitleTitle)->elementByChangingCharacterAttributes(styled.get())},
      pf::String("Mine"));
  EXPECT_TRUE(format->hasRelativeElements());
  // Setting the name it already has returns the same format object.
  EXPECT_EQ(format->referenceFormatBySettingName("Mine").get(), format.get());
  // Two of the three elements were given character attributes, the free text and the title; the
  // page number was not.
  EXPECT_EQ(format->styledComponants().size(), 2u);
  EXPECT_EQ(R::freeTextElementWithText("plain")->menuTitle(), pf::String("plain"));

  auto reference = pf::make<LWReference>("at-1", format, LWReference::generateReferenceUniqueID(), 4);
  EXPECT_EQ(reference->uniqueID().length(), 39u);
  // A length of 0 set in memory yields no run at all, unlike a 0 read from XML, which is raised to
  // 1 below.
  EXPECT_EQ(reference->referenceWithNewModelLength(0)->modelString(nullptr), nullptr);
  EXPECT_TRUE(reference->referenceWithNewModelLength(9)->isDeeplyEqual(reference.get(), false));
  // The unique ID takes part in deep equality, while the model length, 9 against 4 above, does
  // not.
  EXPECT_FALSE(reference->referenceWithNewUniqueID("xr-other")->isDeeplyEqual(reference.get(), false));
  auto run = reference->modelString(nullptr);
  ASSERT_EQ(run->length(), 4u);
  EXPECT_EQ(run->attributesAtIndex(3)->objectForKey(kInlineReferenceKey), reference.get());

  auto back = pf::cast<LWReference>(roundTrip(reference.get(), LWReference::xmlBuilder()));
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->isDeeplyEqual(reference.get(), false));
  EXPECT_EQ(back->modelStringLength(), 4u);

  struct Case {
    const char* attributes;
    uint32_t length;
  } cases[] = {{"unique-id='xr-a'", 50}, {"unique-id='xr-a' model-string-length='0'", 1}};
  for (const auto& c : cases) {
    auto read = pf::cast<LWReference>(readValue(c.attributes, "<target-id>t</target-id>", LWReference::xmlBuilder()));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->modelStringLength(), c.length);
    EXPECT_EQ(read->modelString(nullptr)->length(), c.length);  // a one-character run at the least
  }

  pf::LogCapture log;
  auto unknown = pf::cast<R>(readValue("", "<type>no-such-type</type>", R::xmlBuilder()));
  ASSERT_TRUE(unknown);
  // An unknown type name still yields an element: it falls back to free text and logs one line.
  EXPECT_EQ(unknown->type(), R::kFreeText);
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(R::referenceFormatElementTypeToString(42), pf::String(""));
}
