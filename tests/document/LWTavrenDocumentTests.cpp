#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "document/LWTavrenDocument.h"
#include "foundation/xml/LWNSDataZip.h"
#include "interchange/LWDocumentImport.h"
#include "editing/LWEffectiveAttributesAccess.h"
#include "editing/LWFloatingElementEditing.h"
#include "editing/LWStringEditing.h"
#include "editing/styles/LWOperationProgressNotifier.h"
#include "editors/elements/LWFloatingElementEditor.h"
#include "editors/text/LWPageAttributesUI.h"
#include "editing/LWString.h"
#include "layout/document/LWTextModelLayout.h"
#include "layout/hyphenation/LWParagraphStyleHyphenation.h"
#include "layout/render/LWCitationMap.h"
#include "layout/text/LWEffectivePageAttributes.h"
#include "layout/render/LWXRefMap.h"
#include "model/citations/LWExternalCitation.h"
#include "model/notes/LWNote.h"
#include "model/references/LWReference.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/tables/LWTable.h"
#include "model/text/LWObjectCharacters.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWObjectCharacters.h"
#include "model/values/LWBool.h"
#include "model/values/LWFloat.h"
#include "model/values/LWNotePosition.h"
#include "foundation/runtime/LWIdleBeatManager.h"
#include "layout/render/LWFloatingElementRendering.h"
#include "layout/render/LWRenderedColumn.h"
#include "layout/render/LWRenderedFlachta.h"
#include "layout/render/LWRenderedPage.h"
#include "layout/render/LWStrikeBox.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/ManualRunLoop.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/GraphicsContext.h"
#include "support/TestEnvironment.h"
#include "tests/plugins/preview/PreviewTestSupport.h"
#include "tools/layout/MixedDocumentGenerator.h"

// fontconfig keeps a block of its configuration for the whole process; the leak checker passes over it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

// Records what the document asks of its window side, in order.
class Recorder final : public LWTavrenDocumentClient {
 public:
  std::vector<std::string> calls;
  std::vector<LWTavrenDocumentPageChange> changes;
  pf::String indicator;
  uint32_t visible = 0;
  int cursorRebuilds = 0;

  void documentPagesChanged(LWTavrenDocument&, const LWTavrenDocumentPageChange& change) override {
    calls.push_back("pages");
    changes.push_back(change);
  }
  void documentEditorsEnableTriggers(LWTavrenDocument&) override { calls.push_back("editors"); }
  void documentStatusAdjust(LWTavrenDocument&) override { calls.push_back("status"); }
  void documentAdjustNoteManager(LWTavrenDocument&) override { calls.push_back("notes"); }
  void documentAdjustNumberingManager(LWTavrenDocument&, bool full) override {
    calls.push_back(full ? "numbering full" : "numbering");
  }
  void documentAdjustOutlineSelection(LWTavrenDocument&, bool scroll) override {
    calls.push_back(scroll ? "outline scroll" : "outline");
  }
  void documentMenuUpdate(LWTavrenDocument&) override { calls.push_back("menu"); }
  void documentPageIndicatorChanged(LWTavrenDocument&, const pf::String& text) override {
    calls.push_back("indicator");
    indicator = text;
  }
  void documentInvalidateCursorRects(LWTavrenDocument&) override { ++cursorRebuilds; }
  uint32_t documentVisiblePageIndex(const LWTavrenDocument&) const override { return visible; }
};

void type(LWTavrenDocument& document, const std::u16string& text, uint32_t at) {
  LWString* string = document.textModel()->textWrapper();
  pf::Ref<pf::Dictionary> attributes = string->skankyGetMutableAttributedString()->attributesAtIndex(at);
  string->insertAttributedCharacters(*pf::make<pf::AttributedString>(pf::String(text), attributes), at, true, false);
}

std::u16string chars(const LWTavrenDocument& document) {
  return std::u16string(document.textModel()->text()->string().view());
}

// A document of many paragraphs: several pages.
pf::Ref<LWTavrenDocument> longDocument(uint32_t paragraphs) {
  auto document = pf::make<LWTavrenDocument>();
  std::u16string text;
  for (uint32_t i = 0; i < paragraphs; ++i)
    text += u"The quick brown fox jumps over the lazy dog, שלום עולם, مرحبا بالعالم, again and again.\r";
  type(*document, text, 0);
  document->lwUndoManager()->reset();
  return document;
}

struct Document : ::testing::Test {
  tavren_test::TempDir dir;
  pf::ManualRunLoop loop;
  pf::ScopedCurrentRunLoop current{&loop};

  // Runs passes of the loop until the document's writes in the background have ended and been taken (bounded).
  void letBackgroundWritesEnd(LWTavrenDocument& document) {
    for (int i = 0; i < 3000 && document.isWritingInBackground(); i++) {
      loop.runFor(LWTavrenDocument::kBackgroundWritePollInterval);
      usleep(2000);
    }
    ASSERT_FALSE(document.isWritingInBackground());
  }
};

}  // namespace

namespace {

// A new document as the application makes it: an untitled copy of the factory default template.
pf::Ref<LWTavrenDocument> documentFromFactoryTemplate() {
  const auto path = tavren_test::sourceDir() / "resources" / "factory_templates" / "default" / "default.tavtem";
  pf::Ref<pf::Error> error;
  pf::Ref<LWTavrenDocument> document =
      LWTavrenDocument::documentWithContentsOfFile(path, pf::String(LWTavrenDocumentStorage::kPackageTemplateType), &error);
  EXPECT_TRUE(document) << (error ? error->localizedDescription().utf8() : "");
  return document;
}

// The numbers the notes of the document's first page show before their texts, in the order the PDF of its pages
// lists them (pdftotext -layout: a note's lines start with its number).
std::vector<std::string> noteNumbersOnTheFirstPage(LWTavrenDocument& document, const std::filesystem::path& pdf) {
  document.ensureLaidOut();
  EXPECT_TRUE(LWWriteTextModelPDF(*document.lastLayout(), pdf, 1));
  std::vector<std::string> numbers;
  FILE* p = popen(("pdftotext -layout '" + pdf.string() + "' -").c_str(), "r");
  if (!p) return numbers;
  char line[4096];
  while (fgets(line, sizeof line, p)) {
    std::string l(line);
    const size_t first = l.find_first_not_of(' ');
    const size_t gap = l.find("   ", first);
    if (first == std::string::npos || gap == std::string::npos || l.find("Note ", gap) == std::string::npos) continue;
    numbers.push_back(l.substr(first, gap - first));
  }
  EXPECT_EQ(pclose(p), 0);
  return numbers;
}

// Every note of the main text flows in a stream of the document's container.
bool notesFlowInTheDocumentsStreams(LWTavrenDocument& document) {
  const pf::AttributedString& text = *document.textModel()->text();
  const auto& streams = document.textModel()->noteStreamContainer()->streams();
  for (uint32_t i = 0; i < text.length(); i++)
    if (auto* note = dynamic_cast<LWNote*>(text.borrowedAttributeAtIndex(kInlineNoteKey, i)))
      if (std::none_of(streams.begin(), streams.end(), [&](const auto& s) { return s.get() == note->stream(); }))
        return false;
  return true;
}

void typeAtSelection(LWTavrenDocument& document, const char16_t* text) { document.typeStringAtSelection(pf::String(text)); }

void selectInMainText(LWTavrenDocument& document, uint32_t at, uint32_t length = 0) {
  ASSERT_TRUE(document.selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(at), length),
                                               *LWDocumentPart::mainColumnPart(), 0));
}

}  // namespace

// A new document from the factory template has a footnote and an endnote stream: Insert > Footnote and Endnote give
// numbered notes (references 1, 2 and i). A document without a stream of the kind gets one at its first note.
TEST_F(Document, NotesOfANewDocumentAreNumberedAndAStreamIsMadeForTheFirstNoteOfItsKind) {
  pf::Ref<LWTavrenDocument> document = documentFromFactoryTemplate();
  ASSERT_TRUE(document);
  ASSERT_EQ(document->textModel()->noteStreamContainer()->streams().size(), 2u);
  for (bool endnote : {false, false, true}) {
    selectInMainText(*document, document->textModel()->text()->length() - 1);
    typeAtSelection(*document, u"Words");
    ASSERT_TRUE(document->canInsertNote(endnote));
    ASSERT_TRUE(document->insertNote(endnote));
    typeAtSelection(*document, endnote ? u"Note at the end." : u"Note at the foot.");
  }
  EXPECT_EQ(noteNumbersOnTheFirstPage(*document, dir / "new.pdf"), (std::vector<std::string>{"i", "1", "2"}));
  EXPECT_EQ(document->textModel()->noteStreamContainer()->streams().size(), 2u);

  // A document whose streams hold no endnotes: its first endnote makes the stream, and undo takes it away again.
  auto bare = pf::make<LWTavrenDocument>();
  const size_t streams = bare->textModel()->noteStreamContainer()->streams().size();
  typeAtSelection(*bare, u"Words");
  bare->lwUndoManager()->closeAllOpenGroups();
  ASSERT_TRUE(bare->canInsertNote(true));
  ASSERT_TRUE(bare->insertNote(true));
  typeAtSelection(*bare, u"Note at the end.");
  ASSERT_EQ(bare->textModel()->noteStreamContainer()->streams().size(), streams + 1);
  EXPECT_TRUE(notesFlowInTheDocumentsStreams(*bare));
  EXPECT_EQ(noteNumbersOnTheFirstPage(*bare, dir / "bare.pdf"), (std::vector<std::string>{"i"}));
  while (bare->canUndo() && bare->textModel()->noteStreamContainer()->streams().size() > streams) bare->undo();
  EXPECT_EQ(bare->textModel()->noteStreamContainer()->streams().size(), streams);
  EXPECT_EQ(chars(*bare), u"Words\u0003");
}

// A paragraph holding a footnote, copied and pasted in its document and into another: the pasted note joins the
// stream of its kind in the receiving document (no second stream of the same name and identification is made, in
// the model or the saved file) and is numbered with the others.
TEST_F(Document, APastedNoteJoinsTheStreamOfItsKind) {
  pf::Ref<LWTavrenDocument> document = documentFromFactoryTemplate();
  ASSERT_TRUE(document);
  typeAtSelection(*document, u"A paragraph with a note");
  ASSERT_TRUE(document->insertNote(false));
  typeAtSelection(*document, u"Note of the paragraph.");
  const uint32_t paragraphEnd = document->textModel()->text()->length() - 1;
  selectInMainText(*document, paragraphEnd);
  document->insertBreak(u'\r');
  selectInMainText(*document, 0, paragraphEnd + 1);
  pf::MemoryPasteboard pasteboard;
  document->currentEventResponderEditor()->copyToPasteboard(pasteboard);
  selectInMainText(*document, document->textModel()->text()->length() - 1);
  ASSERT_TRUE(document->currentEventResponderEditor()->pasteFromPasteboard(&pasteboard, false));
  EXPECT_EQ(document->textModel()->noteStreamContainer()->streams().size(), 2u);
  EXPECT_TRUE(notesFlowInTheDocumentsStreams(*document));
  EXPECT_EQ(noteNumbersOnTheFirstPage(*document, dir / "pasted.pdf"), (std::vector<std::string>{"1", "2"}));
  const std::filesystem::path path = dir / "pasted.tavren";
  ASSERT_TRUE(document->saveDocumentAs(path, nullptr));
  pf::Ref<LWTavrenDocument> reopened = LWTavrenDocument::documentWithContentsOfFile(path, pf::String(), nullptr);
  ASSERT_TRUE(reopened);
  EXPECT_EQ(reopened->textModel()->noteStreamContainer()->streams().size(), 2u);
  EXPECT_TRUE(notesFlowInTheDocumentsStreams(*reopened));
  EXPECT_EQ(noteNumbersOnTheFirstPage(*reopened, dir / "reopened.pdf"), (std::vector<std::string>{"1", "2"}));

  // Into another document with a note of its own: the note joins that document's footnotes.
  pf::Ref<LWTavrenDocument> other = documentFromFactoryTemplate();
  ASSERT_TRUE(other);
  typeAtSelection(*other, u"Its own text");
  ASSERT_TRUE(other->insertNote(false));
  typeAtSelection(*other, u"Note of its own.");
  selectInMainText(*other, other->textModel()->text()->length() - 1);
  other->insertBreak(u'\r');
  ASSERT_TRUE(other->currentEventResponderEditor()->pasteFromPasteboard(&pasteboard, false));
  EXPECT_EQ(other->textModel()->noteStreamContainer()->streams().size(), 2u);
  EXPECT_TRUE(notesFlowInTheDocumentsStreams(*other));
  EXPECT_EQ(noteNumbersOnTheFirstPage(*other, dir / "other.pdf"), (std::vector<std::string>{"1", "2"}));
}

TEST_F(Document, ANewDocumentStartsEmptyWithItsDefaultsAndLaysOutOnePage) {
  auto document = pf::make<LWTavrenDocument>();
  EXPECT_EQ(document->nominalZoomPercent, 100.0f);
  EXPECT_EQ(document->normalWindowViewOptions, 7u);
  EXPECT_EQ(document->fullscreenWindowViewOptions, 0u);
  EXPECT_EQ(document->tempDocumentViewOptions, 0xff000000u);
  EXPECT_EQ(document->tempAuxViewWidth, 150);
  EXPECT_FALSE(document->tempAuxViewOpen);
  EXPECT_FALSE(document->canUndo());
  EXPECT_FALSE(document->isDocumentEdited());
  EXPECT_TRUE(document->fileURL().empty());
  EXPECT_EQ(document->pageCount(), 0u);

  document->ensureLaidOut();
  ASSERT_EQ(document->pageCount(), 1u);
  EXPECT_EQ(document->layoutRunCount(), 1u);
  const pf::Size size = document->pageSize(0);
  EXPECT_GT(size.width, 100);
  EXPECT_GT(size.height, 100);
  EXPECT_EQ(document->pageSize(1).width, 0);
  EXPECT_FALSE(document->drawPage(1, *pf::GraphicsContext::imageContext(10, 10), LWRenderDrawOptions{}));
}

TEST_F(Document, APageIsDrawnThroughItsRenderTreeWithTheTextWhereTheTreeSaysAndNothingBelowIt) {
  auto document = longDocument(3);
  document->ensureLaidOut();
  ASSERT_GE(document->pageCount(), 1u);
  const pf::Size size = document->pageSize(0);
  pf::Ref<pf::GraphicsContext> context = pf::GraphicsContext::imageContext(int32_t(size.width), int32_t(size.height));
  ASSERT_TRUE(document->drawPage(0, *context, LWRenderDrawOptions{}));
  // Ink in the top third (the text), none in the bottom quarter (an empty page below three paragraphs).
  auto inkIn = [&](int32_t y0, int32_t y1) {
    int ink = 0;
    uint8_t rgba[4];
    for (int32_t y = y0; y < y1; y += 2)
      for (int32_t x = 0; x < int32_t(size.width); x += 2)
        if (context->pixelAt(x, y, rgba) && rgba[3] > 0 && rgba[0] < 128) ++ink;
    return ink;
  };
  EXPECT_GT(inkIn(0, int32_t(size.height / 3)), 20);
  EXPECT_EQ(inkIn(int32_t(size.height * 3 / 4), int32_t(size.height)), 0);
}

