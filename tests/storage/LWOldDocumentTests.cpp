// Old binary documents, written by the project's own sequential archiver as the older versions stored them, opened
// by the document storage (converted to page ranges by the old layout when they come from before format 1.9),
// compared with the same document made in the current form, and converted into a package file beside the old one.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "layout/LWTavrenLayoutStartup.h"
#include "layout/document/LWTextModelLayout.h"
#include "layout/layout/LWNewPageModel.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWPageStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/text/LWDeepEquality.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBool.h"
#include "model/values/LWParagraphDirection.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/Trash.h"
#include "platform/foundation/UserDefaults.h"
#include "storage/LWOldDocumentDictionary.h"
#include "storage/LWSavedSelection.h"
#include "storage/LWTavrenDocumentStorage.h"
#include "storage/OldDocumentWriter.h"
#include "support/TestEnvironment.h"

namespace {

using Choice = LWTavrenDocumentAlertPresenter::OldFormatChoice;

class Presenter final : public LWTavrenDocumentAlertPresenter {
 public:
  Choice choice = Choice::OpenAsCopy;
  std::vector<std::string> cantConvert;
  Choice runOldFormatAlert() override { return choice; }
  void runForwardCompatibilityAlert() override {}
  void runSaveTemplateFailedAlert(const pf::String&) override {}
  void runCantConvertFileAlert(const pf::String& message) override { cantConvert.push_back(message.utf8()); }
};

// Three pages of text; the second and third pages share a formatting (no header) that the first does not have.
const std::u16string kPages[] = {u"The first page of the old document.\f", u"A second page, without header.\f",
                                 u"The third page, formatted as the second."};
constexpr pf::Rect kColumn{72, 72, 468, 648};

pf::Ref<pf::Dictionary> noHeader() {
  return pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{
      {kLWPageModelHasHeaderOverride, pf::Ref<pf::Object>(LWBool::no())}});
}

// Old texts carry their character style on every run.
pf::Ref<pf::Dictionary> characterAttributes() {
  return pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{
      {kCharacterStyleKey, pf::Ref<pf::Object>(LWCharacterStyle::defaultCharacterStyle())}});
}

old_document::OldTextModel oldModel() {
  old_document::OldTextModel m;
  std::u16string s;
  for (const auto& p : kPages) s += p;
  m.text = pf::make<pf::AttributedString>(pf::String(s), characterAttributes());
  auto pages = pf::make<pf::MutableArray>();
  pages->addObject(old_document::page(0, kColumn));
  pages->addObject(old_document::page(1, kColumn, noHeader()));
  pages->addObject(old_document::page(2, kColumn, noHeader()));
  m.pageModels = pages;
  return m;
}

// The same document made in the current form: page ranges on the text, the first boundary a page-style break; the
// section as the converted document has it.
pf::Ref<LWEditableTextModel> newFormModel(const pf::Dictionary& section) {
  std::u16string s;
  for (const auto& p : kPages) s += p;
  const uint32_t second = uint32_t(kPages[0].size());
  s[second - 1] = u'\uF501';
  auto text = pf::make<pf::MutableAttributedString>(pf::String(s), characterAttributes());
  const pf::Range all{0, text->length()};
  text->addAttribute(kParagraphStyleKey, pf::Ref<pf::Object>(LWParagraphStyle::defaultParagraphStyle()), all);
  text->addAttribute(kParagraphDirectionKey, pf::Ref<pf::Object>(LWParagraphDirection::paragraphDirectionWithValue(0)),
                     all);
  text->addAttribute(kPageStyleKey, pf::Ref<pf::Object>(LWPageStyle::defaultPageStyle()), all);
  for (const pf::String* key : {&kSectionStyleKey, &kColumnOrderKey, &kCharacterStyleVariationKey})
    if (pf::Object* value = section.objectForKey(*key)) text->addAttribute(*key, pf::Ref<pf::Object>(value), all);
  const pf::Range rest{second, text->length() - second};
  text->addAttribute(kOddHeaderVisibleOverride, pf::Ref<pf::Object>(LWBool::no()), rest);
  text->addAttribute(kEvenHeaderVisibleOverride, pf::Ref<pf::Object>(LWBool::no()), rest);
  auto plain = pf::make<LWTextModel>(text.get(), nullptr, nullptr, nullptr, nullptr, 6);
  return LWEditableTextModel::modelWithTextModel(*plain);
}

struct OldDocuments : ::testing::Test {
  OldDocuments() { LWTavrenLayoutStartup(); }
  tavren_test::TempDir dir;
  Presenter presenter;

