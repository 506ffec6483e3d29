// Note and list styles changed through the product: Notes › Note Style… puts the footnote references in round
// brackets and Notes › Edit note attributes... renames the footnote stream, each in one undo step; both survive save and
// reopen, and the previewer's PDF shows the bracketed reference. Deleting a stream that holds notes moves its notes
// into the stream the person chooses, or changes nothing when the person declines. Format › List Style… wraps the
// numbers of a list's first level in brackets: undone, redone, saved, reopened and in the PDF.
#include <QProcess>
#include <QTimer>
#include <QtTest>
#include <filesystem>

#include "AppTestSupport.h"
#include "app/LWTavrenAppController.h"
#include "app/LWTavrenApplicationDelegate.h"
#include "app/LWTavrenDocumentController.h"
#include "app/LWTavrenDocumentMaker.h"
#include "document/LWTavrenDocument.h"
#include "editing/LWEditableTextModel.h"
#include "editing/LWStreamChangeSession.h"
#include "foundation/runtime/LWIdleBeatManager.h"
#include "layout/LWTavrenLayoutStartup.h"
#include "model/notes/LWNote.h"
#include "model/styles/LWListStyle.h"
#include "model/styles/LWNoteStyle.h"
#include "model/styles/LWNoteSymbolAttributes.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWListSymbolFormatType.h"
#include "model/values/LWNoteSymbolFormat.h"
#include "platform/ui/LWQtStrings.h"
#include "ui/attributes/LWSmallValuePopups.h"
#include "ui/attributes/LWValuePopup.h"
#include "ui/styles/LWListStyleEditor.h"
#include "ui/styles/LWNoteStreamWindow.h"
#include "ui/styles/LWNoteStyleEditor.h"
#include "views/LWDocumentWindow.h"
#include "views/LWTextDocumentView.h"

namespace fs = std::filesystem;

namespace {

// Waits for the program to end and returns what it printed. A program that cannot be started,
// takes longer than 60 seconds or exits with a non-zero code gives an empty string, the same as
// one that printed nothing, so callers must check the file or the text they expect.
std::string run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(60000) || process.exitCode() != 0) return std::string();
  return process.readAllStandardOutput().toStdString();
}

// Runs the idle work now instead of waiting for the event loop to get to it. The tests call it
// after typing, commands, undo and redo, before they rely on the result.
void beat() { LWIdleBeatManager::sharedManager()->idleBeat(); }

// Chooses an entry as a person would. In Qt a combo box does not emit activated() when code sets
// its index, so the signal is sent by hand; without it, whatever listens to activated() would not
// hear of the choice.
void choose(LWValuePopup* popup, int index) {
  popup->setCurrentIndex(index);
  emit popup->activated(index);
}

}  // namespace

// Each test drives a real window and its own application fixture. The two tests that go through a
// dialog queue a zero-delay timer first: the command blocks in the dialog's event loop, and the
// timer fires inside that loop to work the controls.
class NoteStyleEditingTest : public QObject {
  Q_OBJECT
  std::unique_ptr<apptest::ApplicationFixture> app;
  LWTavrenDocumentController* controller = LWTavrenDocumentController::sharedDocumentController();

  // An untitled document with "Body words" and a footnote "Note words".
  LWTavrenDocument* documentWithAFootnote(pf::Ref<LWAppDocument>& document) {
    // The result is a plain pointer, so the caller's reference must stay alive while it is used.
    // Failure is reported as null because QVERIFY returns without a value and cannot be used in a
    // function that returns a pointer; callers check the result themselves.
    document = controller->openUntitledDocumentAndDisplay(true);
    if (!document) return nullptr;
    LWTavrenDocument* tavren = document->tavrenDocument();
    auto* window = qobject_cast<LWDocumentWindow*>(document->window());
    window->resize(900, 700);
    LWTextDocumentView* view = window->documentView();
    view->setFocus();
    if (!QTest::qWaitForWindowExposed(window)) return nullptr;
    QTest::keyClicks(view, "Body words");
    beat();
    // The command leaves the caret in the new note, so the next keys, sent to the same view,
    // become the note's text and not more body text.
    document->performAction("insertFootnote:");
    beat();
    QTest::keyClicks(view, "Note words");
    beat();
    return tavren;
  }

