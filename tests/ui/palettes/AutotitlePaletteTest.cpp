// The autotitle palette, outline view and setup sheet of a document window, offscreen, as a person uses them: the
// headings numbered from the palette, the outline showing them and a chapter dragged above another, the numbering
// notation changed in the setup sheet (every title follows, the preview under the format too), a table of contents
// inserted, each step undone, and the numbered headings read back from the saved file.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QDialog>
#include <QTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "editing/LWAutotitleSetupChange.h"
#include "features/autotitles/LWAutotitleSetupList.h"
#include "features/outline/LWOutlineState.h"
#include "foundation/strings/LWNumberAdditions.h"
#include "model/autotitles/LWAutotitle.h"
#include "model/autotitles/LWAutotitleSetup.h"
#include "model/text/LWObjectCharacters.h"
#include "model/values/LWBool.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/plugins/preview/PreviewTestSupport.h"
#include "ui/attributes/LWHooterView.h"
#include "ui/palettes/LWAutotitlePalette.h"
#include "views/LWAutotitleSheets.h"
#include "views/LWTavrenDocumentWindowController.h"
#include "views/LWTextDocumentView.h"
#include "model/notes/LWNote.h"
#include "model/objects/LWHyperlink.h"
#include "model/text/LWModelAttributeKeys.h"

namespace {

std::u16string textOf(LWTavrenDocument& document) { return std::u16string(document.textModel()->text()->string().view()); }

std::vector<std::u16string> titlesOf(LWTavrenDocument& document) {
  std::vector<std::u16string> out;
  for (const auto& [offset, autotitle] : LWAutotitleStringAdditions::collectUsedAutotitles(*document.textModel()->text()))
    out.emplace_back(autotitle->attributedTitle()->string().view());
  return out;
}

// The dark pixels of a widget as drawn now, and the picture.
int darkPixels(const QImage& image) {
  int dark = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 96;
  return dark;
}

std::vector<QString> topRows(const QTreeWidget& tree) {
  std::vector<QString> rows;
  for (int i = 0; i < tree.topLevelItemCount(); ++i) rows.push_back(tree.topLevelItem(i)->text(0));
  return rows;
}

// Accepts the next modal dialog as soon as it shows (the edit panel of a flow that asks for a title), keeping what it
// offers; counts the dialogs accepted.
int acceptedDialogs = 0;
void acceptNextDialog() {
  QTimer::singleShot(10, [] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      ++acceptedDialogs;
      dialog->accept();
    } else {
      acceptNextDialog();
    }
  });
}

// Gives the next edit panel the title and accepts it as soon as it shows.
void acceptNextPanelWithTitle(const QString& title) {
  QTimer::singleShot(10, [title] {
    if (auto* panel = qobject_cast<LWAutotitleEditPanel*>(QApplication::activeModalWidget())) {
      panel->titleField()->setText(title);
      panel->accept();
    } else {
      acceptNextPanelWithTitle(title);
    }
  });
}

}  // namespace

class AutotitlePaletteTest : public QObject {
  Q_OBJECT

  QTemporaryDir folder_;
  std::filesystem::path path_;
  pf::Ref<LWTavrenDocument> document_;
  std::unique_ptr<LWDocumentWindow> window_;

  LWTavrenDocumentWindowController& controller() {
    return *LWTavrenDocumentWindowController::controllerOfWindow(window_.get());
  }
  void openWindow() {
    window_.reset();
    pf::Ref<pf::Error> error;
    document_ = LWTavrenDocument::documentWithContentsOfFile(path_, pf::String(), &error);
    QVERIFY(document_);
    window_.reset(LWTavrenDocumentWindowController::makeWindowForDocument(document_));
    window_->resize(900, 700);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    document_->ensureLaidOut();
    LWAutotitlePalette::sharedPalette().setFrontController(&controller());
  }
  // What the event loop does after a command: the undo group closed, the pages laid out and handed over.
  void step() {
    document_->lwUndoManager()->closeAllOpenGroups();
    document_->ensureLaidOut();
    QCoreApplication::processEvents();
  }
  void selectWords(const char16_t* words) {
    const size_t at = textOf(*document_).find(words);
    QVERIFY(at != std::u16string::npos);
    QVERIFY(document_->selectTextLocationRange(
        LWTextLocationRangeMake(LWTextLocationMakePlain(uint32_t(at)), uint32_t(std::char_traits<char16_t>::length(words))),
        *LWDocumentPart::mainColumnPart(), 0));
  }