  pf::Ref<LWTavrenDocumentStorage> open(const std::filesystem::path& path, const char* type,
                                        pf::Ref<pf::Error>* error = nullptr) {
    auto d = pf::make<LWTavrenDocumentStorage>(nullptr);
    d->setAlertPresenter(&presenter);
    pf::Ref<pf::Error> failure;
    if (!d->readFromPath(path, type, &failure)) {
      if (error) *error = failure;
      return nullptr;
    }
    return d;
  }
  std::filesystem::path writeOld(const std::string& name, const pf::Data& data) {
    const auto path = dir / name;
    tavren_test::writeFile(path, std::string(reinterpret_cast<const char*>(data.bytes()), data.length()));
    return path;
  }
};

// Where each laid-out page starts and the number it shows.
std::vector<std::pair<uint32_t, int32_t>> pageStarts(LWTextModel* model) {
  auto layout = LWLayOutTextModel(pf::Ref<LWTextModel>(model), pf::Size{612, 792});
  std::vector<std::pair<uint32_t, int32_t>> starts;
  for (const auto& page : layout->pages) starts.emplace_back(page->logicalOffset(), page->pageModel()->pageNumber());
  return starts;
}

}  // namespace

TEST_F(OldDocuments, APre19DocumentOpensAsTheSameDocumentMadeInTheCurrentForm) {
  pf::Ref<pf::Data> oldData = old_document::archiveDocument(oldModel());
  // The fuzz seed of the old-document reader is this document (regenerated on demand).
  if (const char* seeds = std::getenv("TAVREN_WRITE_OLD_DOCUMENT_SEEDS"))
    tavren_test::writeFile(std::filesystem::path(seeds) / "pre19-three-pages.tvd",
                           std::string(reinterpret_cast<const char*>(oldData->bytes()), oldData->length()));
  const auto path = writeOld("Report.tvd", *oldData);
  pf::Ref<pf::Error> error;
  auto opened = open(path, LWTavrenDocumentStorage::kBinaryDocumentType, &error);
  ASSERT_NE(opened, nullptr) << (error ? error->localizedDescription().utf8() : "");
  // Opened as a copy: untitled, of the package type, the old file untouched.
  EXPECT_TRUE(opened->fileURL().empty());
  EXPECT_EQ(opened->fileType(), pf::String(LWTavrenDocumentStorage::kPackageDocumentType));
  EXPECT_EQ(tavren_test::readFile(path).size(), oldData->length());
  LWEditableTextModel* converted = opened->textModel();
  EXPECT_FALSE(converted->needToConvertFrom19());

  // The same document made directly in the current form, saved and opened again.
  auto made = pf::make<LWTavrenDocumentStorage>(newFormModel(*converted->text()->attributesAtIndex(0)));
  const auto newPath = dir / "Made.tavren";
  ASSERT_TRUE(made->writeToPath(newPath, LWTavrenDocumentStorage::kZipPackageDocumentType, &error));
  auto reopened = open(newPath, LWTavrenDocumentStorage::kZipPackageDocumentType, &error);
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(std::u16string(converted->text()->string().view()),
            std::u16string(reopened->textModel()->text()->string().view()));
  // The page ranges: the same page style and overrides from the same offsets.
  const pf::String* pageKeys[] = {&kPageStyleKey, &kOddHeaderVisibleOverride, &kEvenHeaderVisibleOverride,
                                  &kPageNumberingRestartOnKey, &kPageNumberingRestartOriginKey};
  for (uint32_t at = 0; at < converted->text()->length(); at++)
    for (const pf::String* key : pageKeys) {
      pf::Ref<pf::Object> a = converted->text()->attributeAtIndex(*key, at);
      pf::Ref<pf::Object> b = reopened->textModel()->text()->attributeAtIndex(*key, at);
      ASSERT_TRUE(LWObjectsOrNilsDeeplyEqual(a.get(), b.get(), true)) << key->utf8() << " at " << at;
    }
  // Laid out, both give the same pages at the same offsets with the same numbers.
  const auto starts = pageStarts(converted);
  EXPECT_EQ(starts, pageStarts(reopened->textModel()));
  ASSERT_EQ(starts.size(), 3u);
  EXPECT_EQ(starts[1].first, uint32_t(kPages[0].size()));
}

