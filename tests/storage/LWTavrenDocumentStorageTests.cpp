/*
 * Round-trips documents through LWTavrenDocumentStorage: a fixture model is written to a temporary
 * directory, read into a fresh storage object, and its text, model, selection and settings are
 * compared with the source. Some tests edit main.xml between the two steps, or go one layer lower,
 * to the archiver and unarchiver. A package folder instead of a zip needs the
 * "LWSaveDocumentsAsPackages" default, set before the write and removed after it because user
 * defaults are shared by the whole process. The edit delegate and the global style set lookup are
 * shared in the same way, so the tests that change them put them back.
 */
#include <gtest/gtest.h>

#include <functional>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <string>

#include "editing/LWEditGlobalDelegate.h"
#include "foundation/packages/LWFileWrapperAdditions.h"
#include "foundation/xml/LWXMLDictionaryBuilder.h"
#include "foundation/xml/LWXMLPrintInfo.h"
#include "foundation/xml/LWXMLUnarchiver.h"
#include "model/storage/LWTavrenXMLUnarchiver.h"
#include "model/styles/LWStyleSet.h"
#include "model/text/LWAttributedStringDeepComparator.h"
#include "model/textmodel/LWTextModel.h"
#include "model/trackchanges/LWTrackChangesRecords.h"
#include "model/values/LWTextLanguage.h"
#include "model/values/LWZoomMode.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/spelling/SpellChecker.h"
#include "storage/LWSelectionSentinels.h"
#include "storage/LWTavrenDocumentStorage.h"
#include "storage/LWTavrenDocumentXMLArchiver.h"
#include "storage/LWTavrenDocumentXMLUnarchiver.h"
#include "storage/StorageTestSupport.h"
#include "support/TestEnvironment.h"

using namespace storage_test;

namespace {

// Answers the alerts without a window and counts them, so a test can check that an alert came up,
// and also that it did not.
class Presenter final : public LWTavrenDocumentAlertPresenter {
 public:
  // The old-format alert returns this value; a test that leaves it alone refuses the conversion.
  OldFormatChoice choice = OldFormatChoice::Cancel;
  int oldFormat = 0, forward = 0, templateFailed = 0;
  OldFormatChoice runOldFormatAlert() override {
    ++oldFormat;
    return choice;
  }
  void runForwardCompatibilityAlert() override { ++forward; }
  void runSaveTemplateFailedAlert(const pf::String&) override { ++templateFailed; }
};

// Members are built in the order written and destroyed in reverse, so setup is in place before f
// and outlasts it. Storage objects are given the plain address of presenter, which works because
// the test bodies hold them as locals that go before the fixture does.
struct Storage : ::testing::Test {
  richtext_test::RichTextSetup setup;
  DocumentFixture f;
  tavren_test::TempDir dir;
  Presenter presenter;

  // The kill test passes 20 and 4000 extra paragraphs to get two texts that can be told apart; the
  // other tests take the plain fixture model.
  pf::Ref<LWTavrenDocumentStorage> document(uint32_t extraParagraphs = 0) {
    auto d = pf::make<LWTavrenDocumentStorage>(f.model(extraParagraphs));
    d->setAlertPresenter(&presenter);
    return d;
  }
  // Returns null when the file is refused and hands out the failure only then. On success *error
  // is not touched, so a variable reused across calls may still hold the error of an earlier one.
  pf::Ref<LWTavrenDocumentStorage> open(const std::filesystem::path& path, const char* type,
                                        pf::Ref<pf::Error>* error = nullptr) {
    // Starts without a model, so whatever the returned document holds came from the file.
    auto d = pf::make<LWTavrenDocumentStorage>(nullptr);
    d->setAlertPresenter(&presenter);
    pf::Ref<pf::Error> failure;
    if (!d->readFromPath(path, type, &failure)) {
      if (error) *error = failure;
      return nullptr;
    }
    return d;
  }
  // Makes a copy and not a view, because callers compare it after a save has changed and restored
  // the live text.
  static std::u16string chars(const LWTavrenDocumentStorage& d) {
    return std::u16string(d.textModel()->text()->string().view());
  }
  // Collects the standard output of a shell command. The exit status is not returned, so callers
  // that need it append "echo $?" and compare the text. If the shell cannot be started the result
  // is empty, which fails those comparisons.
  static std::string run(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
      char buffer[4096];
      size_t n;
      while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
      pclose(p);
    }
    return out;
  }
  // Works on a package folder only; in a zipped document main.xml is an entry of the archive and
  // not a path on disk.
  static std::string mainXML(const std::filesystem::path& package) {
    return tavren_test::readFile(package / "main.xml");
  }
};

}  // namespace