 private slots:
  void initTestCase() {
    pf::UserDefaults::resetStandardUserDefaults();
    QVERIFY(folder_.isValid());
    qputenv("HOME", folder_.path().toUtf8());
    preview_test::Document document;
    for (const char16_t* paragraph : {u"Chapter one", u"The first chapter's text.", u"Chapter two",
                                      u"The second chapter's text.", u"Chapter three", u"The third chapter's text."})
      document.addParagraph(paragraph);
    path_ = std::filesystem::path(folder_.path().toStdString()) / "headings.tavren";
    QVERIFY(document.writePackage(path_));
    openWindow();
  }
  void cleanupTestCase() {
    LWAutotitlePalette::sharedPalette().setFrontController(nullptr);
    window_.reset();
  }

  // The palette lists the setup's flows, heading flows first; Insert numbers the selected paragraph; the outline
  // shows each heading as it comes.
  void headingsNumberedFromThePalette() {
    LWAutotitlePalette& palette = LWAutotitlePalette::sharedPalette();
    QWidget* surface = palette.palette_surface();
    QVERIFY(surface);
    QCOMPARE(palette.listView->numberOfRows(), document_->autotitleSetup()->flatStreamCount());
    QVERIFY(palette.listView->isListEnabled());
    QVERIFY(!palette.insertButton_->isEnabled());
    // The first flow clicked in the list.
    QTest::mouseClick(palette.listView, Qt::LeftButton, {}, palette.listView->itemRectForRowIndex(0).center());
    QCOMPARE(palette.listView->selectedRow(), 0);
    for (const char16_t* heading : {u"Chapter one", u"Chapter two", u"Chapter three"}) {
      selectWords(heading);
      palette.adjust();
      QVERIFY(palette.insertButton_->isEnabled());
      acceptNextDialog();
      QTest::mouseClick(palette.insertButton_, Qt::LeftButton);
      step();
    }
    QCOMPARE(titlesOf(*document_), (std::vector<std::u16string>{u"Chapter one", u"Chapter two", u"Chapter three"}));
    // The heading flow asks for each title in the edit panel, which offers the selected words.
    QCOMPARE(acceptedDialogs, 3);
    LWOutlineView* outline = controller().outlineView();
    QVERIFY(outline);
    QCOMPARE(outline->topLevelItemCount(), 3);
    QVERIFY(outline->topLevelItem(0)->text(0).contains("Chapter one"));
    QCOMPARE(outline->topLevelItem(0)->text(0).isEmpty(), false);
  }

  // A header field with the keyboard takes the palette over from the window: the list shows the flows of the
  // numbering the field's mentions belong to, Insert mentions the selected flow in the field, flows are not edited
  // nor setups applied there; another control taking the keyboard gives the palette back to the window.
  void aFieldWithTheKeyboardTakesThePaletteOverTheWindow() {
    struct Owner final : LWHooterViewOwner {
      LWAutotitleSetup* setup = nullptr;
      LWAutotitleSetup* autotitleSetup() override { return setup; }
    } owner;
    owner.setup = document_->autotitleSetup();
    QWidget panel;
    auto* field = new LWHooterView(&owner, &panel);
    auto* other = new QLineEdit(&panel);
    other->move(0, 60);
    field->setFieldEnabled(true);
    field->resize(300, 40);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    LWAutotitlePalette& palette = LWAutotitlePalette::sharedPalette();
    palette.palette_surface();
    field->setText(pf::AttributedString(pf::String(u"See ")));
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    QCOMPARE(palette.client(), static_cast<LWAutotitlePaletteClient*>(field));
    QCOMPARE(palette.listView->numberOfRows(), document_->autotitleSetup()->flatStreamCount());
    QVERIFY(!palette.editFlowsButton_->isEnabled());
    QVERIFY(!palette.setupPopup_->isEnabled());
    field->selectMainTextRange(pf::Range{4, 0});
    palette.listView->setSelectedRow(0);
    QVERIFY(palette.insertButton_->isEnabled());
    const std::u16string before = textOf(*document_);
    QTest::mouseClick(palette.insertButton_, Qt::LeftButton);
    QCOMPARE(field->getText()->string().characterAtIndex(4), char16_t(0xF6FD));
    QCOMPARE(textOf(*document_), before);
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
    QVERIFY(palette.client() != static_cast<LWAutotitlePaletteClient*>(field));
    QVERIFY(palette.editFlowsButton_->isEnabled());
  }

