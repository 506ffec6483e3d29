// Headers and footers of a page laid out through the single-frame engine, and kept while nothing they show
// changed.
#include <gtest/gtest.h>

#include "layout/layout/LWAutotitleMap.h"
#include "layout/layout/LWNewPageModel.h"
#include "layout/layout/LWSingleFrameLayoutEngine.h"
#include "model/autotitles/LWAutotitle.h"
#include "platform/foundation/Object.h"

namespace {

class HLine final : public LWLayoutLine {
 public:
  uint32_t logicalLength() const override { return 1; }
  uint32_t layoutLineFlags() const override { return kLWLineFirstOfParagraph | kLWLineLastOfParagraph; }
  uint32_t layoutLineKeepOptions() const override { return 0; }
  uint32_t layoutLineIndexInParagraph() const override { return 0; }
  void setIndexInParagraph(uint32_t) override {}
  float calcLineHeight(bool, float, bool) const override { return 12; }
  float calcAndSetLineHeight(bool, float, bool) override { return 12; }
  float lineHeight() const override { return 12; }
  float spaceAfter() const override { return 0; }
  const LWLineNotes& getLineNotes() const override { return notes_; }

 private:
  LWLineNotes notes_;
};

// One line per character; an autotitle character (U+F6FD) is rendered through the map as glyph generation does.
class HProvider final : public LWLineProvider {
 public:
  HProvider(pf::String text, LWAutotitleMap* map, LWAutotitle* autotitle)
      : text_(std::move(text)), map_(map), autotitle_(autotitle) {}
  uint32_t textLength() override { return text_.length(); }
  void lineProviderStart() override {}
  void lineProviderEnd() override {}
  void setColumnWidth(float) override {}
  void resetSequanceCaches() override {}
  pf::Ref<LWLayoutLine> lineForOffset(uint32_t o, LWNoteState*, LWLayoutLine*, LWPageInfoProvider* page, bool,
                                       uint32_t* f) override {
    if (text_[o] == 0xF6FD && map_) shown += map_->getStringForAutotitle(autotitle_, nullptr, 0, nullptr, nullptr,
                                                                          nullptr, 0)->string().utf8();
    if (text_[o] == 0xF800) shown += page->getPageNumberString().utf8();
    if (text_[o] == 0xF6FF) shown += page->getTotalPageNumberString().utf8();
    *f = kLWLineFirstOfParagraph | kLWLineLastOfParagraph;
    return pf::make<HLine>();
  }
  std::string shown;

 private:
  pf::String text_;
  LWAutotitleMap* map_;
  LWAutotitle* autotitle_;
};

}  // namespace

TEST(PageHooters, LaidOutOnceAndKeptWhileWhatTheyShowHolds) {
  auto setup = LWAutotitleSetup::setupWithStyleSet(nullptr);
  setup->levels()[0][0]->setFormat(LWAutotitleFlow::kMention,
                                   pf::make<LWAutotitleFormat>(std::vector<pf::Ref<LWAutotitleFormatElement>>{
                                       LWAutotitleFormatElement::elementOfType(LWAutotitleFormatElement::kTitle)},
                                                               nullptr));
  auto map = pf::make<LWAutotitleMap>();
  map->setScheme(setup.get());
  map->resetPointers();
  auto one = pf::make<LWAutotitle>(LWAutotitleStreamSpec{0, 0}, pf::AttributedString(pf::String("One")), pf::String(),
                                   0, 4);
  auto two = pf::make<LWAutotitle>(LWAutotitleStreamSpec{0, 0}, pf::AttributedString(pf::String("Two")), pf::String(),
                                   0, 4);
  map->getStringForAutotitle(one.get(), nullptr, 10, nullptr, nullptr, nullptr, 0);

  LWPageSettings settings;
  settings.hasHeader = settings.hasFooter = true;
  settings.headerHeight = settings.footerHeight = 30;
  settings.headerText = pf::make<pf::AttributedString>(pf::String(u"\uF6FD \uF800"));
  settings.footerText = pf::make<pf::AttributedString>(pf::String(u"\uF800/\uF6FF"));
  auto page = pf::make<LWNewPageModel>(pf::Rect(0, 0, 300, 400), settings.margins, false, settings, 0, true);
  page->setNextPageLogicalOffset(100);
  pf::Ref<HProvider> last;
  uint32_t made = 0;
  LWHooterLineProviderMaker maker = [&](const pf::AttributedString& text, LWAutotitleMap* m) {
    ++made;
    last = pf::make<HProvider>(text.string(), m, one.get());
    return pf::Ref<LWLineProvider>(last);
  };
  LWPlannedHooter* header = page->generateHooter(false, 10, map.get(), maker);
  EXPECT_EQ(header->box, (pf::Size{page->contentBoundsSize().width, 36}));
  EXPECT_EQ(last->shown, "One1");
  EXPECT_EQ(made, 1u);
  // Same total, same running head: the very same header.
  EXPECT_EQ(page->generateHooter(false, 11, map.get(), maker), header);
  EXPECT_EQ(made, 1u);
  // The footer shows the total: a new total lays it out again, the same total does not.
  LWPlannedHooter* footer = page->generateHooter(true, 10, map.get(), maker);
  EXPECT_TRUE(footer->isFooter);
  EXPECT_EQ(page->generateHooter(true, 10, map.get(), maker), footer);
  EXPECT_EQ(made, 2u);
  // The replaced footer is freed, so its address says nothing: the count of layouts shows it was made again.
  page->generateHooter(true, 12, map.get(), maker);
  EXPECT_EQ(made, 3u);
  EXPECT_EQ(last->shown, "112");  // page 1, total 12
  // A new chapter before the end of the page changes the running head: the header is laid out again.
  map->resetPointers();
  map->getStringForAutotitle(one.get(), nullptr, 10, nullptr, nullptr, nullptr, 0);
  map->getStringForAutotitle(two.get(), nullptr, 50, nullptr, nullptr, nullptr, 0);
  page->generateHooter(false, 10, map.get(), maker);
  EXPECT_EQ(made, 4u);
  EXPECT_EQ(last->shown, "Two1");
  // A new page number drops both.
  page->setPageNumber(5);
  page->generateHooter(false, 10, map.get(), maker);
  page->generateHooter(true, 12, map.get(), maker);
  EXPECT_EQ(made, 6u);
}
