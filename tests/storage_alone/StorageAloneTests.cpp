// A program that reads and saves documents through the document storage alone, as converters and other tools do:
// no layout library, no start-up call, nothing installed by the test. Whatever the storage needs it installs itself.

#include <gtest/gtest.h>

#include "model/styles/LWPageStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/textmodel/LWTextModel.h"
#include "model/values/LWBool.h"
#include "platform/foundation/AttributedString.h"
#include "storage/LWTavrenDocumentStorage.h"
#include "storage/StorageTestSupport.h"
#include "support/TestEnvironment.h"

namespace {

std::u16string chars(const pf::AttributedString& text) { return std::u16string(text.string().view()); }

}  // namespace

TEST(StorageAlone, KeepsEveryParagraphFontAndHeaderThroughSaveAndOpen) {
  // The first document a program makes readies the storage, before any style or font is made.
  auto untitled = pf::make<LWTavrenDocumentStorage>(nullptr);
  ASSERT_NE(untitled->textModel(), nullptr);

  storage_test::DocumentFixture f;
  ASSERT_NE(f.body->mainFontInVariation(0), nullptr) << "fonts can be made without the layout library";
  auto header = f.nested(u"Running head of the chapter");
  f.page->setOddAttributes(f.page->oddAttributes()
                               ->spreadPartWithFields({{LWSpreadPartAttributes::kHasHeader, LWBool::yes()},
                                                       {LWSpreadPartAttributes::kHeaderText, header}})
                               .get());
  auto d = pf::make<LWTavrenDocumentStorage>(f.model(4));
  const std::u16string text = chars(*d->textModel()->text());

  tavren_test::TempDir dir;
  const auto path = dir / "alone.tavren";
  pf::Ref<pf::Error> error;
  ASSERT_TRUE(d->writeToPath(path, LWTavrenDocumentStorage::kZipPackageDocumentType, &error))
      << error->description().utf8();

  auto back = pf::make<LWTavrenDocumentStorage>(nullptr);
  ASSERT_TRUE(back->readFromPath(path, LWTavrenDocumentStorage::kZipPackageDocumentType, &error))
      << error->description().utf8();
  EXPECT_EQ(chars(*back->textModel()->text()), text);
  EXPECT_TRUE(back->textModel()->isDeeplyEqual(d->textModel(), false));

  LWStyleSet* set = back->textModel()->styleSet();
  ASSERT_NE(set, nullptr);
  LWCharacterStyle* body = set->matchCharacterStyleWithName("Body");
  ASSERT_NE(body, nullptr);
  LWCharacterFont* font = body->mainFontInVariation(0);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->family(), f.body->mainFontInVariation(0)->family());
  EXPECT_EQ(font->face(), f.body->mainFontInVariation(0)->face());

  auto* page = static_cast<LWPageStyle*>(set->matchStyleWithName(LWStyleKind::page, "Page"));
  ASSERT_NE(page, nullptr);
  ASSERT_NE(page->oddAttributes()->headerText(), nullptr);
  EXPECT_NE(chars(*page->oddAttributes()->headerText()).find(u"Running head of the chapter"), std::u16string::npos);
}
