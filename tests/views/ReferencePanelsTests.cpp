// The hyperlink, bookmark and reference panels through the document's window, offscreen: Insert Hyperlink offers
// the selected address, the context menu edits and removes the link; a bookmark named in its panel (a taken name
// refused), a cross-reference to it chosen in the reference panel with the target's preview; the context menu's
// items for a hyperlink, a reference and a note are enabled and performed; the reference panel's format field
// (elements inserted, a previous-number level and a page number's conditional texts chosen, formats saved and
// loaded).
#include <QButtonGroup>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "editors/text/LWTextEditor.h"
#include "features/references/LWXrefFormatManager.h"
#include "foundation/runtime/LWIdleBeatManager.h"
#include "layout/layout/LWAutotitleMap.h"
#include "model/autotitles/LWAutotitle.h"
#include "model/notes/LWNote.h"
#include "editors/multipart/LWMultipartEditor.h"
#include "model/objects/LWImageData.h"
#include "model/objects/LWInlineImage.h"
#include "platform/graphics/ImageFixtures.h"
#include "model/objects/LWHyperlink.h"
#include "model/parts/LWDocumentTextRange.h"
#include "model/references/LWReference.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWObjectCharacters.h"
#include "model/values/LWMarkerType.h"
#include "platform/ui/LWQtStrings.h"
#include "platform/ui/RunLoopQt.h"
#include "tests/views/DocumentWindowTestSupport.h"
#include "views/LWCrossReferencePalette.h"
#include "views/LWReferencePanels.h"
#include "views/LWTavrenDocumentWindowController.h"
#include "views/LWTextDocumentView.h"
#include "views/LWXrefFormatEditor.h"
#include "platform/foundation/UserDefaults.h"

using window_test::textOf;

namespace {

QAction* itemTitled(const QMenu& menu, const QString& title) {
  for (QAction* item : menu.actions()) {
    if (item->text() == title) return item;
    if (item->menu())
      if (QAction* inner = itemTitled(*item->menu(), title)) return inner;
  }
  return nullptr;
}

}  // namespace

class ReferencePanelsTests : public QObject {
  Q_OBJECT

  pf::Ref<LWTavrenDocument> document_;
  LWDocumentWindow* window_ = nullptr;
  LWTextDocumentView* view_ = nullptr;
  LWTavrenDocumentWindowController* controller_ = nullptr;
  std::unique_ptr<pf::QtRunLoop> runLoop_;
  QTemporaryDir account_;

