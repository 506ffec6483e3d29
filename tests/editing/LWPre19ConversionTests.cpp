#include <gtest/gtest.h>

#include "EditingTestSupport.h"
#include "editing/LWEditableTextModel.h"
#include "editing/LWPre19Conversion.h"
#include "model/document/LWTavrenDocumentSetup.h"
#include "model/oldformat/LWPageModel.h"
#include "model/styles/LWPageStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/textmodel/LWTextModel.h"
#include "model/values/LWBool.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/SequentialArchiver.h"
#include "platform/foundation/SequentialUnarchiver.h"

using namespace edtest;

namespace {

// Everything but the style and the restart flag is fixed, so two models differ in formatting only
// through these two. A null style leaves the key out of the dictionary.
pf::Ref<LWPageModel> pageWith(pf::Ref<LWPageStyle> style, bool restart = false) {
  auto a = pf::make<pf::MutableDictionary>();
  if (style) a->setObject(style, kPageStyleKey);
  return pf::make<LWPageModel>(pf::Rect(0, 0, 612, 792), pf::Rect(), 0, false, nullptr, a.get(), restart, 1);
}

pf::Ref<pf::Array> pages(std::initializer_list<pf::Ref<LWPageModel>> list) {
  auto a = pf::make<pf::MutableArray>();
  for (const auto& p : list) a->addObject(p);
  return a;
}

// The pointer is compared for identity, which tells a kept style from an equal copy.
LWPageStyle* styleAt(const pf::AttributedString& t, uint32_t offset) { return at<LWPageStyle>(t, kPageStyleKey, offset); }

// A text model of the binary form before format 1.9 (class version 3): the text and its old page models.
class OldModel final : public pf::Object {
 public:
  pf::Ref<pf::AttributedString> text;
  pf::Ref<pf::Array> pageModels;
};

// Writes an OldModel under the name LWTextModel with version 3 and reads it back with the real
// class list, so the real decoder takes its path for old data.
pf::Ref<LWTextModel> oldTextModel(pf::Ref<pf::AttributedString> text, pf::Ref<pf::Array> pageModels) {
  // Starts from the model's own classes, so that the text and the page models inside are encoded
  // in the usual way.
  pf::SequentialClassRegistry registry(LWTextModel::sequentialClasses());
  registry.addEncodable(typeid(OldModel), pf::sequentialChain("LWTextModel", 3),
                        [](const pf::Object& o, pf::SequentialArchiver& c) {
                          // The reader takes the objects by position, so their order is part of
                          // the format: text, page models, then a third object that is null here.
                          const auto& m = static_cast<const OldModel&>(o);
                          c.encodeObject(m.text.get());
                          c.encodeObject(m.pageModels.get());
                          c.encodeObject(nullptr);
                        });
  auto old = pf::make<OldModel>();
  old->text = std::move(text);
  old->pageModels = std::move(pageModels);
  std::string reason;
  auto data = pf::SequentialArchiver::archivedDataWithRootObject(old.get(), registry, &reason);
  EXPECT_NE(data, nullptr) << reason;
  return pf::cast<LWTextModel>(
      pf::SequentialUnarchiver::unarchiveObjectWithData(*data, LWTextModel::sequentialClasses(), &reason));
}

// Answers fixed offsets and counts its runs.
class FixedLayout final : public LWPre19PageLayout {
 public:
  std::vector<uint32_t> offsets;
  // Lets a test prove that a second conversion does not ask for the layout again.
  int runs = 0;
  std::vector<uint32_t> pageStartOffsets(LWEditableTextModel&, LWOperationProgressNotifier*) override {
    runs++;
    return offsets;
  }
};

}  // namespace

