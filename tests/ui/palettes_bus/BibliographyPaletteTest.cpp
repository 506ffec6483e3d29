// The bibliography palette over a document window, offscreen, on the private session bus of dbus-run-session:
// without the reference manager only what needs no manager is offered; two citations entered by hand through the
// citation edit panel are listed; delimited text becomes a citation through the Text to Citations dialog; with the
// mock reference manager running, Scan puts the formatted citations and the bibliography into the text, which the
// exported PDF shows and a saved and reopened file keeps; Unscan takes the bibliography out again; the manager
// quitting takes its commands away.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

#include "document/LWDocumentBibliography.h"
#include "editing/LWString.h"
#include "features/bibliography/LWBibliographyBusTransport.h"
#include "features/bibliography/LWBibliographyEvent.h"
#include "features/bibliography/LWBibliographyLink.h"
#include "foundation/runtime/LWIdleBeatManager.h"
#include "model/citations/LWBibliographySetup.h"
#include "model/citations/LWExternalCitation.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWModelStringAdditions.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "platform/foundation/Beep.h"
#include "platform/ui/LWQtStrings.h"
#include "model/parts/LWDocumentTextRange.h"
#include "platform/ui/LWMimeDataPasteboard.h"
#include "platform/ui/RunLoopQt.h"
#include "tests/plugins/preview/PreviewTestSupport.h"
#include "tests/views/DocumentWindowTestSupport.h"
#include "ui/attributes/LWCharacterStylePopups.h"
#include "ui/attributes/LWParagraphStylePopup.h"
#include "ui/palettes/LWBibliographyPalette.h"
#include "views/LWBibliographyPanels.h"
#include "views/LWDocumentExporting.h"
#include "views/LWTavrenDocumentWindowController.h"
#include "views/LWTextDocumentView.h"

namespace {

LWBibliographyLink* link() { return LWBibliographyLink::shared(); }

// Waits at most a minute for the program and returns what it wrote to standard output. A program
// that can't start gives an empty string, so a caller's search in the output fails there instead
// of crashing.
QString run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(60000);
  return QString::fromUtf8(process.readAllStandardOutput());
}

QString textOf(LWTavrenDocument& document) { return QString::fromStdU16String(window_test::textOf(document)); }

// The temporary text of the citation group at an offset of the main text ("" when none stands there).
QString groupAt(LWTavrenDocument& document, uint32_t offset) {
  const pf::AttributedString& text = *document.textModel()->text();
  // The length is checked before the attribute is read, so an offset at or past the end gives ""
  // and reads nothing. An attribute of another type, or none, fails the cast and gives "" as well.
  auto* citation = offset < text.length()
                       ? dynamic_cast<LWExternalCitation*>(text.borrowedAttributeAtIndex(kInlineExternalCitationKey, offset))
                       : nullptr;
  return citation ? toQString(citation->tempCitation()->string()) : QString();
}

// A popup choice as the person makes it.
void choose(QComboBox* popup, int index) {
  popup->setCurrentIndex(index);
  // setCurrentIndex() alone does not emit activated(), which Qt keeps for choices made by the
  // user, so the signal is sent by hand for the slots that listen to it.
  emit popup->activated(index);
}

}  // namespace

// The slots run in the order they are declared and share one document, window and palette, so each
// builds on what the earlier ones left. The two citations entered by hand and the converted one
// make the three counted after the scan; what a slot adds beyond these it undoes before it ends.
// Moving or removing a slot changes the text, the citation count or the manager state that later
// ones expect.
class BibliographyPaletteTest : public QObject {
  Q_OBJECT

  QTemporaryDir folder_;
  // Made first in initTestCase and released last in cleanupTestCase, so it is there as long as the
  // transport, document and window are.
  std::unique_ptr<pf::QtRunLoop> runLoop_;
  std::unique_ptr<LWBibliographyBusTransport> transport_;
  pf::Ref<LWTavrenDocument> document_;
  // A plain pointer that this class deletes itself in cleanupTestCase; the controller below is
  // looked up from it.
  LWDocumentWindow* window_ = nullptr;
  LWTavrenDocumentWindowController* controller_ = nullptr;
  // Not started until the scan slot, so the slots before it run with no reference manager on the
  // bus.
  QProcess manager_;

