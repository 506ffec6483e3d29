// Sorting a document's paragraphs through tavren-sort: the document file in, the sorted document file out.

#include <gtest/gtest.h>

#include "editing/LWEditableTextModel.h"
#include "editing/LWString.h"
#include "layout/LWTavrenLayoutStartup.h"
#include "storage/LWTavrenDocumentStorage.h"
#include "storage/StorageTestSupport.h"
#include "support/TestEnvironment.h"

#ifdef TAVREN_SORT_TOOL_PATH
namespace {

// Runs the sort tool as a separate process over a saved document, so that the command line, the
// file format and the sorting are checked together. A fixture's text is replaced by six paragraphs
// and written as a zip package; the tool reads that package and writes a second one, which is
// loaded into a new storage and compared. A second run with a missing input must fail with status
// 1 and leave no output file behind.
TEST(SortTool, SortsTheParagraphsOfADocumentFile) {
  LWTavrenLayoutStartup();
  tavren_test::TempDir dir;
  storage_test::DocumentFixture fixture;
  auto document = pf::make<LWTavrenDocumentStorage>(fixture.model());
  LWString* text = document->textModel()->textWrapper();
  // The range stops one short of the length, so the end-of-text character survives and the new
  // text, inserted at 0, lands in front of it.
  text->removeCharactersInRange(pf::Range{0, text->length() - 1}, true, false);
  text->insertAttributedCharacters(
      pf::AttributedString(pf::String::fromUTF8("The Zoo\rbanana\rApple\r\t2. apple pie\r\t1. apple cake\rcherry"),
                           fixture.base()),
      0, true, false);
  pf::Ref<pf::Error> error;
  ASSERT_TRUE(document->writeToPath(dir / "in.tavren", LWTavrenDocumentStorage::kZipPackageDocumentType, &error));

  int status = -1;
  std::string said = tavren_test::commandOutput(std::string(TAVREN_SORT_TOOL_PATH) +
                                                    " --language en --secondary --ignore " +
                                                    tavren_test::shellQuoted(dir / "in.tavren") + " " +
                                                    tavren_test::shellQuoted(dir / "out.tavren"),
                                                &status);
  ASSERT_EQ(status, 0) << said;
  // Five returns separate six paragraphs; the last one, "cherry", ends at the end-of-text
  // character instead of a return.
  EXPECT_EQ(said, "6 paragraphs sorted\n");
  auto result = pf::make<LWTavrenDocumentStorage>(nullptr);
  ASSERT_TRUE(result->readFromPath(dir / "out.tavren", LWTavrenDocumentStorage::kZipPackageDocumentType, &error));
  // The tabbed, numbered lines stand between "Apple" and "banana", so their tab and number do not
  // count in the order. "The Zoo" comes after "cherry", which plain character codes would not
  // give, since "T" is below "b". It was first and is now last, so it gives up its return and
  // "cherry" gains one.
  EXPECT_EQ(result->textModel()->text()->string().utf8(),
            "Apple\r\t1. apple cake\r\t2. apple pie\rbanana\rcherry\rThe Zoo\x03");

  std::string refused = tavren_test::commandOutput(std::string(TAVREN_SORT_TOOL_PATH) + " " +
                                                       tavren_test::shellQuoted(dir / "missing.tavren") + " " +
                                                       tavren_test::shellQuoted(dir / "never.tavren"),
                                                   &status);
  EXPECT_EQ(status, 1) << refused;
  EXPECT_FALSE(std::filesystem::exists(dir / "never.tavren"));
}

}  // namespace
#endif
