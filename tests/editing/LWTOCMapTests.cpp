/*
 * Checks how a table of contents is collected, paged and written out, with a small page map and a
 * plain-text renderer standing in for the layout. Autotitles go into a map with their text
 * offsets, the iterator gives them page indexes, and generateTOC then calls render for the entries
 * it lists. The flow flags in the setup decide which entries appear and in which list. The steps
 * work on one map, so their order matters: the offset shift comes after the tables are compared.
 */
#include <gtest/gtest.h>

#include <string>

#include "EditingTestSupport.h"
#include "editing/LWTOCMap.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWParagraphDirection.h"

using namespace edtest;

namespace {

// Three pages named "i", "ii", "iii".
class TestPageMap final : public LWTOCPageMap {
 public:
  std::vector<pf::Ref<pf::Object>> pages{pf::box("i"), pf::box("ii"), pf::box("iii")};
  pf::Object* pageModelForPageIndex(uint32_t index) const override {
    // An index past the end gives null, which render prints as "-".
    return index < pages.size() ? pages[index].get() : nullptr;
  }
};

// "<chapter>.<own> <title>\t<page>\r" (a chapter alone at level 0), with the entry's attributes.
pf::Ref<pf::AttributedString> render(const LWAutotitleFormat&, LWAutotitleStreamSpec spec, const LWTOCMap::Grid& p,
                                     const LWTOCMap::Grid& inc, const pf::AttributedString* title,
                                     const LWAutotitleSetup&, const pf::Dictionary& attributes, pf::Object* page) {
  // Below level 0 the chapter number in the grid already includes the next increment, so it is
  // taken off again: with an increment of 1, a 2 in the grid prints as chapter 1.
  std::string number = std::to_string(spec.level == 0 ? p[0][0] : p[0][0] - inc[0][0]);
  // Appended piece by piece (GCC's -Wrestrict misreads the chained operator+).
  if (spec.level > 0) {
    number += '.';
    number += std::to_string(p[spec.level][spec.index]);
  }
  std::string line = number + " " + (title ? title->string().utf8() : "") + "\t" +
                     (page ? pf::stringValue(page).utf8() : "-") + "\r";
  return pf::make<pf::AttributedString>(pf::String(line.c_str()), pf::Ref<pf::Dictionary>(const_cast<pf::Dictionary*>(&attributes)));
}

pf::Ref<LWAutotitleFlow> flow(const char* name, bool separately, bool include = true) {
  auto f = LWAutotitleFlow::flowWithName(name, nullptr);
  f->listSeparatelyInTOC = separately;
  f->shouldIncludeInTOC = include;
  return f;
}

pf::Ref<LWAutotitle> autotitle(int32_t level, int32_t index, const char16_t* title) {
  return pf::make<LWAutotitle>(LWAutotitleStreamSpec{level, index}, *plain(title), pf::String(""), 0, 4);
}

}  // namespace

TEST(TOCMap, NumbersPagesAndSeparateListsFromATestPageMap) {
  auto setup = pf::make<LWAutotitleSetup>(
      std::vector<LWAutotitleSetup::Level>{{flow("Chapter", true)},
                                           {flow("Section", true), flow("Figure", true), flow("Table", false)},
                                           {flow("Hidden", false, false)}},
      "scheme");
  auto map = pf::make<LWTOCMap>();
  map->setAutotitleSetup(setup);
  // The last two are there to be left out of the table: one belongs to a flow that is not
  // included, and (12, 3) names a level the setup does not have. The map still stores both, hence
  // ten elements.
  std::vector<std::pair<uint32_t, pf::Ref<LWAutotitle>>> used = {
      {0, autotitle(0, 0, u"Start")},  {10, autotitle(1, 0, u"One")},  {20, autotitle(1, 1, u"Fig")},
      {30, autotitle(1, 0, u"Two")},   {40, autotitle(0, 0, u"Next")}, {50, autotitle(1, 0, u"Three")},
      {60, autotitle(1, 1, u"Fig")},   {70, autotitle(1, 2, u"Tab")},  {80, autotitle(2, 0, u"Hidden")},
      {90, autotitle(12, 3, u"Bad")}};
  map->addAutotitles(used);
  ASSERT_EQ(map->elements().size(), 10u);

  // Pages from the layout: two elements a page; the later ones lie beyond the map's three pages.
  map->startAutotitleItaration();
  uint32_t i = 0;
  // The page goes to the autotitle whose offset was just returned, so each set must follow its own
  // next. Offsets 20 and 30 get page 1, while 60 gets 3, one past the last page.
  for (uint32_t offset = map->nextAutotitleOffset(); offset != LWTOCMap::kNotFound; offset = map->nextAutotitleOffset())
    map->setIteratorPageIndex(i++ == 7 ? 9 : (offset / 20));
  EXPECT_TRUE(map->pageIndexChangedWhileIterating());
  // Starting again also clears the changed flag. The first autotitle already has page 0 (0 / 20),
  // so setting 0 leaves it clear.
  map->startAutotitleItaration();
  map->nextAutotitleOffset();
  map->setIteratorPageIndex(0);
  EXPECT_FALSE(map->pageIndexChangedWhileIterating()) << "the same page changes nothing";

  auto surrounding = dict({{kCharacterStyleKey, str("Body")},
                           {kParagraphDirectionKey, pf::Ref<pf::Object>(LWParagraphDirection::lookupInstance(1))}});
  TestPageMap pages;
  auto toc = map->generateTOC(*surrounding, pages, false, render);
  ASSERT_NE(toc, nullptr);
  // Figures follow in a list of their own, while "Tab" stays in the main list because its flow is
  // not listed separately. Figure numbers restart with the chapter, so the second figure is 2.1.
  EXPECT_EQ(toc->string(), pf::String("1 Start\ti\r1.1 One\ti\r1.2 Two\tii\r2 Next\tiii\r2.1 Three\tiii\r2.1 Tab\t-\r"
                                      "1.1 Fig\tii\r2.1 Fig\t-\r"));
  EXPECT_EQ(toc->attributeAtIndex(kCharacterStyleKey, 0).get(), surrounding->objectForKey(kCharacterStyleKey));
  EXPECT_NE(toc->attributeAtIndex(kParagraphDirectionKey, 0).get(), nullptr);

  // With the page break the last paragraph break becomes U+000C.
  auto withBreak = map->generateTOC(*surrounding, pages, true, render);
  EXPECT_EQ(withBreak->characterAtIndex(withBreak->length() - 1), u'\u000C');
  EXPECT_EQ(withBreak->length(), toc->length());

  // Inserting the table before the autotitles moves them, the one at the offset too.
  map->adaptForInsertionAtOffset(10, 100);
  EXPECT_EQ(map->elements()[0].offset, 0u);
  EXPECT_EQ(map->elements()[1].offset, 110u);

  // Without autotitles there is no table.
  auto empty = pf::make<LWTOCMap>();
  empty->setAutotitleSetup(setup);
  EXPECT_EQ(empty->generateTOC(*surrounding, pages, true, render), nullptr);
}