TEST_F(Document, TenEditsInOneBracketGiveOneLayoutRunAndThePendingWorkRunsOnceInItsOrder) {
  auto document = longDocument(40);
  Recorder recorder;
  document->addClient(&recorder);
  document->ensureLaidOut();
  const uint32_t runs = document->layoutRunCount();
  recorder.calls.clear();

  document->disableTriggers();
  for (int i = 0; i < 10; ++i) type(*document, u"x", 5);
  document->triggerUpdatingPageIndicator();
  document->triggerMenuUpdate();
  document->triggerStatusRebuild();
  document->triggerAdjustingNoteManager();
  document->disableTriggers();
  document->triggerAdjustingNumberingManager(true);
  document->triggerAdjustingOutlineSelection(true);
  document->enableTriggers();
  document->triggerAdjustingNumberingManager(false);
  document->triggerAdjustingOutlineSelection(false);
  EXPECT_EQ(document->layoutRunCount(), runs);
  EXPECT_TRUE(recorder.calls.empty());
  document->enableTriggers();

  EXPECT_EQ(document->layoutRunCount(), runs + 1);
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"pages", "editors", "status", "notes", "numbering full",
                                                      "outline", "menu", "indicator"}));
  // Nothing pending: the next bracket does no work of its own.
  recorder.calls.clear();
  document->disableTriggers();
  document->enableTriggers();
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"editors"}));
  EXPECT_EQ(document->layoutRunCount(), runs + 1);
  document->removeClient(&recorder);
}

TEST_F(Document, AnUnbalancedCloseIsLoggedAndTheCounterStaysAtZero) {
  auto document = pf::make<LWTavrenDocument>();
  pf::LogCapture log;
  document->enableTriggers();
  EXPECT_TRUE(log.contains("Illigal disabling level"));
  EXPECT_EQ(document->triggerNestingLevel(), 0);
  // The next bracket works as ever: the edit is laid out once, when it closes.
  document->ensureLaidOut();
  const uint32_t runs = document->layoutRunCount();
  document->disableTriggers();
  type(*document, u"abc", 0);
  EXPECT_EQ(document->layoutRunCount(), runs);
  document->enableTriggers();
  EXPECT_EQ(document->layoutRunCount(), runs + 1);
}

TEST_F(Document, AnEditLaysOutAgainFromItsPageAndTellsWhichPagesToDrawAgain) {
  auto document = longDocument(120);
  Recorder recorder;
  document->addClient(&recorder);
  document->ensureLaidOut();
  const uint32_t pages = document->pageCount();
  ASSERT_GT(pages, 4u);
  // Styles changed everywhere: every page is laid out and drawn again.
  document->refreshDocument();
  ASSERT_EQ(recorder.changes.size(), 1u);
  EXPECT_EQ(recorder.changes[0], (LWTavrenDocumentPageChange{pages, pages, 0, pages}));

  // A character typed on the last page: at most one layout pass (no references), the pages before it kept. The
  // spent layout is released on the next pass of the run loop, not by the keystroke.
  const uint32_t end = document->textModel()->text()->length() - 10;
  pf::Ref<LWTextModelLayout> spent(document->lastLayout());
  type(*document, u"y", end);
  EXPECT_NE(document->lastLayout(), spent.get());
  EXPECT_GT(spent->retainCount(), 1u);
  loop.runPass(pf::DefaultRunLoopMode);
  EXPECT_EQ(spent->retainCount(), 1u);
  spent = nullptr;
  ASSERT_EQ(recorder.changes.size(), 2u);
  const LWTavrenDocumentPageChange change = recorder.changes[1];
  EXPECT_EQ(change.pageCount, pages);
  EXPECT_GT(change.firstDamagedPage, 0u);
  EXPECT_LE(change.endDamagedPage, pages);
  EXPECT_LT(change.firstDamagedPage, change.endDamagedPage);
  EXPECT_EQ(document->lastLayoutPasses(), 1u);
  document->removeClient(&recorder);
}

TEST_F(Document, EachTextFlowIsOneOperationOfItsNotifierWithTheEnginesPhaseAndProgressInside) {
  // What the progress panel hears: operations and phases nested, progress only inside a phase.
  struct Notifier : LWOperationProgressNotifier {
    std::vector<std::string> events;
    int operations = 0, phases = 0;
    bool misnested = false;
    std::vector<float> progress;
    void operationDidStart(const pf::String& title) override {
      events.push_back("start " + title.utf8());
      ++operations;
    }
    void operationDidFinish() override {
      misnested |= operations == 0 || phases != 0;
      --operations;
      events.push_back("finish");
    }
    void phaseDidStart(const pf::String& title) override {
      misnested |= operations == 0 || phases != 0;
      ++phases;
      events.push_back("phase " + title.utf8());
    }
    void updatePhaseProgress(float percent) override {
      misnested |= phases != 1;
      progress.push_back(percent);
    }
    void phaseDidFinish() override {
      misnested |= phases != 1;
      --phases;
    }
  } notifier;
  // The events since the last look make whole operations of document rendering with the engine's phase inside.
  const auto expectRenderingOperations = [&notifier] {
    ASSERT_GE(notifier.events.size(), 3u);
    EXPECT_EQ(notifier.events[0], "start Document rendering");
    EXPECT_EQ(notifier.events[1], "phase Rendering document...");
    EXPECT_EQ(notifier.events.back(), "finish");
    EXPECT_FALSE(notifier.misnested);
    EXPECT_EQ(notifier.operations, 0);
    notifier.events.clear();
  };
  auto document = longDocument(400);
  document->ensureLaidOut();
  ASSERT_GT(document->pageCount(), 10u);
  // Styles changed everywhere: the whole text is laid out again.
  document->setProgressNotifier(&notifier);
  document->refreshDocument();
  expectRenderingOperations();
  // Some 800 lines: the offset reached is reported on the way.
  ASSERT_FALSE(notifier.progress.empty());
  for (float percent : notifier.progress) EXPECT_TRUE(percent > 0 && percent < 100) << percent;

  // An edit's run over the kept layout reports the same way.
  type(*document, u"y", 10);
  expectRenderingOperations();
  document->setProgressNotifier(nullptr);
}

namespace {

// Where the pages of the document's layout start, and where those of a fresh layout of its text start.
std::vector<uint32_t> pageStarts(const std::vector<pf::Ref<LWPlannedPage>>& pages) {
  std::vector<uint32_t> starts;
  for (const auto& page : pages) starts.push_back(page->logicalOffset());
  return starts;
}
std::vector<uint32_t> freshPageStarts(LWTavrenDocument& document) {
  return pageStarts(LWLayOutTextModel(pf::Ref<LWTextModel>(document.textModel()), document.paperSize())->pages);
}

}  // namespace

TEST_F(Document, PagesPastAChangeThatNoLongerStartWhereTheyDidAreLaidOutInIdleTime) {
  auto document = longDocument(1000);
  Recorder recorder;
  document->addClient(&recorder);
  document->ensureLaidOut();
  const uint32_t pages = document->pageCount();
  ASSERT_GT(pages, 4 * LWTavrenDocument::kPagesLaidOutPastAChange);
  const uint32_t paragraph = uint32_t(chars(*document).find(u'\r')) + 1;
  // A paragraph taken out near the start: every later page starts one paragraph further on.
  auto takeOut = [&](uint32_t index) {
    document->textModel()->textWrapper()->removeCharactersInRange(pf::Range{index * paragraph, paragraph}, true, false);
  };
  takeOut(3);
  EXPECT_FALSE(document->isLaidOutCompletely());
  EXPECT_LE(document->pageCount(), LWTavrenDocument::kPagesLaidOutPastAChange + 3);
  EXPECT_EQ(recorder.changes.back().pageCount, document->pageCount());
  const std::vector<uint32_t> first = pageStarts(document->lastLayout()->pages);
  std::vector<uint32_t> fresh = freshPageStarts(*document);
  EXPECT_EQ(first, std::vector<uint32_t>(fresh.begin(), fresh.begin() + std::ptrdiff_t(first.size())));

  // A second change while the rest waits, then idle time: the whole layout, each step told.
  loop.runOnce(pf::DefaultRunLoopMode);
  takeOut(5);
  const size_t told = recorder.changes.size();
  for (int pass = 0; pass < 200 && !document->isLaidOutCompletely(); ++pass) loop.runOnce(pf::DefaultRunLoopMode);
  ASSERT_TRUE(document->isLaidOutCompletely());
  EXPECT_GT(recorder.changes.size(), told);
  EXPECT_EQ(recorder.changes.back().pageCount, document->pageCount());
  EXPECT_EQ(pageStarts(document->lastLayout()->pages), freshPageStarts(*document));

  // What needs the whole layout lays the rest out at once: a jump past the laid-out pages, the pages asked for.
  takeOut(4);
  ASSERT_FALSE(document->isLaidOutCompletely());
  const uint32_t nearEnd = document->textModel()->text()->length() - 5;
  ASSERT_TRUE(document->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(nearEnd), 0),
                                                *LWDocumentPart::mainColumnPart(), 1));
  EXPECT_TRUE(document->isLaidOutCompletely());
  EXPECT_EQ(pageStarts(document->lastLayout()->pages), freshPageStarts(*document));
  takeOut(4);
  ASSERT_FALSE(document->isLaidOutCompletely());
  document->ensureLaidOut();
  EXPECT_TRUE(document->isLaidOutCompletely());
  fresh = freshPageStarts(*document);
  EXPECT_EQ(pageStarts(document->lastLayout()->pages), fresh);

  // Saved while the rest waits: the file holds the whole text, whose layout gives the same pages.
  takeOut(2);
  ASSERT_FALSE(document->isLaidOutCompletely());
  const std::filesystem::path path = dir / "deferred.tavren";
  ASSERT_TRUE(document->saveDocumentAs(path, nullptr));
  pf::Ref<LWTavrenDocument> reopened = LWTavrenDocument::documentWithContentsOfFile(path, pf::String(), nullptr);
  ASSERT_TRUE(reopened);
  reopened->ensureLaidOut();
  document->ensureLaidOut();
  EXPECT_EQ(pageStarts(reopened->lastLayout()->pages), pageStarts(document->lastLayout()->pages));
  document->removeClient(&recorder);
}

// Insert > Endnote in a long document with endnotes and a page break three quarters in: the pages after the break
// are kept with their endnote numbers moved on, the pages at the end that show the endnotes are laid out again, and
// every page from the change on is drawn again.
TEST_F(Document, AnEndnoteInsertedKeepsThePagesAfterItAndLaysOutThePagesOfEndnotesAgain) {
  auto document = pf::make<LWTavrenDocument>();
  std::u16string text;
  for (uint32_t i = 0; i < 400; ++i)
    text += std::u16string(u"The quick brown fox jumps over the lazy dog, שלום עולם, مرحبا بالعالم, again and again.") +
            (i == 300 ? u'\f' : u'\r');
  type(*document, text, 0);
  document->lwUndoManager()->reset();
  // The document's note stream sets its notes after the text.
  LWNoteStreamContainer* streams = document->textModel()->noteStreamContainer();
  ASSERT_TRUE(streams && !streams->streams().empty());
  streams->streams().front()->setAttribute(pf::Ref<pf::Object>(LWNotePosition::endOfText()), kNotePositionOverride);
  const uint32_t paragraph = uint32_t(text.find(u'\r')) + 1;
  auto insertEndnoteAt = [&](uint32_t index) {
    ASSERT_TRUE(document->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(index * paragraph + 10), 0),
                                                  *LWDocumentPart::mainColumnPart(), 0));
    ASSERT_TRUE(document->canInsertNote(true));
    ASSERT_TRUE(document->insertNote(true));
  };
  for (uint32_t index : {20u, 120u, 200u, 320u, 380u}) insertEndnoteAt(index);
  document->ensureLaidOut();
  const uint32_t pages = document->pageCount();
  ASSERT_GT(pages, 10u);
  Recorder recorder;
  document->addClient(&recorder);
  insertEndnoteAt(100);
  document->ensureLaidOut();
  const LWTextModelLayout& layout = *document->lastLayout();
  EXPECT_GT(layout.pagesKeptBefore, 0u);
  EXPECT_GT(layout.pagesKeptAfter, 0u);
  EXPECT_GT(layout.pagesLaidOutAtTheEnd, 0u);
  EXPECT_EQ(pageStarts(layout.pages), freshPageStarts(*document));
  ASSERT_FALSE(recorder.changes.empty());
  const LWTavrenDocumentPageChange change = recorder.changes.back();
  EXPECT_EQ(change.firstDamagedPage, layout.pagesKeptBefore);
  EXPECT_EQ(change.endDamagedPage, document->pageCount());
  document->removeClient(&recorder);
}