TEST_F(OldDocuments, ReplacingTheOldFileWritesThePackageBesideItAndTrashesTheOldOne) {
  pf::Ref<pf::Data> oldData = old_document::archiveDocument(oldModel());
  const auto path = writeOld("Report.tvd", *oldData);
  const auto modified = std::filesystem::last_write_time(path) - std::chrono::hours(30);
  std::filesystem::last_write_time(path, modified);
  presenter.choice = Choice::ReplaceExistingFile;
  pf::Ref<pf::Error> error;
  auto opened = open(path, LWTavrenDocumentStorage::kBinaryDocumentType, &error);
  ASSERT_NE(opened, nullptr) << (error ? error->localizedDescription().utf8() : "");
  const auto converted = dir / "Report.tavren";
  EXPECT_EQ(opened->fileURL(), converted);
  EXPECT_EQ(opened->fileType(), pf::String(LWTavrenDocumentStorage::kZipPackageDocumentType));
  EXPECT_TRUE(std::filesystem::is_regular_file(converted));
  EXPECT_EQ(std::filesystem::last_write_time(converted), modified);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(tavren_test::readFile(pf::trashDirectory() / "files" / "Report.tvd").size(), oldData->length());
  EXPECT_NE(tavren_test::readFile(pf::trashDirectory() / "info" / "Report.tvd.trashinfo").find("Path=/"),
            std::string::npos);
  EXPECT_TRUE(presenter.cantConvert.empty());

  // The package name is taken: nothing is written or moved.
  const auto again = writeOld("Report.old", *oldData);
  const std::string before = tavren_test::readFile(converted);
  EXPECT_EQ(open(again, LWTavrenDocumentStorage::kBinaryDocumentType, &error), nullptr);
  EXPECT_EQ(error->code(), 3072);
  ASSERT_EQ(presenter.cantConvert.size(), 1u);
  EXPECT_EQ(presenter.cantConvert[0], "The file \"Report.tavren\" already exists.");
  EXPECT_EQ(tavren_test::readFile(converted), before);
  EXPECT_TRUE(std::filesystem::exists(again));

  // A file that is no old document: said so, nothing written, the file kept.
  const auto bad = writeOld("Bad.tvd", *pf::Data::withBytes("\x04\x0bstreamtyped garbage", 21));
  EXPECT_EQ(open(bad, LWTavrenDocumentStorage::kBinaryDocumentType, &error), nullptr);
  ASSERT_EQ(presenter.cantConvert.size(), 2u);
  EXPECT_EQ(presenter.cantConvert[1], "Could not parse old file.");
  EXPECT_TRUE(std::filesystem::exists(bad));
  EXPECT_FALSE(std::filesystem::exists(dir / "Bad.tavren"));

  // An old document that converts into a package its own reader refuses (a character style whose attribute key is
  // no XML name): nothing written, the old file stays where it was.
  std::vector<pf::Ref<pf::Dictionary>> variations(8, pf::make<pf::Dictionary>());
  variations[0] = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{
      {pf::String("[odd key"), pf::Ref<pf::Object>(LWBool::yes())}});
  old_document::OldTextModel odd = oldModel();
  odd.text = pf::make<pf::AttributedString>(
      pf::String(u"Text under an odd key."),
      pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{
          {kCharacterStyleKey, pf::Ref<pf::Object>(pf::make<LWCharacterStyle>("Odd", "", "odd", variations))}}));
  const auto unreadable = writeOld("Odd.tvd", *old_document::archiveDocument(odd));
  const std::string oddBytes = tavren_test::readFile(unreadable);
  EXPECT_EQ(open(unreadable, LWTavrenDocumentStorage::kBinaryDocumentType, &error), nullptr);
  ASSERT_EQ(presenter.cantConvert.size(), 3u);
  EXPECT_EQ(presenter.cantConvert[2], "Could not parse old file.");
  EXPECT_EQ(tavren_test::readFile(unreadable), oddBytes);
  EXPECT_FALSE(std::filesystem::exists(dir / "Odd.tavren"));

  // An old file already named as a package is replaced in place, the old bytes kept in the trash; with packages
  // wanted the new file is a folder.
  pf::UserDefaults::standardUserDefaults()->setBool(true, "LWSaveDocumentsAsPackages");
  const auto same = writeOld("Same.tavren", *oldData);
  opened = open(same, LWTavrenDocumentStorage::kBinaryDocumentType, &error);
  pf::UserDefaults::standardUserDefaults()->removeObjectForKey("LWSaveDocumentsAsPackages");
  ASSERT_NE(opened, nullptr) << (error ? error->localizedDescription().utf8() : "");
  EXPECT_TRUE(std::filesystem::is_directory(same));
  EXPECT_TRUE(std::filesystem::is_regular_file(same / "main.xml"));
  EXPECT_EQ(tavren_test::readFile(pf::trashDirectory() / "files" / "Same.tavren").size(), oldData->length());
}

