// The page attribute editor over a text editor: a change reaches the whole page range and nothing past a page
// break, the effective attributes read it back, the page type is cached until the pages' kinds or the selection
// change, and the blocker answers the default page style and changes nothing.
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "editors/text/LWPageEditorImp.h"
#include "layout/LWTavrenLayoutStartup.h"
#include "layout/text/LWEffectivePageAttributes.h"
#include "model/styles/LWPageStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBool.h"
#include "model/values/LWPageMarginsAndOrientation.h"

using namespace edtest;

namespace {

const bool kLayoutStarted = (LWTavrenLayoutStartup(), true);

struct PageOwner : FakeOwner {
  int32_t pageType = 2;
  int typeQuestions = 0;
  std::vector<int32_t> shown;
  int32_t selectedPageTypeForTextEditor(LWTextEditor*) override {
    ++typeQuestions;
    return pageType;
  }
  void showFirstPageOfType(int32_t type, LWTextEditor*) override { shown.push_back(type); }
};

// "one", a page break, "two": two page ranges of the default page style.
pf::Ref<pf::MutableAttributedString> twoPageRanges() {
  auto a = pf::make<pf::MutableDictionary>();
  a->setObject(LWParagraphStyle::styleWithParagraphStyleName("Normal"), kParagraphStyleKey);
  a->setObject(pf::Ref<pf::Object>(LWPageStyle::defaultPageStyle()), kPageStyleKey);
  auto t = pf::make<pf::MutableAttributedString>();
  t->appendAttributedString(pf::AttributedString(pf::String(u"one\uF501two\u0003"), a));
  return t;
}

float topMargin(const LWEffectivePageAttributes& a) { return a.marginsAndOrientation()->topMargin(); }

}  // namespace

TEST(PageEditor, AChangeReachesTheWholePageRangeAndIsUndone) {
  EditorFixture f(u"", twoPageRanges());
  pf::Ref<LWPageEditorImp> editor = LWPageEditorImp::editorWithOwner(f.editor.get());
  f.editor->setAttributeEditor(editor, pf::String(LWPageAttributesEditorKey));
  const float before = topMargin(*editor->getCurrentPageAttributes());
  f.editor->setSelectedRange({1, 0});
  pf::Ref<LWPageMarginsAndOrientation> margins =
      editor->getCurrentPageAttributes()->marginsAndOrientation()->marginsAndOrierntationBySettingTopMargin(36);
  editor->setCurrentPageAttribute(kMarginsAndOrientationOverride, pf::Ref<pf::Object>(margins));
  for (uint32_t offset : {0u, 3u}) EXPECT_TRUE(f.model->attributesAtIndex(offset)->objectForKey(kMarginsAndOrientationOverride)) << offset;
  // The second page range keeps its margins.
  for (uint32_t offset : {4u, 7u}) EXPECT_FALSE(f.model->attributesAtIndex(offset)->objectForKey(kMarginsAndOrientationOverride)) << offset;
  EXPECT_EQ(topMargin(*editor->getCurrentPageAttributes()), 36);
  f.editor->setSelectedRange({7, 0});
  EXPECT_EQ(topMargin(*editor->getCurrentPageAttributes()), before);
  f.beat();
  f.undoOnce();
  f.editor->setSelectedRange({0, 0});
  EXPECT_EQ(topMargin(*editor->getCurrentPageAttributes()), before);
  // While editing is off nothing changes.
  f.owner.editable = false;
  editor->setCurrentPageAttribute(kMarginsAndOrientationOverride, pf::Ref<pf::Object>(margins));
  EXPECT_EQ(topMargin(*editor->getCurrentPageAttributes()), before);
}

TEST(PageEditor, ThePageTypeIsAskedOnceUntilThePagesOrTheSelectionChange) {
  EditorFixture f(u"", twoPageRanges());
  PageOwner owner;
  owner.undo = f.undo.get();
  auto text = pf::make<LWTextEditor>(&owner);
  text->setStringModelProvider(f.model.get(), true, true, false, true, true, true);
  pf::Ref<LWPageEditorImp> editor = LWPageEditorImp::editorWithOwner(text.get());
  text->setAttributeEditor(editor, pf::String(LWPageAttributesEditorKey));
  text->setSelectedRange({0, 0});
  EXPECT_EQ(editor->selectedPageType(), 2);
  EXPECT_EQ(editor->selectedPageType(), 2);
  EXPECT_EQ(owner.typeQuestions, 1);
  editor->setSelectedPageType(0);
  EXPECT_EQ(owner.shown, std::vector<int32_t>{0});
  EXPECT_EQ(editor->selectedPageType(), 0);
  // Turning on a different first page may take the chosen kind away: the owner is asked again.
  editor->setCurrentPageAttribute(kDifferentFirstPageOverride, pf::Ref<pf::Object>(LWBool::yes()));
  EXPECT_TRUE(editor->getCurrentPageAttributes()->differentFirstPage());
  EXPECT_EQ(editor->selectedPageType(), 2);
  EXPECT_EQ(owner.typeQuestions, 2);
  text->setSelectedRange({5, 0});
  EXPECT_EQ(editor->selectedPageType(), 2);
  EXPECT_EQ(owner.typeQuestions, 3);
  text = nullptr;
}

TEST(PageEditor, TheBlockerShowsTheDefaultPageStyleAndChangesNothing) {
  pf::Ref<LWPageEditorImp> blocker = LWPageEditorImp::blockerEditor();
  pf::Ref<LWEffectivePageAttributes> a = blocker->getCurrentPageAttributes();
  ASSERT_TRUE(a && a->marginsAndOrientation());
  EXPECT_EQ(topMargin(*a), LWPageStyle::defaultPageStyle()->marginsAndOrientation()->topMargin());
  blocker->setSelectedPageType(0);
  blocker->setCurrentPageAttribute(kDifferentFirstPageOverride, pf::Ref<pf::Object>(LWBool::yes()));
  EXPECT_EQ(blocker->selectedPageType(), 1);
}
