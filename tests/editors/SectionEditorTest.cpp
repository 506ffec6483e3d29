// The section attribute editor over a text editor: a change reaches the whole section (a caret at the end too), the
// effective attributes read it back, the default column order follows the paragraph's direction, and the blocker
// answers nothing.
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "editors/text/LWSectionEditorImp.h"
#include "layout/LWTavrenLayoutStartup.h"
#include "layout/text/LWEffectiveSectionAttributes.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWSectionStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWColumnOrder.h"
#include "model/values/LWParagraphDirection.h"
#include "platform/foundation/Values.h"

using namespace edtest;

namespace {

const bool kLayoutStarted = (LWTavrenLayoutStartup(), true);

pf::Ref<pf::MutableAttributedString> section(const std::u16string& units, LWParagraphDirection* direction) {
  auto a = pf::make<pf::MutableDictionary>();
  a->setObject(LWParagraphStyle::styleWithParagraphStyleName("Normal"), kParagraphStyleKey);
  a->setObject(pf::Ref<pf::Object>(direction), kParagraphDirectionKey);
  a->setObject(LWSectionStyle::styleWithSectionStyleName("Main"), kSectionStyleKey);
  auto t = pf::make<pf::MutableAttributedString>();
  t->appendAttributedString(pf::AttributedString(pf::String(units + u"\u0003"), a));
  return t;
}

}  // namespace

TEST(SectionEditor, AChangeReachesTheWholeSection) {
  EditorFixture f(u"", section(u"one\rtwo", LWParagraphDirection::leftToRight()));
  pf::Ref<LWSectionEditorImp> editor = LWSectionEditorImp::editorWithOwner(f.editor.get());
  f.editor->setAttributeEditor(editor, pf::String(LWSectionAttributesEditorKey));
  EXPECT_EQ(editor->getCurrentSectionAttributes()->columnCount(), 1);
  EXPECT_EQ(editor->defaultColumnOrder(), LWColumnOrder::leftToRight());
  // A caret at the end of the text stands in its last section.
  f.editor->setSelectedRange({7, 0});
  editor->setCurrentSectionAttribute(kColumnCountOverride, pf::box(2));
  for (uint32_t offset : {0u, 5u, 7u})
    EXPECT_EQ(pf::cast<pf::Number>(f.model->attributesAtIndex(offset)->objectForKey(kColumnCountOverride))->intValue(), 2);
  EXPECT_EQ(editor->getCurrentSectionAttributes()->columnCount(), 2);
  f.beat();
  f.undoOnce();
  EXPECT_EQ(editor->getCurrentSectionAttributes()->columnCount(), 1);
  // While editing is off nothing changes.
  f.owner.editable = false;
  editor->setCurrentSectionAttribute(kColumnCountOverride, pf::box(3));
  EXPECT_EQ(editor->getCurrentSectionAttributes()->columnCount(), 1);

  EditorFixture rtl(u"", section(u"\u05D0", LWParagraphDirection::rightToLeft()));
  pf::Ref<LWSectionEditorImp> rtlEditor = LWSectionEditorImp::editorWithOwner(rtl.editor.get());
  rtl.editor->setSelectedRange({0, 0});
  EXPECT_EQ(rtlEditor->defaultColumnOrder(), LWColumnOrder::rightToLeft());

  pf::Ref<LWSectionEditorImp> blocker = LWSectionEditorImp::blockerEditor();
  EXPECT_FALSE(blocker->getCurrentSectionAttributes());
  EXPECT_EQ(blocker->defaultColumnOrder(), LWColumnOrder::leftToRight());
  blocker->setCurrentSectionAttribute(kColumnCountOverride, pf::box(2));
}