// Pages that record citations or cross-references are laid out past a change in idle time as others are: meanwhile
// the layout knows every citation in text order (the waiting pages answer for theirs), as a fresh layout does.
TEST_F(Document, PagesPastAChangeThatRecordCitationsOrReferencesAreLaidOutInIdleTime) {
  enum class Records { citations, references };
  for (Records records : {Records::citations, Records::references}) {
    SCOPED_TRACE(records == Records::citations ? "citations" : "a cross-reference");
    auto document = longDocument(1000);
    const uint32_t paragraph = uint32_t(chars(*document).find(u'\r')) + 1;
    LWString* string = document->textModel()->textWrapper();
    // A citation at the start of every 25th paragraph from the tenth on (or one reference).
    for (int32_t k = 985; k >= 10; k -= 25) {
      const uint32_t i = uint32_t(k);
      pf::Ref<pf::Dictionary> attributes = string->skankyGetMutableAttributedString()->attributesAtIndex(i * paragraph);
      pf::Ref<pf::AttributedString> piece;
      if (records == Records::citations) {
        piece = pf::make<LWExternalCitation>()->modelString(attributes.get());
      } else if (i == 510) {
        auto format = pf::make<LWReferenceFormat>(
            std::vector<pf::Ref<LWReferenceFormatElement>>{LWReferenceFormatElement::pageNumberElement()},
            pf::String(u"Page"));
        piece = pf::make<LWReference>(pf::String(u"somewhere"), format, LWReference::generateReferenceUniqueID(), 3)
                    ->modelString(attributes.get());
      }
      if (piece) string->insertAttributedCharacters(*piece, i * paragraph, true, false);
    }
    document->ensureLaidOut();
    ASSERT_GT(document->pageCount(), 4 * LWTavrenDocument::kPagesLaidOutPastAChange);
    const uint32_t cited = document->lastLayout()->citationMap->recordCount();
    EXPECT_EQ(cited, records == Records::citations ? 40u : 0u);
    // The 36th paragraph taken out (its citation with it): every later page starts elsewhere.
    const std::u16string before = chars(*document);
    uint32_t start = 0;
    for (int n = 0; n < 35; n++) start = uint32_t(before.find(u'\r', start)) + 1;
    const uint32_t end = uint32_t(before.find(u'\r', start)) + 1;
    string->removeCharactersInRange(pf::Range{start, end - start}, true, false);
    pf::Ref<LWTextModelLayout> fresh = LWLayOutTextModel(pf::Ref<LWTextModel>(document->textModel()), document->paperSize());
    ASSERT_FALSE(document->isLaidOutCompletely());
    EXPECT_LE(document->pageCount(), LWTavrenDocument::kPagesLaidOutPastAChange + 3);
    EXPECT_EQ(fresh->citationMap->recordCount(), records == Records::citations ? cited - 1 : 0u);
    EXPECT_TRUE(document->lastLayout()->citationMap->hasSameCitationsAsOtherMap(fresh->citationMap.get()));
    for (int pass = 0; pass < 200 && !document->isLaidOutCompletely(); ++pass) loop.runOnce(pf::DefaultRunLoopMode);
    ASSERT_TRUE(document->isLaidOutCompletely());
    EXPECT_EQ(pageStarts(document->lastLayout()->pages), pageStarts(fresh->pages));
    EXPECT_TRUE(document->lastLayout()->citationMap->hasSameCitationsAsOtherMap(fresh->citationMap.get()));
  }
}

// Edits laid out one after the other over a deferred layout, with no idle pass between them, among them one in
// the pages still waiting after the stop and one before the stop: the layout goes on to the last page, as a fresh
// layout of the text does, however the idle passes that finish it come.
TEST_F(Document, ChainedEditsOverADeferredLayoutKeepEveryPage) {
  preview_test::Document generated;
  for (const mixeddoc::Paragraph& p : mixeddoc::generate(250, 243)) {
    generated.addParagraph(p.text, p.rightToLeft);
    if (!p.footnote.empty()) generated.addFootnote(p.footnote);
  }
  const std::filesystem::path path = dir / "chained.tavren";
  ASSERT_TRUE(generated.writePackage(path));
  pf::Ref<LWTavrenDocument> document = LWTavrenDocument::documentWithContentsOfFile(path, pf::String(), nullptr);
  ASSERT_TRUE(document);
  document->ensureLaidOut();
  ASSERT_GT(document->pageCount(), 25u);
  LWString* string = document->textModel()->textWrapper();
  struct Edit {
    uint32_t deleted;  // characters deleted at the offset; 0: one typed there
    uint32_t at;
  };
  // A range deleted early (the rest waits), a character typed before it, one deleted among the waiting pages near
  // the end, then edits before the stop.
  for (const Edit& e : {Edit{233, 47586}, Edit{0, 32974}, Edit{1, 96190}, Edit{1, 45209}, Edit{0, 6778}}) {
    if (e.deleted)
      string->removeCharactersInRange(pf::Range{e.at, e.deleted}, true, false);
    else
      type(*document, u"q", e.at);
  }
  EXPECT_FALSE(document->isLaidOutCompletely());
  for (int pass = 0; pass < 200 && !document->isLaidOutCompletely(); ++pass) loop.runOnce(pf::DefaultRunLoopMode);
  ASSERT_TRUE(document->isLaidOutCompletely());
  EXPECT_EQ(pageStarts(document->lastLayout()->pages), freshPageStarts(*document));
  EXPECT_EQ(document->lastLayout()->pages.back()->logicalEnd(), document->textModel()->text()->length());
}

TEST_F(Document, AnOpeningWindowGetsTheFirstPagesAtOnceAndTheRestAFewPagesAPass) {
  auto whole = longDocument(400);
  whole->ensureLaidOut();
  const uint32_t pages = whole->pageCount();
  ASSERT_GT(pages, 3 + LWTavrenDocument::kPagesPerPass);
  pf::Ref<pf::GraphicsContext> expected = pf::GraphicsContext::imageContext(200, 300);
  whole->drawPage(1, *expected, LWRenderDrawOptions{});

  // The same document read from a file, as a window opens it.
  const std::filesystem::path path = dir / "long.tavren";
  ASSERT_TRUE(whole->saveDocumentAs(path, nullptr));
  pf::Ref<LWTavrenDocument> document = LWTavrenDocument::documentWithContentsOfFile(path, pf::String(), nullptr);
  ASSERT_TRUE(document);
  Recorder recorder;
  document->addClient(&recorder);
  document->ensureFirstPagesLaidOut(3);
  EXPECT_EQ(document->pageCount(), 3u);
  EXPECT_FALSE(document->isLaidOutCompletely());
  ASSERT_EQ(recorder.changes.size(), 1u);
  EXPECT_EQ(recorder.changes[0], (LWTavrenDocumentPageChange{0, 3, 0, 3}));
  // The rest does not wait for input: a timer due now brings the loop's next pass to an idle window.
  EXPECT_LE(loop.nextFireDate(pf::DefaultRunLoopMode), loop.now());
  // The first pages are those of the whole layout.
  pf::Ref<pf::GraphicsContext> first = pf::GraphicsContext::imageContext(200, 300);
  document->drawPage(1, *first, LWRenderDrawOptions{});
  uint8_t a[4], b[4];
  int differing = 0;
  for (int32_t y = 0; y < 300; y += 3)
    for (int32_t x = 0; x < 200; x += 3)
      if (first->pixelAt(x, y, a) && expected->pixelAt(x, y, b) && std::memcmp(a, b, 4) != 0) ++differing;
  EXPECT_EQ(differing, 0);

  // A few pages more in each pass, each step told, until the whole document stands as a whole layout makes it.
  // The lines past the pages laid out are new: none is looked for in the pages there are.
  pf::LogCapture log;
  for (int pass = 0; pass < 100 && !document->isLaidOutCompletely(); ++pass) loop.runOnce(pf::DefaultRunLoopMode);
  EXPECT_TRUE(document->isLaidOutCompletely());
  EXPECT_FALSE(log.contains(pf::String("couln't load right column"))) << log.lines().size() << " lines logged";
  EXPECT_EQ(document->pageCount(), pages);
  ASSERT_GE(recorder.changes.size(), 3u);
  // The first step sets at most its pages (fewer when its time is up), at least one.
  const uint32_t step = recorder.changes[1].pageCount;
  EXPECT_GT(step, 3u);
  EXPECT_LE(step, 3 + LWTavrenDocument::kPagesPerPass);
  EXPECT_EQ(recorder.changes[1], (LWTavrenDocumentPageChange{3, step, 0, step}));
  EXPECT_EQ(recorder.changes.back().pageCount, pages);
  for (uint32_t i = 0; i < pages; ++i) {
    EXPECT_EQ(document->plannedPage(i)->logicalOffset(), whole->plannedPage(i)->logicalOffset()) << i;
    EXPECT_EQ(document->plannedPage(i)->logicalLength(), whole->plannedPage(i)->logicalLength()) << i;
  }

  // A jump past the first pages (the end of the text, a match found) lays the rest out at once, so that the page
  // of the selection is there to be shown.
  pf::Ref<LWTavrenDocument> jumped = LWTavrenDocument::documentWithContentsOfFile(path, pf::String(), nullptr);
  ASSERT_TRUE(jumped);
  jumped->ensureFirstPagesLaidOut(3);
  const uint32_t nearEnd = jumped->textModel()->text()->length() - 5;
  ASSERT_TRUE(jumped->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(nearEnd), 0),
                                              *LWDocumentPart::mainColumnPart(), 1));
  EXPECT_TRUE(jumped->isLaidOutCompletely());
  EXPECT_EQ(jumped->pageCount(), pages);
  // A short document is laid out whole at once.
  auto shortOne = pf::make<LWTavrenDocument>();
  shortOne->ensureFirstPagesLaidOut(3);
  EXPECT_TRUE(shortOne->isLaidOutCompletely());
  document->removeClient(&recorder);
}

// Input that waits while the rest of an opened document is laid out comes first: a pass that finds it sets no
// page, a step under way when it comes ends after its first page, and the passes after it finish the layout.
TEST_F(Document, WaitingInputHoldsTheRestOfTheLayoutAndEndsAStepAfterItsFirstPage) {
  preview_test::Document generated;
  for (const mixeddoc::Paragraph& p : mixeddoc::generate(250, 243)) {
    generated.addParagraph(p.text, p.rightToLeft);
    if (!p.footnote.empty()) generated.addFootnote(p.footnote);
  }
  const std::filesystem::path path = dir / "waiting.tavren";
  ASSERT_TRUE(generated.writePackage(path));
  pf::Ref<LWTavrenDocument> document = LWTavrenDocument::documentWithContentsOfFile(path, pf::String(), nullptr);
  ASSERT_TRUE(document);
  document->ensureFirstPagesLaidOut(3);
  ASSERT_EQ(document->pageCount(), 3u);

  loop.setInputWaiting(true);
  loop.runOnce(pf::DefaultRunLoopMode);
  EXPECT_EQ(document->pageCount(), 3u);
  // The step is asked for again, and a pass comes for it without further input.
  EXPECT_TRUE(loop.hasPendingPerforms(pf::DefaultRunLoopMode));
  EXPECT_LE(loop.nextFireDate(pf::DefaultRunLoopMode), loop.now());

  // Input that comes once the step has begun: the step keeps the page it finished and gives the loop back.
  loop.setInputWaiting(true, 1);
  loop.runOnce(pf::DefaultRunLoopMode);
  EXPECT_EQ(document->pageCount(), 4u);
  EXPECT_FALSE(document->isLaidOutCompletely());

  loop.setInputWaiting(false);
  for (int pass = 0; pass < 200 && !document->isLaidOutCompletely(); ++pass) loop.runOnce(pf::DefaultRunLoopMode);
  ASSERT_TRUE(document->isLaidOutCompletely());
  EXPECT_EQ(pageStarts(document->lastLayout()->pages), freshPageStarts(*document));
}

// Edits while the rest of an opened document is still being laid out in idle passes: each is laid out around
// itself, over the pages there are (the keystroke does not wait for the whole document), and the passes after
// them finish the layout as a fresh layout of the edited text makes it. A whole layout asked for meanwhile is made
// at once.
TEST_F(Document, EditsWhileTheRestIsLaidOutAreLaidOutAroundThemAndThePassesFinishTheLayout) {
  preview_test::Document generated;
  for (const mixeddoc::Paragraph& p : mixeddoc::generate(250, 243)) {
    generated.addParagraph(p.text, p.rightToLeft);
    if (!p.footnote.empty()) generated.addFootnote(p.footnote);
  }
  const std::filesystem::path path = dir / "opening.tavren";
  ASSERT_TRUE(generated.writePackage(path));
  struct Edit {
    uint32_t page;     // the page of the first pages laid out where it is made
    uint32_t deleted;  // characters deleted there; 0: one typed
  };
  struct Case {
    const char* name;
    uint32_t pagesBefore;  // pages the idle passes have laid out before the first edit
    std::vector<Edit> edits;
    bool wholeAfter;   // the whole layout asked for after the edits
  };
  const Case cases[] = {
      {"typed on the second page at once", 3, {{1, 0}}, false},
      {"typed, deleted (notes renumbered), typed again, after passes", 8, {{2, 0}, {3, 400}, {1, 0}}, false},
      {"typed near the last page laid out", 11, {{9, 0}}, false},
      {"typed, then the whole layout asked for", 3, {{1, 0}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pf::Ref<LWTavrenDocument> document = LWTavrenDocument::documentWithContentsOfFile(path, pf::String(), nullptr);
    ASSERT_TRUE(document);
    document->ensureFirstPagesLaidOut(3);
    for (int pass = 0; pass < 100 && document->pageCount() < c.pagesBefore; ++pass)
      loop.runOnce(pf::DefaultRunLoopMode);
    ASSERT_FALSE(document->isLaidOutCompletely());
    const uint32_t openedPages = freshPageStarts(*document).size();
    LWString* string = document->textModel()->textWrapper();
    for (const Edit& e : c.edits) {
      ASSERT_LT(e.page, document->pageCount());
      const uint32_t at = document->plannedPage(e.page)->logicalOffset() + 40;
      if (e.deleted)
        string->removeCharactersInRange(pf::Range{at, e.deleted}, true, false);
      else
        type(*document, u"q", at);
      EXPECT_FALSE(document->isLaidOutCompletely());
      EXPECT_LE(document->pageCount(), e.page + LWTavrenDocument::kPagesLaidOutPastAChange + 2);
      EXPECT_LT(document->pageCount(), openedPages);
    }
    if (c.wholeAfter) {
      document->ensureLaidOut();
      EXPECT_TRUE(document->isLaidOutCompletely());
    }
    for (int pass = 0; pass < 200 && !document->isLaidOutCompletely(); ++pass) loop.runOnce(pf::DefaultRunLoopMode);
    ASSERT_TRUE(document->isLaidOutCompletely());
    EXPECT_EQ(pageStarts(document->lastLayout()->pages), freshPageStarts(*document));
    EXPECT_EQ(document->lastLayout()->pages.back()->logicalEnd(), document->textModel()->text()->length());
  }
}

TEST_F(Document, ThePageIndicatorNamesThePageStyleTheNumberAndTheCount) {
  auto document = longDocument(120);
  Recorder recorder;
  document->addClient(&recorder);
  document->ensureLaidOut();
  recorder.visible = 2;
  recorder.calls.clear();
  document->documentViewScrolled();
  EXPECT_EQ(recorder.calls, std::vector<std::string>{"indicator"});
  const std::string text = recorder.indicator.utf8();
  EXPECT_EQ(text.rfind("Page: ", 0), 0u) << text;
  EXPECT_NE(text.find(" 3 (3 of " + std::to_string(document->pageCount()) + ")"), std::string::npos) << text;
  document->removeClient(&recorder);
}

TEST_F(Document, SavedDocumentsOpenAgainInBothPackageForms) {
  for (bool packages : {false, true}) {
    SCOPED_TRACE(packages ? "package folder" : "zipped package");
    LWTavrenDocument::setSaveDocumentsAsPackages(packages);
    auto document = pf::make<LWTavrenDocument>();
    type(*document, u"שלום and hello\r", 0);
    document->nominalZoomPercent = 150;
    const std::filesystem::path path = dir / (packages ? "folder.tavren" : "zipped.tavren");
    pf::Ref<pf::Error> error;
    ASSERT_TRUE(document->saveDocumentAs(path, &error)) << (error ? error->localizedDescription().utf8() : "");
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_EQ(std::filesystem::is_directory(path), packages);
    EXPECT_EQ(LWTavrenDocument::typeOfFile(path),
              pf::String(packages ? LWTavrenDocument::kPackageDocumentType : LWTavrenDocument::kZipPackageDocumentType));

    pf::Ref<LWTavrenDocument> opened = LWTavrenDocument::documentWithContentsOfFile(path, pf::String(), &error);
    ASSERT_TRUE(opened) << (error ? error->localizedDescription().utf8() : "");
    EXPECT_EQ(chars(*opened), chars(*document));
    EXPECT_EQ(opened->nominalZoomPercent, 150.0f);
    EXPECT_EQ(opened->fileURL(), path);
    EXPECT_FALSE(opened->isDocumentEdited());
    EXPECT_FALSE(opened->canUndo());
    opened->ensureLaidOut();
    EXPECT_EQ(opened->pageCount(), 1u);
    EXPECT_EQ(opened->displayName(), pf::String(packages ? "folder" : "zipped"));
    // Saved again after the form documents are saved in changed, the file takes the new form in one step: a
    // package folder becomes a zipped package and the other way round.
    LWTavrenDocument::setSaveDocumentsAsPackages(!packages);
    type(*opened, u"more ", 0);
    ASSERT_TRUE(opened->saveDocument(&error)) << (error ? error->localizedDescription().utf8() : "");
    EXPECT_EQ(std::filesystem::is_directory(path), !packages);
    pf::Ref<LWTavrenDocument> again = LWTavrenDocument::documentWithContentsOfFile(path, pf::String(), &error);
    ASSERT_TRUE(again) << (error ? error->localizedDescription().utf8() : "");
    EXPECT_EQ(chars(*again), chars(*opened));
    LWTavrenDocument::setSaveDocumentsAsPackages(packages);
  }
  LWTavrenDocument::setSaveDocumentsAsPackages(false);
}

TEST_F(Document, AFileThatCannotBeReadOpensNothingSaysWhyAndIsLeftAlone) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"text.tavren", "not a document at all"},
      {"broken.tavren", std::string("PK\x03\x04", 4) + std::string(40, '\x01')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path path = dir / c.name;
    tavren_test::writeFile(path, c.bytes);
    pf::Ref<pf::Error> error;
    EXPECT_FALSE(LWTavrenDocument::documentWithContentsOfFile(path, pf::String(), &error));
    ASSERT_TRUE(error);
    EXPECT_NE(error->localizedDescription().utf8().find(c.name), std::string::npos)
        << error->localizedDescription().utf8();
    EXPECT_EQ(tavren_test::readFile(path), c.bytes);
  }
  pf::Ref<pf::Error> error;
  EXPECT_FALSE(LWTavrenDocument::documentWithContentsOfFile(dir / "missing.tavren", pf::String(), &error));
  ASSERT_TRUE(error);
  EXPECT_NE(error->localizedDescription().utf8().find("missing.tavren"), std::string::npos);
}