TEST_F(Storage, PackageAndZipSaveAndReopenWithEverySelectionAndAnEqualModel) {
  // With inNote set, the range counts characters in the text of the note and not in the main text.
  struct Row {
    const char* name;
    bool inNote;
    LWTextLocationRange range;
  };
  const Row rows[] = {
      {"caret", false, LWTextLocationRangeMake(LWTextLocationMakePlain(5), 0)},
      {"range", false, LWTextLocationRangeMake(LWTextLocationMakePlain(6), 5)},
      {"cell", false, LWTextLocationRangeMake(LWTextLocationMakeTable(0, 1, 2), 4)},
      {"note", true, LWTextLocationRangeMake(LWTextLocationMakePlain(4), 4)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto d = document();
    LWTextLocationRange range = row.range;
    // The "cell" row carries 0 as the place of its table. It is replaced here by the offset the
    // fixture reports, while the 1 and the fine offset 2 stay, and the corrected range is the one
    // expected back.
    if (LWTextLocationInTable(range.location))
      range.location = LWTextLocationMakeTable(f.tableOffset, 1, LWTextLocationGetFineOffset(range.location));
    // A plain pointer into the document's text, valid as long as d is; it is needed again below to
    // compare the note's text.
    LWNote* note = pf::cast<LWNote>(d->textModel()->text()->attributeAtIndex(kInlineNoteKey, f.noteOffset).get());
    ASSERT_NE(note, nullptr);
    d->setCurrentSelection(row.inNote ? LWDocumentPart::documentPartWithNote(pf::Ref<LWNote>(note))
                                      : LWDocumentPart::mainColumnPart(),
                           range);
    // Taken after the selection is set and before the first save, so it shows whether either save
    // left a mark behind.
    const std::u16string before = chars(*d);
    const auto package = dir / (std::string(row.name) + ".tavren");
    const auto zipped = dir / (std::string(row.name) + "-zip.tavren");
    pf::Ref<pf::Error> error;
    ASSERT_TRUE(d->writeToPath(package, LWTavrenDocumentStorage::kPackageDocumentType, &error)) << error->description().utf8();
    ASSERT_TRUE(d->writeToPath(zipped, LWTavrenDocumentStorage::kZipPackageDocumentType, &error));
    // The live text is as it was: the marks went out again.
    EXPECT_EQ(chars(*d), before);
    // Without "LWSaveDocumentsAsPackages" both types write one zip file.
    ASSERT_TRUE(std::filesystem::is_regular_file(package));
    // Listed by the external unzip tool, so the archive is judged by something other than the
    // program's own zip reader.
    const std::string listing = run("unzip -l '" + zipped.string() + "'");
    EXPECT_NE(listing.find("main.xml"), std::string::npos) << listing;
    EXPECT_NE(listing.find("Images/IMG-0.png"), std::string::npos) << listing;
    // unzip -t checks the stored checksum of the entries. Its messages are thrown away, so the
    // output is the exit status alone: "0" and a line end.
    EXPECT_EQ(run("unzip -tq '" + zipped.string() + "' >/dev/null 2>&1; echo $?"), "0\n");

    // Both files are opened with the zip type, although one was written with the package type,
    // because both are zip files here.
    for (const auto& path : {package, zipped}) {
      auto back = open(path, LWTavrenDocumentStorage::kZipPackageDocumentType, &error);
      ASSERT_NE(back, nullptr) << error->description().utf8();
      EXPECT_EQ(chars(*back), before);
      EXPECT_TRUE(back->textModel()->isDeeplyEqual(d->textModel(), false));
      // The selection read from the file waits in the two temp_selection fields: the part first,
      // then the range inside that part.
      ASSERT_NE(back->temp_selectionDocumentPart, nullptr);
      EXPECT_EQ(back->temp_selectionDocumentPart->type(),
                row.inNote ? LWDocumentPart::kDPNote : LWDocumentPart::kDPMainColumn);
      EXPECT_TRUE(LWTextLocationRangesEqual(back->temp_selectionRange, range));
      if (row.inNote) {
        // The note was built anew by the reader, so its text is compared and not its address.
        EXPECT_EQ(back->temp_selectionDocumentPart->note()->text()->string(), note->text()->string());
      }
      EXPECT_EQ(back->fileURL(), path);
      EXPECT_TRUE(back->wasLoadedFromDictionary);
      // A return of 0 means there was nothing left to remove: the reader had already taken the
      // marks out of the text.
      EXPECT_EQ(removeAllSelectionSentinels(*back->textModel()->text(), true), 0u);
    }
  }
}

TEST_F(Storage, PackageFolderHoldsMainXMLWithTheStyleSetAndTheSideFolders) {
  pf::UserDefaults::standardUserDefaults()->setBool(true, "LWSaveDocumentsAsPackages");
  auto d = document();
  const auto package = dir / "folder.tavren";
  pf::Ref<pf::Error> error;
  ASSERT_TRUE(d->writeToPath(package, LWTavrenDocumentStorage::writableType(), &error));
  pf::UserDefaults::standardUserDefaults()->removeObjectForKey("LWSaveDocumentsAsPackages");
  ASSERT_TRUE(std::filesystem::is_directory(package));
  EXPECT_TRUE(std::filesystem::is_regular_file(package / "Images" / "IMG-0.png"));
  const std::string xml = mainXML(package);
  // On failure only the first 300 characters are printed, enough to show the opening tag without
  // the whole document.
  EXPECT_NE(xml.find("style-set-id='SS-STORAGE-1'"), std::string::npos) << xml.substr(0, 300);
  EXPECT_NE(xml.find("<selection-insertion-point"), std::string::npos);
  EXPECT_EQ(xml.find("<track-chagnes"), std::string::npos);
  // No ignored words were given to this document, and the element is then left out instead of
  // being written empty.
  EXPECT_EQ(xml.find("<ignored-words"), std::string::npos);
  // With --noout xmllint prints nothing for well-formed XML, so the output is just the exit
  // status. Joining the error stream puts any complaint into the failure message.
  EXPECT_EQ(run("xmllint --noout '" + (package / "main.xml").string() + "' 2>&1; echo $?"), "0\n");
  // The fuzz seeds of the document reader are this main.xml and a form with a broken selection (regenerated on
  // demand).
  if (const char* seeds = std::getenv("TAVREN_WRITE_DOCUMENT_SEEDS")) {
    // Runs only when the environment variable names a folder; an ordinary run writes nothing
    // outside its temporary directory.
    tavren_test::writeFile(std::filesystem::path(seeds) / "document.xml", xml);
    std::string broken = xml;
    const std::string caret = "<selection-insertion-point/>";
    // Turns the caret mark into an end mark that has no start. If the caret is not written in
    // exactly this form, the second seed is the same as the first.
    if (broken.find(caret) != std::string::npos) broken.replace(broken.find(caret), caret.size(), "<selection-end/>");
    tavren_test::writeFile(std::filesystem::path(seeds) / "document-end-without-anchor.xml", broken);
  }

  // The folder and the zip of it read the same.
  auto fromFolder = open(package, LWTavrenDocumentStorage::kZipPackageDocumentType);
  // The zip is built in memory and read through the wrapper, without a path. It goes in under the
  // package type, so the read must succeed although the wrapper holds a zip and not a folder.
  auto zip = fileWrapperByZipping(*pf::FileWrapper::withPath(package));
  auto fromZip = pf::make<LWTavrenDocumentStorage>(nullptr);
  ASSERT_TRUE(fromZip->readFromFileWrapper(*zip, LWTavrenDocumentStorage::kPackageDocumentType, &error));
  ASSERT_NE(fromFolder, nullptr);
  EXPECT_TRUE(fromFolder->textModel()->isDeeplyEqual(fromZip->textModel(), false));
  EXPECT_TRUE(LWTextLocationRangesEqual(fromFolder->temp_selectionRange, fromZip->temp_selectionRange));

  // The previewer's reduced table (keys without a builder are skipped) still finds the model and the settings.
  LWXMLBuilderTable reduced;
  // Maps an element name to the builder that makes its object. The table is moved into the
  // dictionary builder below and must not be used after that.
  reduced.emplace("text-model", LWTextModel::xmlBuilder());
  reduced.emplace("document-setup", LWTavrenDocumentSetup::xmlBuilder());
  reduced.emplace("print-info", LWXMLPrintInfo::xmlBuilder());
  int32_t parseError = 0;
  auto root = LWXMLUnarchiver::unarchivedRootObjectWithFileWrapper<LWTavrenXMLUnarchiver>(
      pf::FileWrapper::withPath(package), LWXMLDictionaryBuilder::builderWithElementBuilders(std::move(reduced)),
      nullptr, nullptr, &parseError);
  // A plain pointer into root, which has to stay alive while the dictionary is being looked into.
  auto* dictionary = pf::cast<pf::Dictionary>(root.get());
  ASSERT_NE(dictionary, nullptr) << parseError;
  EXPECT_NE(pf::cast<LWTextModel>(dictionary->objectForKey("text-model")), nullptr);
  EXPECT_NE(pf::cast<LWXMLPrintInfo>(dictionary->objectForKey("print-info")), nullptr);
}

TEST_F(Storage, APageSetupComesBackWhateverItDiffersIn) {
  // The print settings travel as a dictionary of several entries in the sequential form; every one must come back.
  const LWXMLPrintInfo::Margins margins{36, 40, 48, 52};
  auto d = document();
  d->setPrintInfo(pf::make<LWXMLPrintInfo>()->printInfoBySettingPage(LWXMLPrintInfo::LetterPaperSize, margins,
                                                                     LWXMLPrintInfo::LandscapeOrientation));
  for (const char* type : {LWTavrenDocumentStorage::kZipPackageDocumentType, LWTavrenDocumentStorage::kPackageDocumentType}) {
    SCOPED_TRACE(type);
    const auto path = dir / (std::string(type) + ".tavren");
    pf::Ref<pf::Error> error;
    ASSERT_TRUE(d->writeToPath(path, type, &error)) << error->description().utf8();
    auto back = open(path, type, &error);
    ASSERT_NE(back, nullptr) << error->description().utf8();
    // Checked before the fields are read, so a lost page setup fails the test instead of crashing
    // it.
    ASSERT_NE(back->printInfo(), nullptr);
    EXPECT_EQ(back->printInfo()->paperSize(), LWXMLPrintInfo::LetterPaperSize);
    EXPECT_EQ(back->printInfo()->orientation(), LWXMLPrintInfo::LandscapeOrientation);
    EXPECT_EQ(back->printInfo()->margins(), margins);
    // Compares the whole object as well, to catch a difference outside the three properties
    // checked above.
    EXPECT_TRUE(back->printInfo()->isEqual(d->printInfo()));
  }
}

TEST_F(Storage, DictionarySettingsKeepTheirValuesAndDefaults) {
  // Zoom: the two fit codes travel as zoom modes, a percentage as itself.
  for (float zoom : {1.0f, 2.0f, 150.0f}) {
    auto d = document();
    d->nominalZoomPercent = zoom;
    auto dictionary = d->documentDictionary(nullptr, true);
    auto* view = pf::cast<pf::Dictionary>(dictionary->objectForKey("view-options"));
    auto* mode = dynamic_cast<LWZoomMode*>(view->objectForKey("zoom-mode"));
    // A zoom of 1 is stored as mode 1 with a percentage of 100; a zoom of 150 is stored as mode 0
    // with 150.
    EXPECT_EQ(mode->value(), zoom == 150.0f ? 0 : static_cast<int32_t>(zoom));
    EXPECT_EQ(pf::cast<pf::Number>(view->objectForKey("zoom"))->floatValue(), zoom == 150.0f ? 150.0f : 100.0f);
    auto back = pf::make<LWTavrenDocumentStorage>(nullptr);
    ASSERT_TRUE(back->loadDocumentDictionary(*dictionary, nullptr, nullptr));
    // For the code 2 the dictionary holds both mode 2 and 100 percent, and 2 must come back: a
    // mode other than 0 takes precedence over the percentage.
    EXPECT_EQ(back->nominalZoomPercent, zoom);
  }

  // Every other setting through a saved file.
  auto spell = pf::SpellChecker::sharedSpellChecker();
  auto d = document();
  // The ignored words live in the shared spell checker under this tag, and the document holds only
  // the number. The tag must therefore be assigned before the word is added.
  d->spellDocumentTag = spell->uniqueSpellDocumentTag();
  spell->ignoreWord("Tavrenish", d->spellDocumentTag);
  // Many of these values differ from the defaults checked further down, such as mode 2 against 0,
  // view options 5 against 7 and the two bibliography switches. A setting lost in the file would
  // come back as its default and be noticed.
  d->trackChangesMode = 2;
  d->changeAuthors->addObject(pf::make<LWChangeAuthor>("Ann", 5, 1, true));
  d->trackChangesHilightingMode = 2;
  d->normalWindowViewOptions = 5;
  d->tempDocumentViewOptions = 0x1000005;
  d->documentPrintOptions = 1;
  d->opmlExportContent = true;
  d->bib_formatName = "APA";
  d->bib_shouldGenerteBibliography = false;
  d->bib_liveBibliographyOn = true;
  d->setMarkerNames(pf::make<pf::Array>(std::vector<pf::Ref<pf::Object>>{pf::box("red"), pf::box("blue")}));
  const auto path = dir / "settings.tavren";
  ASSERT_TRUE(d->writeToPath(path, LWTavrenDocumentStorage::kZipPackageDocumentType, nullptr));
  auto back = open(path, LWTavrenDocumentStorage::kZipPackageDocumentType);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->trackChangesMode, 2);
  ASSERT_EQ(back->changeAuthors->count(), 1u);
  EXPECT_EQ(pf::cast<LWChangeAuthor>(back->changeAuthors->objectAtIndex(0))->name(), pf::String("Ann"));
  // Not set above. After a file saved with mode 2 it reads 1, while the bare dictionary below
  // leaves it at -1.
  EXPECT_EQ(back->trackChangesDisplayMode, 1);
  EXPECT_EQ(back->trackChangesHilightingMode, 2);
  EXPECT_EQ(back->normalWindowViewOptions, 5u);
  EXPECT_EQ(back->tempDocumentViewOptions, 0x1000005u);
  // Only the lowest bit is compared, since that is the one set above; the other bits are left
  // open.
  EXPECT_EQ(back->documentPrintOptions & 1, 1u);
  EXPECT_TRUE(back->opmlExportContent);
  EXPECT_EQ(back->bib_formatName, pf::String("APA"));
  EXPECT_FALSE(back->bib_shouldGenerteBibliography);
  EXPECT_TRUE(back->bib_liveBibliographyOn);
  EXPECT_TRUE(back->markerNames()->isEqual(d->markerNames()));
  ASSERT_NE(back->spellDocumentTag, 0);
  // Asked for with the reopened document's own tag, which shows that the words were registered for
  // it and not just carried in the file.
  auto ignored = spell->ignoredWordsInSpellDocumentWithTag(back->spellDocumentTag);
  ASSERT_TRUE(ignored && ignored->count() == 1);
  EXPECT_EQ(pf::stringValue(ignored->objectAtIndex(0)), pf::String("Tavrenish"));

  // A dictionary with the model alone loads every default; one without a model is refused.
  auto bare = pf::make<pf::MutableDictionary>();
  bare->setObject(f.model(), "text-model");
  auto loaded = pf::make<LWTavrenDocumentStorage>(nullptr);
  // Values other than the defaults go in first, so the checks prove that loading resets a missing
  // setting and does not merely leave it alone.
  loaded->nominalZoomPercent = 50;
  loaded->trackChangesMode = 1;
  ASSERT_TRUE(loaded->loadDocumentDictionary(*bare, nullptr, nullptr));
  EXPECT_EQ(loaded->nominalZoomPercent, 100.0f);
  EXPECT_EQ(loaded->trackChangesMode, 0);
  EXPECT_EQ(loaded->trackChangesDisplayMode, -1);
  EXPECT_TRUE(loaded->bib_shouldGenerteBibliography);
  EXPECT_FALSE(loaded->bib_liveBibliographyOn);
  EXPECT_EQ(loaded->normalWindowViewOptions, 7u);
  EXPECT_EQ(loaded->tempDocumentViewOptions, 0xFF000000u);
  pf::Ref<pf::Error> error;
  // Kept to show that a refused dictionary leaves the model already loaded in place: the same
  // object must still be there afterwards.
  auto* model = loaded->textModel();
  EXPECT_FALSE(loaded->loadDocumentDictionary(*pf::make<pf::Dictionary>(), nullptr, &error));
  EXPECT_EQ(error->code(), 1);
  EXPECT_EQ(loaded->textModel(), model);

  // Mode strings: "off" and unknown strings load as off, with a log line.
  pf::LogCapture log;
  EXPECT_EQ(LWTavrenDocumentStorage::trackChangesModeFromString("paused"), 2);
  EXPECT_EQ(LWTavrenDocumentStorage::trackChangesModeFromString("off"), 0);
  EXPECT_TRUE(log.contains("trackChangesModeFromString couln't find mode for string: off"));
}

