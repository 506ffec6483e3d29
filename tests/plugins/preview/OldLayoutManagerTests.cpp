// The old layout of documents before format 1.9 over real documents: main lines and footnotes fill the old pages'
// frames, every frame's start is recorded, and the layout ends whatever the notes.

#include <gtest/gtest.h>

#include "layout/document/LWTextModelLayout.h"
#include "layout/oldformat/LWPageModelConversionBoxProvider.h"
#include "layout/oldformat/LW_Old_LayoutManager.h"
#include "model/oldformat/LWPageModel.h"
#include "plugins/preview/PreviewTestSupport.h"

namespace {

pf::Ref<pf::Array> pages(int count, float columnHeight) {
  auto a = pf::make<pf::MutableArray>();
  for (int i = 0; i < count; i++) {
    auto columns = pf::make<pf::MutableArray>();
    columns->addObject(pf::make<LWColumnModel>(pf::Rect(72, 72, 300, columnHeight)));
    a->addObject(pf::make<LWPageModel>(pf::Rect(0, 0, 612, 792), pf::Rect(), i, false, columns.get(), nullptr, false, 0));
  }
  return a;
}

struct OldRun {
  std::vector<uint32_t> offsets;
  uint32_t frames = 0, dropped = 0;
};

OldRun oldLayout(pf::Ref<LWTextModel> model, pf::Ref<pf::Array> pageModels) {
  auto provider = pf::make<LWPageModelConversionBoxProvider>(pageModels);
  auto context = pf::make<LWTextModelLayoutContext>(model, pf::Size{612, 792});
  context->startAutotitleRun(nullptr, LWAutotitleMap::kNoDisplayMode);
  auto manager = pf::make<LW_Old_LayoutManager>(context, provider.get());
  manager->layout(nullptr);
  return {provider->offsets(), manager->framesHandedOver(), manager->droppedNoteLines()};
}

}  // namespace

TEST(OldLayoutManager, FramesFollowTheTextAndPageBreaksEndThem) {
  preview_test::Document d;
  for (int i = 0; i < 30; i++) d.addParagraph(u"A paragraph of the old document, long enough to fill a line or two.");
  d.addText(u"\f");
  d.addParagraph(u"After the page break.");
  pf::Ref<LWTextModel> model = d.model();
  OldRun run = oldLayout(model, pages(3, 200));
  ASSERT_GE(run.offsets.size(), 3u);
  EXPECT_EQ(run.offsets.size(), run.frames);
  EXPECT_EQ(run.offsets[0], 0u);
  for (size_t i = 1; i < run.offsets.size(); i++) EXPECT_LT(run.offsets[i - 1], run.offsets[i]) << i;
  // The page break ends its frame: the last frame starts just after it.
  const std::u16string s(model->text()->string().view());
  EXPECT_EQ(run.offsets.back(), uint32_t(s.find(u'\f') + 1));
  // Taller frames take more lines each.
  EXPECT_LT(oldLayout(model, pages(3, 600)).offsets.size(), run.offsets.size());
}

TEST(OldLayoutManager, NotesTallerThanAnyFrameDoNotStopTheLayout) {
  preview_test::Document d;
  d.addParagraph(u"A reference to a long note");
  std::u16string note;
  for (int i = 0; i < 80; i++) note += u"A line of the long note that goes on. ";
  d.addFootnote(note);
  d.addParagraph(u"The text goes on after the reference.");
  // The note goes on over the frames after its reference (copies of the last page).
  OldRun run = oldLayout(d.model(), pages(2, 60));
  EXPECT_EQ(run.offsets.size(), run.frames);
  EXPECT_GT(run.frames, 10u);
  EXPECT_EQ(run.offsets[0], 0u);
  EXPECT_EQ(run.dropped, 0u);
  // Frames lower than a note line: each line of text still gets a frame; the note lines no frame can take are
  // dropped, and the layout ends.
  run = oldLayout(d.model(), pages(2, 5));
  EXPECT_GT(run.dropped, 0u);
  EXPECT_EQ(run.offsets.size(), run.frames);

  // An empty text fills no frame.
  auto empty = pf::make<LWTextModel>(nullptr, nullptr, nullptr, nullptr, nullptr, 6);
  EXPECT_TRUE(oldLayout(empty, pages(1, 100)).offsets.empty());
}