TEST_F(Document, AFailedSaveKeepsTheOldFileAndTheEditedState) {
  auto document = pf::make<LWTavrenDocument>();
  type(*document, u"first\r", 0);
  const std::filesystem::path path = dir / "kept.tavren";
  ASSERT_TRUE(document->saveDocumentAs(path, nullptr));
  const std::string saved = tavren_test::readFile(path);
  type(*document, u"second ", 0);
  document->lwUndoManager()->closeAllOpenGroups();
  EXPECT_TRUE(document->isDocumentEdited());
  // A text the archiver refuses (a page without its page style): the save fails before the file is touched.
  pf::MutableAttributedString& text = *document->textModel()->text();
  pf::Ref<pf::Object> pageStyle(text.attributesAtIndex(0)->objectForKey(kPageStyleKey));
  text.removeAttribute(kPageStyleKey, pf::Range{0, text.length()});
  pf::Ref<pf::Error> error;
  {
    pf::LogCapture log;
    EXPECT_FALSE(document->saveDocument(&error));
  }
  EXPECT_TRUE(error);
  EXPECT_TRUE(document->isDocumentEdited());
  EXPECT_EQ(tavren_test::readFile(path), saved);
  text.addAttribute(kPageStyleKey, pageStyle, pf::Range{0, text.length()});
  EXPECT_TRUE(document->saveDocument(&error));
  EXPECT_FALSE(document->isDocumentEdited());
  EXPECT_NE(tavren_test::readFile(path), saved);
  // An untitled document has nowhere to save to.
  auto untitled = pf::make<LWTavrenDocument>();
  EXPECT_FALSE(untitled->saveDocument(&error));

  // What a killed save of the document left beside it goes when the document is opened.
  tavren_test::writeFile(dir / ".kept.tavren.tmp-AbC123", "partial");
  ASSERT_TRUE(LWTavrenDocument::documentWithContentsOfFile(path, pf::String(), nullptr));
  EXPECT_FALSE(std::filesystem::exists(dir / ".kept.tavren.tmp-AbC123"));
}

TEST_F(Document, AnImportedFileOpensAsAnUntitledDocumentAndTheFileStaysAsItIs) {
  // RTF, plain text, Word, ODT and HTML become new documents named after the file; saving asks for a place of its
  // own. What a file is comes from its content and its extension together: Word and ODT files are zips too, and
  // the RTF export is also saved as ".doc".
  const std::filesystem::path fixtures = tavren_test::fixturesDir() / "interchange";
  std::filesystem::copy_file(fixtures / "notes.rtf", dir / "exported.doc");
  struct Case {
    std::filesystem::path file;
    const char* type;
    std::u16string holds;
  };
  const Case cases[] = {
      {fixtures / "notes.rtf", "public.rtf", u"First"},
      {fixtures / "plain.txt", "public.plain-text", u"First line of plain text."},
      {dir / "exported.doc", "public.rtf", u"First"},
      {fixtures / "mixed.docx", "org.openxmlformats.wordprocessingml.document", u"Plain words with caf\u00E9"},
      {fixtures / "mixed.odt", "org.oasis-open.opendocument.text", u"Plain words with caf\u00E9"},
      {fixtures / "rtl.html", "public.html", u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.filename().string());
    EXPECT_EQ(LWTavrenDocument::typeOfFile(c.file), pf::String(c.type));
    const auto before = std::filesystem::last_write_time(c.file);
    pf::Ref<pf::Error> error;
    pf::Ref<LWTavrenDocument> document = LWTavrenDocument::documentWithContentsOfFile(c.file, pf::String(), &error);
    ASSERT_TRUE(document) << (error ? error->localizedDescription().utf8() : "");
    EXPECT_TRUE(document->fileURL().empty());
    EXPECT_EQ(document->displayName(), pf::String::fromUTF8(c.file.stem().string()));
    EXPECT_NE(chars(*document).find(c.holds), std::u16string::npos);
    EXPECT_FALSE(document->saveDocument(&error));
    document->ensureLaidOut();
    EXPECT_GE(document->pageCount(), 1u);
    const std::filesystem::path saved = dir / (c.file.stem().string() + ".tavren");
    ASSERT_TRUE(document->saveDocumentAs(saved, &error)) << (error ? error->localizedDescription().utf8() : "");
    EXPECT_EQ(LWTavrenDocument::typeOfFile(saved), pf::String(LWTavrenDocument::kZipPackageDocumentType));
    pf::Ref<LWTavrenDocument> reopened = LWTavrenDocument::documentWithContentsOfFile(saved, pf::String(), &error);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(chars(*reopened), chars(*document));
    EXPECT_EQ(std::filesystem::last_write_time(c.file), before);
  }
  // While another RTF file's font panel is up, RTF files are refused without an error; other kinds still open.
  LWTavrenDocument::setRTFOpeningBlock(1);
  pf::Ref<pf::Error> error;
  EXPECT_FALSE(LWTavrenDocument::documentWithContentsOfFile(cases[0].file, pf::String(), &error));
  EXPECT_FALSE(error);
  EXPECT_TRUE(LWTavrenDocument::documentWithContentsOfFile(cases[1].file, pf::String(), &error));
  LWTavrenDocument::setRTFOpeningBlock(0);

  // A file larger than a document can hold is refused before it is read, with the reason.
  const std::filesystem::path large = dir / "large.txt";
  {
    std::FILE* f = std::fopen(large.c_str(), "wb");
    ASSERT_TRUE(f);
    ASSERT_EQ(::ftruncate(::fileno(f), off_t(LWMaximumImportSize()) + 1), 0);
    std::fclose(f);
  }
  EXPECT_FALSE(LWTavrenDocument::documentWithContentsOfFile(large, pf::String(), &error));
  ASSERT_TRUE(error);
  EXPECT_NE(error->localizedDescription().utf8().find("too large to import"), std::string::npos)
      << error->localizedDescription().utf8();

  // A pipe or a device is no document, and is said so without being read; a missing file is said missing.
  ASSERT_EQ(::mkfifo((dir / "pipe.docx").c_str(), 0600), 0);
  for (const auto& [path, reason] : {std::pair{dir / "pipe.docx", "not a regular file"},
                                     std::pair{std::filesystem::path("/dev/zero"), "not a regular file"},
                                     std::pair{dir / "missing.docx", "no such document"}}) {
    EXPECT_FALSE(LWTavrenDocument::documentWithContentsOfFile(path, pf::String(), &error));
    ASSERT_TRUE(error);
    EXPECT_NE(error->localizedDescription().utf8().find(reason), std::string::npos)
        << error->localizedDescription().utf8();
  }
}

TEST_F(Document, TimedAutosaveSavesInPlaceAndKeepsTheUndoHistoryAnExplicitSaveClearsIt) {
  LWTavrenDocument::setClearsWhenSaving(true);
  auto document = pf::make<LWTavrenDocument>();
  document->adjustUndoManagerToPreferences();
  const std::filesystem::path path = dir / "autosaved.tavren";
  ASSERT_TRUE(document->saveDocumentAs(path, nullptr));
  type(*document, u"typed\r", 0);
  document->lwUndoManager()->closeAllOpenGroups();
  ASSERT_TRUE(document->isDocumentEdited());
  ASSERT_TRUE(document->canUndo());

  pf::NotificationCenter::defaultCenter().postNotification(LWTavrenDocument::kAutosaveNotification);
  // The document is written in the background, as it stood: typing goes on meanwhile and stays unsaved.
  const std::u16string saved = chars(*document);
  type(*document, u"on ", 0);
  letBackgroundWritesEnd(*document);
  EXPECT_TRUE(document->isDocumentEdited());
  EXPECT_TRUE(document->canUndo());
  pf::Ref<LWTavrenDocument> reread = LWTavrenDocument::documentWithContentsOfFile(path, pf::String(), nullptr);
  ASSERT_TRUE(reread);
  EXPECT_EQ(chars(*reread), saved);
  // The next autosave writes the rest; undo past it makes the document edited again.
  document->performAutosave();
  letBackgroundWritesEnd(*document);
  EXPECT_FALSE(document->isDocumentEdited());
  EXPECT_EQ(chars(*LWTavrenDocument::documentWithContentsOfFile(path, pf::String(), nullptr)), chars(*document));
  document->undo();
  EXPECT_TRUE(document->isDocumentEdited());
  document->redo();
  EXPECT_FALSE(document->isDocumentEdited());
  // An autosave still being written when the person saves is given up: the explicit save's file stands.
  type(*document, u"late ", 0);
  document->performAutosave();
  type(*document, u"later ", 0);
  ASSERT_TRUE(document->saveDocument(nullptr));
  EXPECT_FALSE(document->isWritingInBackground());
  EXPECT_FALSE(document->isDocumentEdited());
  EXPECT_EQ(chars(*LWTavrenDocument::documentWithContentsOfFile(path, pf::String(), nullptr)), chars(*document));
  type(*document, u"on ", 0);

  ASSERT_TRUE(document->saveDocument(nullptr));
  EXPECT_FALSE(document->canUndo());
}

TEST_F(Document, InPlaceAutosaveSavesAWhileAfterTheFirstUnsavedChange) {
  pf::UserDefaults::standardUserDefaults()->setInteger(1, "LWAutosaveModeKey");
  LWTavrenDocument::reregisterDefaultsForTesting();
  ASSERT_TRUE(LWTavrenDocument::autosavesInPlace());
  auto document = pf::make<LWTavrenDocument>();
  const std::filesystem::path path = dir / "in place.tavren";
  ASSERT_TRUE(document->saveDocumentAs(path, nullptr));
  type(*document, u"kept\r", 0);
  ASSERT_TRUE(document->isDocumentEdited());
  loop.runFor(LWTavrenDocument::kAutosaveInPlaceDelay - 1);
  EXPECT_TRUE(document->isDocumentEdited());
  loop.runFor(2);
  letBackgroundWritesEnd(*document);
  EXPECT_FALSE(document->isDocumentEdited());
  EXPECT_TRUE(document->canUndo());
  pf::Ref<LWTavrenDocument> reread = LWTavrenDocument::documentWithContentsOfFile(path, pf::String(), nullptr);
  ASSERT_TRUE(reread);
  EXPECT_EQ(chars(*reread), chars(*document));
  // An untitled document has no place to save in: its backups keep it.
  auto untitled = pf::make<LWTavrenDocument>();
  type(*untitled, u"x", 0);
  loop.runFor(LWTavrenDocument::kAutosaveInPlaceDelay + 1);
  EXPECT_TRUE(untitled->isDocumentEdited());
}