TEST_F(Storage, AnArchiveWithoutStyleSetIdentifierIsReadTwiceAndMatchedToItsOwnSet) {
  pf::UserDefaults::standardUserDefaults()->setBool(true, "LWSaveDocumentsAsPackages");
  auto d = document();
  const auto package = dir / "no-id.tavren";
  ASSERT_TRUE(d->writeToPath(package, LWTavrenDocumentStorage::kPackageDocumentType, nullptr));
  pf::UserDefaults::standardUserDefaults()->removeObjectForKey("LWSaveDocumentsAsPackages");
  std::string xml = mainXML(package);
  // The leading space belongs to the piece, so cutting it out leaves a well-formed tag with single
  // spaces.
  const std::string attribute = " style-set-id='SS-STORAGE-1'";
  // Without a match erase would get npos as its position and throw; the assertion reports the real
  // cause instead.
  ASSERT_NE(xml.find(attribute), std::string::npos);
  xml.erase(xml.find(attribute), attribute.size());
  tavren_test::writeFile(package / "main.xml", xml);

  pf::LogCapture log;
  pf::Ref<LWDocumentStyleEnvironment> environment;
  // Starts at 7 so that the 0 expected below can only have been written by the call.
  int32_t delta = 7, error = 0;
  auto dictionary = LWTavrenDocumentXMLUnarchiver::unarchivedRootObjectWithFileWrapper(
      pf::FileWrapper::withPath(package), 0, &delta, &environment, &error);
  ASSERT_NE(dictionary, nullptr) << error;
  EXPECT_EQ(delta, 0);
  ASSERT_NE(environment, nullptr);
  // The environment is handed to the caller without being left installed.
  EXPECT_FALSE(environment->isInstalled());
  EXPECT_FALSE(log.contains("no style context"));
  // No global set has the identifier: the environment stands over the document's own set.
  auto* model = pf::cast<LWTextModel>(dictionary->objectForKey("text-model"));
  // The same object and not an equal copy: the environment refers to the very set that the model
  // holds.
  EXPECT_EQ(environment->styleSet(), model->styleSet());

  // With a global set under that identifier, the document's styles are matched into it.
  auto global = f.set;
  // The lookup captures the local variable global by reference, so it must be cleared before this
  // test returns.
  LWTavrenDocumentXMLUnarchiver::setGlobalStyleSetLookup(
      [&](const pf::String& id) { return id == pf::String("SS-STORAGE-1") ? global : nullptr; });
  // Reads the same files again; only the lookup has changed, so the different style set below is
  // due to it.
  dictionary = LWTavrenDocumentXMLUnarchiver::unarchivedRootObjectWithFileWrapper(pf::FileWrapper::withPath(package),
                                                                                 0, &delta, &environment, &error);
  // Cleared before the next assertion, because a failed ASSERT returns at once and would leave the
  // lookup pointing at a dead local variable.
  LWTavrenDocumentXMLUnarchiver::setGlobalStyleSetLookup(nullptr);
  ASSERT_NE(dictionary, nullptr);
  // Now the global set itself is expected, where the first reading gave the document's own.
  EXPECT_EQ(environment->styleSet(), global.get());
}