TEST(LWPre19Conversion, PageModelsBecomePageRangesAndBreaksBetweenThemPageStyleBreaks) {
  auto a = LWPageStyle::styleWithPageStyleName("A", nullptr, nullptr);
  auto b = LWPageStyle::styleWithPageStyleName("B", nullptr, nullptr);
  // Pages start at 0, 4, 8 and 12; the third page has the second page's formatting.
  const std::u16string s = u"one\fTWO\ftwo\fend\u0003";
  struct Row {
    const char* what;
    // Models and offsets are paired by index and may differ in number; a model without an offset
    // is not used.
    std::vector<pf::Ref<LWPageModel>> models;
    std::vector<uint32_t> offsets;
    // The text has 16 characters with breaks at 3, 7 and 11. With styles A, B, B, A the breaks at
    // 3 and 11 change and the one at 7 stays. Offset 6 is skipped because the character before it
    // is a W and not a break, and 400 lies past the end.
    std::u16string expected;
    std::vector<LWPageStyle*> styles;  // at 0, 4, 8, 12
  } rows[] = {
      {"equal neighbours share a range and keep a plain break", {pageWith(a), pageWith(b), pageWith(b), pageWith(a)},
       {0, 4, 8, 12}, u"one\uF501TWO\ftwo\uF501end\u0003", {a.get(), b.get(), b.get(), a.get()}},
      {"a model not after a page break is skipped", {pageWith(a), pageWith(b), pageWith(a)}, {0, 6, 12},
       u"one\fTWO\ftwo\fend\u0003", {a.get(), a.get(), a.get(), a.get()}},
      {"offsets past the text and extra models are ignored", {pageWith(a), pageWith(b), pageWith(b)}, {0, 400},
       u"one\fTWO\ftwo\fend\u0003", {a.get(), a.get(), a.get(), a.get()}},
      {"a restart makes a range of its own", {pageWith(a), pageWith(a, true)}, {0, 4},
       u"one\uF501TWO\ftwo\fend\u0003", {a.get(), a.get(), a.get(), a.get()}},
  };
  for (Row& row : rows) {
    // The conversion edits the text in place, so each row needs its own.
    auto text = plain(s);
    auto models = pf::make<pf::MutableArray>();
    for (const auto& m : row.models) models->addObject(m);
    convertFromPre19FormatWithPageModels(*text, *models, row.offsets);
    EXPECT_EQ(chars(*text), row.expected) << row.what;
    // A break is replaced by one character, so the pages still start at multiples of 4 afterwards.
    for (uint32_t i = 0; i < 4; i++) EXPECT_EQ(styleAt(*text, i * 4), row.styles[i]) << row.what << " page " << i;
  }
  // The restart pair stands only on the second range.
  auto text = plain(s);
  convertFromPre19FormatWithPageModels(*text, *pages({pageWith(a), pageWith(a, true)}), {0, 4});
  // The first range has no restart attribute at all, rather than one that says no.
  EXPECT_EQ(text->attributeAtIndex(kPageNumberingRestartOnKey, 0), nullptr);
  EXPECT_EQ(text->attributeAtIndex(kPageNumberingRestartOnKey, 4).get(), LWBool::yes());
}

TEST(LWPre19Conversion, TheModelIsConvertedOnceAndKeepsNoPageModels) {
  auto a = LWPageStyle::styleWithPageStyleName("A", nullptr, nullptr);
  auto b = LWPageStyle::styleWithPageStyleName("B", nullptr, nullptr);
  auto plainModel = oldTextModel(plain(u"one\ftwo"), pages({pageWith(a), pageWith(b)}));
  ASSERT_NE(plainModel, nullptr);
  auto model = LWEditableTextModel::modelWithTextModel(*plainModel);
  ASSERT_TRUE(model->needToConvertFrom19());
  FixedLayout layout;
  // The break is at 3, so the second page starts at 4.
  layout.offsets = {0, 4};
  model->convertFromPre19Format(layout, nullptr);
  EXPECT_EQ(layout.runs, 1);
  // A finished conversion clears the flag and drops the old page models, which is what makes the
  // second call below do nothing.
  EXPECT_FALSE(model->needToConvertFrom19());
  EXPECT_EQ(model->oldPageModels(), nullptr);
  EXPECT_EQ(chars(*model->text()), u"one\uF501two\u0003");
  // The page models went through the archive: their styles are copies.
  ASSERT_NE(styleAt(*model->text(), 0), nullptr);
  ASSERT_NE(styleAt(*model->text(), 5), nullptr);
  // Compared by name, since the pointers cannot match after the archive.
  EXPECT_EQ(styleAt(*model->text(), 0)->name(), pf::String("A"));
  EXPECT_EQ(styleAt(*model->text(), 5)->name(), pf::String("B"));
  model->convertFromPre19Format(layout, nullptr);
  EXPECT_EQ(layout.runs, 1);
}

TEST(LWPre19Conversion, WithoutTheLayoutLibraryTheConversionFailsLoudly) {
  // Setting a factory returns the one before it. It is kept so that it can be put back for other
  // tests in the same program.
  LWPre19PageLayoutFactory installed = LWSetPre19PageLayoutFactory(nullptr);
  // An EXPECT and not an ASSERT: a failing ASSERT would leave the test here and skip the line that
  // restores the factory.
  EXPECT_THROW(LWMakePre19PageLayout(nullptr, pf::Date::now(), pf::Date::now()), pf::Exception);
  LWSetPre19PageLayoutFactory(installed);
}