TEST_F(Document, BackupsAreKeyedByTheFullPathAndAFailedWriteKeepsTheMark) {
  std::filesystem::create_directories(dir / "a");
  std::filesystem::create_directories(dir / "b");
  auto first = pf::make<LWTavrenDocument>();
  auto second = pf::make<LWTavrenDocument>();
  ASSERT_TRUE(first->saveDocumentAs(dir / "a" / "Report.tavren", nullptr));
  ASSERT_TRUE(second->saveDocumentAs(dir / "b" / "Report.tavren", nullptr));
  EXPECT_NE(first->backupPath(), second->backupPath());
  EXPECT_EQ(first->backupPath().parent_path(), pf::applicationSupportDirectory() / "Backup");
  EXPECT_EQ(first->backupPath().filename().string().rfind("Report~", 0), 0u);
  EXPECT_EQ(first->backupPath().extension(), ".tavren");
  // Two untitled documents never share one either.
  EXPECT_NE(pf::make<LWTavrenDocument>()->backupPath(), pf::make<LWTavrenDocument>()->backupPath());

  type(*first, u"one\r", 0);
  type(*second, u"two\r", 0);
  EXPECT_TRUE(first->isDocumentEdited());
  EXPECT_TRUE(first->changesSinceLastBackup());
  pf::NotificationCenter::defaultCenter().postNotification(LWTavrenDocument::kAutoBackupNotification);
  letBackgroundWritesEnd(*first);
  letBackgroundWritesEnd(*second);
  EXPECT_FALSE(first->changesSinceLastBackup());
  EXPECT_FALSE(second->changesSinceLastBackup());
  pf::Ref<LWTavrenDocument> backup =
      LWTavrenDocument::documentWithContentsOfFile(first->backupPath(), pf::String(), nullptr);
  ASSERT_TRUE(backup);
  EXPECT_EQ(chars(*backup), chars(*first));
  EXPECT_TRUE(std::filesystem::is_directory(second->backupPath()));
  // The document itself still belongs to its own file.
  EXPECT_EQ(first->fileURL(), dir / "a" / "Report.tavren");

  // A backup that cannot be written: the mark stays, so the next timer beat tries again.
  std::filesystem::remove_all(LWTavrenDocument::backupFolder());
  tavren_test::writeFile(LWTavrenDocument::backupFolder(), "a file where the folder should be");
  type(*first, u"more ", 0);
  {
    pf::LogCapture log;
    first->performAutoBackup();
  }
  EXPECT_TRUE(first->changesSinceLastBackup());
  std::filesystem::remove(LWTavrenDocument::backupFolder());
  first->performAutoBackup();
  letBackgroundWritesEnd(*first);
  EXPECT_FALSE(first->changesSinceLastBackup());
}

// Work of a document that was never closed cleanly (its process killed) is recovered from its backup: an untitled
// document is kept in its backup a while after its first change (autosave in place has no file to write for it),
// a titled one in its backups; at the next start the backups nobody holds are offered, each opened as an untitled,
// edited copy of the original's name (which keeps that backup up to date until saved) or discarded.
TEST_F(Document, ADocumentNotClosedCleanlyIsRecoveredFromItsBackup) {
  pf::UserDefaults::standardUserDefaults()->setInteger(1, "LWAutosaveModeKey");
  LWTavrenDocument::reregisterDefaultsForTesting();
  std::filesystem::remove_all(LWTavrenDocument::backupFolder());
  auto untitled = pf::make<LWTavrenDocument>();
  type(*untitled, u"Words typed and never saved.\r", 0);
  loop.runFor(LWTavrenDocument::kAutosaveInPlaceDelay + 1);
  letBackgroundWritesEnd(*untitled);
  ASSERT_TRUE(std::filesystem::is_directory(untitled->backupPath()));
  // A document still open holds its backup: nothing to recover.
  EXPECT_TRUE(LWTavrenDocument::recoverableBackups().empty());

  // A titled one: saved, changed, backed up, then its file saved again (that backup holds nothing more), changed
  // and backed up again.
  auto titled = pf::make<LWTavrenDocument>();
  const std::filesystem::path file = dir / "work500.tavren";
  ASSERT_TRUE(titled->saveDocumentAs(file, nullptr));
  const std::string savedFile = tavren_test::readFile(file);
  type(*titled, u"Typed after the save.\r", 0);
  titled->performAutoBackup();
  letBackgroundWritesEnd(*titled);
  ASSERT_TRUE(std::filesystem::is_directory(titled->backupPath()));

  // The process goes without closing them: the backups stay, and no one holds them.
  const std::u16string untitledText = chars(*untitled), titledText = chars(*titled);
  untitled = nullptr;
  titled = nullptr;
  std::vector<LWTavrenDocument::RecoverableBackup> found = LWTavrenDocument::recoverableBackups();
  ASSERT_EQ(found.size(), 2u);
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.name.utf8() < b.name.utf8(); });
  EXPECT_EQ(found[0].name.utf8(), "Untitled");
  EXPECT_TRUE(found[0].originalFile.empty());
  EXPECT_EQ(found[1].name.utf8(), "work500");
  EXPECT_EQ(found[1].originalFile, file);

  // Recovered: untitled copies of the originals' names, edited; the original file is untouched.
  pf::Ref<pf::Error> error;
  pf::Ref<LWTavrenDocument> recovered = LWTavrenDocument::documentFromBackup(found[1], &error);
  ASSERT_TRUE(recovered);
  EXPECT_EQ(chars(*recovered), titledText);
  EXPECT_EQ(recovered->displayName().utf8(), "work500");
  EXPECT_TRUE(recovered->fileURL().empty());
  EXPECT_TRUE(recovered->isDocumentEdited());
  EXPECT_EQ(tavren_test::readFile(file), savedFile);
  // It holds its backup now (one backup left to offer), and keeps it up to date.
  EXPECT_EQ(LWTavrenDocument::recoverableBackups().size(), 1u);
  EXPECT_EQ(recovered->backupPath(), found[1].backup);
  type(*recovered, u"More. ", 0);
  recovered->performAutoBackup();
  letBackgroundWritesEnd(*recovered);
  EXPECT_EQ(chars(*LWTavrenDocument::documentWithContentsOfFile(found[1].backup, pf::String(), nullptr)),
            chars(*recovered));
  // Closed cleanly: its backup goes.
  recovered->discardBackup();
  EXPECT_FALSE(std::filesystem::exists(found[1].backup));

  // The untitled one holds what was typed; discarded, it goes.
  EXPECT_EQ(chars(*LWTavrenDocument::documentFromBackup(found[0], &error)), untitledText);
  LWTavrenDocument::discardRecoverableBackup(found[0]);
  EXPECT_FALSE(std::filesystem::exists(found[0].backup));
  EXPECT_TRUE(LWTavrenDocument::recoverableBackups().empty());

  // A backup older than its document's file holds nothing the file does not: it is not offered, and goes.
  auto later = pf::make<LWTavrenDocument>();
  ASSERT_TRUE(later->saveDocumentAs(dir / "later.tavren", nullptr));
  type(*later, u"x", 0);
  later->performAutoBackup();
  letBackgroundWritesEnd(*later);
  const std::filesystem::path old = later->backupPath();
  ASSERT_TRUE(later->saveDocument(nullptr));
  later = nullptr;
  EXPECT_TRUE(LWTavrenDocument::recoverableBackups().empty());
  EXPECT_FALSE(std::filesystem::exists(old));
}

TEST_F(Document, AnUndoStepIsLaidOutOnceAfterTheStep) {
  auto document = longDocument(10);
  document->ensureLaidOut();
  type(*document, u"abc", 3);
  document->lwUndoManager()->closeAllOpenGroups();
  const uint32_t runs = document->layoutRunCount();
  const std::u16string before = chars(*document);
  ASSERT_TRUE(document->canUndo());
  document->undo();
  EXPECT_EQ(document->layoutRunCount(), runs + 1);
  EXPECT_NE(chars(*document), before);
  EXPECT_EQ(document->triggerNestingLevel(), 0);
}

TEST_F(Document, TheCursorRectanglesAreRebuiltAtMostOnceEveryThirtyOneBeats) {
  auto document = pf::make<LWTavrenDocument>();
  Recorder recorder;
  document->addClient(&recorder);
  document->ensureLaidOut();
  for (int i = 0; i < 30; ++i) document->idleBeat();
  EXPECT_EQ(recorder.cursorRebuilds, 0);
  document->idleBeat();
  EXPECT_EQ(recorder.cursorRebuilds, 1);
  for (int i = 0; i < 40; ++i) document->idleBeat();
  EXPECT_EQ(recorder.cursorRebuilds, 1);
  document->removeClient(&recorder);
}

TEST(DocumentDefaults, TheOlderAutosaveKeysAreCarriedOverAndClamped) {
  struct Case {
    const char* name;
    bool oldEnabled;
    int oldInterval;
    int mode;
    int interval;
  };
  const std::vector<Case> cases = {
      {"first launch", false, 0, 1, 15},
      {"older timed autosave, interval 0", true, 0, 2, 1},
      {"older timed autosave, interval 90", true, 90, 2, 60},
      {"older timed autosave, interval 5", true, 5, 2, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(pf::UserDefaults::standardUserDefaults()->filePath());
    pf::UserDefaults::resetStandardUserDefaults();
    pf::UserDefaults& d = *pf::UserDefaults::standardUserDefaults();
    for (const char* key : {"LWAutosaveModeKey", "LWOldStyleAutosaveInterval", "lwAutosaveEnabled",
                            "lwAutosaveInterval"})
      d.removeObjectForKey(key);
    if (c.oldEnabled) {
      d.setBool(true, "lwAutosaveEnabled");
      d.setInteger(c.oldInterval, "lwAutosaveInterval");
    }
    LWTavrenDocument::reregisterDefaultsForTesting();
    EXPECT_EQ(LWTavrenDocument::actualAutosaveMode(), c.mode);
    EXPECT_EQ(LWTavrenDocument::actualAutosaveInterval(), c.interval);
    EXPECT_EQ(LWTavrenDocument::autosavesInPlace(), c.mode == 1);
    // A preference changed now waits for the next launch.
    LWTavrenDocument::setAutosaveModePreference(0);
    EXPECT_EQ(LWTavrenDocument::actualAutosaveMode(), c.mode);
  }
  pf::UserDefaults::resetStandardUserDefaults();
  LWTavrenDocument::reregisterDefaultsForTesting();
}

TEST(DocumentDefaults, ZoomDefaultsTravelAsModeAndValue) {
  LWTavrenDocument::registerDefaults();
  pf::UserDefaults& d = *pf::UserDefaults::standardUserDefaults();
  struct Case {
    float zoom;
    int64_t mode;
    float value;
  };
  for (const Case& c : std::vector<Case>{{1.0f, 1, 100.0f}, {2.0f, 2, 100.0f}, {150.0f, 0, 150.0f}}) {
    LWTavrenDocument::setDefaultNominalZoomPercent(c.zoom);
    EXPECT_EQ(d.integerForKey("defaultZoomMode"), c.mode);
    EXPECT_EQ(d.floatForKey("defaultZoomValue"), c.value);
    EXPECT_EQ(LWTavrenDocument::defaultNominalZoomPercent(), c.zoom);
  }
  LWTavrenDocument::setAutosaveIntervalPreference(0);
  EXPECT_EQ(LWTavrenDocument::autosaveIntervalPreference(), 1);
  LWTavrenDocument::setAutosaveIntervalPreference(600);
  EXPECT_EQ(LWTavrenDocument::autosaveIntervalPreference(), 60);
}

TEST(DocumentErrors, TheDocumentDomainGivesEachCodeItsText) {
  const std::vector<std::pair<int32_t, const char*>> rows = {
      {0, "Undefined error"},          {1, "Missing text model dictionary"},
      {2, "RTF Parse error"},          {3, "Unable to convert MSWord binary format"},
      {4, "Converted file is empty"},  {5, "iCloud does not appear to be configured."},
      {6, "Bad zip file"},             {7, "Unable to open default template"},
      {8, ""},                         {-1, ""},
  };
  for (const auto& [code, text] : rows) {
    EXPECT_EQ(LWTavrenDocument::tavrenDocumentErrorCodeStringForCode(code), pf::String(text)) << code;
    pf::Ref<pf::Error> error = LWTavrenDocument::errorWithErrorCode(code);
    EXPECT_EQ(error->domain(), pf::String("LWTavrenDocumentErrorDomain"));
    EXPECT_EQ(error->code(), code);
  }
}

namespace {

LWTextLocationRange caretAt(uint32_t offset) { return LWTextLocationRangeMake(LWTextLocationMakePlain(offset), 0); }

// The first note of the main text.
LWNote* firstNote(LWTavrenDocument& document) {
  const pf::AttributedString& text = *document.textModel()->text();
  for (uint32_t i = 0; i < text.length(); ++i)
    if (auto* note = pf::cast<LWNote>(text.attributeAtIndex(kInlineNoteKey, i).get())) return note;
  return nullptr;
}

pf::Ref<LWTavrenDocument> sampleDocument() {
  pf::Ref<pf::Error> error;
  auto document = LWTavrenDocument::documentWithContentsOfFile(
      tavren_test::sourceDir() / "resources" / "sample" / "Sample.tavren", pf::String(), &error);
  if (document) document->ensureLaidOut();
  return document;
}

int32_t currentPartType(LWTavrenDocument& document, LWTextLocationRange* range = nullptr) {
  return document.getCurrentEditorDocumentPart(range)->type();
}

// The odd pages' header (and footer) shown (every page's: odd and even pages are alike in the sample), with no undo
// step.
void showOddHeaders(LWTavrenDocument& document, bool footersToo = false) {
  LWString& main = *document.textModel()->textWrapper();
  main.startModification();
  for (const bool header : {true, false}) {
    if (!header && !footersToo) continue;
    LWStringApplyPageAttribute(main, hooterVisibilityOverrideKeyForPageType(1, header),
                               pf::Ref<pf::Object>(LWBool::yes()),
                               pf::Range{0, document.textModel()->text()->length()}, nullptr);
  }
  main.endModification();
  document.lwUndoManager()->reset();
  document.ensureLaidOut();
}

// The text and height the page attributes give a header or footer part.
std::u16string resolvedHooter(LWTavrenDocument& document, const LWDocumentPart& part) {
  return std::u16string(
      resolveHooterStringForHooterDocumentPart(*document.textModel()->text(), part, nullptr, nullptr)->string().view());
}
float resolvedHooterHeight(LWTavrenDocument& document, const LWDocumentPart& part) {
  float height = 0;
  resolveHooterStringForHooterDocumentPart(*document.textModel()->text(), part, &height, nullptr);
  return height;
}

}  // namespace

// A table put in place of the first word of the paragraph beside the sample's wrapped image is set below the image
// (its rows, taken back and offered again at the same place, once went round until the engine gave up the zones and
// set them across the column), and undo gives the text back.
TEST_F(Document, ATableInsertedBesideAWrappedImageIsLaidOut) {
  pf::Ref<LWTavrenDocument> document = sampleDocument();
  ASSERT_TRUE(document);
  const std::u16string before = chars(*document);
  const uint32_t pages = document->pageCount();
  ASSERT_TRUE(document->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(0), 5),
                                                *LWDocumentPart::mainColumnPart(), 0));
  {
    pf::LogCapture log;
    document->insertTable(3, 3, false);
    document->ensureLaidOut();
    EXPECT_FALSE(log.contains(pf::String("set across the column")));
  }
  EXPECT_GE(document->pageCount(), pages);
  {
    // The table's bands stand clear of the image and the 6 points of room it keeps about it (page coordinates grow
    // upwards; the lines of a box are stacked from its top).
    pf::Ref<LWRenderedPage> page = document->renderedPage(0);
    ASSERT_TRUE(page);
    ASSERT_EQ(page->floatingElements().size(), 1u);
    const pf::Rect frame = page->floatingElements()[0]->frame();
    const pf::Rect image{{frame.origin.x - 6, frame.origin.y - 6}, {frame.size.width + 12, frame.size.height + 12}};
    LWRenderedColumn* column = page->columnAtIndex(0);
    ASSERT_TRUE(column && column->mainFrame());
    const pf::Rect box = column->mainFrame()->box();
    float top = page->contentBounds().origin.y + page->flachtas()[0]->bounds().origin.y + column->bounds().origin.y +
                box.origin.y + box.size.height;
    int bands = 0;
    for (const auto& line : column->mainFrame()->lines()) {
      const float bottom = top - line->lineHeight();
      if (line->layoutLineFlags() & kLWLineTable) {
        bands++;
        EXPECT_TRUE(top <= image.origin.y || bottom >= image.origin.y + image.size.height)
            << "a band from " << bottom << " to " << top << " meets the image from " << image.origin.y << " to "
            << image.origin.y + image.size.height;
      }
      top = bottom;
    }
    EXPECT_EQ(bands, 3);
  }
  document->undo();
  document->ensureLaidOut();
  EXPECT_EQ(chars(*document), before);
  EXPECT_EQ(document->pageCount(), pages);
}