TEST_F(Storage, AnArchiveWhoseModelHasNoIdentifiedStyleSetIsReadOnceAsItsSecondReadingWouldRead) {
  // A model without a style set writes no identifier, and writing it again would write none either.
  auto full = f.model();
  // Rebuilds the fixture model from its own parts with null in place of the style set, so that is
  // the only part left out.
  auto model = pf::make<LWTextModel>(full->text(), pf::Ref<LWNoteStreamContainer>(full->noteStreamContainer()),
                                     pf::Ref<LWAutotitleSetup>(full->autotitleSetup()), nullptr,
                                     pf::Ref<LWBibliographySetup>(full->bibliographySetup()), full->encodedVersion());
  auto root = pf::make<pf::MutableDictionary>();
  root->setObject(model, "text-model");
  const auto package = dir / "no-set.tavren";
  // Goes to the archiver directly, with a dictionary that holds the model and no settings, and
  // writes the resulting wrapper out as a folder.
  ASSERT_TRUE(LWTavrenDocumentXMLArchiver::archivedFileWrapperWithDocumentDictionary(*root)->writeToPath(
      package, false, false, nullptr));
  std::string xml = mainXML(package);
  ASSERT_EQ(xml.find("style-set-id"), std::string::npos);
  // An older writer: the result reports the version a second reading would have reported.
  ASSERT_NE(xml.find("writer-version='17'"), std::string::npos);
  // Both strings are 19 characters long, so the replacement changes the version digits and shifts
  // nothing else.
  xml.replace(xml.find("writer-version='17'"), 19, "writer-version='15'");
  tavren_test::writeFile(package / "main.xml", xml);

  pf::LogCapture log;
  pf::Ref<LWDocumentStyleEnvironment> environment;
  int32_t delta = 7, error = 0;
  // A running count, so only the difference across the call says how many readings it made.
  const uint64_t before = LWTavrenDocumentXMLUnarchiver::readingsMade();
  auto dictionary = LWTavrenDocumentXMLUnarchiver::unarchivedRootObjectWithFileWrapper(
      pf::FileWrapper::withPath(package), 0, &delta, &environment, &error);
  ASSERT_NE(dictionary, nullptr) << error;
  EXPECT_EQ(LWTavrenDocumentXMLUnarchiver::readingsMade() - before, 1u);
  // The file says 15, yet delta is 0, the same as for the file with version 17 in the test above.
  EXPECT_EQ(delta, 0);
  EXPECT_EQ(error, 0);
  ASSERT_NE(environment, nullptr);
  EXPECT_EQ(environment->styleSet(), nullptr);
  EXPECT_TRUE(log.contains("no style context"));

  // The same as writing the dictionary again and reading that.
  auto again = LWTavrenDocumentXMLArchiver::archivedFileWrapperWithDocumentDictionary(*dictionary);
  // Reuses delta, environment and error, so everything about the first reading has to be checked
  // before this call.
  auto reread = LWTavrenDocumentXMLUnarchiver::unarchivedRootObjectWithFileWrapper(again, 0, &delta, &environment,
                                                                                   &error);
  ASSERT_NE(reread, nullptr) << error;
  auto* first = pf::cast<LWTextModel>(dictionary->objectForKey("text-model"));
  auto* second = pf::cast<LWTextModel>(reread->objectForKey("text-model"));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(first->isDeeplyEqual(second, false));
  // Comparing the two readings alone would also pass if both had lost the same text; this ties
  // them to the source model.
  EXPECT_EQ(first->text()->string(), model->text()->string());
}

