/*
 * Builds a small table of contents from end to end and compares the whole text. A format set on
 * one flow, three autotitles and three page models are fed to a map; the map's iterator then gives
 * each title a page index, and generateTOC turns the entries into text through a callback that
 * calls the layout library's renderer. The page assignment has to come before the generation,
 * because the printed page numbers are reached through those indices.
 */
#include <gtest/gtest.h>

#include <vector>

#include "layout/LWTavrenLayoutStartup.h"
#include "layout/document/LWTableOfContentsRendering.h"
#include "layout/layout/LWNewPageModel.h"
#include "editing/LWTOCMap.h"
#include "model/autotitles/LWAutotitle.h"
#include "model/autotitles/LWAutotitleSetup.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"

namespace {

// Hands out plain pointers while the vector keeps the pages alive, so it must outlive the
// generation. An index past the end gives null.
class Pages final : public LWTOCPageMap {
 public:
  std::vector<pf::Ref<LWNewPageModel>> pages;
  pf::Object* pageModelForPageIndex(uint32_t index) const override {
    return index < pages.size() ? pages[index].get() : nullptr;
  }
};

}  // namespace

// A table of contents rendered by the layout library's entry renderer: the flows' table-of-contents formats with
// the numbers the entries carry in the text, their titles and their pages' numbers.
TEST(TableOfContentsRendering, EntriesShowNumbersTitlesAndPages) {
  LWTavrenLayoutStartup();
  auto setup = LWAutotitleSetup::setupWithStyleSet(nullptr);
  // The level-0 flow lists "<number> <title> … <page>".
  auto toc = pf::make<LWAutotitleFormat>(
      std::vector<pf::Ref<LWAutotitleFormatElement>>{
          LWAutotitleFormatElement::elementOfType(LWAutotitleFormatElement::kCurrentLevel),
          LWAutotitleFormatElement::freeTextElementWithText(" "),
          LWAutotitleFormatElement::elementOfType(LWAutotitleFormatElement::kTitle),
          LWAutotitleFormatElement::freeTextElementWithText(" p. "),
          LWAutotitleFormatElement::elementOfType(LWAutotitleFormatElement::kPageNumber)},
      nullptr);
  // Uses the same spec {0, 0} as the titles below, which ties this format to them.
  setup->autotitleFlowForSpec(LWAutotitleStreamSpec{0, 0})->setFormat(LWAutotitleFlow::kTOC, toc);

  auto map = pf::make<LWTOCMap>();
  map->setAutotitleSetup(setup);
  const char* titles[] = {"Intro", "Methods", "Results"};
  // The titles get the offsets 0, 100 and 200, and the iteration below meets them in that order.
  for (uint32_t i = 0; i < 3; ++i)
    map->addAutotitle(*pf::make<LWAutotitle>(LWAutotitleStreamSpec{0, 0},
                                             *pf::make<pf::AttributedString>(pf::String(titles[i])), pf::String(""),
                                             0u, 8u),
                      i * 100);
  Pages pages;
  LWPageSettings settings;
  for (int32_t n = 1; n <= 3; ++n) {
    auto page = pf::make<LWNewPageModel>(pf::Rect{0, 0, 595, 842}, settings.margins, false, settings, uint32_t(n - 1),
                                         n == 1);
    // Page numbers are kept apart from indices: 0, 1 and 2 become 5, 6 and 7, so printing an index
    // by mistake would fail.
    page->setPageNumber(n + 4);
    pages.pages.push_back(page);
  }
  // The iterator has to step to a title before its page is set. Indices 0, 1, 1 put the last two
  // titles on page 6, and number 7 never appears.
  map->startAutotitleItaration();
  for (uint32_t page : {0u, 1u, 1u}) {
    map->nextAutotitleOffset();
    map->setIteratorPageIndex(page);
  }
  auto surrounding = pf::make<pf::Dictionary>();
  auto text = map->generateTOC(*surrounding, pages, false,
                               [](const LWAutotitleFormat& format, LWAutotitleStreamSpec spec, const LWTOCMap::Grid& p,
                                  const LWTOCMap::Grid& inc, const pf::AttributedString* title,
                                  const LWAutotitleSetup& s, const pf::Dictionary& attributes, pf::Object* page) {
                                 return LWRenderTableOfContentsEntry(format, spec, p, inc, title, s, attributes, page);
                               });
  ASSERT_NE(text, nullptr);
  // The numbers 1 to 3 are in no title; they come from the current-level element. Each entry, the
  // last included, ends with a carriage return.
  EXPECT_EQ(text->string(), pf::String(u"1 Intro p. 5\r2 Methods p. 6\r3 Results p. 6\r"));
}