// A character typed into a cell in the middle of a long table lays out that cell's row alone: the pages before and
// after it are kept, and undo puts the old row back the same way.
// An exception from inside an edit closes every bracket it passed (the string's, the editor's and the document's),
// so that the window goes on updating; a layout run that throws gives its damage back for the next run.
TEST_F(Document, AnEditThatThrowsClosesItsBracketsAndAFailedLayoutKeepsItsDamage) {
  auto document = longDocument(3);
  ASSERT_TRUE(document->selectTextLocationRange(caretAt(4), *LWDocumentPart::mainColumnPart(), 0));
  document->ensureLaidOut();
  LWString* string = document->textModel()->textWrapper();
  struct Throwing final : LWStringClient {
    bool armed = true;
    void lwStringClientStringChanged(LWString*, const LWDemageRecord&) override {
      if (std::exchange(armed, false)) pf::Exception::raise(pf::InternalInconsistencyException, "a failing client");
    }
  } client;
  string->registerClient(&client);
  const uint32_t runs = document->layoutRunCount();
  EXPECT_THROW(document->typeStringAtSelection(pf::String(u"Q")), pf::Exception);
  string->unregisterClient(&client);
  EXPECT_EQ(string->modificationNestingLevel(), 0);
  EXPECT_EQ(document->mainTextEditor()->triggerNestingLevel(), 0);
  EXPECT_EQ(document->triggerNestingLevel(), 0);
  // The change was laid out as the document's bracket closed, and the next keystroke is laid out as ever.
  EXPECT_EQ(document->layoutRunCount(), runs + 1);
  document->typeStringAtSelection(pf::String(u"z"));
  EXPECT_EQ(document->layoutRunCount(), runs + 2);
  EXPECT_EQ(chars(*document).substr(4, 2), u"Qz");

  // A paragraph of a new style whose hyphenator cannot be made: its layout throws.
  LWParagraphStyle::setHyphenatorMaker([](const LWParagraphStyle&) -> pf::Ref<pf::Object> {
    pf::Exception::raise(pf::InternalInconsistencyException, "a failing layout");
  });
  auto attributes = string->skankyGetMutableAttributedString()->attributesAtIndex(0)->mutableCopy();
  auto* style = attributes->objectForKeyOfClass<LWParagraphStyle>(kParagraphStyleKey);
  attributes->setObject(LWParagraphStyle::styleWithParagraphStyle(style, true), kParagraphStyleKey);
  const pf::AttributedString inserted(pf::String(u"New paragraph\r"), pf::Ref<pf::Dictionary>(attributes));
  EXPECT_THROW(string->insertAttributedCharacters(inserted, 0, true, false), pf::Exception);
  LWInstallParagraphStyleHyphenation();
  EXPECT_TRUE(document->textModel()->hasDemage());
  document->triggerTextFlow();
  EXPECT_FALSE(document->textModel()->hasDemage());
  ASSERT_TRUE(document->lastLayout());
  EXPECT_EQ(document->lastLayout()->pages.back()->logicalEnd(), string->length());
}

TEST_F(Document, TypingInATableCellLaysOutItsRowAlone) {
  auto document = longDocument(40);
  ASSERT_TRUE(document->selectTextLocationRange(caretAt(200), *LWDocumentPart::mainColumnPart(), 0));
  const uint32_t first = document->insertTable(300, 3, false);
  ASSERT_NE(first, pf::NotFound);
  document->lwUndoManager()->closeAllOpenGroups();
  document->ensureLaidOut();
  ASSERT_GT(document->pageCount(), 8u);
  const uint32_t row = first + 150;
  ASSERT_EQ(document->textModel()->text()->characterAtIndex(row), kLWTableCharacter);
  ASSERT_TRUE(document->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakeTable(row, 1, 0), 0),
                                                *LWDocumentPart::mainColumnPart(), 0));
  for (const char16_t* typed : std::initializer_list<const char16_t*>{u"Q", nullptr}) {
    if (typed) document->typeStringAtSelection(pf::String(typed));
    else document->undo();
    document->lwUndoManager()->closeAllOpenGroups();
    document->ensureLaidOut();
    const LWTextModelLayout& layout = *document->lastLayout();
    EXPECT_GT(layout.pagesKeptBefore, 0u);
    EXPECT_GT(layout.pagesKeptAfter, 0u);
    EXPECT_LE(layout.linesRequested - layout.linesReused, 1u);
    auto* piece = pf::cast<LWTable>(document->textModel()->text()->borrowedAttributeAtIndex(kInlineTableKey, row));
    ASSERT_TRUE(piece);
    EXPECT_EQ(piece->cells()[1]->contents()->string(), pf::String(typed ? u"Q\u0003" : u"\u0003"));
  }
}

TEST_F(Document, TypingInAFootnoteChangesTheNoteAndUndoReturnsTheCaretToIt) {
  pf::Ref<LWTavrenDocument> document = sampleDocument();
  ASSERT_TRUE(document);
  LWNote* note = firstNote(*document);
  ASSERT_NE(note, nullptr);
  const std::u16string before(note->text()->string().view());
  const std::u16string main = chars(*document);

  ASSERT_TRUE(document->selectTextLocationRange(caretAt(0), *LWDocumentPart::documentPartWithNote(pf::Ref<LWNote>(note)), 0));
  EXPECT_EQ(currentPartType(*document), LWDocumentPart::kDPNote);
  EXPECT_EQ(document->currentEventResponderEditor(), document->multipartEditor()->noteEditor());
  // Paragraph breaks stay in the main text; a line break goes into the note.
  EXPECT_FALSE(document->canInsertBreak(u'\f'));
  EXPECT_TRUE(document->canInsertBreak(u'\u2028'));
  document->typeStringAtSelection(pf::String(u"Qz"));
  EXPECT_EQ(std::u16string(note->text()->string().view()), u"Qz" + before);
  EXPECT_EQ(chars(*document), main);

  // A click in the main text leaves the note; undo brings the caret back into it where the typing began.
  document->clickInMainText(LWCharacterEdge{3, true}, 1, 0);
  EXPECT_EQ(currentPartType(*document), LWDocumentPart::kDPMainColumn);
  document->undo();
  EXPECT_EQ(std::u16string(note->text()->string().view()), before);
  LWTextLocationRange range{};
  EXPECT_EQ(currentPartType(*document, &range), LWDocumentPart::kDPNote);
  EXPECT_EQ(range.location.rootOffset, 0u);
  EXPECT_EQ(document->currentEventResponderEditor(), document->multipartEditor()->noteEditor());

  // Escape goes back to the main text, just after the note's character.
  ASSERT_TRUE(document->performTextCommand("cancel:"));
  EXPECT_EQ(currentPartType(*document, &range), LWDocumentPart::kDPMainColumn);
  ASSERT_GT(range.location.rootOffset, 0u);
  EXPECT_EQ(pf::cast<LWNote>(document->textModel()->text()->attributeAtIndex(kInlineNoteKey,
                                                                            range.location.rootOffset - 1).get()),
            note);
}

TEST_F(Document, AHeaderEditIsWrittenBackAsPageAttributesWhenTheMainTextIsSelectedAndUndoReturnsToTheHeader) {
  pf::Ref<LWTavrenDocument> document = sampleDocument();
  ASSERT_TRUE(document);
  pf::Ref<LWDocumentPart> header = LWDocumentPart::documentPartWithHeader(1, 1, 0);
  auto resolved = [&] {
    return std::u16string(
        resolveHooterStringForHooterDocumentPart(*document->textModel()->text(), *header, nullptr, nullptr)
            ->string()
            .view());
  };
  const std::u16string before = resolved();

  ASSERT_TRUE(document->selectTextLocationRange(caretAt(0), *header, 0));
  EXPECT_EQ(currentPartType(*document), LWDocumentPart::kDPHeader);
  document->typeStringAtSelection(pf::String(u"Head "));
  // The copy holds the edit; the page attributes get it when the header is left.
  EXPECT_EQ(resolved(), before);
  int32_t page = -1;
  bool isHeader = false;
  float height = 0;
  ASSERT_NE(document->multipartEditor()->getOverridingHooter(&page, &isHeader, &height), nullptr);
  EXPECT_TRUE(isHeader);
  EXPECT_EQ(page, 1);

  ASSERT_TRUE(document->selectTextLocationRange(caretAt(2), *LWDocumentPart::mainColumnPart(), 0));
  EXPECT_EQ(currentPartType(*document), LWDocumentPart::kDPMainColumn);
  EXPECT_EQ(resolved(), u"Head " + before);

  document->undo();
  EXPECT_EQ(currentPartType(*document), LWDocumentPart::kDPHeader);
  EXPECT_EQ(document->currentEventResponderEditor(), document->multipartEditor()->hooterEditor());
  document->undo();
  EXPECT_EQ(currentPartType(*document), LWDocumentPart::kDPHeader);
  document->selectTextLocationRange(caretAt(2), *LWDocumentPart::mainColumnPart(), 0);
  EXPECT_EQ(resolved(), before);
}

// A page change that takes the header being edited off its page ends its editing: what was typed is written back,
// editing returns to the main text, and the typing is saved; a change that leaves the header on its page keeps it
// edited. (Page 2 of the sample is an even page, the second of its range.)
TEST_F(Document, APageChangeThatTakesAwayTheHeaderBeingEditedReturnsToTheMainTextWithItsTyping) {
  struct Case {
    const char* name;
    pf::String key;
    bool value;  // for the "different first page" row: the opposite of the sample's
    bool headerStays;
  } cases[] = {
      {"header switched off", hooterVisibilityOverrideKeyForPageType(1, true), false, false},
      {"odd and even pages apart", kDifferentOddAndEvenPagesOverride, true, false},
      {"a first page apart", kDifferentFirstPageOverride, false, true},
  };
  int saved = 0;
  for (const Case& c : cases) {
    pf::Ref<LWTavrenDocument> document = sampleDocument();
    ASSERT_TRUE(document);
    showOddHeaders(*document);
    pf::Ref<LWDocumentPart> header = LWDocumentPart::documentPartWithHeader(1, 1, 0);
    const std::u16string before = resolvedHooter(*document, *header);
    ASSERT_TRUE(document->selectTextLocationRange(caretAt(0), *header, 0)) << c.name;
    document->typeStringAtSelection(pf::String(u"Kept "));
    auto* page = dynamic_cast<LWPageAttributesUIClient*>(document->multipartEditor()->pageEditor());
    ASSERT_NE(page, nullptr) << c.name;
    bool value = c.value;
    if (c.key == kDifferentFirstPageOverride) value = !page->getCurrentPageAttributes()->differentFirstPage();
    page->setCurrentPageAttribute(c.key, pf::Ref<pf::Object>(value ? LWBool::yes() : LWBool::no()));
    EXPECT_EQ(resolvedHooter(*document, *header), u"Kept " + before) << c.name;
    if (c.headerStays) {
      EXPECT_EQ(currentPartType(*document), LWDocumentPart::kDPHeader) << c.name;
      EXPECT_EQ(document->currentEventResponderEditor(), document->multipartEditor()->hooterEditor()) << c.name;
      continue;
    }
    EXPECT_EQ(currentPartType(*document), LWDocumentPart::kDPMainColumn) << c.name;
    EXPECT_EQ(document->multipartEditor()->editableHooter(), nullptr) << c.name;
    EXPECT_EQ(document->currentEventResponderEditor(), document->multipartEditor()->mainFlowEditor()) << c.name;
    // Typing goes on in the main text.
    const std::u16string main = chars(*document);
    document->typeStringAtSelection(pf::String(u"m"));
    EXPECT_EQ(chars(*document).size(), main.size() + 1) << c.name;
    const std::filesystem::path path = dir / ("vanished-" + std::to_string(saved++) + ".tavren");
    ASSERT_TRUE(document->saveDocumentAs(path, nullptr)) << c.name;
    pf::Ref<LWTavrenDocument> reopened = LWTavrenDocument::documentWithContentsOfFile(path, pf::String(), nullptr);
    ASSERT_TRUE(reopened) << c.name;
    EXPECT_EQ(resolvedHooter(*reopened, *header), u"Kept " + before) << c.name;
  }
}

TEST_F(Document, SavingWritesAHeaderBeingEditedBackFirst) {
  pf::Ref<LWTavrenDocument> document = sampleDocument();
  ASSERT_TRUE(document);
  pf::Ref<LWDocumentPart> header = LWDocumentPart::documentPartWithHeader(1, 1, 0);
  ASSERT_TRUE(document->selectTextLocationRange(caretAt(0), *header, 0));
  document->typeStringAtSelection(pf::String(u"Saved "));
  ASSERT_TRUE(document->saveDocumentAs(dir / "header.tavren", nullptr));
  const std::u16string text(
      resolveHooterStringForHooterDocumentPart(*document->textModel()->text(), *header, nullptr, nullptr)
          ->string()
          .view());
  EXPECT_EQ(text.rfind(u"Saved ", 0), 0u);
  // The header is still the current part, on a fresh copy of what was written.
  EXPECT_EQ(currentPartType(*document), LWDocumentPart::kDPHeader);
}