  // A chapter dragged above the first moves with its text; a drop onto itself changes nothing; undo puts it back.
  void aChapterDraggedInTheOutline() {
    LWOutlineView* outline = controller().outlineView();
    const std::u16string before = textOf(*document_);
    QVERIFY(!outline->moveItem(outline->topLevelItem(2), outline->topLevelItem(2), LWOutlineView::DropPlace::kOnto));
    QVERIFY(outline->moveItem(outline->topLevelItem(2), outline->topLevelItem(0), LWOutlineView::DropPlace::kAbove));
    step();
    QCOMPARE(titlesOf(*document_), (std::vector<std::u16string>{u"Chapter three", u"Chapter one", u"Chapter two"}));
    const std::u16string moved = textOf(*document_);
    QVERIFY(moved.find(u"third chapter's") < moved.find(u"Chapter one"));
    QVERIFY(topRows(*outline).front().contains("Chapter three"));
    document_->undo();
    step();
    QCOMPARE(textOf(*document_), before);
    QVERIFY(topRows(*outline).front().contains("Chapter one"));
  }

  // The setup sheet changes the heading flow's notation to Roman numerals: the preview shows it, and after Save
  // every heading in the outline follows; undo brings the old numbers back.
  void theNumberingSchemeChangedInTheSetupSheet() {
    LWOutlineView* outline = controller().outlineView();
    const std::vector<QString> before = topRows(*outline);
    controller().runAutotitleSetupSheet();
    LWAutotitleSetupSheet* sheet = controller().autotitleSetupSheet();
    QVERIFY(sheet);
    QCOMPARE(sheet->selectedFlowRow(), 0);
    const QString preview = sheet->formatPreviewText();
    auto* notation = sheet->findChild<QComboBox*>("numberingNotation");
    QVERIFY(notation);
    int roman = -1;
    for (int i = 0; i < notation->count(); ++i)
      if (notation->itemText(i).contains("III") || notation->itemText(i).contains("iii")) roman = i;
    QVERIFY(roman >= 0);
    notation->setCurrentIndex(roman);
    QVERIFY(sheet->formatPreviewText() != preview);
    // The flow list editor: a tag flow added after the heading flow, then removed again.
    const int rows = sheet->flowRowCount();
    QVERIFY(sheet->addFlow());
    QCOMPARE(sheet->flowRowCount(), rows + 1);
    QVERIFY(sheet->removeFlow());
    QCOMPARE(sheet->flowRowCount(), rows);
    sheet->selectFlowRow(0);
    QVERIFY(!sheet->removeFlow());
    sheet->accept();
    step();
    const std::vector<QString> after = topRows(*outline);
    QCOMPARE(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) QVERIFY2(after[i] != before[i], qPrintable(after[i]));
    document_->undo();
    step();
    QCOMPARE(topRows(*outline), before);
  }