 private slots:
  void initTestCase() { LWTavrenLayoutStartup(); }
  void init() {
    app = std::make_unique<apptest::ApplicationFixture>(true);
  }
  void cleanup() {
    // QtTest calls this after a failed test too, so the fixture is gone before the next init().
    // The test's own document reference, a local variable, has been released by then.
    app.reset();
  }

  void theNoteStyleAndTheStreamsChangeThroughTheNotesMenu() {
    pf::Ref<LWAppDocument> document;
    LWTavrenDocument* tavren = documentWithAFootnote(document);
    QVERIFY(tavren);
    // The argument picks the kind of stream: false for footnotes, true for endnotes.
    LWNoteStream* footnotes = tavren->firstNoteStream(false);
    QVERIFY(footnotes && tavren->textModel()->hasNotesOfStreams({pf::Ref<LWNoteStream>(footnotes)}));
    LWNoteStyle* style = footnotes->noteStyle();
    // The style must start without brackets, or finding them later would prove nothing.
    QVERIFY(style && style->referenceSymbolAttributes()->symbolFormat() == LWNoteSymbolFormat::none());
    QVERIFY(app->menus.itemForAction("tavrenEditNoteStyle:"));

    // The references in round brackets.
    bool edited = false;
    // Must be queued before the command, which returns only when the dialog closes. A failed
    // QCOMPARE in here leaves just the lambda, and another active modal widget, or none, makes it
    // return early; in each case edited stays false and the QVERIFY after the command fails.
    QTimer::singleShot(0, this, [&] {
      auto* editor = qobject_cast<LWNoteStyleEditor*>(QApplication::activeModalWidget());
      if (!editor) return;
      QCOMPARE(editor->originalStyle(), style);
      LWValuePopup* format = editor->form->referenceNumberingFormat;
      choose(format, format->indexOfObject(LWNoteSymbolFormat::roundBrackets()));
      editor->saveButton->click();
      edited = true;
    });
    document->performAction("tavrenEditNoteStyle:");
    QVERIFY(edited);
    beat();
    QCOMPARE(style->referenceSymbolAttributes()->symbolFormat(), LWNoteSymbolFormat::roundBrackets());
    // A single undo has to bring back the state without brackets, which shows that the dialog's
    // change is one step.
    tavren->undo();
    beat();
    QCOMPARE(style->referenceSymbolAttributes()->symbolFormat(), LWNoteSymbolFormat::none());
    tavren->redo();
    beat();
    QCOMPARE(style->referenceSymbolAttributes()->symbolFormat(), LWNoteSymbolFormat::roundBrackets());

    // The footnote stream renamed in the streams window, applied on OK.
    const pf::String oldName = footnotes->name();
    edited = false;
    QTimer::singleShot(0, this, [&] {
      auto* window = qobject_cast<LWNoteStreamWindow*>(QApplication::activeModalWidget());
      if (!window) return;
      // The current row must already be the footnote stream; otherwise the text set in its first
      // column would rename another one. The stream's own name is checked only after OK.
      const int row = window->streamList->currentRow();
      QCOMPARE(window->currentStream()->name(), footnotes->name());
      window->streamList->item(row, 0)->setText("Sidenotes");
      window->okButton->click();
      edited = true;
    });
    document->performAction("editNoteStreams:");
    QVERIFY(edited);
    beat();
    QCOMPARE(toQString(footnotes->name()), QString("Sidenotes"));
    tavren->undo();
    beat();
    QCOMPARE(footnotes->name(), oldName);
    tavren->redo();
    beat();

    // Saved and opened again; the previewer's page shows the reference in brackets.
    const fs::path file = app->account.root() / "Notes.tavren";
    pf::Ref<pf::Error> error;
    QVERIFY(tavren->saveDocumentAs(file, &error));
    // Read from the file as a second document beside the open one, so the checks below see what
    // was written and not what is still in memory.
    pf::Ref<LWTavrenDocument> reopened = LWTavrenDocument::documentWithContentsOfFile(file, pf::String(), &error);
    QVERIFY(reopened);
    // Takes the first stream to be the footnotes; the name check that follows confirms it.
    LWNoteStream* back = reopened->textModel()->noteStreamContainer()->streams().front().get();
    QCOMPARE(toQString(back->name()), QString("Sidenotes"));
    QCOMPARE(back->referenceSymbolAttributes()->symbolFormat(), LWNoteSymbolFormat::roundBrackets());
    const fs::path pdf = app->account.root() / "Notes.pdf";
    run(TAVREN_PREVIEWER_PATH, {"--pdf", QString::fromStdString(file.string()), QString::fromStdString(pdf.string())});
    QVERIFY(fs::exists(pdf));
    // With "-" as its output file, pdftotext writes the text to standard output, where run()
    // collects it.
    const std::string text = run("pdftotext", {QString::fromStdString(pdf.string()), "-"});
    QVERIFY2(text.find("(1)") != std::string::npos && text.find("Note words") != std::string::npos, text.c_str());
  }

