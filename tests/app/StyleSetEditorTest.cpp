// The style sets window driven offscreen over a manager of real set files: the rows and the styles of the selected
// set, the buttons' rules, a new set's name typed in place, renaming by a slow second click (and not by a double
// click), the shortcut popup taking a shortcut from another style, a style dropped onto another set, Cancel leaving
// every file as it was and Save writing the changes.
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QtTest>
#include <fstream>
#include <map>
#include <sstream>

#include "AppTestSupport.h"
#include "app/styles/LWStyleSetEditor.h"
#include "foundation/resources/LWApplicationSupportResourceManager.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWListStyle.h"
#include "model/styles/LWNoteStyle.h"
#include "model/styles/LWPageStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWSectionStyle.h"
#include "platform/foundation/FileUtilities.h"

namespace {

namespace fs = std::filesystem;

// Builds a set with one or more styles in each of the six categories, because the editor complains
// about a set that lacks one. The order of adding is the row order that the tests count on: Body 0
// and Emphasis 1 among the character styles, Normal 0 and Quote 1 among the paragraph styles.
pf::Ref<LWStyleSet> validSet(const char* name) {
  pf::Ref<LWStyleSet> set = LWStyleSet::styleSetWithName(pf::String(name));
  auto body = LWCharacterStyle::styleWithCharacterStyleName("Body");
  auto emphasis = LWCharacterStyle::styleWithCharacterStyleName("Emphasis");
  // The one shortcut in the set. The tests read it in row 1 of the character table and later move
  // it to Body.
  emphasis->setShortcut("5");
  auto normal = LWParagraphStyle::styleWithParagraphStyleName("Normal");
  auto quote = LWParagraphStyle::styleWithParagraphStyleName("Quote");
  // List, page and note styles are made from body and normal, so those two must exist first. The
  // array's references hold the unnamed styles until the loop has added them.
  const pf::Ref<LWStyle> styles[] = {body, emphasis, normal, quote, LWListStyle::styleWithListStyleName("List", body.get()),
                                     LWSectionStyle::styleWithSectionStyleName("Section"),
                                     LWPageStyle::styleWithPageStyleName("Page", normal.get(), body.get()),
                                     LWNoteStyle::styleWithNoteStyleName("Note", body.get(), normal.get())};
  for (const pf::Ref<LWStyle>& style : styles) set->addStyle(style.get());
  return set;
}

// Answers that no document has a style set and ignores any set handed to a document, so the
// session works with the manager's sets alone.
class NoDocuments final : public LWStyleSetSessionDocuments {
 public:
  LWStyleSet* styleSetOfDocument(pf::Object*) override { return nullptr; }
  void giveDocumentStyleSet(pf::Object*, LWStyleSet*) override {}
};

// Reads the text from the table items, so it suits columns that have an item in each row. The
// shortcut column is read through cellWidget() instead, since a combo box sits there.
QStringList column(const QTableWidget& table, int column = 0) {
  QStringList texts;
  for (int row = 0; row < table.rowCount(); ++row) texts << table.item(row, column)->text();
  return texts;
}

// visualRect() gives viewport coordinates, so clicks at this point must be sent to
// table->viewport() and not to the table itself.
QPoint cellCenter(const QTableWidget& table, int row, int column = 0) {
  return table.visualRect(table.model()->index(row, column)).center();
}

// Finds an open cell editor by keyboard focus: the focused widget must be a line edit inside this
// table. Null means that no name is being edited here, which the tests also use as a check. The
// cast comes first, so isAncestorOf() is not reached when nothing has the focus.
QLineEdit* cellEditor(const QTableWidget& table) {
  return qobject_cast<QLineEdit*>(QApplication::focusWidget()) && table.isAncestorOf(QApplication::focusWidget())
             ? qobject_cast<QLineEdit*>(QApplication::focusWidget())
             : nullptr;
}

}  // namespace

class StyleSetEditorTest : public QObject {
  Q_OBJECT
  std::unique_ptr<apptest::FreshAccount> account;
  pf::Ref<LWStyleSetManager> manager;
  NoDocuments documents;
  pf::Ref<LWStyleSetEditingSession> session;
  std::unique_ptr<LWStyleSetEditor> editor;
  // The same objects that the manager is given. After Cancel or Save the tests look into them
  // directly to see whether the session's changes reached them.
  pf::Ref<LWStyleSet> report, letter;