TEST_F(Storage, NewerAndIncompatibleFormatsBadZipsAndOldFormat) {
  pf::UserDefaults::standardUserDefaults()->setBool(true, "LWSaveDocumentsAsPackages");
  auto d = document();
  const auto package = dir / "versions.tavren";
  ASSERT_TRUE(d->writeToPath(package, LWTavrenDocumentStorage::kPackageDocumentType, nullptr));
  pf::UserDefaults::standardUserDefaults()->removeObjectForKey("LWSaveDocumentsAsPackages");
  const std::string xml = mainXML(package);
  // Each call starts from the untouched xml, so the edits do not add up. The text in from must
  // occur in it: with npos as the position, replace would throw.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = xml;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  // Written by a newer writer: opens, with the warning.
  tavren_test::writeFile(package / "main.xml", replaced("writer-version='17'", "writer-version='18'"));
  ASSERT_NE(open(package, LWTavrenDocumentStorage::kPackageDocumentType), nullptr);
  // One warning for a file that did open; the count is the only sign of it, as the document is
  // returned as usual.
  EXPECT_EQ(presenter.forward, 1);
  // Needing a newer reader: refused with the parser's error.
  tavren_test::writeFile(package / "main.xml", replaced("compatibility-version='10'", "compatibility-version='18'"));
  pf::Ref<pf::Error> error;
  EXPECT_EQ(open(package, LWTavrenDocumentStorage::kPackageDocumentType, &error), nullptr);
  // The error keeps the parser's own domain and code and is not wrapped in one of the document's.
  EXPECT_EQ(error->domain(), pf::String("LWXMLParserErrorDomain"));
  EXPECT_EQ(error->code(), 27);
  // Still 1 from the file before: a refused file gives an error and no warning on top.
  EXPECT_EQ(presenter.forward, 1);

  // A file that is not a zip.
  const auto broken = dir / "broken.tavren";
  // Begins with the four signature bytes of a zip entry, so looking at the start of the file is
  // not enough to recognize it.
  tavren_test::writeFile(broken, "PK\x03\x04 not really a zip");
  pf::LogCapture log;
  EXPECT_EQ(open(broken, LWTavrenDocumentStorage::kZipPackageDocumentType, &error), nullptr);
  EXPECT_EQ(error->domain(), pf::String("LWTavrenDocumentErrorDomain"));
  EXPECT_EQ(error->code(), 6);
  // The failure reason names the file and says what is wrong.
  ASSERT_TRUE(error->userInfo());
  // The reason begins with the bare file name and not the full path in the temporary directory.
  EXPECT_EQ(error->userInfo()->stringForKey("NSLocalizedFailureReason").utf8(), "broken.tavren: not a zip archive");
  EXPECT_TRUE(log.contains("readFromPath: broken.tavren: not a zip archive"));

  // Read as the old binary form, a file that is no old document is refused for what it is, never asked about.
  presenter.choice = LWTavrenDocumentAlertPresenter::OldFormatChoice::Cancel;
  // The same damaged file under another type. The reader must look into it before asking, or the
  // counter below would already be 1.
  EXPECT_EQ(open(broken, LWTavrenDocumentStorage::kBinaryDocumentType, &error), nullptr);
  EXPECT_EQ(presenter.oldFormat, 0);
  EXPECT_EQ(error->domain(), pf::String("LWTavrenDocumentErrorDomain"));
  EXPECT_EQ(error->userInfo()->stringForKey("NSLocalizedFailureReason").utf8(),
            "broken.tavren: not a document of any version of Tavren");
  // An old one is asked about; Cancel is the user-cancelled error.
  const auto old = dir / "old.tavren";
  // The length 13 covers the two leading bytes and the eleven letters after them; the dots only
  // make the file go on.
  tavren_test::writeFile(old, std::string("\x04\x0bstreamtyped", 13) + "...");
  EXPECT_EQ(open(old, LWTavrenDocumentStorage::kBinaryDocumentType, &error), nullptr);
  // Exactly 1, from this file alone, since the damaged one before it raised no alert.
  EXPECT_EQ(presenter.oldFormat, 1);
  EXPECT_EQ(error->code(), 3072);
}