  void select(uint32_t at, uint32_t length) {
    QVERIFY(document_->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(at), length),
                                               *LWDocumentPart::mainColumnPart(), 0));
  }
  uint32_t find(char16_t c) { return uint32_t(textOf(*document_).find(c)); }
  QMenu* menuAt(uint32_t offset) {
    const QPoint point = window_test::pointInsideCharacter(*view_, offset);
    return point.isNull() ? nullptr : view_->menuForPoint(pf::Point{float(point.x() / view_->zoomScale()),
                                                                    float(point.y() / view_->zoomScale())});
  }
  template <class Panel>
  Panel* openPanel(const char* action) {
    if (!controller_->respondsToAction(action)) return nullptr;
    controller_->performAction(action);
    auto* panel = qobject_cast<Panel*>(controller_->referencePanel());
    return panel && QTest::qWaitForWindowExposed(panel) ? panel : nullptr;
  }
  void accept(QDialog* panel) {
    QPointer<QDialog> held(panel);
    QVERIFY(panel->findChild<QPushButton*>("okButton")->isEnabled());
    QTest::mouseClick(panel->findChild<QPushButton*>("okButton"), Qt::LeftButton);
    QTRY_VERIFY(!held);
    LWIdleBeatManager::sharedManager()->idleBeat();
  }

 private slots:
  void initTestCase() {
    // The stored reference formats and the user defaults in a folder of the test's own.
    setenv("XDG_DATA_HOME", (account_.path() + "/data").toUtf8().constData(), 1);
    setenv("XDG_CONFIG_HOME", (account_.path() + "/config").toUtf8().constData(), 1);
    pf::UserDefaults::resetStandardUserDefaults();
    runLoop_ = std::make_unique<pf::QtRunLoop>();
    LWIdleBeatManager::sharedManager()->applicationDidFinishLaunching();
  }
  void cleanupTestCase() {
    LWIdleBeatManager::sharedManager()->stopIdleBeat();
    runLoop_.reset();
    pf::UserDefaults::resetStandardUserDefaults();
  }
  void init() {
    document_ = pf::make<LWTavrenDocument>();
    document_->typeStringAtSelection(pf::String(u"Visit www.example.org today.\rThe second paragraph ends here."));
    document_->lwUndoManager()->reset();
    window_ = LWTavrenDocumentWindowController::makeWindowForDocument(document_);
    controller_ = LWTavrenDocumentWindowController::controllerOfWindow(window_);
    window_->resize(900, 700);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_));
    view_ = window_->documentView();
    view_->setFocus();
    QTRY_VERIFY(!view_->pageViews().empty());
  }
  void cleanup() {
    delete window_;
    window_ = nullptr;
    document_ = nullptr;
  }

  // Typing in the panel's fields: a "#" typed in the address moves the typing on into the anchor; a relative file
  // path is the document's folder's, and names no file for an untitled document.
  void theHyperlinkPanelSplitsTheAnchorAndResolvesFilePaths() {
    LWHyperlinkEditPanel panel;
    panel.adjustToHyperlink(*pf::make<LWHyperlink>(nullptr, pf::String(), true, 0), nullptr);
    panel.show();
    panel.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&panel));
    panel.webURLField()->setFocus();
    QTest::keyClicks(panel.webURLField(), "http://example.org/page#s");
    QTRY_COMPARE(QApplication::focusWidget(), panel.webAnchorField());
    QTest::keyClicks(QApplication::focusWidget(), "ection");
    QCOMPARE(panel.webURLField()->text(), QString("http://example.org/page"));
    QCOMPARE(panel.webAnchorField()->text(), QString("section"));
    QCOMPARE(panel.hyperlink()->urlString(), pf::String(u"http://example.org/page#section"));

    panel.typePopup()->setCurrentIndex(2);
    emit panel.typePopup()->activated(2);
    panel.filePathField()->setFocus();
    QTest::keyClicks(panel.filePathField(), "notes/a b.txt");
    QCOMPARE(panel.displayTextField()->text(), QString("a b.txt"));
    QVERIFY(!panel.okButton()->isEnabled());
    panel.setBaseFolder("/home/someone/docs");
    QVERIFY(panel.okButton()->isEnabled());
    QCOMPARE(panel.hyperlink()->urlString(), pf::String(u"file:///home/someone/docs/notes/a%20b.txt"));
    panel.filePathField()->setText("/srv/../srv/x.txt");
    QCOMPARE(panel.hyperlink()->urlString(), pf::String(u"file:///srv/x.txt"));
  }

  void aHyperlinkIsInsertedEditedAndRemoved() {
    select(6, 15);
    auto* panel = openPanel<LWHyperlinkEditPanel>("tavrenInsertHyperlink:");
    QVERIFY(panel);
    QCOMPARE(panel->webURLField()->text(), QString("http://www.example.org"));
    QCOMPARE(panel->displayTextField()->text(), QString("www.example.org"));
    QCOMPARE(panel->webURLField()->accessibleName(), QString("Address"));
    // While a panel is open no second one opens.
    QVERIFY(!controller_->respondsToAction("insertBookmark:"));
    accept(panel);
    const uint32_t link = find(kLWHyperlinkCharacter);
    QVERIFY(link != uint32_t(std::u16string::npos));

    // Edit Hyperlink… from the context menu: an address typed with a port keeps it.
    std::unique_ptr<QMenu> menu(menuAt(link + 2));
    QVERIFY(menu);
    QAction* edit = itemTitled(*menu, "Edit Hyperlink...");
    QVERIFY(edit && edit->isEnabled());
    edit->trigger();
    panel = qobject_cast<LWHyperlinkEditPanel*>(controller_->referencePanel());
    QVERIFY(panel);
    panel->webURLField()->setText("example.com:8080/x");
    accept(panel);
    QVERIFY(document_->selectedHyperlink());
    QCOMPARE(document_->selectedHyperlink()->urlString(), pf::String(u"http://example.com:8080/x"));
    QCOMPARE(document_->selectedHyperlink()->displayText()->string(), pf::String(u"www.example.org"));

    // Remove Hyperlink: the text stays.
    menu.reset(menuAt(link + 2));
    QAction* remove = itemTitled(*menu, "Remove Hyperlink");
    QVERIFY(remove && remove->isEnabled());
    remove->trigger();
    QCOMPARE(textOf(*document_).substr(0, 28), std::u16string(u"Visit www.example.org today."));
  }

  void aBookmarkAndAReferenceToItComeFromTheirPanels() {
    select(0, 0);
    auto* bookmark = openPanel<LWEditBookmarkDialog>("insertBookmark:");
    QVERIFY(bookmark);
    QVERIFY(!bookmark->okButton()->isEnabled());
    QVERIFY(!bookmark->virtualTargetPopup()->isEnabled());
    // Typed, and Return takes it.
    QTest::keyClicks(bookmark->nameField(), "intro");
    QPointer<QDialog> typed(bookmark);
    QTest::keyClick(bookmark->nameField(), Qt::Key_Return);
    QTRY_VERIFY(!typed);
    QCOMPARE(find(kLWBookmarkCharacter), 0u);

    // The name is taken: the alert, and the panel stays open until cancelled.
    const uint32_t second = uint32_t(textOf(*document_).find(u"The second"));
    select(second, 0);
    bookmark = openPanel<LWEditBookmarkDialog>("insertBookmark:");
    QVERIFY(bookmark);
    bookmark->nameField()->setText("intro");
    QTest::mouseClick(bookmark->okButton(), Qt::LeftButton);
    QTRY_VERIFY(bookmark->findChild<QMessageBox*>("TargetIDAlreadyUsedAlert"));
    QVERIFY(bookmark->isVisible());
    bookmark->findChild<QMessageBox*>("TargetIDAlreadyUsedAlert")->accept();
    QPointer<QDialog> held(bookmark);
    bookmark->reject();
    QTRY_VERIFY(!held);
    const std::u16string text = textOf(*document_);
    QCOMPARE(std::count(text.begin(), text.end(), char16_t(kLWBookmarkCharacter)), 1L);

    // The reference panel lists the bookmark with its preview; OK inserts the reference.
    auto* reference = openPanel<LWReferenceEditDialog>("tavrenInsertReference:");
    QVERIFY(reference);
    QVERIFY(!reference->okButton()->isEnabled());
    QList<QListWidgetItem*> rows = reference->targetList()->findItems("intro", Qt::MatchStartsWith);
    QCOMPARE(rows.size(), 1);
    reference->targetList()->setCurrentItem(rows.front());
    QVERIFY(reference->preview()->text().contains("Bookmark"));
    QVERIFY(reference->preview()->text().contains("page 1"));
    QVERIFY(reference->preview()->text().contains("Visit www.example.org today."));
    accept(reference);
    const uint32_t at = find(kLWReferenceCharacter);
    QVERIFY(at != uint32_t(std::u16string::npos));
    QVERIFY(at >= second);

    // The context menu of the reference: Edit Reference… opens the panel on its target.
    document_->ensureLaidOut();
    std::unique_ptr<QMenu> menu(menuAt(at));
    QVERIFY(menu);
    QAction* edit = itemTitled(*menu, "Edit Reference...");
    QVERIFY(edit && edit->isEnabled());
    edit->trigger();
    reference = qobject_cast<LWReferenceEditDialog*>(controller_->referencePanel());
    QVERIFY(reference);
    QVERIFY(reference->targetList()->currentItem());
    QVERIFY(reference->targetList()->currentItem()->text().startsWith("intro"));
    reference->reject();
  }

  // The cross-reference palette: everything disabled without a front document; with one, Insert Bookmark opens the
  // panel and Next selects the references in turn.
  void theCrossReferencePaletteInsertsAndFinds() {
    LWCrossReferencePalette* palette = LWCrossReferencePalette::sharedPalette();
    palette->setFrontController(nullptr);
    for (QPushButton* button : {palette->insertBookmarkButton(), palette->insertReferenceButton(),
                                palette->findNextButton(), palette->findPreviousButton()})
      QVERIFY(!button->isEnabled());
    select(0, 0);
    QVERIFY(document_->insertBookmark(pf::String(u"start")));
    const uint32_t second = uint32_t(textOf(*document_).find(u"The second"));
    select(second, 0);
    QVERIFY(document_->insertReference(*document_->newReference()->referenceWithNewTargetID(pf::String(u"start"))));
    select(0, 0);
    document_->ensureLaidOut();
    palette->setFrontController(controller_);
    QVERIFY(palette->insertBookmarkButton()->isEnabled());
    QVERIFY(palette->findNextButton()->isEnabled());
    QTest::mouseClick(palette->insertBookmarkButton(), Qt::LeftButton);
    auto* bookmark = qobject_cast<LWEditBookmarkDialog*>(controller_->referencePanel());
    QVERIFY(bookmark);
    bookmark->reject();
    QTRY_VERIFY(!controller_->referencePanel());
    palette->findKinds()->button(0)->setChecked(true);
    QTest::mouseClick(palette->findNextButton(), Qt::LeftButton);
    QVERIFY(document_->selectedReference());
    QCOMPARE(document_->currentEventResponderEditor()->selectedRange().location, second);
    LWCrossReferencePalette::releaseSharedPalette();
  }

  // Every item the context menu offers for a hyperlink, a reference, a note and an autotitle is enabled; an autotitle
  // moves into the flow its submenu names.
  void theObjectItemsOfTheContextMenuAreEnabled() {
    select(6, 15);
    QVERIFY(document_->insertHyperlink(*document_->proposedHyperlinkForSelection()));
    select(0, 0);
    QVERIFY(document_->insertBookmark(pf::String(u"start")));
    const uint32_t second = uint32_t(textOf(*document_).find(u"The second"));
    select(second, 0);
    QVERIFY(document_->insertReference(*document_->newReference()->referenceWithNewTargetID(pf::String(u"start"))));
    select(uint32_t(textOf(*document_).size()) - 1, 0);
    QVERIFY(document_->insertNote(false));
    // A heading numbered by the first flow, in a paragraph of its own.
    select(uint32_t(textOf(*document_).size()) - 1, 0);
    document_->insertBreak(u'\r');
    QVERIFY(document_->insertAutomaticNumberForFlow(document_->autotitleFlowAtFlatIndex(0)));
    select(0, 0);
    document_->ensureLaidOut();
    QTRY_VERIFY(!view_->pageViews().empty());
    const struct {
      char16_t character;
      QStringList items;
    } rows[] = {
        {kLWHyperlinkCharacter, {"Edit Hyperlink...", "Remove Hyperlink"}},
        {kLWReferenceCharacter, {"Edit Reference...", "Jump to Target", "Jump to next Reference to this Target"}},
        {kLWNoteCharacter, {"Edit Note", "Note Stream"}},
        {kLWAutotitleCharacter, {"Edit Auto-Title...", "Auto-Title flow"}},
    };
    for (const auto& row : rows) {
      std::unique_ptr<QMenu> menu(menuAt(find(row.character)));
      QVERIFY(menu);
      for (const QString& title : row.items) {
        QAction* item = itemTitled(*menu, title);
        QVERIFY2(item, qPrintable(title));
        QVERIFY2(item->isEnabled(), qPrintable(title));
        // A submenu's items too (a note's streams, its own checked).
        if (item->menu()) {
          QVERIFY(!item->menu()->actions().isEmpty());
          for (QAction* inner : item->menu()->actions()) QVERIFY2(inner->isEnabled(), qPrintable(inner->text()));
        }
      }
      select(0, 0);
    }

    // The autotitle moved into another flow from its submenu: its flow checked next time, its title kept.
    std::unique_ptr<QMenu> menu(menuAt(find(kLWAutotitleCharacter)));
    QVERIFY(menu);
    QAction* flows = itemTitled(*menu, "Auto-Title flow");
    QVERIFY(flows && flows->menu());
    QList<QAction*> items = flows->menu()->actions();
    QVERIFY(items.size() >= 2);
    QCOMPARE(std::count_if(items.begin(), items.end(), [](QAction* a) { return a->isChecked(); }), 1L);
    QVERIFY(items[0]->isChecked());
    const QString target = items[1]->text();
    const pf::String title = document_->selectedAutotitle()->attributedTitle()->string();
    items[1]->trigger();
    LWIdleBeatManager::sharedManager()->idleBeat();
    select(0, 0);
    menu.reset(menuAt(find(kLWAutotitleCharacter)));
    QVERIFY(menu);
    flows = itemTitled(*menu, "Auto-Title flow");
    QVERIFY(flows && flows->menu());
    QVERIFY(itemTitled(*flows->menu(), target)->isChecked());
    QVERIFY(document_->selectedAutotitle());
    QCOMPARE(document_->selectedAutotitle()->attributedTitle()->string(), title);
    QVERIFY(document_->selectedAutotitleFlow());
    QCOMPARE(toQString(document_->selectedAutotitleFlow()->name()), target);
  }
  // The format field of the reference panel: a format shown and given back whole; an element inserted from the
  // element menu; a previous-number token clicked offers nine levels (a page-number token none) and "3" stores the
  // level index 2; a page number's conditional texts from its panel; text typed and pasted stays on the line; a
  // format saved (a taken name replaced after asking) and loaded; OK inserts the reference in the field's format.
  void theReferencePanelEditsTheFormatInItsField() {
    using E = LWReferenceFormatElement;
    select(0, 0);
    QVERIFY(document_->insertBookmark(pf::String(u"start")));
    const uint32_t second = uint32_t(textOf(*document_).find(u"The second"));
    select(second, 0);
    auto* panel = openPanel<LWReferenceEditDialog>("tavrenInsertReference:");
    QVERIFY(panel);
    LWXrefFormatEditor* field = panel->formatEditor();
    QCOMPARE(field->accessibleName(), QString("Format"));
    const pf::Ref<LWReferenceFormat> given = pf::make<LWReferenceFormat>(
        std::vector<pf::Ref<E>>{E::elementOfType(E::kAutotitleTitle), E::freeTextElementWithText(pf::String::fromUTF8(" בעמוד ")),
                                E::pageNumberElement()},
        pf::String(u"Title and page"));
    field->setFormat(*given);
    QVERIFY(field->format()->isDeeplyEqual(given.get(), false));
    // The line runs in the field's direction (left to right here, whatever its first letter), flipped by the
    // direction button.
    const auto endIsRightOfStart = [field] {
      QTextCursor start(field->document()), end(field->document());
      end.movePosition(QTextCursor::End);
      return field->cursorRect(end).left() > field->cursorRect(start).left();
    };
    QCOMPARE(panel->directionButton()->text(), QString("Left to Right"));
    QVERIFY(endIsRightOfStart());
    panel->directionButton()->click();
    QCOMPARE(panel->directionButton()->text(), QString("Right to Left"));
    QVERIFY(!endIsRightOfStart());
    panel->directionButton()->click();
    QVERIFY(endIsRightOfStart());

    // The element menu lists every kind and inserts at the caret (the end).
    QMenu* elements = panel->elementPopup()->menu();
    QCOMPARE(elements->actions().size(), int(E::kTypeCount) - 1);
    QAction* previous = itemTitled(*elements, "Auto-title previous level number");
    QVERIFY(previous);
    previous->trigger();
    pf::Ref<LWReferenceFormat> made = field->format();
    QCOMPARE(made->elements().size(), size_t(4));
    QCOMPARE(made->elements()[3]->type(), int32_t(E::kAutotitlePreviousNumber));

    const auto tokenPoint = [field](int position) {
      QTextCursor start(field->document()), end(field->document());
      start.setPosition(position);
      end.setPosition(position + 1);
      const QRect a = field->cursorRect(start), b = field->cursorRect(end);
      return QPoint((a.left() + b.left()) / 2, a.center().y());
    };
    const int pagePosition = int(field->toPlainText().size()) - 2, previousPosition = pagePosition + 1;
    QVERIFY(field->elementAtPosition(pagePosition) && field->elementAtPosition(previousPosition));
    QTest::mouseClick(field->viewport(), Qt::LeftButton, {}, tokenPoint(pagePosition));
    QVERIFY(!field->levelMenu());
    QTest::mouseClick(field->viewport(), Qt::LeftButton, {}, tokenPoint(previousPosition));
    QTRY_VERIFY(field->levelMenu() && field->levelMenu()->isVisible());
    QCOMPARE(field->levelMenu()->actions().size(), 9);
    QCOMPARE(field->levelMenu()->actions().front()->text(), QString("1"));
    itemTitled(*field->levelMenu(), "3")->trigger();
    made = field->format();
    auto* level = made->elements()[3]->contents()->objectForKeyOfClass<pf::Number>("previous-level-index");
    QVERIFY(level);
    QCOMPARE(level->intValue(), 2);

    // The page number's conditional texts: only a default, so every condition is off; "above" checked and left
    // empty is stored empty.
    QTest::mouseDClick(field->viewport(), Qt::LeftButton, {}, tokenPoint(pagePosition));
    QTRY_VERIFY(field->conditionalPanel() && field->conditionalPanel()->isVisible());
    LWConditionalReferenceFormatElementEditor* conditions = field->conditionalPanel();
    QCOMPARE(conditions->defaultField()->text(), QString("#"));
    for (int i = 0; i < LWConditionalReferenceFormatElementEditor::kConditionCount; i++) {
      QVERIFY(!conditions->conditionCheckbox(i)->isChecked());
      QVERIFY(!conditions->conditionField(i)->isEnabled());
      QCOMPARE(conditions->conditionField(i)->text(), QString("<use default>"));
      QCOMPARE(conditions->conditionField(i)->accessibleName(), conditions->conditionCheckbox(i)->text());
    }
    conditions->conditionCheckbox(0)->click();
    QVERIFY(conditions->conditionField(0)->isEnabled());
    QVERIFY(conditions->conditionField(0)->text().isEmpty());
    QPointer<QDialog> heldConditions(conditions);
    QTest::mouseClick(conditions->okButton(), Qt::LeftButton);
    QTRY_VERIFY(!heldConditions);
    made = field->format();
    const pf::Dictionary* contents = made->elements()[2]->contents();
    QCOMPARE(made->elements()[2]->type(), int32_t(E::kPageNumber));
    QCOMPARE(contents->count(), 2u);
    QVERIFY(contents->objectForKeyOfClass<pf::StringObject>("above"));
    QVERIFY(contents->stringForKey("above").isEmpty());
    QCOMPARE(contents->stringForKey("default"), pf::String("#"));

    // Typed after a token is text; pasted lines come in as one line.
    field->moveCursor(QTextCursor::End);
    QTest::keyClicks(field, "x");
    QGuiApplication::clipboard()->setText("a\nb");
    field->paste();
    QTest::keyClick(field, Qt::Key_Return);
    made = field->format();
    QCOMPARE(made->elements().size(), size_t(5));
    QCOMPARE(made->elements()[4]->type(), int32_t(E::kFreeText));
    QCOMPARE(made->elements()[4]->contents()->stringForKey("default"), pf::String("xa b"));
    QVERIFY(panel->isVisible());

    // Saved under a new name, listed and loaded back; saved again under it after the replace alert.
    panel->saveFormatNamed(pf::String(u"Mine"));
    LWXrefFormatManager* manager = LWXrefFormatManager::sharedManager();
    pf::Ref<LWReferenceFormat> stored = manager->referenceFormatNamed(pf::String(u"Mine"), nullptr);
    QVERIFY(stored && stored->isDeeplyEqual(made->referenceFormatBySettingName(pf::String(u"Mine")).get(), false));
    QVERIFY(itemTitled(*panel->loadAndSavePopup()->menu(), "Mine"));
    QVERIFY(itemTitled(*panel->loadAndSavePopup()->menu(), "Save Format..."));
    QVERIFY(panel->loadFormatNamed(pf::String(u"Page#")));
    QCOMPARE(field->formatName(), pf::String(u"Page#"));
    QVERIFY(!panel->loadFormatNamed(pf::String(u"No such format")));
    QVERIFY(field->format()->isDeeplyEqual(manager->referenceFormatNamed(pf::String(u"Page#"), nullptr).get(), false));
    panel->saveFormatNamed(pf::String(u"Mine"));
    auto* replace = panel->findChild<QMessageBox*>("ReplaceReferenceFormatAlert");
    QTRY_VERIFY(replace && replace->isVisible());
    QTest::mouseClick(replace->findChild<QPushButton*>("replaceButton"), Qt::LeftButton);
    QTRY_VERIFY(manager->referenceFormatNamed(pf::String(u"Mine"), nullptr)
                    ->isDeeplyEqual(field->format()->referenceFormatBySettingName(pf::String(u"Mine")).get(), false));
    QVERIFY(panel->loadFormatNamed(pf::String(u"Mine")));

    // OK: the reference to the chosen target in the field's format.
    field->setFormat(*made);
    panel->targetList()->setCurrentRow(0);
    const pf::Ref<LWReferenceFormat> chosen = field->format();
    accept(panel);
    const uint32_t at = find(kLWReferenceCharacter);
    QVERIFY(at != uint32_t(std::u16string::npos));
    auto* inserted =
        dynamic_cast<LWReference*>(document_->textModel()->text()->borrowedAttributeAtIndex(kInlineReferenceKey, at));
    QVERIFY(inserted);
    QCOMPARE(inserted->xRefTargetID(), pf::String(u"start"));
    QVERIFY(inserted->format()->isDeeplyEqual(chosen.get(), false));
  }
  // The panel's autotitle and image targets: an autotitle is proposed under its title, counted on while the name is
  // taken; a taken name typed is refused behind the alert; a free one is given to the autotitle (and to an
  // image of the main text) and the reference points at it; opened again, the named target shows its name, fixed.
  void autotitlesAndImagesBecomeTargetsFromThePanel() {
    select(0, 0);
    QVERIFY(document_->insertBookmark(pf::String(u"untitled")));
    select(uint32_t(textOf(*document_).size()) - 1, 0);
    document_->insertBreak(u'\r');
    QVERIFY(document_->insertAutomaticNumberForFlow(document_->autotitleFlowAtFlatIndex(0)));
    const uint32_t imageAt = uint32_t(textOf(*document_).find(u"today"));
    select(imageAt, 0);
    using namespace imagefixtures;
    auto data = LWImageData::imageDataWithData(toData(makePNG(solid(12, 8, {200, 40, 40, 255}))), "png", "Red");
    QVERIFY(document_->currentEventResponderEditor()->insertInlineImageAtSelectionWithImage(
        LWInlineImage::initScalingInlineImageWithImageData(data, pf::Size{60, 40}, 0), false));
    LWIdleBeatManager::sharedManager()->idleBeat();
    const uint32_t second = uint32_t(textOf(*document_).find(u"The second"));

    const auto referenceTo = [this](const pf::String& id) {
      for (uint32_t i = 0; i < textOf(*document_).size(); i++)
        if (auto* r = dynamic_cast<LWReference*>(
                document_->textModel()->text()->borrowedAttributeAtIndex(kInlineReferenceKey, i)))
          if (r->xRefTargetID() == id) return true;
      return false;
    };
    struct Row {
      LWReferenceEditDialog::TargetType type;
      const char* proposal;
      LWReferenceEditDialog::Assignment assignment;
      const char* name;
    } rows[] = {
        {LWReferenceEditDialog::kAutotitles, "untitled 1", LWReferenceEditDialog::kAssignToAutotitle, "heading-one"},
        {LWReferenceEditDialog::kImages, "Red", LWReferenceEditDialog::kAssignToImage, "red-square"},
    };
    for (const Row& row : rows) {
      select(second, 0);
      auto* panel = openPanel<LWReferenceEditDialog>("tavrenInsertReference:");
      QVERIFY(panel);
      panel->setTargetType(row.type);
      const bool images = row.type == LWReferenceEditDialog::kImages;
      QListWidget* list = images ? panel->imageList() : panel->autotitleList();
      QLineEdit* field = images ? panel->imageTargetIDField() : panel->autotitleTargetIDField();
      QCOMPARE(list->count(), 1);
      QCOMPARE(list->currentRow(), 0);
      QVERIFY(field->isEnabled());
      QCOMPARE(field->text(), QString(row.proposal));
      QVERIFY(panel->okButton()->isEnabled());
      QCOMPARE(panel->extraAssignment(), row.assignment);
      field->setText("untitled");
      QTest::mouseClick(panel->okButton(), Qt::LeftButton);
      QTRY_VERIFY(panel->findChild<QMessageBox*>("TargetIDAlreadyUsedAlert"));
      QVERIFY(panel->isVisible());
      panel->findChild<QMessageBox*>("TargetIDAlreadyUsedAlert")->accept();
      field->clear();
      QVERIFY(!panel->okButton()->isEnabled());
      field->setText(row.name);
      accept(panel);
      QVERIFY2(referenceTo(pf::String::fromUTF8(row.name)), row.name);
    }
    LWAutotitleMap* autotitles = document_->autotitleMap();
    QVERIFY(autotitles && autotitles->elementsCount() == 1);
    QCOMPARE(autotitles->elements()[0].autotitle->xRefTargetID(), pf::String(u"heading-one"));
    QCOMPARE(document_->inlineImageAtOffset(imageAt)->xRefTargetID(), pf::String(u"red-square"));

    // Named now: shown with its name, which the panel does not change.
    select(second, 0);
    auto* panel = openPanel<LWReferenceEditDialog>("tavrenInsertReference:");
    QVERIFY(panel);
    panel->setTargetType(LWReferenceEditDialog::kAutotitles);
    QVERIFY(!panel->autotitleTargetIDField()->isEnabled());
    QCOMPARE(panel->autotitleTargetIDField()->text(), QString("heading-one"));
    QCOMPARE(panel->extraAssignment(), LWReferenceEditDialog::kNoAssignment);
    QVERIFY(panel->preview()->text().startsWith("Auto-title"));
    panel->setTargetType(LWReferenceEditDialog::kImages);
    QCOMPARE(panel->imageTargetIDField()->text(), QString("red-square"));
    QVERIFY(panel->preview()->text().contains("Visit www.example.org"));
    panel->reject();
    QTRY_VERIFY(!controller_->referencePanel());
    // Each target's name went with its reference: one undo takes both back.
    document_->undo();
    QVERIFY(!referenceTo(pf::String(u"red-square")));
    QVERIFY(document_->inlineImageAtOffset(imageAt)->xRefTargetID().isEmpty());
    QVERIFY(referenceTo(pf::String(u"heading-one")));
    document_->undo();
    QVERIFY(!referenceTo(pf::String(u"heading-one")));
    document_->ensureLaidOut();
    QVERIFY(document_->autotitleMap()->elements()[0].autotitle->xRefTargetID().isEmpty());
  }
  // An image in a footnote is offered a name in the panel as one of the main text is; accepted, the note's image
  // takes it and the reference points at it, one undo step for both.
  void anImageInANoteIsNamedFromThePanel() {
    select(5, 0);
    QVERIFY(document_->insertNote(false));
    using namespace imagefixtures;
    auto data = LWImageData::imageDataWithData(toData(makePNG(solid(12, 8, {40, 40, 200, 255}))), "png", "Blue");
    QVERIFY(document_->currentEventResponderEditor()->insertInlineImageAtSelectionWithImage(
        LWInlineImage::initScalingInlineImageWithImageData(data, pf::Size{60, 40}, 0), false));
    LWIdleBeatManager::sharedManager()->idleBeat();
    const auto noteImage = [this]() -> LWInlineImage* {
      auto* note = dynamic_cast<LWNote*>(
          document_->textModel()->text()->borrowedAttributeAtIndex(kInlineNoteKey, find(kLWNoteCharacter)));
      const pf::AttributedString* text = note ? note->text() : nullptr;
      for (uint32_t i = 0; text && i < text->length(); i++)
        if (auto* image = dynamic_cast<LWInlineImage*>(text->borrowedAttributeAtIndex(kInlineElementObjectKey, i)))
          return image;
      return nullptr;
    };
    QVERIFY(noteImage());
    select(uint32_t(textOf(*document_).size()) - 1, 0);
    auto* panel = openPanel<LWReferenceEditDialog>("tavrenInsertReference:");
    QVERIFY(panel);
    panel->setTargetType(LWReferenceEditDialog::kImages);
    QCOMPARE(panel->imageList()->count(), 1);
    QVERIFY(panel->imageTargetIDField()->isEnabled());
    QCOMPARE(panel->imageTargetIDField()->text(), QString("Blue"));
    QCOMPARE(panel->extraAssignment(), LWReferenceEditDialog::kAssignToImage);
    QCOMPARE(panel->assignmentDocumentPart()->type(), int32_t(LWDocumentPart::kDPNote));
    panel->imageTargetIDField()->setText("blue-square");
    accept(panel);
    QVERIFY(noteImage());
    QCOMPARE(noteImage()->xRefTargetID(), pf::String(u"blue-square"));
    const uint32_t at = find(kLWReferenceCharacter);
    QVERIFY(at != uint32_t(std::u16string::npos));
    QCOMPARE(dynamic_cast<LWReference*>(document_->textModel()->text()->borrowedAttributeAtIndex(kInlineReferenceKey, at))
                 ->xRefTargetID(),
             pf::String(u"blue-square"));
    // Editing goes on where it was: in the main text, after the reference.
    QCOMPARE(document_->multipartEditor()->currentEditorKind(), LWMultipartEditor::SubEditor::kMainFlow);
    document_->undo();
    QVERIFY(noteImage()->xRefTargetID().isEmpty());
    QCOMPARE(find(kLWReferenceCharacter), uint32_t(std::u16string::npos));
  }
  // View › Next/Previous Heading step the caret through the headings and beep past the last; Next/Previous Marked
  // Text select the marked runs in turn, whatever their marker.
  void theViewMenuStepsThroughHeadingsAndMarkedText() {
    QVERIFY(!controller_->respondsToAction("tavrenNextHeading:"));
    // Two headings: at the end of the first paragraph and of the text.
    select(uint32_t(textOf(*document_).find(u'\r')), 0);
    QVERIFY(document_->insertAutomaticNumberForFlow(document_->autotitleFlowAtFlatIndex(0)));
    select(uint32_t(textOf(*document_).size()) - 1, 0);
    QVERIFY(document_->insertAutomaticNumberForFlow(document_->autotitleFlowAtFlatIndex(0)));
    document_->ensureLaidOut();
    std::vector<uint32_t> headings;
    const std::u16string text = textOf(*document_);
    for (uint32_t i = 0; i < text.size(); i++)
      if (text[i] == kLWAutotitleCharacter && (i == 0 || text[i - 1] != kLWAutotitleCharacter)) headings.push_back(i);
    QCOMPARE(headings.size(), size_t(2));
    select(0, 0);
    QVERIFY(controller_->respondsToAction("tavrenNextHeading:"));
    const auto caret = [this] { return document_->currentEventResponderEditor()->selectedRange().location; };
    controller_->performAction("tavrenNextHeading:");
    QCOMPARE(caret(), headings[0]);
    controller_->performAction("tavrenNextHeading:");
    QCOMPARE(caret(), headings[1]);
    controller_->performAction("tavrenNextHeading:");
    QCOMPARE(caret(), headings[1]);
    controller_->performAction("tavrenPreviousHeading:");
    QCOMPARE(caret(), headings[0]);

    // No marked text yet: offered all the same (whether any text is marked is not searched at every keystroke's
    // validation), and performing it beeps and leaves the caret where it was.
    select(3, 0);
    QVERIFY(controller_->respondsToAction("tavrenNextMarker:"));
    controller_->performAction("tavrenNextMarker:");
    QCOMPARE(caret(), 3u);
    QCOMPARE(document_->currentEventResponderEditor()->selectedRange().length, 0u);

    // Two marked runs of different markers.
    pf::MutableAttributedString& marked = *document_->textModel()->textWrapper()->skankyGetMutableAttributedString();
    marked.addAttribute(kMarkerKey, pf::Ref<pf::Object>(LWMarkerType::markerTypeWithValue(2)), pf::Range{0, 5});
    marked.addAttribute(kMarkerKey, pf::Ref<pf::Object>(LWMarkerType::markerTypeWithValue(3)), pf::Range{6, 3});
    select(0, 0);
    controller_->performAction("tavrenNextMarker:");
    QCOMPARE(document_->currentEventResponderEditor()->selectedRange().length, 5u);
    controller_->performAction("tavrenNextMarker:");
    QCOMPARE(caret(), 6u);
    QCOMPARE(document_->currentEventResponderEditor()->selectedRange().length, 3u);
    controller_->performAction("tavrenPreviousMarker:");
    QCOMPARE(caret(), 0u);
  }
};

QTEST_MAIN(ReferencePanelsTests)
#include "ReferencePanelsTests.moc"