  void theNotesOfADeletedStreamGoWhereThePersonSays() {
    pf::Ref<LWAppDocument> document;
    LWTavrenDocument* tavren = documentWithAFootnote(document);
    QVERIFY(tavren);
    LWEditableTextModel* model = tavren->textModel();
    LWNoteStream* footnotes = tavren->firstNoteStream(false);
    LWNoteStream* endnotes = tavren->firstNoteStream(true);
    QVERIFY(footnotes && endnotes && footnotes != endnotes);
    const size_t count = model->noteStreamContainer()->streams().size();
    // Builds a new session for each attempt. The session has its own streams, so the footnote
    // stream is first mapped to its index there, and the stream at that index is deleted. The
    // model follows only when the session is applied.
    auto sessionDeletingFootnotes = [&] {
      auto session = pf::make<LWStreamChangeSession>(pf::Ref<LWNoteStreamContainer>(model->noteStreamContainer()),
                                                     pf::Ref<LWStyleSet>(model->styleSet()));
      session->deleteStream(session->streamAtIndex(session->indexOfOriginalStream(footnotes)));
      return session;
    };
    // Declined: nothing changes.
    auto declined = sessionDeletingFootnotes();
    // A chooser that returns null means the person declined: applying reports false and the number
    // of streams stays as it was.
    QVERIFY(!LWApplyNoteStreamSession(*tavren, *declined, [](const std::vector<LWNoteStream*>&) { return nullptr; }));
    QCOMPARE(model->noteStreamContainer()->streams().size(), count);
    // Into the endnotes: the stream is gone, its note is an endnote; one undo brings both back.
    auto session = sessionDeletingFootnotes();
    QStringList offered;
    QVERIFY(LWApplyNoteStreamSession(*tavren, *session, [&](const std::vector<LWNoteStream*>& candidates) {
      LWNoteStream* chosen = nullptr;
      for (LWNoteStream* c : candidates) {
        offered << toQString(c->name());
        // The candidates are the session's streams, so comparing them with endnotes directly would
        // not match. Each is mapped to its index and from there to the original stream.
        if (session->originalStreamAtIndex(session->indexOfStream(c)) == endnotes) chosen = c;
      }
      return chosen;
    }));
    beat();
    // The deleted stream is not offered as a target for its own notes: with two streams at the
    // start, one name is offered.
    QCOMPARE(offered.size(), int(count) - 1);
    QCOMPARE(model->noteStreamContainer()->streams().size(), count - 1);
    QVERIFY(model->hasNotesOfStreams({pf::Ref<LWNoteStream>(endnotes)}));
    QVERIFY(!model->hasNotesOfStreams({pf::Ref<LWNoteStream>(footnotes)}));
    tavren->undo();
    beat();
    QCOMPARE(model->noteStreamContainer()->streams().size(), count);
    QVERIFY(model->hasNotesOfStreams({pf::Ref<LWNoteStream>(footnotes)}));
  }