// A package refused as a whole says why, as the unarchiver found it: the reason of its error, which the alert shows.
TEST_F(Storage, ARefusedPackageSaysWhy) {
  // make fills a package folder that already exists; reason is a piece that must occur in the
  // message and not the whole message.
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    const char* reason;
  };
  const Case cases[] = {
      {"empty main.xml", [](const std::filesystem::path& p) { tavren_test::writeFile(p / "main.xml", ""); },
       "main.xml is empty"},
      {"neither", [](const std::filesystem::path& p) { tavren_test::writeFile(p / "other.xml", "<a/>"); },
       "the package holds neither main.xml nor main.xml.gz"},
      {"damaged XML", [](const std::filesystem::path& p) { tavren_test::writeFile(p / "main.xml", "<archive>\n<x>"); },
       "main.xml line 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto package = dir / (std::string(c.name) + ".tavren");
    // Made before the case runs, because the case only writes a file into the folder.
    std::filesystem::create_directories(package);
    c.make(package);
    pf::LogCapture log;
    pf::Ref<pf::Error> error;
    ASSERT_EQ(open(package, LWTavrenDocumentStorage::kPackageDocumentType, &error), nullptr);
    // Both are checked first, since the error and its user info are used without further tests
    // below.
    ASSERT_TRUE(error && error->userInfo());
    const std::string reason = error->userInfo()->stringForKey("NSLocalizedFailureReason").utf8();
    EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    // The description shown to the user has to be the reason itself and not a general sentence.
    EXPECT_EQ(error->localizedDescription().utf8(), reason);
  }
}