// Undoing a header's typing with its write-back and redoing the typing leaves an edit that saving writes.
TEST_F(Document, AHeaderTypingRedoneAfterItsWriteBackWasUndoneIsSaved) {
  pf::Ref<LWTavrenDocument> document = sampleDocument();
  ASSERT_TRUE(document);
  pf::Ref<LWDocumentPart> header = LWDocumentPart::documentPartWithHeader(1, 1, 0);
  auto resolved = [&](LWTavrenDocument& d) { return resolvedHooter(d, *header); };
  const std::u16string before = resolved(*document);
  ASSERT_TRUE(document->selectTextLocationRange(caretAt(0), *header, 0));
  document->typeStringAtSelection(pf::String(u"Again "));
  document->lwUndoManager()->closeAllOpenGroups();
  // Into a footnote, typing there.
  LWNote* note = firstNote(*document);
  ASSERT_TRUE(document->selectTextLocationRange(caretAt(0), *LWDocumentPart::documentPartWithNote(pf::Ref<LWNote>(note)), 0));
  document->lwUndoManager()->closeAllOpenGroups();
  document->typeStringAtSelection(pf::String(u"Qz"));
  document->lwUndoManager()->closeAllOpenGroups();
  document->undo();
  EXPECT_EQ(currentPartType(*document), LWDocumentPart::kDPNote);
  // The header typing and its write-back (leaving the header) go in one undo.
  document->undo();
  EXPECT_EQ(currentPartType(*document), LWDocumentPart::kDPHeader);
  EXPECT_EQ(document->currentEventResponderEditor()->textLength(), uint32_t(before.size()));
  document->redo();
  EXPECT_EQ(currentPartType(*document), LWDocumentPart::kDPHeader);
  const std::filesystem::path file = dir / "redone.tavren";
  ASSERT_TRUE(document->saveDocumentAs(file, nullptr));
  pf::Ref<pf::Error> error;
  pf::Ref<LWTavrenDocument> reopened = LWTavrenDocument::documentWithContentsOfFile(file, pf::String(), &error);
  ASSERT_TRUE(reopened);
  EXPECT_EQ(resolved(*reopened), u"Again " + before);
}

// Leaving a header whose height alone changed writes a step of its own: its undo takes back the height and nothing
// before it (the typing in the main text stays).
TEST_F(Document, AHeaderHeightWrittenBackAloneIsAnUndoStepOfItsOwn) {
  pf::Ref<LWTavrenDocument> document = sampleDocument();
  ASSERT_TRUE(document);
  pf::Ref<LWDocumentPart> header = LWDocumentPart::documentPartWithHeader(1, 1, 0);
  auto height = [&] { return resolvedHooterHeight(*document, *header); };
  const float before = height();
  const std::u16string text = chars(*document);
  ASSERT_TRUE(document->selectTextLocationRange(caretAt(0), *LWDocumentPart::mainColumnPart(), 0));
  document->typeStringAtSelection(pf::String(u"Qz"));
  document->lwUndoManager()->closeAllOpenGroups();
  ASSERT_TRUE(document->selectTextLocationRange(caretAt(0), *header, 0));
  document->setHooterOverrideHeight(before + 25, false);
  document->lwUndoManager()->closeAllOpenGroups();
  ASSERT_TRUE(document->selectTextLocationRange(caretAt(2), *LWDocumentPart::mainColumnPart(), 0));
  EXPECT_EQ(height(), before + 25);

  document->undo();
  EXPECT_EQ(height(), before);
  EXPECT_EQ(chars(*document).substr(0, 2), u"Qz");
  EXPECT_EQ(currentPartType(*document), LWDocumentPart::kDPHeader);
  EXPECT_EQ(document->multipartEditor()->editableHooter()->hooterHeight(), before + 25);
  document->undo();
  EXPECT_EQ(document->multipartEditor()->editableHooter()->hooterHeight(), before);
  EXPECT_EQ(chars(*document).substr(0, 2), u"Qz");
  document->undo();
  EXPECT_EQ(chars(*document), text);
}

// The height of a header being edited reaches layout at once: its page lays the header and the text out with it
// while the page attributes keep the old height until the header is left; undo gives the old height back.
TEST_F(Document, TheHeightOfAHeaderBeingEditedIsLaidOutAsItChanges) {
  pf::Ref<LWTavrenDocument> document = sampleDocument();
  ASSERT_TRUE(document);
  showOddHeaders(*document);
  pf::Ref<LWDocumentPart> header = LWDocumentPart::documentPartWithHeader(1, 1, 0);
  auto stored = [&] { return resolvedHooterHeight(*document, *header); };
  auto shown = [&](uint32_t page) {
    pf::Ref<LWRenderedPage> rendered = document->renderedPage(page);
    return rendered && rendered->headerFrame() ? rendered->headerFrame()->box().size.height : -1.0f;
  };
  // The top of the page's first band of text, below the header.
  auto textTop = [&](uint32_t page) {
    pf::Ref<LWRenderedPage> rendered = document->renderedPage(page);
    return rendered->flachtas().empty() ? -1.0f : rendered->flachtas().front()->bounds().maxY();
  };
  const float before = stored();
  ASSERT_GT(before, 0);
  ASSERT_EQ(shown(1), before);
  const float topBefore = textTop(1);
  ASSERT_TRUE(document->selectTextLocationRange(caretAt(0), *header, 0));
  for (const float height : {before + 10, before + 30}) {
    document->setHooterOverrideHeight(height, false);
    document->ensureLaidOut();
    EXPECT_EQ(shown(1), height);
    EXPECT_EQ(stored(), before);
  }
  EXPECT_EQ(textTop(1), topBefore - 30);
  document->lwUndoManager()->closeAllOpenGroups();
  document->undo();
  document->ensureLaidOut();
  EXPECT_EQ(shown(1), before);
  EXPECT_EQ(textTop(1), topBefore);
}

// A drag of a header's height is one undo step, also when idle beats pass between its moves and it is the first
// change after a save (whose first leave-open the undo manager passes over), and it does not join the typing before.
TEST_F(Document, AHeaderHeightDragIsOneUndoStepWhateverBeatsPassBetweenItsMoves) {
  tavren_test::TempDir dir;
  pf::Ref<LWTavrenDocument> document = sampleDocument();
  ASSERT_TRUE(document);
  showOddHeaders(*document);
  pf::Ref<LWDocumentPart> header = LWDocumentPart::documentPartWithHeader(1, 1, 0);
  auto shown = [&] {
    document->ensureLaidOut();
    pf::Ref<LWRenderedPage> rendered = document->renderedPage(1);
    return rendered && rendered->headerFrame() ? rendered->headerFrame()->box().size.height : -1.0f;
  };
  const float before = shown();
  ASSERT_GT(before, 0);
  for (const bool typedFirst : {false, true}) {
    SCOPED_TRACE(typedFirst ? "after typing in the header" : "after a save");
    ASSERT_TRUE(document->saveDocumentAs(dir / "dragged.tavren", nullptr));
    ASSERT_TRUE(document->selectTextLocationRange(caretAt(0), *header, 0));
    if (typedFirst) document->typeStringAtSelection(pf::String(u"Qz"));
    const float start = shown();  // typed in, the header of automatic height takes its lines' height
    for (const float height : {before + 5, before + 12, before + 20, before + 30}) {
      document->setHooterOverrideHeight(height, false);
      document->lwUndoManager()->idleBeat();
    }
    document->endHooterHeightChanges();
    ASSERT_EQ(shown(), before + 30);

    document->undo();
    EXPECT_EQ(shown(), start);
    // The typing is a step of its own, still there to undo.
    EXPECT_EQ(document->lwUndoManager()->undoManager()->canUndo(), typedFirst);
    document->redo();
    EXPECT_EQ(shown(), before + 30);
    document->undo();
    ASSERT_TRUE(document->selectTextLocationRange(caretAt(0), *LWDocumentPart::mainColumnPart(), 0));
  }
}

// A drag of a header's height lays out only the pages up to those shown at each move; when it ends the rest follow
// in the idle beats, and the pages are those of the same height written into the page attributes.
TEST_F(Document, AHeaderHeightDragLaysOutTheShownPagesThenTheRest) {
  auto make = [] {
    pf::Ref<LWTavrenDocument> document = longDocument(700);
    showOddHeaders(*document);
    return document;
  };
  pf::Ref<LWTavrenDocument> document = make();
  Recorder client;
  client.visible = 2;
  document->addClient(&client);
  const uint32_t total = document->pageCount();
  ASSERT_GT(total, 16u);
  pf::Ref<LWDocumentPart> header = LWDocumentPart::documentPartWithHeader(1, 1, 0);
  const float before = resolvedHooterHeight(*document, *header);
  ASSERT_TRUE(document->selectTextLocationRange(caretAt(0), *header, 0));
  for (const float height : {before + 20, before + 40, before + 40, before + 70}) {
    document->setHooterOverrideHeight(height, false);
    EXPECT_FALSE(document->isLaidOutCompletely());
    EXPECT_LT(document->pageCount(), 10u);
    EXPECT_EQ(document->renderedPage(2)->headerFrame()->box().size.height, height);
  }
  document->endHooterHeightChanges();
  for (int pass = 0; pass < 100 && !document->isLaidOutCompletely(); ++pass) loop.runOnce(pf::DefaultRunLoopMode);
  ASSERT_TRUE(document->isLaidOutCompletely());

  // The same height in the page attributes of a second document, laid out as any change is.
  pf::Ref<LWTavrenDocument> written = make();
  LWString& main = *written->textModel()->textWrapper();
  main.startModification();
  LWStringApplyPageAttribute(main, hooterHeightOverrideKeyForPageType(1, true), LWFloat::floatWithNumber(before + 70),
                             pf::Range{0, written->textModel()->text()->length()}, nullptr);
  main.endModification();
  written->ensureLaidOut();
  ASSERT_EQ(document->pageCount(), written->pageCount());
  EXPECT_GT(document->pageCount(), total);
  for (uint32_t i = 0; i < document->pageCount(); ++i) {
    EXPECT_EQ(document->plannedPage(i)->logicalOffset(), written->plannedPage(i)->logicalOffset()) << i;
    EXPECT_EQ(document->plannedPage(i)->logicalLength(), written->plannedPage(i)->logicalLength()) << i;
  }
  document->removeClient(&client);
}

// Typing in a header of automatic height: after the run the header takes the height its lines need, laid out in one
// more run; the page attributes get it when the header is left.
TEST_F(Document, AHeaderOfAutomaticHeightFollowsItsTextAsItIsTyped) {
  pf::Ref<LWTavrenDocument> document = sampleDocument();
  ASSERT_TRUE(document);
  showOddHeaders(*document);
  pf::Ref<LWDocumentPart> header = LWDocumentPart::documentPartWithHeader(1, 1, 0);
  auto shown = [&] { return document->renderedPage(1)->headerFrame()->box().size.height; };
  ASSERT_TRUE(document->selectTextLocationRange(caretAt(0), *header, 0));
  document->typeStringAtSelection(pf::String(u"Head"));
  document->ensureLaidOut();
  const float oneLine = shown();
  EXPECT_GT(oneLine, 0);
  EXPECT_EQ(oneLine, std::ceil(document->renderedPage(1)->headerFrame()->contentHeight()));
  const float stored = resolvedHooterHeight(*document, *header);
  const uint32_t runs = document->layoutRunCount();
  document->typeStringAtSelection(pf::String(
      u" and a running head long enough to need a second line across the page, and then some more words to be sure"
      u" that it does not fit on one line whatever the size of its font"));
  document->ensureLaidOut();
  EXPECT_GT(shown(), oneLine * 1.5f);
  EXPECT_EQ(document->layoutRunCount(), runs + 2);  // the typing's run and the one with the new height
  EXPECT_EQ(resolvedHooterHeight(*document, *header), stored);
  ASSERT_TRUE(document->selectTextLocationRange(caretAt(0), *LWDocumentPart::mainColumnPart(), 0));
  EXPECT_EQ(resolvedHooterHeight(*document, *header), shown());
}

// An autosave writes a header being edited into the file but leaves undo and redo as they were.
TEST_F(Document, AnAutosaveOfAHeaderBeingEditedKeepsTheRedoSteps) {
  pf::Ref<LWTavrenDocument> document = sampleDocument();
  ASSERT_TRUE(document);
  const std::filesystem::path file = dir / "autosaved-header.tavren";
  ASSERT_TRUE(document->saveDocumentAs(file, nullptr));
  pf::Ref<LWDocumentPart> header = LWDocumentPart::documentPartWithHeader(1, 1, 0);
  auto resolved = [&](LWTavrenDocument& d) { return resolvedHooter(d, *header); };
  const std::u16string before = resolved(*document);
  ASSERT_TRUE(document->selectTextLocationRange(caretAt(0), *header, 0));
  document->typeStringAtSelection(pf::String(u"One "));
  document->lwUndoManager()->closeAllOpenGroups();
  document->typeStringAtSelection(pf::String(u"two "));
  document->lwUndoManager()->closeAllOpenGroups();
  document->undo();
  ASSERT_TRUE(document->canRedo());
  const size_t undoSteps = document->undoManager()->undoCount();

  pf::NotificationCenter::defaultCenter().postNotification(LWTavrenDocument::kAutosaveNotification);
  letBackgroundWritesEnd(*document);
  pf::Ref<LWTavrenDocument> reread = LWTavrenDocument::documentWithContentsOfFile(file, pf::String(), nullptr);
  ASSERT_TRUE(reread);
  EXPECT_EQ(resolved(*reread), u"One " + before);
  EXPECT_TRUE(document->canRedo());
  EXPECT_EQ(document->undoManager()->undoCount(), undoSteps);
  EXPECT_EQ(currentPartType(*document), LWDocumentPart::kDPHeader);

  // Redo and undo go on over the header's copy; leaving writes what it then holds.
  document->redo();
  ASSERT_TRUE(document->selectTextLocationRange(caretAt(0), *LWDocumentPart::mainColumnPart(), 0));
  EXPECT_EQ(resolved(*document), u"One two " + before);
  document->undo();
  document->undo();
  document->undo();
  ASSERT_TRUE(document->selectTextLocationRange(caretAt(0), *LWDocumentPart::mainColumnPart(), 0));
  EXPECT_EQ(resolved(*document), before);
}