  // Insert › Table of Contents at the start: every heading listed; saved, reopened, the headings are still there.
  void aTableOfContentsAndTheSavedFile() {
    QVERIFY(document_->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(0), 0),
                                               *LWDocumentPart::mainColumnPart(), 0));
    const size_t before = textOf(*document_).size();
    QVERIFY(controller().respondsToAction("tavrenInsertTOC:"));
    QVERIFY(controller().performAction("tavrenInsertTOC:"));
    step();
    const std::u16string text = textOf(*document_);
    QVERIFY(text.size() > before);
    const std::u16string table = text.substr(0, text.size() - before);
    for (const char16_t* heading : {u"Chapter one", u"Chapter two", u"Chapter three"})
      QVERIFY(table.find(heading) != std::u16string::npos);
    pf::Ref<pf::Error> error;
    QVERIFY(document_->saveDocument(&error));
    openWindow();
    QCOMPARE(titlesOf(*document_), (std::vector<std::u16string>{u"Chapter one", u"Chapter two", u"Chapter three"}));
    QCOMPARE(controller().outlineView()->topLevelItemCount(), 3);
    // The rows' open flags came back with the file, one per heading.
    pf::Ref<pf::Array> states = LWOutlineState::read(document_->tempOutlineStateCacheXML.get()).disclosureStates;
    QVERIFY(states);
    QCOMPARE(states->count(), 3u);
  }

  // A caption of a tag flow and a bookmark: the outline shows a group for each after the headings; a click goes to
  // the bookmark; a tag is neither deleted, dragged nor dropped onto from the outline; saved and reopened, the
  // groups come back.
  void tagsAndBookmarksInTheOutline() {
    auto edited = pf::make<LWAutotitleSetup>(document_->autotitleSetup()->levels(), document_->autotitleSetup()->name());
    QVERIFY(edited->insertStreamAtSpec(LWAutotitleFlow::flowWithName(pf::String("Figure"), nullptr),
                                       LWAutotitleStreamSpec{0, 1}));
    QVERIFY(document_->applyAutotitleSetup(edited, nullptr, [] { return LWTavrenDocument::DeletedFlowsAnswer::kCancel; }));
    step();
    selectWords(u"second");
    QVERIFY(document_->insertAutomaticNumberForFlow(document_->autotitleSetup()->autotitleFlowForSpec({0, 1})));
    const uint32_t third = uint32_t(textOf(*document_).find(u"third chapter"));
    QVERIFY(document_->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(third), 0),
                                               *LWDocumentPart::mainColumnPart(), 0));
    QVERIFY(document_->insertBookmark(pf::String(u"Marked")));
    step();
    LWOutlineView* outline = controller().outlineView();
    if (!outline->isVisible()) QVERIFY(controller().performAction("tavrenToggleOutline:"));
    QTRY_VERIFY(outline->isVisible());
    QTRY_COMPARE(outline->topLevelItemCount(), 5);
    QTreeWidgetItem* figures = outline->topLevelItem(3);
    QCOMPARE(figures->text(0), QString("Figure"));
    QCOMPARE(figures->childCount(), 1);
    QVERIFY2(figures->child(0)->text(0).contains("second"), qPrintable(figures->child(0)->text(0)));
    QTreeWidgetItem* bookmarks = outline->topLevelItem(4);
    QCOMPARE(bookmarks->childCount(), 1);
    QCOMPARE(bookmarks->child(0)->text(0), QString("Marked"));
    QVERIFY(figures->isExpanded() && bookmarks->isExpanded());
    if (const char* out = std::getenv("TAVREN_SCREENSHOT_DIR")) window_->grab().save(QString(out) + "/outline-groups.png");
    // A click on the bookmark's row puts the caret there.
    QVERIFY(document_->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(0), 0),
                                               *LWDocumentPart::mainColumnPart(), 0));
    outline->scrollToItem(bookmarks->child(0));
    QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, outline->visualItemRect(bookmarks->child(0)).center());
    QCOMPARE(document_->currentEventResponderEditor()->selectedRange().location,
             uint32_t(textOf(*document_).find(char16_t(kLWBookmarkCharacter))));
    // The tag's row: Delete changes nothing, it is not dragged, nothing is dropped onto it.
    const std::u16string before = textOf(*document_);
    outline->setCurrentItem(figures->child(0));
    QTest::keyClick(outline, Qt::Key_Delete);
    step();
    QCOMPARE(textOf(*document_), before);
    // On a heading's row Shift+Tab changes no level and keeps the focus; Tab gives it back to the text, whose caret
    // does not take the row's selection away.
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    outline->setFocus();
    QTRY_VERIFY(outline->hasFocus());
    outline->setCurrentItem(outline->topLevelItem(1));
    QTest::keyClick(outline, Qt::Key_Backtab, Qt::ShiftModifier);
    step();
    QCOMPARE(textOf(*document_), before);
    QVERIFY(outline->hasFocus());
    QTest::keyClick(outline, Qt::Key_Tab);
    QTRY_VERIFY(window_->documentView()->hasFocus());
    step();
    QCOMPARE(textOf(*document_), before);
    QCOMPARE(outline->currentItem(), outline->topLevelItem(1));
    QVERIFY(!outline->moveItem(figures->child(0), outline->topLevelItem(0), LWOutlineView::DropPlace::kAbove));
    QVERIFY(!outline->moveItem(outline->topLevelItem(2), figures->child(0), LWOutlineView::DropPlace::kAbove));
    QVERIFY(!(figures->child(0)->flags() & Qt::ItemIsDragEnabled));
    QCOMPARE(textOf(*document_), before);
    pf::Ref<pf::Error> error;
    QVERIFY(document_->saveDocument(&error));
    openWindow();
    QTRY_COMPARE(controller().outlineView()->topLevelItemCount(), 5);
    QCOMPARE(controller().outlineView()->topLevelItem(4)->child(0)->text(0), QString("Marked"));
  }

  // The bottom bar's mode button shows the tags inside the headings' tree (the figure under the chapter whose text
  // holds it, no groups) and the menu's "Show Tag Levels Separately" is unchecked; a click on the tag goes there; the
  // level buttons follow the selected chapter; saved and reopened, the mode stands; the menu item switches back.
  void tagsCombinedWithTheHeadings() {
    LWOutlineView* outline = controller().outlineView();
    QVERIFY(outline->displayTagsSeparately());
    LWDocumentBottomBarButton* mode = window_->outlineDisplayModeButton();
    QCOMPARE(mode->toolTip(), QString("Toggle Combined/Separate view"));
    QTRY_VERIFY(mode->isVisible());
    const QImage separateButton = mode->grab().toImage();
    QTest::mouseClick(mode, Qt::LeftButton, {}, mode->hitZone().center().toPoint());
    QVERIFY(!outline->displayTagsSeparately());
    QCOMPARE(outline->topLevelItemCount(), 3);
    QVERIFY(mode->grab().toImage() != separateButton);
    QTreeWidgetItem* two = outline->topLevelItem(1);
    QVERIFY(two->text(0).contains("Chapter two"));
    QCOMPARE(two->childCount(), 1);
    QTreeWidgetItem* figure = two->child(0);
    QCOMPARE(LWOutlineView::kindOf(figure), LWOutlineView::RowKind::kTag);
    QVERIFY2(figure->text(0).contains("second"), qPrintable(figure->text(0)));
    std::unique_ptr<QMenu> menu(outline->makeContextMenu(nullptr));
    QAction* separately = nullptr;
    for (QAction* action : menu->actions())
      if (action->text() == "Show Tag Levels Separately") separately = action;
    QVERIFY(separately && separately->isCheckable() && !separately->isChecked());
    outline->expandAll();
    QCoreApplication::processEvents();
    if (const char* out = std::getenv("TAVREN_SCREENSHOT_DIR")) window_->grab().save(QString(out) + "/outline-combined.png");
    // The tag's row: a click puts the caret after the figure's autotitle.
    outline->scrollToItem(figure);
    QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, outline->visualItemRect(figure).center());
    const uint32_t caret = document_->currentEventResponderEditor()->selectedRange().location;
    QVERIFY(caret > 0);
    QCOMPARE(char16_t(textOf(*document_)[caret - 1]), char16_t(kLWAutotitleCharacter));
    // Chapter two selected: a level-0 heading is not promoted but demoted, under chapter one; undo.
    outline->setCurrentItem(two);
    LWDocumentBottomBarButton* promote = window_->outlineLevelLeftButton();
    LWDocumentBottomBarButton* demote = window_->outlineLevelRightButton();
    QVERIFY(promote->toolTip().startsWith("Promote (") && demote->toolTip().startsWith("Demote ("));
    QVERIFY(!promote->isEnabled() && demote->isEnabled());
    QTest::mouseClick(demote, Qt::LeftButton, {}, demote->hitZone().center().toPoint());
    step();
    QTRY_COMPARE(outline->topLevelItemCount(), 2);
    QVERIFY(outline->topLevelItem(0)->child(0)->text(0).contains("Chapter two"));
    document_->undo();
    step();
    QTRY_COMPARE(outline->topLevelItemCount(), 3);
    // Saved and reopened: combined still, in the stored state too.
    pf::Ref<pf::Error> error;
    QVERIFY(document_->saveDocument(&error));
    openWindow();
    outline = controller().outlineView();
    QVERIFY(!outline->displayTagsSeparately());
    QTRY_COMPARE(outline->topLevelItemCount(), 3);
    QCOMPARE(outline->topLevelItem(1)->childCount(), 1);
    auto* stored = dynamic_cast<LWBool*>(document_->tempOutlineStateCacheXML->objectForKey("display-tags-separately"));
    QVERIFY(stored && !stored->boolValue());
    // The menu item shows the groups again.
    menu.reset(outline->makeContextMenu(nullptr));
    for (QAction* action : menu->actions())
      if (action->text() == "Show Tag Levels Separately") action->trigger();
    QVERIFY(outline->displayTagsSeparately());
    QCOMPARE(outline->topLevelItemCount(), 5);
  }

  // The outline's row follows the caret: the chapter it is in, none before the first heading; a click on a tag's or
  // a bookmark's row moves the caret into the chapter but keeps that row selected. Typing there selects the
  // chapter's row; undo brings the bookmark's row back with the text. Return on it renames the bookmark.
  void theOutlineFollowsTheCaretAndUndoBringsItsRowBack() {
    LWOutlineView* outline = controller().outlineView();
    QTRY_COMPARE(outline->topLevelItemCount(), 5);
    const uint32_t third = uint32_t(textOf(*document_).find(u"third chapter"));
    QVERIFY(document_->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(third), 0),
                                               *LWDocumentPart::mainColumnPart(), 0));
    QCOMPARE(outline->currentItem(), outline->topLevelItem(2));
    QVERIFY(document_->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(0), 0),
                                               *LWDocumentPart::mainColumnPart(), 0));
    QVERIFY(!outline->currentItem());
    QTreeWidgetItem* figure = outline->topLevelItem(3)->child(0);
    outline->scrollToItem(figure);
    QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, outline->visualItemRect(figure).center());
    QCOMPARE(outline->currentItem(), figure);
    QTreeWidgetItem* bookmark = outline->topLevelItem(4)->child(0);
    outline->scrollToItem(bookmark);
    QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, outline->visualItemRect(bookmark).center());
    QCOMPARE(outline->currentItem(), bookmark);
    const std::u16string before = textOf(*document_);
    document_->typeStringAtSelection(pf::String(u"x"));
    step();
    QCOMPARE(outline->currentItem(), outline->topLevelItem(2));
    document_->undo();
    step();
    QCOMPARE(textOf(*document_), before);
    QCOMPARE(outline->currentItem(), outline->topLevelItem(4)->child(0));
    // Return on the bookmark's row: its editor renames it, the row follows; undo.
    QTest::keyClick(outline, Qt::Key_Return);
    auto* editor = window_->findChild<QDialog*>("EditBookmarkDialog");
    QTRY_VERIFY(editor && editor->isVisible());
    editor->findChild<QLineEdit*>("targetName")->setText("Renamed");
    editor->accept();
    step();
    QTRY_COMPARE(outline->topLevelItem(4)->child(0)->text(0), QString("Renamed"));
    document_->undo();
    step();
    QTRY_COMPARE(outline->topLevelItem(4)->child(0)->text(0), QString("Marked"));
    // A bookmark in a note: Return on its row renames it in its note the same way; undo.
    const uint32_t first = uint32_t(textOf(*document_).find(u"first chapter"));
    QVERIFY(document_->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(first), 0),
                                               *LWDocumentPart::mainColumnPart(), 0));
    QVERIFY(document_->insertNote(false));
    document_->typeStringAtSelection(pf::String(u"See "));
    QVERIFY(document_->insertBookmark(pf::String(u"Noted")));
    step();
    const auto rowNamed = [&outline](const QString& name) -> QTreeWidgetItem* {
      QTreeWidgetItem* group = outline->topLevelItem(outline->topLevelItemCount() - 1);
      if (!group) return nullptr;
      for (int i = 0; i < group->childCount(); ++i)
        if (group->child(i)->text(0) == name) return group->child(i);
      return nullptr;
    };
    // The row shows at once (the note is set again on its page), and again after saving and reopening.
    QTRY_VERIFY(rowNamed("Noted"));
    pf::Ref<pf::Error> error;
    QVERIFY(document_->saveDocument(&error));
    openWindow();
    outline = controller().outlineView();
    QTRY_VERIFY(rowNamed("Noted"));
    outline->setCurrentItem(rowNamed("Noted"));
    QTest::keyClick(outline, Qt::Key_Return);
    editor = window_->findChild<QDialog*>("EditBookmarkDialog");
    QTRY_VERIFY(editor && editor->isVisible());
    QCOMPARE(editor->findChild<QLineEdit*>("targetName")->text(), QString("Noted"));
    QCOMPARE(document_->getCurrentEditorDocumentPart(nullptr)->type(), LWDocumentPart::kDPNote);
    editor->findChild<QLineEdit*>("targetName")->setText("Renoted");
    editor->accept();
    step();
    // The name in the note's text, and the row follows.
    const auto noteBookmark = [this]() -> QString {
      const pf::AttributedString& main = *document_->textModel()->text();
      const uint32_t reference = uint32_t(textOf(*document_).find(char16_t(kLWNoteCharacter)));
      auto* note = dynamic_cast<LWNote*>(main.borrowedAttributeAtIndex(kInlineNoteKey, reference));
      const pf::AttributedString* text = note ? note->text() : nullptr;
      const size_t at = text ? std::u16string(text->string().view()).find(char16_t(kLWBookmarkCharacter)) : 0;
      auto* bookmark = text && at < text->length()
                           ? dynamic_cast<LWBookmark*>(text->borrowedAttributeAtIndex(kInlineBookmarkKey, uint32_t(at)))
                           : nullptr;
      return bookmark ? QString::fromStdString(bookmark->xRefTargetID().utf8()) : QString();
    };
    QCOMPARE(noteBookmark(), QString("Renoted"));
    QTRY_VERIFY(rowNamed("Renoted"));
    QTRY_VERIFY(!rowNamed("Noted"));
    document_->undo();
    step();
    QCOMPARE(noteBookmark(), QString("Noted"));
    QTRY_VERIFY(rowNamed("Noted"));
    QTRY_VERIFY(!rowNamed("Renoted"));
  }

  // The outline's menu moves a title to another flow (Change) and adds one after a row (Insert); a double click
  // and Return edit a title in the edit panel. Each is undone with the row that was selected brought back; with
  // editing off the level buttons and the menu's edits are disabled at once; an edit survives saving and reopening.
  void titlesChangedInsertedAndEditedFromTheOutline() {
    LWOutlineView* outline = controller().outlineView();
    QTRY_COMPARE(outline->topLevelItemCount(), 5);
    const std::vector<std::u16string> titles = titlesOf(*document_);
    const std::u16string before = textOf(*document_);
    // Change: chapter two into the second level's flow goes under chapter one; the row stays selected.
    outline->setCurrentItem(outline->topLevelItem(1));
    std::unique_ptr<QMenu> menu(outline->makeContextMenu(nullptr));
    QMenu* change = menu->findChild<QMenu*>("outlineChangeMenu");
    QMenu* insert = menu->findChild<QMenu*>("outlineInsertMenu");
    QVERIFY(change && insert);
    const QList<QAction*> flows = change->actions();
    QVERIFY(flows.size() > 3 && flows[0]->isChecked() && !flows[1]->isChecked());
    QVERIFY(std::any_of(flows.begin(), flows.end(), [](QAction* a) { return a->isSeparator(); }));
    flows[1]->trigger();
    step();
    QTRY_COMPARE(outline->topLevelItemCount(), 4);
    QVERIFY(outline->topLevelItem(0)->child(0)->text(0).contains("Chapter two"));
    QVERIFY(outline->currentItem()->text(0).contains("Chapter two"));
    // Another row selected, then undo: the chapter back at the top level, its row selected again.
    outline->setCurrentItem(outline->topLevelItem(1));
    document_->undo();
    step();
    QTRY_COMPARE(outline->topLevelItemCount(), 5);
    QVERIFY2(outline->currentItem() && outline->currentItem()->text(0).contains("Chapter two"),
             qPrintable(outline->currentItem() ? outline->currentItem()->text(0) : QString("none")));
    QCOMPARE(textOf(*document_), before);

    // Insert after chapter one: a heading of the first flow, titled in the panel, before chapter two.
    outline->setCurrentItem(outline->topLevelItem(0));
    menu.reset(outline->makeContextMenu(nullptr));
    insert = menu->findChild<QMenu*>("outlineInsertMenu");
    QVERIFY(insert);
    acceptNextPanelWithTitle("Interlude");
    insert->actions().front()->trigger();
    step();
    QTRY_COMPARE(outline->topLevelItemCount(), 6);
    QVERIFY(outline->topLevelItem(1)->text(0).contains("Interlude"));
    QCOMPARE(outline->currentItem(), outline->topLevelItem(1));
    QCOMPARE(titlesOf(*document_)[1], std::u16string(u"Interlude"));
    if (const char* out = std::getenv("TAVREN_SCREENSHOT_DIR")) window_->grab().save(QString(out) + "/outline-inserted.png");
    document_->undo();
    step();
    QTRY_COMPARE(outline->topLevelItemCount(), 5);
    QCOMPARE(textOf(*document_), before);

    // Return on chapter one's row, cancelled: nothing changes; a double click on chapter three's retitles it.
    outline->setCurrentItem(outline->topLevelItem(0));
    QTimer::singleShot(10, [] {
      if (QWidget* panel = QApplication::activeModalWidget()) qobject_cast<QDialog*>(panel)->reject();
    });
    QTest::keyClick(outline, Qt::Key_Return);
    step();
    QCOMPARE(textOf(*document_), before);
    QTreeWidgetItem* three = outline->topLevelItem(2);
    acceptNextPanelWithTitle("Finale");
    // A person's double click: a click, then the second press.
    QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, outline->visualItemRect(three).center());
    QTest::mouseDClick(outline->viewport(), Qt::LeftButton, {}, outline->visualItemRect(three).center());
    step();
    QTRY_VERIFY(outline->topLevelItem(2)->text(0).contains("Finale"));
    std::vector<std::u16string> retitled = titles;
    *std::find(retitled.begin(), retitled.end(), std::u16string(u"Chapter three")) = u"Finale";
    QCOMPARE(titlesOf(*document_), retitled);

    // Editing off: the level buttons follow at once, the menu's edits are disabled.
    outline->setCurrentItem(outline->topLevelItem(1));
    LWDocumentBottomBarButton* demote = window_->outlineLevelRightButton();
    QVERIFY(demote->isEnabled());
    document_->setEditingEnabled(false);
    QVERIFY(!demote->isEnabled());
    menu.reset(outline->makeContextMenu(nullptr));
    QVERIFY(!menu->findChild<QMenu*>("outlineInsertMenu")->actions().front()->isEnabled());
    QVERIFY(!menu->findChild<QMenu*>("outlineChangeMenu")->actions().front()->isEnabled());
    document_->setEditingEnabled(true);
    QVERIFY(demote->isEnabled());

    // Saved and reopened: the new title stands.
    pf::Ref<pf::Error> error;
    QVERIFY(document_->saveDocument(&error));
    openWindow();
    QCOMPARE(titlesOf(*document_), retitled);
    QTRY_VERIFY(controller().outlineView()->topLevelItemCount() == 5 &&
                controller().outlineView()->topLevelItem(2)->text(0).contains("Finale"));
  }

  // The sheet's stored setups: the working copy saved under a name shows it, unmodified, with Delete enabled; an
  // edit flags it; saving over the stored name asks and a refusal keeps the stored file; choosing the stored setup
  // brings it back; Delete removes it.
  void storedSetupsSavedChosenAndDeleted() {
    controller().runAutotitleSetupSheet();
    LWAutotitleSetupSheet* sheet = controller().autotitleSetupSheet();
    QVERIFY(sheet);
    auto* popup = sheet->findChild<QComboBox*>("storedSetups");
    auto* remove = sheet->findChild<QPushButton*>("deleteStoredSetup");
    QVERIFY(popup && remove && sheet->findChild<QPushButton*>("saveStoredSetup"));
    int asked = 0;
    const auto replace = [&](bool answer) {
      return [&asked, answer](const QString&) {
        ++asked;
        return answer;
      };
    };
    LWAutotitleSetupList* list = LWAutotitleSetupList::sharedList();
    QVERIFY(!list->setupExists(pf::String(u"My Scheme")));
    QVERIFY(!sheet->storeSetup(QString("  "), replace(true)));
    QVERIFY(sheet->storeSetup(QString("My Scheme"), replace(true)));
    QCOMPARE(asked, 0);
    QVERIFY(list->setupExists(pf::String(u"My Scheme")));
    bool modified = true;
    QCOMPARE(sheet->setupNameAnswer(&modified), QString("My Scheme"));
    QVERIFY(!modified);
    QCOMPARE(popup->currentText(), QString("My Scheme"));
    QVERIFY(remove->isEnabled());
    // A check box or the flow's name edited flags the copy at once; put back, it is the stored one again.
    sheet->selectFlowRow(0);
    auto* toc = sheet->findChild<QCheckBox*>("includeInTOC");
    auto* name = sheet->findChild<QLineEdit*>("flowName");
    QVERIFY(toc && name);
    toc->click();
    QCOMPARE(popup->currentText(), QString("My Scheme (Modified)"));
    toc->click();
    QCOMPARE(popup->currentText(), QString("My Scheme"));
    const QString flowName = name->text();
    name->setFocus();
    QTest::keyClick(name, Qt::Key_X);
    QCOMPARE(popup->currentText(), QString("My Scheme (Modified)"));
    QTest::keyClick(name, Qt::Key_Backspace);
    QCOMPARE(name->text(), flowName);
    QCOMPARE(popup->currentText(), QString("My Scheme"));
    // An edit of the copy: flagged, Delete disabled; the laid-out preview under the format shows the new numbering.
    const QString stored = sheet->formatPreviewText();
    sheet->selectFlowRow(0);
    auto* preview = sheet->findChild<QWidget*>("formatPreview");
    QVERIFY(preview);
    const QImage shown = preview->grab().toImage();
    QVERIFY2(darkPixels(shown) > 20, "the preview shows no sample");
    auto* notation = sheet->findChild<QComboBox*>("numberingNotation");
    notation->setCurrentIndex((notation->currentIndex() + 1) % notation->count());
    QVERIFY(sheet->formatPreviewText() != stored);
    QVERIFY(preview->grab().toImage() != shown);
    QCOMPARE(popup->currentText(), QString("My Scheme (Modified)"));
    QVERIFY(!remove->isEnabled());
    QVERIFY(!sheet->deleteStoredSetup());
    // Saving over the stored name asks; refused, the file keeps the old numbering, which choosing it brings back.
    QVERIFY(!sheet->storeSetup(QString("My Scheme"), replace(false)));
    QCOMPARE(asked, 1);
    QVERIFY(sheet->chooseStoredSetup(QString("My Scheme")));
    QCOMPARE(sheet->formatPreviewText(), stored);
    QCOMPARE(popup->currentText(), QString("My Scheme"));
    QCoreApplication::processEvents();
    if (const char* out = std::getenv("TAVREN_SCREENSHOT_DIR")) sheet->grab().save(QString(out) + "/stored-setups.png");
    // Delete through its button: the file goes, the copy is the document's own.
    QTest::mouseClick(remove, Qt::LeftButton);
    QVERIFY(!list->setupExists(pf::String(u"My Scheme")));
    QCOMPARE(popup->currentText(), QString("My Scheme (From document)"));
    QVERIFY(!remove->isEnabled());
    sheet->reject();
  }
};

QTEST_MAIN(AutotitlePaletteTest)
#include "AutotitlePaletteTest.moc"