TEST_F(Storage, AFailingArchiveLeavesTheLiveTextAndTheOldFileAlone) {
  auto d = document();
  // A selected range means there are marks to take out of the text again when the writing fails.
  d->setCurrentSelection(LWDocumentPart::mainColumnPart(), LWTextLocationRangeMake(LWTextLocationMakePlain(2), 3));
  const auto path = dir / "kept.tavren";
  ASSERT_TRUE(d->writeToPath(path, LWTavrenDocumentStorage::kZipPackageDocumentType, nullptr));
  // The whole file as bytes, to show afterwards that the failed save did not touch it.
  const std::string old = tavren_test::readFile(path);
  // A run without a character style cannot be written: the encoder raises.
  auto* text = d->textModel()->textWrapper()->skankyGetMutableAttributedString();
  // Takes the attribute off the first four characters directly in the live text. The characters
  // stay, so the copy made next still holds the full text.
  text->removeAttribute(kCharacterStyleKey, pf::Range{0, 4});
  const std::u16string before = chars(*d);
  pf::Ref<pf::Error> error;
  // The failure has to arrive as false with an error; an exception leaving writeToPath would fail
  // the test here.
  EXPECT_FALSE(d->writeToPath(path, LWTavrenDocumentStorage::kZipPackageDocumentType, &error));
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(chars(*d), before);
  EXPECT_EQ(tavren_test::readFile(path), old);
}

TEST_F(Storage, ASaveKilledAtAnyMomentLeavesTheOldFileOrTheNewOne) {
  const auto path = dir / "killed.tavren";
  auto older = document(20);
  // The older document is on disk before the first fork, so even a writer killed at once leaves
  // something to open.
  ASSERT_TRUE(older->writeToPath(path, LWTavrenDocumentStorage::kZipPackageDocumentType, nullptr));
  // Built before the loop, so each child inherits it finished and spends its time saving. The long
  // text makes a save last longer and a kill in the middle more likely.
  auto newer = document(4000);
  const std::u16string oldText = chars(*older), newText = chars(*newer);
  // A fixed seed repeats the same pauses from run to run, though where the kill lands still
  // depends on the machine.
  std::mt19937 random(19);
  int sawNew = 0;
  for (int round = 0; round < 12; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child never leaves this loop. If it returned, it would go on through the test and the
      // fixture's cleanup as a second process using the same temporary directory.
      for (;;) newer->writeToPath(path, LWTavrenDocumentStorage::kZipPackageDocumentType, nullptr);
    }
    if (round + 1 < 12) {
      // Between 1 and 400 milliseconds, given in microseconds.
      usleep(std::uniform_int_distribution<int>(1000, 400000)(random));
    } else {
      // On a loaded machine no save may have finished in the random pauses: the last round waits until the new
      // document is in place (a save renames a complete file over the old one), then kills the writer mid-save.
      for (int wait = 0; wait < 600; ++wait) {
        auto current = open(path, LWTavrenDocumentStorage::kZipPackageDocumentType);
        if (current && chars(*current) == newText) break;
        usleep(50000);
      }
    }
    // SIGKILL cannot be caught, so the writer gets no chance to finish or tidy up.
    kill(child, SIGKILL);
    int status = 0;
    // Waits until the child is really gone, so nothing is still writing when the file is opened;
    // it also clears the dead process away.
    waitpid(child, &status, 0);
    pf::Ref<pf::Error> error;
    auto back = open(path, LWTavrenDocumentStorage::kZipPackageDocumentType, &error);
    ASSERT_NE(back, nullptr) << "round " << round << ": " << error->description().utf8();
    const std::u16string text = chars(*back);
    // The file is not reset between rounds: once a save has completed the text stays the new one,
    // and the old one is acceptable only until then.
    ASSERT_TRUE(text == oldText || text == newText) << "round " << round;
    sawNew += text == newText;
  }
  // Without this the test would also pass if no save had ever completed.
  EXPECT_GT(sawNew, 0);
}

// Every factory template's own style set holds a style of every kind, so the style-set window and menu take it as
// a valid set.
TEST_F(Storage, EveryFactoryTemplateHasAValidStyleSet) {
  const auto folder = tavren_test::sourceDir() / "resources" / "factory_templates";
  int templates = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    // The walk goes through all subfolders and meets other files too; only entries with the
    // template extension are opened.
    if (entry.path().extension() != ".tavtem") continue;
    pf::Ref<pf::Error> error;
    auto document = open(entry.path(), LWTavrenDocumentStorage::kPackageTemplateType, &error);
    ASSERT_NE(document, nullptr) << entry.path() << ": " << (error ? error->description().utf8() : "");
    LWStyleSet* set = document->textModel()->styleSet();
    ASSERT_NE(set, nullptr) << entry.path();
    EXPECT_TRUE(set->isValidStyleSet()) << entry.path();
    EXPECT_NE(set->defaultStyle(LWStyleKind::list, true), nullptr) << entry.path();
    ++templates;
  }
  // Guards against a walk that finds nothing and so checks nothing. Adding or removing a factory
  // template means changing this number.
  EXPECT_EQ(templates, 10);
}

// An empty template takes the user's default language; one with text, or opened as a document, keeps its own.
TEST_F(Storage, AnEmptyTemplateTakesTheDefaultLanguage) {
  // The delegate owns the language, so the plain pointer it returns stays valid. As the object is
  // made just here, comparing addresses is enough to tell whether a text took it.
  struct EnglishByDefault final : LWEditGlobalDelegate {
    pf::Ref<LWTextLanguage> english = LWTextLanguage::languageWithName("English", "en-storage-test", 0, "en_US", {});
    LWTextLanguage* defaultLanguage() override { return english.get(); }
    std::filesystem::path learnedWordListFilePath() override { return {}; }
  } delegate;
  LWEditGlobalDelegate* previous = LWEditGlobalDelegateManager::delegateIfSet();
  // The delegate is a local variable, so the previous one has to be back before the test returns.
  LWEditGlobalDelegateManager::setDelegate(&delegate);
  const auto factory = tavren_test::sourceDir() / "resources" / "factory_templates" / "default" / "default.tavtem";
  auto languageAtStart = [](const LWTavrenDocumentStorage& d) {
    return pf::cast<LWTextLanguage>(d.textModel()->text()->attributeAtIndex(kTextLanguageKey, 0).get());
  };
  auto fromTemplate = open(factory, LWTavrenDocumentStorage::kPackageTemplateType);
  ASSERT_NE(fromTemplate, nullptr);
  // An empty template is not of length 0: it holds one character, and that character carries the
  // language checked next.
  ASSERT_EQ(fromTemplate->textModel()->text()->length(), 1u);
  EXPECT_EQ(languageAtStart(*fromTemplate), delegate.english.get());
  // The same file under the document type: what differs is the type it is opened with, not its
  // content.
  auto asDocument = open(factory, LWTavrenDocumentStorage::kPackageDocumentType);
  ASSERT_NE(asDocument, nullptr);
  EXPECT_NE(languageAtStart(*asDocument), delegate.english.get());
  // A template with text keeps the languages of its text.
  const auto path = dir / "Full.tavtem";
  ASSERT_TRUE(document()->saveAsTemplate(path, nullptr, false, nullptr));
  auto full = open(path, LWTavrenDocumentStorage::kPackageTemplateType);
  ASSERT_NE(full, nullptr);
  EXPECT_NE(languageAtStart(*full), delegate.english.get());
  LWEditGlobalDelegateManager::setDelegate(previous);
}