  // Asked for on each call and not kept, because init() gives every test a new account.
  fs::path folder() const {
    return pf::pathFromString(
        LWApplicationSupportResourceManager::sharedManager()->composeReasourceFolderPathWhileCreatingFolders(
            LWStyleSetManager::Folder));
  }
  // Maps each file name to its whole content. Comparing two such maps finds added, removed and
  // changed files alike, and as the map sorts by name, the unspecified order of directory_iterator
  // does not matter.
  std::map<std::string, std::string> folderBytes() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder())) {
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      files[entry.path().filename().string()] = bytes.str();
    }
    return files;
  }

 private slots:
  void init() {
    // The account comes first, since the manager stores its files in the account's support folder.
    account = std::make_unique<apptest::FreshAccount>();
    report = validSet("Report");
    letter = validSet("Letter");
    manager = pf::make<LWStyleSetManager>(
        pf::make<pf::Array>(std::initializer_list<pf::Ref<pf::Object>>{report, letter}).get());
    // Writes both sets to disk before the editor exists, so that Cancel has files to leave alone
    // and Save has files to change.
    manager->storeStyleSets();
    session = pf::make<LWStyleSetEditingSession>(*manager, documents);
    editor = std::make_unique<LWStyleSetEditor>(*session);
  }
  // Takes things down in the reverse order of init(): the editor was built on the session, the
  // session on the manager, and the manager's files lie in the account.
  void cleanup() {
    editor.reset();
    session = nullptr;
    manager = nullptr;
    account.reset();
  }

  void showsTheSetsAndTheButtonRulesAndCancelKeepsEveryFile() {
    // Taken before the session starts, so a file written merely by opening the window would also
    // be noticed at the end.
    const auto before = folderBytes();
    editor->startSession(nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
    LWSoftEditTable* sets = editor->setsTable();
    QCOMPARE(column(*sets), QStringList({"Report", "Letter"}));
    QCOMPARE(sets->accessibleName(), QString("Style sets"));
    // No set is selected yet, so the style tables are empty and there is nothing to delete.
    QCOMPARE(editor->stylesTable(LWStyleKind::character)->rowCount(), 0);
    QVERIFY(!editor->findChild<QPushButton*>("deleteStyleSet")->isEnabled());

    sets->selectRow(0);
    QCOMPARE(column(*editor->stylesTable(LWStyleKind::character)), QStringList({"Body", "Emphasis"}));
    QCOMPARE(column(*editor->stylesTable(LWStyleKind::paragraph)), QStringList({"Normal", "Quote"}));
    // Row 1 is Emphasis, column 1 the shortcut popup.
    auto* popup = qobject_cast<QComboBox*>(editor->stylesTable(LWStyleKind::character)->cellWidget(1, 1));
    QVERIFY(popup);
    QCOMPARE(popup->currentText(), QString::fromUtf8("\u23185"));
    QCOMPARE(popup->accessibleName(), QString("Shortcut"));
    QVERIFY(editor->findChild<QPushButton*>("deleteStyleSet")->isEnabled());
    QVERIFY(!editor->findChild<QPushButton*>("makeGlobal")->isEnabled());
    QVERIFY(!editor->styleButton(LWStyleKind::character, 3)->isEnabled());  // no style editor to open
    // Report has a style in every category and is not locked, so there is nothing to tell.
    QCOMPARE(editor->messageField()->text(), QString());

    // A new set: its name is ready to be typed; it has no styles, so the message says so.
    QTest::mouseClick(editor->findChild<QPushButton*>("addStyleSet"), Qt::LeftButton);
    QCOMPARE(column(*sets), QStringList({"Report", "Letter", "untitled style set"}));
    QLineEdit* field = cellEditor(*sets);
    QVERIFY(field);
    field->selectAll();
    // The slash is typed on purpose: the name must come out with a dash in its place, as
    // "Memo-2026".
    QTest::keyClicks(field, "Memo/2026");
    QTest::keyClick(field, Qt::Key_Return);
    QTRY_COMPARE(column(*sets), QStringList({"Report", "Letter", "Memo-2026"}));
    QVERIFY(editor->messageField()->text().startsWith("A style set must have at least one style in every category."));

    // Locking the first set disables its style buttons and says why.
    sets->selectRow(0);
    // Column 1 of the sets table is the lock's check box. Setting the item's state stands for the
    // user's click.
    sets->item(0, 1)->setCheckState(Qt::Checked);
    QVERIFY(!editor->styleButton(LWStyleKind::paragraph, 0)->isEnabled());
    QCOMPARE(editor->messageField()->text(), QString("This style set is locked, you cannot modify a locked set"));

    QTest::mouseClick(editor->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
    QVERIFY(!editor->isVisible());
    // By now a set was added and named and another one locked, yet names and bytes in the folder
    // must equal those at the start. The two checks below say the same of the manager's objects in
    // memory: still two sets, and Report unlocked.
    QCOMPARE(folderBytes(), before);
    QCOMPARE(manager->styleSets()->count(), 2u);
    QVERIFY(!report->isLocked());
  }

  void slowSecondClickRenamesAndADoubleClickDoesNot() {
    editor->startSession(nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
    LWSoftEditTable* table = editor->stylesTable(LWStyleKind::paragraph);
    editor->setsTable()->selectRow(0);
    table->setFocus();
    // The row must be selected before the click, because a click edits a name only in a row that
    // is selected already.
    table->selectRow(1);
    // A double click on the selected row never edits.
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cellCenter(*table, 1));
    QVERIFY(!table->softEditPending());
    // An edit started by mistake would open after a delay, so checking at once would prove little.
    // The wait goes 100 ms past the double click interval before looking for an editor.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    QVERIFY(!cellEditor(*table));
    // A single click on the selected row's name edits after the delay.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cellCenter(*table, 1));
    // Directly after the click the edit is only pending; the editor itself appears later, hence
    // the polling on the next line.
    QVERIFY(table->softEditPending());
    QTRY_VERIFY(cellEditor(*table));
    QLineEdit* field = cellEditor(*table);
    field->selectAll();
    QTest::keyClicks(field, "Block Quote");
    QTest::keyClick(field, Qt::Key_Return);
    QTRY_COMPARE(column(*table), QStringList({"Normal", "Block Quote"}));
    // A click on another row only selects it.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cellCenter(*table, 0));
    QVERIFY(!table->softEditPending());

    // The shortcut popup takes "5" from Emphasis for Body.
    LWSoftEditTable* characters = editor->stylesTable(LWStyleKind::character);
    auto* popup = qobject_cast<QComboBox*>(characters->cellWidget(0, 1));
    const int five = popup->findData("5");
    // findData() gives -1 when there is no match, and index 0 is ruled out too, so a real shortcut
    // entry has been found.
    QVERIFY(five > 0);
    popup->setCurrentIndex(five);
    // setCurrentIndex() does not emit activated(), which QComboBox sends only when the user
    // chooses an entry, so the test emits it itself.
    emit popup->activated(five);
    // The popups are fetched from the table again, so the check holds even if the table has
    // replaced its cell widgets. Emphasis must lose the shortcut, since two character styles may
    // not share it.
    QTRY_COMPARE(qobject_cast<QComboBox*>(characters->cellWidget(1, 1))->currentText(), QString("-"));
    QCOMPARE(qobject_cast<QComboBox*>(characters->cellWidget(0, 1))->currentText(), QString::fromUtf8("\u23185"));

    QTest::mouseClick(editor->findChild<QPushButton*>("saveButton"), Qt::LeftButton);
    QVERIFY(!editor->isVisible());
    // Save puts the changes into the manager's own set, and the renamed style keeps its place at
    // index 1.
    auto* quote = static_cast<LWParagraphStyle*>(report->styles(LWStyleKind::paragraph)->objectAtIndex(1));
    QCOMPARE(quote->name(), pf::String("Block Quote"));
    auto* body = static_cast<LWCharacterStyle*>(report->styles(LWStyleKind::character)->objectAtIndex(0));
    QCOMPARE(body->shortcut(), pf::String("5"));
    // The stored file follows.
    LWStyleSetManager reread;
    // A second manager reads the set from disk. The first one would show the new name from memory
    // even if nothing had been written.
    reread.loadStyleSets();
    LWStyleSet* stored = reread.styleSetNamed("Report");
    QVERIFY(stored);
    QVERIFY(stored->matchParagraphStyleWithName("Block Quote"));
  }

  void aStyleDroppedOnAnotherSetIsCopiedThereAndGarbageIsRefused() {
    editor->startSession(nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
    LWSoftEditTable* sets = editor->setsTable();
    sets->selectRow(0);
    // Goes through a drop as a real drag does: the target is asked first, and the drop is
    // performed only if it offers a copy. False therefore means refused at either step.
    auto drop = [&](const QByteArray& bytes, int row) {
      QMimeData mime;
      mime.setData("application/x-tavren-LWParagraphStyleDragData", bytes);
      const QPoint at = cellCenter(*sets, row);
      return sets->validateDropAt(&mime, at) == Qt::CopyAction && sets->performDropAt(&mime, at);
    };
    // The drag data is made from a row number alone and names no set. The style is looked up in
    // the selected set, here Report, where row 1 is Quote.
    pf::Ref<pf::Data> quote = LWStyleSetEditingSession::dragDataForIndex(1);
    // The length is passed along because the data may contain zero bytes, at which a plain C
    // string would end.
    const QByteArray bytes(reinterpret_cast<const char*>(quote->bytes()), static_cast<int>(quote->length()));
    QVERIFY(!drop(bytes, 0));  // onto its own set
    QVERIFY(!drop("streamtyped\x81\xe8\x03garbage", 1));
    // Well-formed data with a row that does not exist: Report has paragraph styles 0 and 1 only,
    // so row 7 must be refused.
    pf::Ref<pf::Data> pastTheEnd = LWStyleSetEditingSession::dragDataForIndex(7);
    QVERIFY(!drop(QByteArray(reinterpret_cast<const char*>(pastTheEnd->bytes()), static_cast<int>(pastTheEnd->length())), 1));
    // Renaming the dragged style first shows that the copy is of the dragged set's own style.
    session->renameStyle(LWStyleKind::paragraph, 1, pf::String("Pull Quote"));
    QVERIFY(drop(bytes, 1));
    // Letter had Normal and Quote; the copy is added at the end and makes three.
    QCOMPARE(session->setAtRow(1)->editableSet()->styles(LWStyleKind::paragraph)->count(), 3u);
    sets->selectRow(1);
    QCOMPARE(column(*editor->stylesTable(LWStyleKind::paragraph)), QStringList({"Normal", "Quote", "Pull Quote"}));
    // Within a style table a style moves between rows: Normal dropped below Pull Quote.
    LWSoftEditTable* paragraphs = editor->stylesTable(LWStyleKind::paragraph);
    QMimeData move;
    pf::Ref<pf::Data> normal = LWStyleSetEditingSession::dragDataForIndex(0);
    move.setData("application/x-tavren-LWParagraphStyleDragData",
                 QByteArray(reinterpret_cast<const char*>(normal->bytes()), static_cast<int>(normal->length())));
    // Subtracting (-4, 1) moves the point 4 pixels right and 1 up from the bottom left corner. It
    // still lies in row 2 but at its lower edge, which counts as below the row.
    const QPoint below = paragraphs->visualRect(paragraphs->model()->index(2, 0)).bottomLeft() - QPoint(-4, 1);
    QCOMPARE(paragraphs->validateDropAt(&move, below), Qt::MoveAction);
    QVERIFY(!paragraphs->performDropAt(&move, cellCenter(*paragraphs, 1)) ||
            paragraphs->validateDropAt(&move, cellCenter(*paragraphs, 1)) == Qt::IgnoreAction);
    QVERIFY(paragraphs->performDropAt(&move, below));
    // Normal leaves row 0, so the other two move up by one and it lands in row 2, not 3.
    QCOMPARE(column(*paragraphs), QStringList({"Quote", "Pull Quote", "Normal"}));
    // The selection goes along with the moved style.
    QCOMPARE(paragraphs->selectedRanges().first().topRow(), 2);
    QTest::mouseClick(editor->findChild<QPushButton*>("saveButton"), Qt::LeftButton);
    QVERIFY(letter->matchParagraphStyleWithName("Pull Quote"));
    QCOMPARE(static_cast<LWStyle*>(letter->styles(LWStyleKind::paragraph)->lastObject())->name(), pf::String("Normal"));
  }
};

QTEST_MAIN(StyleSetEditorTest)
#include "StyleSetEditorTest.moc"