  void theListStyleChangesThroughTheFormatMenu() {
    pf::Ref<LWAppDocument> document = controller->openUntitledDocumentAndDisplay(true);
    QVERIFY(document);
    LWTavrenDocument* tavren = document->tavrenDocument();
    auto* window = qobject_cast<LWDocumentWindow*>(document->window());
    window->resize(900, 700);
    window->documentView()->setFocus();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTest::keyClicks(window->documentView(), "Listed words");
    beat();
    // Raising the level of a plain paragraph makes it a list item, so the text then carries a list
    // style whose first level can be edited.
    document->performAction("tavrenListIncrementLevel:");
    beat();
    auto* list = dynamic_cast<LWListStyle*>(tavren->textModel()->text()->attributesAtIndex(0)->objectForKey(kListStyleKey));
    QVERIFY(list);
    const int32_t format = list->listLevelAttributesForLevel(1)->symbolFormat();
    // The new format must differ from the one at the start, or the checks after the edit and the
    // undo could not tell them apart.
    QVERIFY(format != 5);

    bool edited = false;
    QTimer::singleShot(0, this, [&] {
      auto* editor = qobject_cast<LWListStyleEditor*>(QApplication::activeModalWidget());
      if (!editor) return;
      // The editor has to open on the style of the paragraph with the caret and with level 1
      // selected, since the popup changes the selected level and the later checks read level 1.
      QCOMPARE(editor->originalStyle(), list);
      QCOMPARE(editor->selectedListLevel(), 1);
      choose(editor->symbolFormat,
             editor->symbolFormat->indexOfObject(LWListSymbolFormatType::listSymbolFormatTypeWithValue(5)));
      editor->saveButton->click();
      edited = true;
    });
    document->performAction("tavrenEditListStyle:");
    QVERIFY(edited);
    beat();
    QCOMPARE(list->listLevelAttributesForLevel(1)->symbolFormat(), 5);
    tavren->undo();
    beat();
    QCOMPARE(list->listLevelAttributesForLevel(1)->symbolFormat(), format);
    // Redone so that the file saved below holds the changed format.
    tavren->redo();
    beat();

    const fs::path file = app->account.root() / "List.tavren";
    pf::Ref<pf::Error> error;
    QVERIFY(tavren->saveDocumentAs(file, &error));
    pf::Ref<LWTavrenDocument> reopened = LWTavrenDocument::documentWithContentsOfFile(file, pf::String(), &error);
    QVERIFY(reopened);
    auto* back = dynamic_cast<LWListStyle*>(reopened->textModel()->text()->attributesAtIndex(0)->objectForKey(kListStyleKey));
    QVERIFY(back);
    QCOMPARE(back->listLevelAttributesForLevel(1)->symbolFormat(), 5);
    const fs::path pdf = app->account.root() / "List.pdf";
    // Whether the PDF was made is not checked separately: without it pdftotext fails, run()
    // returns an empty string and the text check fails.
    run(TAVREN_PREVIEWER_PATH, {"--pdf", QString::fromStdString(file.string()), QString::fromStdString(pdf.string())});
    const std::string text = run("pdftotext", {QString::fromStdString(pdf.string()), "-"});
    // The single paragraph is number 1 of its list, so the page has to show "[1]".
    QVERIFY2(text.find("[1]") != std::string::npos && text.find("Listed words") != std::string::npos, text.c_str());
  }
};

QTEST_MAIN(NoteStyleEditingTest)
#include "NoteStyleEditingTest.moc"