TEST_F(Storage, TemplatesSavedOverTheirOwnPathStay) {
  const auto folder = dir / "Templates" / "Mine";
  const auto path = folder / "Letter.tavtem";
  auto d = document();
  auto info = pf::make<LWTavrenDocumentInfo>();
  info->setTemplateDescription("A letter");
  auto supplement = pf::make<pf::MutableDictionary>();
  // The supplement adds entries to the saved dictionary; the description in this one comes out as
  // a text file inside the package.
  supplement->setObject(info, "document-info");
  // The folders "Templates" and "Mine" do not exist yet, so saving has to create them.
  ASSERT_TRUE(d->saveAsTemplate(path, supplement.get(), false, nullptr));
  // A package folder, whatever the packages preference.
  ASSERT_TRUE(std::filesystem::is_directory(path));
  EXPECT_TRUE(std::filesystem::is_regular_file(path / "Template info" / "template-description.txt"));

  // Opened from the template: an untitled package document that remembers the template's path.
  auto fromTemplate = open(path, LWTavrenDocumentStorage::kPackageTemplateType);
  ASSERT_NE(fromTemplate, nullptr);
  EXPECT_TRUE(fromTemplate->openedFromTemplate());
  EXPECT_TRUE(fromTemplate->fileURL().empty());
  EXPECT_EQ(fromTemplate->fileType(), pf::String(LWTavrenDocumentStorage::kPackageDocumentType));
  EXPECT_EQ(fromTemplate->originalFilePath(), pf::String(path.string().c_str()));

  // Saving it as a template where it came from, asking to delete the original, keeps the new template.
  ASSERT_TRUE(fromTemplate->saveAsTemplate(path, supplement.get(), true, nullptr));
  // Deleting the original after the write would have removed the template just saved, as both are
  // the same path.
  EXPECT_TRUE(std::filesystem::is_regular_file(path / "main.xml"));
  // Saved elsewhere, the original goes.
  const auto other = folder / "Letter 2.tavtem";
  ASSERT_TRUE(fromTemplate->saveAsTemplate(other, supplement.get(), true, nullptr));
  EXPECT_TRUE(std::filesystem::exists(other));
  // The document still remembers the first path after the save above, so that is the one deleted.
  EXPECT_FALSE(std::filesystem::exists(path));

  // A folder that cannot be made: the alert, and false.
  tavren_test::writeFile(dir / "plain-file", "x");
  EXPECT_FALSE(d->saveAsTemplate(dir / "plain-file" / "sub" / "T.tavtem", supplement.get(), false, nullptr));
  // Exactly one alert: the successful saves before it raised none.
  EXPECT_EQ(presenter.templateFailed, 1);
}

TEST_F(Storage, SelectionsOutsideTheMainTextAndNotesAreSavedAsACaret) {
  // expectedCaret is the place in the main text where the caret should be after reopening: 0 for
  // the header, which has no place there, and the element's own offset for the inline element.
  struct Row {
    const char* name;
    pf::Ref<LWDocumentPart> part;
    LWTextLocationRange range;
    uint32_t expectedCaret;
  };
  // The thirty characters and the return take the offsets 0 to 30, which leaves 31 for the image.
  const uint32_t imageOffset = 31;  // after "Hello world, a selection here.\r"
  const Row rows[] = {
      {"header", LWDocumentPart::documentPartWithHeader(0, 1, 0), LWTextLocationRangeMake(LWTextLocationMakePlain(3), 2), 0},
      {"inside an inline element", LWDocumentPart::mainColumnPart(),
       LWTextLocationRangeMake(LWTextLocationMakeInlineElement(imageOffset), 0), imageOffset},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto d = document();
    // U+FFFC is the object replacement character that stands for the image in the text. If the
    // fixture's text changes, this fails first and points to the offset.
    ASSERT_EQ(d->textModel()->text()->characterAtIndex(imageOffset), u'\uFFFC');
    d->setCurrentSelection(row.part, row.range);
    const auto path = dir / (std::string(row.name) + ".tavren");
    ASSERT_TRUE(d->writeToPath(path, LWTavrenDocumentStorage::kZipPackageDocumentType, nullptr));
    auto back = open(path, LWTavrenDocumentStorage::kZipPackageDocumentType);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->temp_selectionDocumentPart, nullptr);
    EXPECT_TRUE(back->temp_selectionDocumentPart->isMainColumn());
    EXPECT_TRUE(LWTextLocationRangesEqual(back->temp_selectionRange,
                                          LWTextLocationRangeMake(LWTextLocationMakePlain(row.expectedCaret), 0)));
    // Apart from the selection nothing may be lost, and no mark may be left in the text.
    EXPECT_TRUE(back->textModel()->isDeeplyEqual(d->textModel(), false));
  }
}