// The sample's floating image dragged from its page (first page range) to a page of a second page range: it is
// moved there in one undo step under the editor's new name, drawn on that page, kept through saving and opening.
TEST_F(Document, AFloatingElementDraggedIntoAnotherPageRangeMovesThereInOneUndoStep) {
  pf::Ref<LWTavrenDocument> document = sampleDocument();
  ASSERT_TRUE(document);
  LWEditableTextModel& model = *document->textModel();
  auto elementsIn = [](LWEditableTextModel& m, uint32_t start) {
    std::vector<pf::Ref<LWFloatingElement>> all;
    if (LWFloatingElementsContainer* c = LWFloatingElementContainerForPageRangeStart(m, start))
      for (const auto& page : c->pageContainers()) all.insert(all.end(), page->elements().begin(), page->elements().end());
    return all;
  };
  ASSERT_EQ(elementsIn(model, 0).size(), 1u);
  const pf::Ref<LWFloatingElement> original = elementsIn(model, 0)[0];
  const pf::String id = original->identification();
  EXPECT_EQ(document->pageIndexOfFloatingElement(0, id), 0);
  EXPECT_EQ(document->pageIndexOfFloatingElement(0, pf::String(u"FE-none")), -1);

  // A second page range from the paragraph after the start of the third page.
  const std::u16string text = chars(*document);
  const uint32_t at = uint32_t(text.find(u'\r', document->plannedPage(2)->logicalOffset())) + 1;
  // Typed as a person types it: the new range takes the first one's page attributes but none of its elements.
  ASSERT_TRUE(document->selectTextLocationRange(caretAt(at), *LWDocumentPart::mainColumnPart(), 0));
  document->typeStringAtSelection(pf::String(u"\uF501"));
  document->lwUndoManager()->closeAllOpenGroups();
  document->ensureLaidOut();
  ASSERT_EQ(document->pageMap()->rangeCount(), 2u);
  const uint32_t secondStart = document->pageMap()->rangeStartAtIndex(1);
  ASSERT_TRUE(elementsIn(model, secondStart).empty());
  ASSERT_EQ(elementsIn(model, 0).size(), 1u);
  int32_t target = -1;
  for (uint32_t i = 0; i < document->pageCount() && target < 0; ++i)
    if (document->plannedPage(i)->pageModel()->pageRangeStart() == secondStart) target = int32_t(i);
  ASSERT_GT(target, 0);

  ASSERT_TRUE(document->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakeNotFound(), 0),
                                                *LWDocumentPart::documentPartWithFloatingElement(0, id), 0));
  LWFloatingElementEditor& editor = *document->multipartEditor()->floatingElementEditor();
  const size_t steps = document->undoManager()->undoCount();
  editor.beginDirectManipulationSession();
  for (int move = 0; move < 5; ++move) {
    editor.dragElementToPageIndex(target, pf::Point{100.0f + move, 300});
    // While it is dragged the pages show it where the pointer took it, and not at its stored place.
    EXPECT_NE(document->renderedPage(uint32_t(target))->floatingElementWithID(id), nullptr);
    EXPECT_EQ(document->renderedPage(0)->floatingElementWithID(id), nullptr);
  }
  EXPECT_EQ(elementsIn(model, secondStart).size(), 0u);
  editor.endDirectManipulationSession();
  document->lwUndoManager()->closeAllOpenGroups();
  document->ensureLaidOut();
  EXPECT_EQ(document->undoManager()->undoCount(), steps + 1);
  EXPECT_TRUE(elementsIn(model, 0).empty());
  ASSERT_EQ(elementsIn(model, secondStart).size(), 1u);
  EXPECT_EQ(editor.pageRangeStart(), secondStart);
  const pf::String moved = editor.floatingElementID();
  EXPECT_EQ(elementsIn(model, secondStart)[0]->identification(), moved);
  EXPECT_EQ(elementsIn(model, secondStart)[0]->origin(), (pf::Point{104, 300}));
  EXPECT_EQ(document->pageIndexOfFloatingElement(secondStart, moved), target);
  EXPECT_NE(document->renderedPage(uint32_t(target))->floatingElementWithID(moved), nullptr);
  EXPECT_EQ(document->renderedPage(0)->floatingElementWithID(id), nullptr);

  // Undone in one step, redone in one.
  document->undo();
  document->ensureLaidOut();
  ASSERT_EQ(elementsIn(model, 0).size(), 1u);
  EXPECT_EQ(elementsIn(model, 0)[0]->origin(), original->origin());
  EXPECT_TRUE(elementsIn(model, secondStart).empty());
  EXPECT_EQ(document->pageIndexOfFloatingElement(0, id), 0);
  document->redo();
  document->ensureLaidOut();
  EXPECT_TRUE(elementsIn(model, 0).empty());
  ASSERT_EQ(elementsIn(model, secondStart).size(), 1u);

  const std::filesystem::path file = dir / "floating.tavren";
  ASSERT_TRUE(document->saveDocumentAs(file, nullptr));
  pf::Ref<LWTavrenDocument> reopened = LWTavrenDocument::documentWithContentsOfFile(file, pf::String(), nullptr);
  ASSERT_TRUE(reopened);
  ASSERT_EQ(elementsIn(*reopened->textModel(), secondStart).size(), 1u);
  EXPECT_EQ(elementsIn(*reopened->textModel(), secondStart)[0]->origin(), (pf::Point{104, 300}));
  EXPECT_TRUE(elementsIn(*reopened->textModel(), 0).empty());

}

// What the editors tell the user reaches the document's window.
TEST_F(Document, AnEditorsAlertReachesTheDocumentsClients) {
  pf::Ref<LWTavrenDocument> document = sampleDocument();
  ASSERT_TRUE(document);
  struct Client final : LWTavrenDocumentClient {
    std::vector<std::string> alerts;
    void documentShowAlert(LWTavrenDocument&, const pf::String& message) override { alerts.push_back(message.utf8()); }
  } client;
  document->addClient(&client);
  // A picture too large says its size, a damaged one that it is damaged.
  auto header = [](uint32_t width, uint32_t height) {
    const std::string ihdr = {char(0), char(0), char(0), char(13), 'I', 'H', 'D', 'R', char(width >> 24),
                              char(width >> 16), char(width >> 8), char(width), char(height >> 24),
                              char(height >> 16), char(height >> 8), char(height), 8, 6, 0, 0, 0};
    std::string check(4, '\0');
    const uint32_t c = ::crc(reinterpret_cast<const uint8_t*>(ihdr.data()) + 4, ihdr.size() - 4);
    for (int i = 0; i < 4; ++i) check[i] = char(c >> (24 - 8 * i));
    // Empty IDAT and IEND chunks with their check sums.
    return std::string("\x89PNG\r\n\x1a\n", 8) + ihdr + check +
           std::string("\0\0\0\0IDAT\x35\xAF\x06\x1E\0\0\0\0IEND\xAE\x42\x60\x82", 24);
  };
  const std::pair<std::string, const char*> pictures[] = {
      {"\x89PNG\r\n\x1a\n not really", "The pasted image cannot be read: "},
      {header(40000, 40000), "The pasted image cannot be read: the image is too large: 40000 \u00D7 40000 pixels"},
  };
  for (const auto& [bytes, alert] : pictures) {
    pf::MemoryPasteboard pasteboard;
    pasteboard.declareTypes({pf::String(pf::PasteboardTypePNG)});
    pasteboard.setData(pf::Data(bytes.data(), bytes.size()), pf::String(pf::PasteboardTypePNG));
    {
      pf::LogCapture log;
      EXPECT_FALSE(document->currentEventResponderEditor()->pasteFromPasteboard(&pasteboard, false));
    }
    ASSERT_EQ(client.alerts.size(), 1u);
    EXPECT_EQ(client.alerts[0].rfind(alert, 0), 0u) << client.alerts[0];
    EXPECT_EQ(client.alerts[0].find("damaged or of an unknown kind"), std::string::npos) << client.alerts[0];
    client.alerts.clear();
  }
  document->removeClient(&client);
}

TEST_F(Document, AnEditedHeaderAndFooterAreKeptThroughSavingAndOpening) {
  pf::Ref<LWTavrenDocument> document = sampleDocument();
  ASSERT_TRUE(document);
  // Only a header or footer its page shows is edited.
  showOddHeaders(*document, true);
  pf::Ref<LWDocumentPart> header = LWDocumentPart::documentPartWithHeader(1, 1, 0);
  pf::Ref<LWDocumentPart> footer = LWDocumentPart::documentPartWithFooter(1, 1, 0);
  auto resolved = [](LWTavrenDocument& d, const LWDocumentPart& part) {
    return std::u16string(
        resolveHooterStringForHooterDocumentPart(*d.textModel()->text(), part, nullptr, nullptr)->string().view());
  };
  const std::u16string headerBefore = resolved(*document, *header);
  const std::u16string footerBefore = resolved(*document, *footer);
  const std::u16string mainBefore = chars(*document);

  ASSERT_TRUE(document->selectTextLocationRange(caretAt(0), *header, 0));
  document->typeStringAtSelection(pf::String(u"Kept head "));
  // A direct switch to the footer writes the header back.
  ASSERT_TRUE(document->selectTextLocationRange(caretAt(0), *footer, 0));
  document->typeStringAtSelection(pf::String(u"Kept foot "));
  ASSERT_TRUE(document->selectTextLocationRange(caretAt(0), *LWDocumentPart::mainColumnPart(), 0));
  const std::filesystem::path file = dir / "hooters.tavren";
  {
    pf::LogCapture log;
    ASSERT_TRUE(document->saveDocumentAs(file, nullptr));
    for (const pf::String& line : log.lines()) EXPECT_EQ(line.utf8().find("no XML coding"), std::string::npos) << line.utf8();
  }

  pf::Ref<pf::Error> error;
  pf::Ref<LWTavrenDocument> reopened = LWTavrenDocument::documentWithContentsOfFile(file, pf::String(), &error);
  ASSERT_TRUE(reopened);
  EXPECT_EQ(resolved(*reopened, *header), u"Kept head " + headerBefore);
  EXPECT_EQ(resolved(*reopened, *footer), u"Kept foot " + footerBefore);
  EXPECT_EQ(chars(*reopened), mainBefore);
  // The texts come back as document texts: ending in U+0003 with their paragraph style.
  const pf::Ref<pf::AttributedString> text =
      resolveHooterStringForHooterDocumentPart(*reopened->textModel()->text(), *header, nullptr, nullptr);
  ASSERT_GT(text->length(), 0u);
  EXPECT_EQ(text->string().view().back(), u'\u0003');
  EXPECT_NE(text->attributeAtIndex(kParagraphStyleKey, 0), nullptr);
}

// A floating image put back into the text goes into the text under its lower-left corner: a note shown there takes
// it; over a header or footer the main text does; one undo step each way.
TEST_F(Document, AFloatingImagePutBackGoesIntoTheNoteOrMainTextUnderItsCorner) {
  pf::Ref<LWTavrenDocument> document = sampleDocument();
  ASSERT_TRUE(document);
  LWEditableTextModel& model = *document->textModel();
  LWFloatingElementsContainer* container = LWFloatingElementContainerForPageRangeStart(model, 0);
  ASSERT_TRUE(container && !container->pageContainers().empty());
  const pf::Ref<LWInlineImage> picture(container->pageContainers()[0]->elements()[0]->image());
  ASSERT_TRUE(picture);
  // Every page shows a header (odd and even pages are alike here).
  LWString& main = *model.textWrapper();
  main.startModification();
  LWStringApplyPageAttribute(main, hooterVisibilityOverrideKeyForPageType(1, true), pf::Ref<pf::Object>(LWBool::yes()),
                             pf::Range{0, model.text()->length()}, nullptr);
  LWStringApplyPageAttribute(main, hooterTextOverrideKeyForPageType(1, true),
                             pf::make<pf::AttributedString>(pf::String(u"Running head\u0003")),
                             pf::Range{0, model.text()->length()}, nullptr);
  main.endModification();
  document->lwUndoManager()->reset();
  document->ensureLaidOut();
  // A point of the first page that shows a note, over the note and over its header or footer.
  auto pointOver = [&](uint32_t pageIndex, auto wanted) -> std::optional<pf::Point> {
    const pf::Ref<LWRenderedPage> page = document->renderedPage(pageIndex);
    const pf::Rect bounds = page->pageBounds();
    for (float y = bounds.minY() + 2; y < bounds.maxY(); y += 4)
      for (float x = bounds.minX() + 2; x < bounds.maxX(); x += 8)
        if (auto hit = page->pixelToDocumentPart({x, y}, true, nullptr); hit && wanted(*hit))
          return pf::Point{x, y};
    return std::nullopt;
  };
  uint32_t notePage = 0;
  std::optional<pf::Point> overNote;
  for (; notePage < document->pageCount() && !overNote; ++notePage)
    if (document->plannedPage(notePage)->pageModel()->pageRangeStart() == 0)
      overNote =
          pointOver(notePage, [](const LWRenderDocumentPart& p) { return p.kind == LWRenderDocumentPart::Note; });
  ASSERT_TRUE(overNote);
  --notePage;
  const std::optional<pf::Point> overHeader =
      pointOver(notePage, [](const LWRenderDocumentPart& p) { return p.isHooterType(); });
  ASSERT_TRUE(overHeader);
  const std::u16string mainBefore = chars(*document);
  struct Row {
    const char* what;
    pf::Point corner;
    bool intoNote;
  };
  for (const Row& r : {Row{"over a note", *overNote, true}, Row{"over a header or footer", *overHeader, false}}) {
    SCOPED_TRACE(r.what);
    const pf::Point bounds = document->renderedPage(notePage)->pageBounds().origin;
    auto element = pf::make<LWFloatingElement>(kLWFloatingElementImage, LWFloatingElement::generateUniqueElementID(),
                                               document->plannedPage(notePage)->pageModel()->indexInPageRange(),
                                               pf::Point{r.corner.x - bounds.x, r.corner.y - bounds.y - 1}, picture);
    model.textWrapper()->startModification();
    LWAddFloatingElement(model, element, 0);
    model.textWrapper()->endModification();
    document->lwUndoManager()->closeAllOpenGroups();
    document->ensureLaidOut();
    const std::u16string notesBefore = firstNote(*document)->text()->string().u16();
    const auto part = LWDocumentPart::documentPartWithFloatingElement(0, element->identification());
    const uint32_t at = document->convertFloatingElementToInline(*part, nullptr);
    ASSERT_NE(at, pf::NotFound);
    document->ensureLaidOut();
    EXPECT_FALSE(document->floatingElementOfPart(*part));
    const pf::Ref<LWDocumentPart> selected = document->getCurrentEditorDocumentPart(nullptr);
    ASSERT_TRUE(selected);
    if (r.intoNote) {
      // The page's notes: one of them took the image, the main text did not.
      EXPECT_EQ(chars(*document), mainBefore);
      ASSERT_EQ(selected->type(), LWDocumentPart::kDPNote);
      const std::u16string noteText = selected->note()->text()->string().u16();
      EXPECT_EQ(noteText[at], char16_t(kLWInlineImageCharacter));
    } else {
      EXPECT_TRUE(selected->isMainColumn());
      EXPECT_EQ(chars(*document).size(), mainBefore.size() + 1);
      EXPECT_EQ(chars(*document)[at], char16_t(kLWInlineImageCharacter));
    }
    document->undo();
    document->ensureLaidOut();
    EXPECT_TRUE(document->floatingElementOfPart(*part));
    EXPECT_EQ(chars(*document), mainBefore);
    EXPECT_EQ(firstNote(*document)->text()->string().u16(), notesBefore);
    document->undo();
    document->ensureLaidOut();
  }
}