  LWBibliographyPalette* palette() { return LWBibliographyPalette::sharedPalette(); }
  QPushButton* button(const char* action) { return palette()->buttonForAction(action); }
  // Places an empty selection in the main column: the range has length 0, so the offset is where
  // the next insertion goes.
  void caretAt(uint32_t offset) {
    document_->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(offset), 0),
                                       *LWDocumentPart::mainColumnPart(), 0);
  }
  // A citation typed into the edit panel that the palette's Enter Manually opens, confirmed with OK.
  void enterCitation(uint32_t offset, const QString& text) {
    // A failed check in here returns from this helper only, and the calling slot goes on; its own
    // comparisons of the listed citations then fail too.
    caretAt(offset);
    // The button states are brought up to date for the new caret before they are read; a click on
    // a disabled button would do nothing.
    palette()->adjust();
    QVERIFY(button("bibliography_insertManually:")->isEnabled());
    QTest::mouseClick(button("bibliography_insertManually:"), Qt::LeftButton);
    LWCitationEditPanel* panel = controller_->citationEditPanel();
    QVERIFY(panel);
    QTRY_VERIFY(panel->isVisible());
    // The field must be empty on every opening, so the second citation entered does not start from
    // the text of the first.
    QVERIFY(panel->tempCitationField()->text().isEmpty());
    QVERIFY(!panel->displayModePopup()->isEnabled());
    panel->tempCitationField()->setText(text);
    QTest::mouseClick(panel->okButton(), Qt::LeftButton);
    QTRY_VERIFY(!panel->isVisible());
    // Ends the undo group of this insertion, so that a later undo does not take it back together
    // with the step that follows.
    document_->lwUndoManager()->closeAllOpenGroups();
    document_->ensureLaidOut();
  }

 private slots:
  void initTestCase() {
    // Stops before anything touches a bus when no session bus address is set. When initTestCase
    // fails, Qt Test runs none of the test slots.
    QVERIFY2(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"), "run under dbus-run-session");
    QVERIFY(folder_.isValid());
    runLoop_ = std::make_unique<pf::QtRunLoop>();
    LWIdleBeatManager::sharedManager()->applicationDidFinishLaunching();
    transport_ = std::make_unique<LWBibliographyBusTransport>();
    QVERIFY(transport_->isConnected());
    // The link receives a plain pointer while transport_ keeps the ownership, so the link has to
    // let go of it before transport_ is reset. It is set before the connection is set up.
    link()->setTransport(transport_.get());
    link()->setupTargetApplicationConnection();

    preview_test::Document written;
    // The double spaces are the places for the citations: "See " is four characters long, so
    // offset 4 lies between the first two spaces. The braces of the second paragraph are ordinary
    // text until the Text to Citations slot converts them.
    written.addParagraph(u"See  and  on sorting.");
    written.addParagraph(u"Also {Jones 1998} here.");
    const std::filesystem::path path = std::filesystem::path(folder_.path().toStdString()) / "cited.tavren";
    QVERIFY(written.writePackage(path));
    pf::Ref<pf::Error> error;
    document_ = LWTavrenDocument::documentWithContentsOfFile(path, pf::String(), &error);
    QVERIFY(document_);
    window_ = LWTavrenDocumentWindowController::makeWindowForDocument(document_);
    controller_ = LWTavrenDocumentWindowController::controllerOfWindow(window_);
    window_->resize(900, 900);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_));
    // The page views may come only after the window is exposed, so the event loop is run until
    // there is at least one.
    QTRY_VERIFY(!window_->documentView()->pageViews().empty());
    // Ties the palette to this window by hand, so its buttons and list work on document_ from here
    // on.
    palette()->setFrontController(controller_);
    palette()->resize(260, 420);
    palette()->show();
  }
  void cleanupTestCase() {
    // The last slot normally ends the manager itself; this catches a run in which that slot failed
    // earlier, so that no process outlives the test.
    if (manager_.state() != QProcess::NotRunning) {
      manager_.terminate();
      manager_.waitForFinished(10000);
    }
    // The palette goes before the window, since it was given that window's controller as its front
    // controller. Deleting a null pointer does nothing, so a palette that was never made is no
    // problem.
    delete LWBibliographyPalette::existingPalette();
    delete window_;
    document_ = nullptr;
    // The shared link outlives this object, so its pointer is cleared before the transport it
    // points to is destroyed.
    link()->setTransport(nullptr);
    transport_.reset();
    LWIdleBeatManager::sharedManager()->stopIdleBeat();
    runLoop_.reset();
  }

  void withoutTheManagerOnlyWhatNeedsNoneIsOffered() {
    // The precondition of the whole slot: with a manager already active on the bus, the disabled
    // buttons below would prove nothing.
    QVERIFY(!link()->bibApplicationActive());
    palette()->adjust();
    // Nothing is scanned yet: Unscan has nothing to do.
    for (const char* action : {"bibliography_switch:", "bibliography_switchAndFindRef:", "bibliography_scanDocument:",
                               "bibliography_verifyCitations:", "bibliography_syncDatabase:",
                               "bibliography_unscanDocument:"})
      QVERIFY2(!button(action)->isEnabled(), action);
    for (const char* action : {"refresh", "bibliography_insertManually:", "bibliography_convertTextToCitations:"})
      QVERIFY2(button(action)->isEnabled(), action);
    QVERIFY(!palette()->liveBibliographyCheckbox()->isEnabled());
    // The menu's items follow the same rules.
    QVERIFY(!controller_->respondsToAction("bibliography_scanDocument:"));
    QVERIFY(controller_->respondsToAction("bibliography_insertManually:"));
  }

  void citationsEnteredByHandAreListedAndCancelInsertsNothing() {
    enterCitation(4, "Smith 2000");
    // The offset is searched for again because the first citation has moved the text behind it. In
    // the untouched paragraph " on sorting" begins at 9, between the second pair of spaces; now it
    // lies further on. The citation's text is not ASCII, which takes such characters through the
    // panel, the list and later the PDF.
    enterCitation(uint32_t(textOf(*document_).indexOf(" on sorting")), QString::fromUtf8("\xD7\x9B\xD7\x94\xD7\x9F 1999"));
    QCOMPARE(palette()->listedCitations(), (QStringList{"Smith 2000", QString::fromUtf8("\xD7\x9B\xD7\x94\xD7\x9F 1999")}));
    QCOMPARE(document_->bibliography().citationTexts().size(), size_t(2));
    // The list shows both rows; one dragged out carries its citation as text and as an outside citation.
    LWTableView* list = palette()->citationList();
    QCOMPARE(list->numberOfRows(), 2);
    QVERIFY(list->dataSource()->canDragItems(*list));
    QMimeData dragged;
    // Row 0 is the first citation of the list, so both the plain text and the citation's own type
    // must carry "Smith 2000".
    list->dataSource()->writeToDragPasteboard(*list, dragged, 0);
    QCOMPARE(dragged.text(), QString("Smith 2000"));
    QCOMPARE(dragged.data(LWMimeDataPasteboard::mimeTypeOf(pf::String("TavrenExternalCitationPasteboardType"))),
             QByteArray("Smith 2000"));

    // Hidden, the palette reads nothing of the document; shown again, it lists what changed meanwhile.
    palette()->hide();
    // Inserted straight into the document, without the palette's button or the edit panel, since
    // the palette is hidden at this point.
    document_->bibliography().insertCitation(
        *pf::make<LWExternalCitation>(pf::make<pf::AttributedString>(pf::String("Hidden 2001"),
                                                                    document_->bibliography().characterAttributesAtSelection()),
                                      pf::make<pf::AttributedString>(), pf::String(""), false, false, false, false, 0));
    document_->lwUndoManager()->closeAllOpenGroups();
    document_->ensureLaidOut();
    // Even when the controller is told of a change, the hidden palette must keep its old list; the
    // check below would mean little without this call.
    controller_->citationsMayHaveChanged();
    QVERIFY(!palette()->listedCitations().contains("Hidden 2001"));
    palette()->show();
    // The list may be refilled only after show() has returned, so the check is repeated while
    // events are handled.
    QTRY_VERIFY(palette()->listedCitations().contains("Hidden 2001"));
    // Takes out this one citation, whose undo group was closed above, and leaves the document with
    // the two entered by hand for the slots that follow.
    document_->lwUndoManager()->undo();
    document_->ensureLaidOut();
    palette()->adjust();
    QVERIFY(!palette()->listedCitations().contains("Hidden 2001"));

    // Cancelled, the panel inserts nothing.
    const QString before = textOf(*document_);
    QTest::mouseClick(button("bibliography_insertManually:"), Qt::LeftButton);
    LWCitationEditPanel* panel = controller_->citationEditPanel();
    QTRY_VERIFY(panel->isVisible());
    // Text is typed before Cancel, so that the panel has something it must throw away; an empty
    // field would not show the difference.
    panel->tempCitationField()->setText("Nobody 1900");
    QTest::mouseClick(panel->cancelButton(), Qt::LeftButton);
    QTRY_VERIFY(!panel->isVisible());
    QCOMPARE(textOf(*document_), before);
  }

  void delimitedTextBecomesACitationWithTheRememberedPair() {
    QTest::mouseClick(button("bibliography_convertTextToCitations:"), Qt::LeftButton);
    LWTextToCitationsDialog* dialog = controller_->textToCitationsDialog();
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->isVisible());
    // The first entry of the popup is the pair that converts "{Jones 1998}"; the dialog is
    // accepted with this choice unchanged.
    QCOMPARE(dialog->delimiterPopup()->currentIndex(), 0);
    dialog->accept();
    QTRY_VERIFY(!dialog->isVisible());
    document_->lwUndoManager()->closeAllOpenGroups();
    document_->ensureLaidOut();
    // The opening brace must be gone as well: the citation's temporary text is "Jones 1998",
    // without the delimiters.
    QVERIFY(!textOf(*document_).contains("{Jones"));
    palette()->adjust();
    QVERIFY(palette()->listedCitations().contains("Jones 1998"));
  }

  void theListFindsCitationsInTheDocumentAndJoinsGroups() {
    int beeps = 0;
    // Beeps are counted instead of sounded, and the count must still be 0 after the searches and
    // both insertions. The handler refers to the local counter, so the previous one is put back at
    // the end of the slot.
    auto previous = pf::setBeepHandler([&] { ++beeps; });
    palette()->adjust();
    // Taken once and used for every row number below. That holds because the calls before the last
    // lookup only move the selection and leave the citations as they are.
    const QStringList listed = palette()->listedCitations();
    auto selection = [&] {
      LWTextLocationRange range{};
      document_->getCurrentEditorDocumentPart(&range);
      return std::pair<uint32_t, uint32_t>(LWTextLocationRootOffset(range.location), range.length);
    };
    // Ctrl-double-click selects the next citation holding the row's text, wrapping once to the start.
    caretAt(0);
    // From offset 0 the search runs forward into the second paragraph and selects the whole group,
    // hence a length above 0.
    palette()->citationActivated(int(listed.indexOf("Jones 1998")), Qt::ControlModifier);
    const auto [jones, jonesLength] = selection();
    QCOMPARE(groupAt(*document_, jones), QString("Jones 1998"));
    QVERIFY(jonesLength > 0);
    // The selection now stands on Jones in the second paragraph and Smith lies before it at offset
    // 4, so this match is found only by wrapping to the start.
    palette()->citationActivated(int(listed.indexOf("Smith 2000")), Qt::ControlModifier);
    QCOMPARE(selection().first, 4u);
    QCOMPARE(beeps, 0);
    // A text that no citation holds gives a false result and must leave the selection where the
    // last match put it.
    QVERIFY(!document_->bibliography().findNextCitation(pf::String("Nobody")));
    QCOMPARE(selection().first, 4u);

    // A plain double-click with the caret right after a group appends the citation to it; the reference
    // manager's insert event with the caret right before the group puts its citation first.
    const pf::Range smith = getCitationRangeAtOffset(*document_->textModel()->text(), 4);
    caretAt(uint32_t(smith.location + smith.length));
    const QString before = textOf(*document_);
    palette()->citationActivated(int(listed.indexOf("Jones 1998")), Qt::NoModifier);
    document_->lwUndoManager()->closeAllOpenGroups();
    QCOMPARE(groupAt(*document_, 4), QString("Smith 2000;Jones 1998"));
    // The link hands the event to its front client, so the document's bibliography is named as
    // that client for this one call and taken away again afterwards.
    link()->setFrontClient(&document_->bibliography());
    caretAt(4);
    const std::string event = "{Lee 2010}";
    // The event carries the citation with its braces as raw bytes and a length. With the caret
    // right before the group, "Lee 2010" goes to the front, parted by the same semicolon as the
    // others.
    link()->receiveEvent(LWBibliographyInsertCitationClass, LWBibliographyEventInsertCitation,
                         reinterpret_cast<const uint8_t*>(event.data()), event.size());
    link()->setFrontClient(nullptr);
    document_->lwUndoManager()->closeAllOpenGroups();
    QCOMPARE(groupAt(*document_, 4), QString("Lee 2010;Smith 2000;Jones 1998"));
    QCOMPARE(beeps, 0);
    // Two undos for two steps: the first removes Lee, the second Jones, since each insertion had
    // its undo group closed. The text is then as it was before, so later slots still find three
    // groups of one citation.
    document_->undo();
    document_->undo();
    QCOMPARE(textOf(*document_), before);
    QCOMPARE(groupAt(*document_, 4), QString("Smith 2000"));
    document_->ensureLaidOut();
    pf::setBeepHandler(previous);
  }

  void theSetupEditorMapsFormatsWithPreviewsAndSaveKeepsTheSetup() {
    palette()->adjust();
    QPushButton* mapping = button("bibliography_editStyleMappingsButton:");
    QVERIFY(mapping->isEnabled());
    // Kept to compare by identity: after Cancel and after undo the document must hold this very
    // object, not an equal copy.
    LWBibliographySetup* original = document_->textModel()->bibliographySetup();
    QVERIFY(original);

    // Cancel leaves the document's setup as it was.
    QTest::mouseClick(mapping, Qt::LeftButton);
    // The QPointer becomes null when the editor is destroyed, and waiting for that is how the slot
    // knows that Cancel or Save has finished.
    QPointer<LWBibliographySetupEditor> editor = controller_->bibliographySetupEditor();
    QVERIFY(editor);
    QTRY_VERIFY(editor->isVisible());
    // One editor at a time.
    QTest::mouseClick(mapping, Qt::LeftButton);
    QCOMPARE(controller_->bibliographySetupEditor(), editor.data());
    QCOMPARE(editor->tabView()->currentIndex(), 0);
    QTableWidget* bib = editor->mappingTable(LWBibliographySetupEditor::Table::bibliography);
    QCOMPARE(bib->rowCount(), 8);
    auto* boldStyle = qobject_cast<LWCharacterStylePopup*>(bib->cellWidget(1, LWBibliographySetupEditor::styleColumn));
    QVERIFY(boldStyle);
    // Any change of the bold row will do here; it must reach the editor's own setup only, because
    // Cancel follows.
    choose(boldStyle, boldStyle->itemCount() - 1);
    QVERIFY(editor->bibliographySetup()->bibliographyCharacterStyleMappings()->count() == 8);
    QTest::mouseClick(editor->cancelButton(), Qt::LeftButton);
    QTRY_VERIFY(!editor);
    QCOMPARE(document_->textModel()->bibliographySetup(), original);

    QTest::mouseClick(mapping, Qt::LeftButton);
    editor = controller_->bibliographySetupEditor();
    QTRY_VERIFY(editor && editor->isVisible());
    // The table and its cell widgets belonged to the first editor and went with it, so they are
    // fetched anew from the second one.
    bib = editor->mappingTable(LWBibliographySetupEditor::Table::bibliography);
    boldStyle = qobject_cast<LWCharacterStylePopup*>(bib->cellWidget(1, LWBibliographySetupEditor::styleColumn));
    QWidget* boldVariation = bib->cellWidget(1, LWBibliographySetupEditor::variationColumn);
    // The row starts unmapped again, which shows that the choice made before Cancel was not kept.
    QCOMPARE(boldStyle->currentText(), QString("Don't map"));
    QVERIFY(!boldVariation->isEnabled());
    // Bold text of the reference manager maps to a character style and variation: the "after" preview shows the
    // sample's bold title in that variation, the "before" one does not.
    int styleIndex = -1;
    // Entries such as "Don't map" carry no character style, so the first entry whose object is one
    // is taken.
    for (int i = 0; i < boldStyle->itemCount() && styleIndex < 0; ++i)
      if (dynamic_cast<LWCharacterStyle*>(boldStyle->objectAtIndex(i))) styleIndex = i;
    QVERIFY(styleIndex >= 0);
    choose(boldStyle, styleIndex);
    auto* chosen = dynamic_cast<LWCharacterStyle*>(boldStyle->objectAtIndex(styleIndex));
    QVERIFY(boldVariation->isEnabled());
    auto* variationPopup = qobject_cast<LWCharacterStyleVariationPopup*>(boldVariation);
    pf::Object* second = LWCharacterStyleVariation::characterStyleVariationWithValue(2);
    choose(variationPopup, variationPopup->indexOfObject(second));
    // A missing word gives -1, which becomes 4294967295 as an unsigned offset; that is past any
    // end of the text, so the result is nullptr and no attribute is read.
    auto attributeOfWord = [](const pf::AttributedString* text, const char* word, const pf::String& key) -> pf::Object* {
      const uint32_t at = uint32_t(toQString(text->string()).indexOf(word));
      return at < text->length() ? text->borrowedAttributeAtIndex(key, at) : nullptr;
    };
    QCOMPARE(attributeOfWord(editor->bibliographyPreview(true), "Journal", kCharacterStyleKey),
             static_cast<pf::Object*>(chosen));
    // Compared by pointer, so the preview must hold the same variation object that the lookup for
    // value 2 returned.
    QCOMPARE(attributeOfWord(editor->bibliographyPreview(true), "Journal", kCharacterStyleVariationKey), second);
    QVERIFY(attributeOfWord(editor->bibliographyPreview(false), "Journal", kCharacterStyleVariationKey) != second);
    // "Smith" is not bold in the sample, so the mapping of bold text must leave it alone.
    QVERIFY(attributeOfWord(editor->bibliographyPreview(true), "Smith", kCharacterStyleVariationKey) != second);
    // "Don't map" clears the row again and disables its variation.
    choose(boldStyle, 0);
    QVERIFY(!boldVariation->isEnabled());
    // Clearing the row must remove the style key from its dictionary in the edited setup, not just
    // change what the popup shows.
    QVERIFY(!dynamic_cast<pf::Dictionary*>(editor->bibliographySetup()->bibliographyCharacterStyleMappings()->objectAtIndex(1))
                 ->objectForKey(kCharacterStyleKey));
    // Mapped once more, so that Save has a bold row to store.
    choose(boldStyle, styleIndex);
    choose(variationPopup, variationPopup->indexOfObject(second));

    // With citation mapping off the citation table is greyed and both previews are empty.
    editor->tabView()->setCurrentIndex(1);
    QTableWidget* cit = editor->mappingTable(LWBibliographySetupEditor::Table::citation);
    QCOMPARE(cit->rowCount(), 10);
    QVERIFY(!editor->citationStyleMappingActiveCheckbox()->isChecked());
    QVERIFY(!cit->cellWidget(0, LWBibliographySetupEditor::styleColumn)->isEnabled());
    for (bool after : {false, true})  // the end-of-text character alone
      QCOMPARE(toQString(editor->citationPreview(after)->string()), QString(QChar(0x0003)));
    editor->citationStyleMappingActiveCheckbox()->click();
    QVERIFY(cit->cellWidget(0, LWBibliographySetupEditor::styleColumn)->isEnabled());
    QVERIFY(toQString(editor->citationPreview(false)->string()).contains("Smith"));
    // A superscript row with a variation and no style keeps its variation.
    auto* superVariation =
        qobject_cast<LWCharacterStyleVariationPopup*>(cit->cellWidget(8, LWBibliographySetupEditor::variationColumn));
    QVERIFY(superVariation);
    const int third = superVariation->indexOfObject(LWCharacterStyleVariation::characterStyleVariationWithValue(2));
    QVERIFY(third >= 0);
    choose(superVariation, third);
    // The choice must still stand after its handlers have run; without a style in the row, the
    // popup could otherwise have been reset.
    QCOMPARE(superVariation->currentIndex(), third);
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    QTRY_VERIFY(!editor);

    // Saved into the document as one undoable step, and kept by the file.
    LWBibliographySetup* stored = document_->textModel()->bibliographySetup();
    // Save puts a new setup object into the document and does not alter the old one, which is why
    // undo and redo below can be checked by identity.
    QVERIFY(stored != original);
    QVERIFY(stored->citationStyleMappingActive());
    auto* boldRow = dynamic_cast<pf::Dictionary*>(stored->bibliographyCharacterStyleMappings()->objectAtIndex(1));
    QVERIFY(boldRow && boldRow->objectForKey(kCharacterStyleKey) == chosen);
    auto* superRow = dynamic_cast<pf::Dictionary*>(stored->citationStyleMappings()->objectAtIndex(8));
    // The stored row has the variation key and no style key, just as it was chosen in the editor.
    QVERIFY(superRow && !superRow->objectForKey(kCharacterStyleKey) &&
            superRow->objectForKey(kCharacterStyleVariationKey) ==
                LWCharacterStyleVariation::characterStyleVariationWithValue(2));
    document_->lwUndoManager()->closeAllOpenGroups();
    document_->undo();
    QCOMPARE(document_->textModel()->bibliographySetup(), original);
    document_->redo();
    QCOMPARE(document_->textModel()->bibliographySetup(), stored);
    const std::filesystem::path saved = std::filesystem::path(folder_.path().toStdString()) / "mapped.tavren";
    pf::Ref<pf::Error> error;
    QVERIFY(document_->saveDocumentAs(saved, &error));
    pf::Ref<LWTavrenDocument> reopened = LWTavrenDocument::documentWithContentsOfFile(saved, pf::String(), &error);
    QVERIFY(reopened);
    // The reopened file has its own objects, so the setups are compared by content and not by
    // pointer.
    QVERIFY(reopened->textModel()->bibliographySetup()->isDeeplyEqual(stored, true));
  }

  void aScanBringsTheBibliographyIntoThePageThePDFAndTheSavedFile() {
    manager_.start(TAVREN_MOCK_REFERENCE_MANAGER, {});
    QVERIFY(manager_.waitForStarted());
    // The palette follows the manager's launch and its handshake answer.
    QTRY_VERIFY_WITH_TIMEOUT(button("bibliography_scanDocument:")->isEnabled(), 20000);
    QTRY_VERIFY(button("bibliography_verifyCitations:")->isEnabled());
    QVERIFY(button("bibliography_switch:")->isEnabled());

    QTest::mouseClick(button("bibliography_scanDocument:"), Qt::LeftButton);
    // Both conditions are needed: the job count is also 0 when no job has begun, and the text
    // alone does not show that the job has ended.
    QTRY_VERIFY_WITH_TIMEOUT(document_->bibliography().runningJobCount() == 0 &&
                                 textOf(*document_).contains("Smith, J. (2000). On Sorting."),
                             20000);
    const QString text = textOf(*document_);
    QVERIFY2(text.contains("Cohen, D. (1999)."), qPrintable(text));
    // The list still names the citations by their temporary text.
    QTRY_VERIFY(palette()->listedCitations().contains("Smith 2000"));

    // The exported PDF shows both entries of the bibliography.
    const QString pdf = folder_.path() + "/cited.pdf";
    controller_->exportToPath(LWDocumentExportKind::PDF, pdf);
    // The file can exist while it is still being written, so the export driver has to be gone as
    // well before the PDF is read.
    QTRY_VERIFY_WITH_TIMEOUT(!controller_->exportDriver() && QFileInfo::exists(pdf), 60000);
    // The "-" sends the extracted text to standard output, which run() returns. The pdftotext
    // program has to be installed for this slot to pass.
    const QString shown = run("pdftotext", {pdf, "-"});
    QVERIFY2(shown.contains("Smith, J. (2000). On Sorting."), qPrintable(shown));
    QVERIFY2(shown.contains("Cohen, D. (1999)."), qPrintable(shown));
    // This is the formatted citation in the running text, as opposed to the two bibliography
    // entries checked above.
    QVERIFY2(shown.contains("(Smith, 2000)"), qPrintable(shown));

    // Saved and opened again, the bibliography and the formatted citations stay.
    const std::filesystem::path saved = std::filesystem::path(folder_.path().toStdString()) / "scanned.tavren";
    pf::Ref<pf::Error> error;
    QVERIFY(document_->saveDocumentAs(saved, &error));
    pf::Ref<LWTavrenDocument> reopened = LWTavrenDocument::documentWithContentsOfFile(saved, pf::String(), &error);
    QVERIFY(reopened);
    QVERIFY(textOf(*reopened).contains("Cohen, D. (1999)."));
    reopened->ensureLaidOut();
    // Two citations entered by hand and one converted from braces; the others inserted along the
    // way were undone.
    QCOMPARE(reopened->bibliography().citationTexts().size(), size_t(3));
  }

  void unscanTakesTheBibliographyOutAndTheManagerQuittingTakesItsCommandsAway() {
    palette()->adjust();
    // The same button was disabled in the first slot; the scan has given it something to take out.
    QVERIFY(button("bibliography_unscanDocument:")->isEnabled());
    QTest::mouseClick(button("bibliography_unscanDocument:"), Qt::LeftButton);
    document_->ensureLaidOut();
    const QString text = textOf(*document_);
    QVERIFY2(!text.contains("Smith, J. (2000). On Sorting."), qPrintable(text));
    // Unscan removes the bibliography but must leave all three citations in the text.
    QCOMPARE(document_->bibliography().citationTexts().size(), size_t(3));
    // One undo brings the scanned text back.
    document_->lwUndoManager()->closeAllOpenGroups();
    QVERIFY(document_->canUndo());
    document_->undo();
    QVERIFY2(textOf(*document_).contains("Smith, J. (2000). On Sorting."), qPrintable(textOf(*document_)));

    manager_.terminate();
    QVERIFY(manager_.waitForFinished(10000));
    // The process has ended, but the palette learns of it through the bus, so events are handled
    // until the button goes grey.
    QTRY_VERIFY_WITH_TIMEOUT(!button("bibliography_scanDocument:")->isEnabled(), 20000);
    QVERIFY(!controller_->respondsToAction("bibliography_scanDocument:"));
    // Entering a citation by hand needs no manager, so it stays on offer, as it was before the
    // manager was started.
    QVERIFY(button("bibliography_insertManually:")->isEnabled());
  }
};

// Creates the application object and runs the private slots in order. The .moc file is included
// below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(BibliographyPaletteTest)
#include "BibliographyPaletteTest.moc"