TEST_F(OldDocuments, OldKeysBecomeTheCurrentDictionary) {
  old_document::OldTextModel m;
  m.text = pf::make<pf::AttributedString>(pf::String(u"text"), characterAttributes());
  m.pageModels = pf::make<pf::MutableArray>();
  auto ignored = pf::make<pf::MutableArray>();
  ignored->addObject(pf::box(pf::String("teh")));
  auto data = old_document::archiveDocument(m, {{"zoomPercent", pf::Number::withFloat(150)},
                                                {"documentViewMode", pf::Number::withInt(1)},
                                                {"documentWindowFrame", pf::box(pf::String("1 2 3 4"))},
                                                {"ignoredWords", ignored},
                                                {"autonumberingSheetRTL", pf::Number::withBool(true)},
                                                {"tavrenDocumentVersion", pf::Number::withInt(3)}});
  auto d = LWDocumentDictionaryWithOldData(*data);
  auto* view = pf::cast<pf::Dictionary>(d->objectForKey("view-options"));
  ASSERT_NE(view, nullptr);
  EXPECT_FLOAT_EQ(pf::cast<pf::Number>(view->objectForKey("zoom"))->floatValue(), 150);
  EXPECT_EQ(view->objectForKey("compact-view-mode"), LWBool::yes());
  EXPECT_EQ(view->stringForKey("window-position"), pf::String("1 2 3 4"));
  EXPECT_EQ(d->objectForKey("outline-settings"), nullptr);
  EXPECT_NE(d->objectForKey("ignored-words"), nullptr);
  EXPECT_NE(pf::cast<pf::Dictionary>(d->objectForKey("misc-settings"))->objectForKey("auto-title-sheet-rtl"), nullptr);
  EXPECT_NE(d->objectForKey("print-info"), nullptr);

  // Without print information or text model the document cannot be read.
  auto noPrint = pf::make<pf::MutableDictionary>();
  noPrint->setObject(old_document::archiveTextModel(m), "textModel");
  EXPECT_THROW(LWDocumentDictionaryWithOldData(*old_document::archive(*noPrint, LWTextModel::sequentialClasses())),
               pf::Exception);
  auto noModel = pf::make<pf::MutableDictionary>();
  noModel->setObject(pf::box(pf::String("x")), "printInfo");
  EXPECT_THROW(LWDocumentDictionaryWithOldData(*old_document::archive(*noModel, LWTextModel::sequentialClasses())),
               pf::Exception);
}

// The last selection an old document kept comes back as the document's selection, kept inside its text, through the
// package it was converted to as well.
TEST_F(OldDocuments, TheOldSelectionComesBackKeptInsideTheText) {
  pf::SequentialClassRegistry classes(LWTextModel::sequentialClasses());
  LWSavedSelection::addSequentialClass(classes);
  // Offsets the text has, and offsets past its end (kNoEnd stands for the last offset before the end-of-text).
  constexpr uint32_t kNoEnd = 0xFFFFFFFF;
  struct Row {
    LWAnchoredSelectionSpec saved;
    uint32_t lower, higher;
  };
  const Row rows[] = {
      {{2, 4, true}, 2, 4},
      {{5, 1, false}, 1, 5},
      {{3, 900000, false}, 3, kNoEnd},
      {{0xFFFFFFF0, 7, true}, 7, kNoEnd},
  };
  for (const Row& row : rows) {
    LWSavedSelection saved(row.saved);
    auto data = old_document::archiveDocument(oldModel(), {{"selection", old_document::archive(saved, classes)}});
    auto dictionary = LWDocumentDictionaryWithOldData(*data);
    auto* kept = pf::cast<LWSavedSelection>(dictionary->objectForKey("new-selection"));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->spec().fEnd, row.saved.fEnd);

    const auto path = writeOld("Selection.tvd", *data);
    pf::Ref<pf::Error> error;
    auto opened = open(path, LWTavrenDocumentStorage::kBinaryDocumentType, &error);
    ASSERT_NE(opened, nullptr) << (error ? error->localizedDescription().utf8() : "");
    ASSERT_NE(opened->temp_selectionDocumentPart, nullptr);
    EXPECT_EQ(opened->temp_selectionDocumentPart->type(), LWDocumentPart::kDPMainColumn);
    const uint32_t last = opened->textModel()->text()->length() - 1;
    const uint32_t higher = row.higher == kNoEnd ? last : row.higher;
    EXPECT_EQ(LWTextLocationRangeGetRange(opened->temp_selectionRange), (pf::Range{row.lower, higher - row.lower}))
        << row.saved.fAnchor;
  }
  // A damaged selection is left out; the document still opens.
  auto data = old_document::archiveDocument(oldModel(), {{"selection", pf::Data::withBytes("\x04\x0bstreamtyped", 13)}});
  EXPECT_EQ(LWDocumentDictionaryWithOldData(*data)->objectForKey("new-selection"), nullptr);
}
