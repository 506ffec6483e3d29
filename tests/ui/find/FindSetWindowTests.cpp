// The find-set window offscreen over the sample document: a set composed from saved find actions runs them one
// after the other as replace alls (an action deleted meanwhile passed over), each its own undo step; rows are added,
// moved and deleted by the table's drag rules; a set is saved under a checked name and loaded back; the name-list
// dialog answers only a selected row.
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/AppTestSupport.h"
#include "document/LWTavrenDocument.h"
#include "find/actions/LWFindAction.h"
#include "find/actions/LWFindActionManager.h"
#include "find/regex/LWRegexLiteral.h"
#include "platform/foundation/Alert.h"
#include "ui/find/LWFindSetWindow.h"

namespace {

pf::Ref<LWRegexGroup> literal(const char* text) {
  return LWRegexGroup::groupWithElements({LWRegexLiteral::literalWithString(text)}, "", false, true, false, 1, 1, true);
}

void saveAction(const char* name, const char* find, const char* replace) {
  auto action = pf::make<LWFindAction>(literal(find), nullptr, "", "", literal(replace), nullptr, "", "",
                                       LWMatchLocationDocumentText, 0);
  QVERIFY(LWFindActionManager::findActions().saveFindAction(action.get(), name));
}

size_t count(LWTavrenDocument& document, const std::u16string& word) {
  const std::u16string text(document.textModel()->text()->string().view());
  size_t n = 0;
  for (size_t at = text.find(word); at != std::u16string::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

QStringList rows(QTableWidget* table) {
  QStringList names;
  for (int r = 0; r < table->rowCount(); ++r) names << table->item(r, 0)->text();
  return names;
}

}  // namespace

class FindSetWindowTests : public QObject {
  Q_OBJECT

  std::unique_ptr<apptest::FreshAccount> account_;
  LWFindSetWindow* window_ = nullptr;
  std::vector<pf::Alert> alerts_;

  // Adds the saved action of that name to the end of the set, as the Add button does.
  void add(const char* name) {
    LWTableView* list = window_->availableActionsList();
    int row = -1;
    for (int i = 0; i < list->numberOfRows(); ++i)
      if (list->dataSource()->stringForRow(i, *list) == QString(name)) row = i;
    QVERIFY(row >= 0);
    // Clicked, as a person picks it.
    QTest::mouseClick(list, Qt::LeftButton, {}, list->itemRectForRowIndex(row).center());
    QCOMPARE(list->selectedRow(), row);
    window_->findSetContentsTable()->clearSelection();
    QTest::mouseClick(window_->findChild<QPushButton*>("addAction"), Qt::LeftButton);
  }

 private slots:
  void init() {
    account_ = std::make_unique<apptest::FreshAccount>();
    alerts_.clear();
    pf::setAlertHandler([this](const pf::Alert& alert) { alerts_.push_back(alert); });
    saveAction("Chapters", "chapter", "part");
    saveAction("Gone", "the", "THE");
    saveAction("Tuesdays", "Tuesday", "Friday");
    window_ = new LWFindSetWindow;
    window_->showWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window_));
  }
  void cleanup() {
    delete window_;
    window_ = nullptr;
    pf::setAlertHandler(nullptr);
    account_.reset();
  }

  void aSetRunsItsActionsInTurnPassingOverOneThatWasDeleted() {
    pf::Ref<pf::Error> error;
    pf::Ref<LWTavrenDocument> document = LWTavrenDocument::documentWithContentsOfFile(
        std::filesystem::path(qgetenv("TAVREN_RESOURCES").toStdString()) / "sample" / "Sample.tavren", pf::String(),
        &error);
    QVERIFY(document);
    document->ensureLaidOut();
    window_->setFrontDocumentProvider([&] { return document.get(); });
    QCOMPARE(window_->availableActionsList()->numberOfRows(), 3);
    // Buttons follow the set and the selections.
    auto* run = window_->findChild<QPushButton*>("runFindSetButton");
    QVERIFY(!run->isEnabled() && !window_->findChild<QPushButton*>("saveFindSet")->isEnabled());
    add("Chapters");
    add("Gone");
    add("Tuesdays");
    QCOMPARE(rows(window_->findSetContentsTable()), QStringList({"Chapters", "Gone", "Tuesdays"}));
    QVERIFY(run->isEnabled());

    const size_t chapters = count(*document, u"chapter"), tuesdays = count(*document, u"Tuesday");
    const size_t thes = count(*document, u"THE");
    QVERIFY(chapters > 0 && tuesdays > 0);
    std::filesystem::remove(LWFindActionManager::findActions().pathForName("Gone"));
    QTest::mouseClick(run, Qt::LeftButton);
    QCOMPARE(window_->statusOfRow(0), QString(QChar(0x2713)) + QString::number(chapters));
    QCOMPARE(window_->statusOfRow(1), QString());
    QCOMPARE(window_->statusOfRow(2), QString(QChar(0x2713)) + QString::number(tuesdays));
    QCOMPARE(window_->findSetContentsTable()->item(2, 1)->text(), window_->statusOfRow(2));
    QCOMPARE(count(*document, u"chapter") + count(*document, u"Tuesday") + count(*document, u"THE") - thes, size_t(0));
    // The progress bar is hidden again and its titles empty.
    QVERIFY(!window_->progressBar()->lwIsVisible());
    QCOMPARE(window_->operationTitle(), QString());
    // Each action is its own undo step: one undo gives the Tuesdays back, not the chapters.
    document->undo();
    QCOMPARE(count(*document, u"Tuesday"), tuesdays);
    QCOMPARE(count(*document, u"chapter"), size_t(0));
    document->undo();
    QCOMPARE(count(*document, u"chapter"), chapters);
    // Without a document nothing runs.
    window_->setFrontDocumentProvider([] { return static_cast<LWTavrenDocument*>(nullptr); });
    QTest::mouseClick(run, Qt::LeftButton);
    QCOMPARE(window_->statusOfRow(0), QString());
  }

  void rowsAreAddedMovedAndDeletedAsTheDragRulesSay() {
    for (const char* name : {"Chapters", "Gone", "Tuesdays"}) add(name);
    QTableWidget* table = window_->findSetContentsTable();
    auto move = [&](int from) { return std::unique_ptr<QMimeData>(window_->mimeDataForSetRow(from)); };
    // Each row: dragged row, drop row (above it), what the table answers, the order after the drop.
    struct Case {
      int from, to;
      Qt::DropAction answer;
      QStringList after;
    };
    const Case cases[] = {
        {0, 0, Qt::IgnoreAction, {}},  // on its own place
        {0, 1, Qt::IgnoreAction, {}},  // just below itself: the same place
        {0, 2, Qt::MoveAction, {"Gone", "Chapters", "Tuesdays"}},  // below the next: one place down
        {2, 0, Qt::MoveAction, {"Tuesdays", "Gone", "Chapters"}},
        {0, 3, Qt::MoveAction, {"Gone", "Chapters", "Tuesdays"}},  // to the end
    };
    for (const Case& c : cases) {
      auto data = move(c.from);
      QCOMPARE(window_->validateDrop(*data, c.to, true), c.answer);
      if (c.answer == Qt::IgnoreAction) continue;
      QVERIFY(window_->acceptDrop(*data, c.to));
      QCOMPARE(rows(table), c.after);
    }
    // A move drag from elsewhere is refused; an action from the list is copied in above the drop row.
    QCOMPARE(window_->validateDrop(*move(0), 1, false), Qt::IgnoreAction);
    std::unique_ptr<QMimeData> added(window_->mimeDataForAvailableAction(2));
    QCOMPARE(window_->validateDrop(*added, 1, false), Qt::CopyAction);
    QVERIFY(window_->acceptDrop(*added, 1));
    QCOMPARE(rows(table), QStringList({"Gone", "Tuesdays", "Chapters", "Tuesdays"}));
    QCOMPARE(window_->validateDrop(*added, 9, false), Qt::IgnoreAction);
    // Deleting the last row selects the one before it.
    table->selectRow(3);
    QTest::mouseClick(window_->findChild<QPushButton*>("deleteAction"), Qt::LeftButton);
    QCOMPARE(rows(table).size(), 3);
    QCOMPARE(table->selectionModel()->selectedRows().front().row(), 2);
  }

  void aSetIsSavedUnderACheckedNameAndLoadedBack() {
    add("Tuesdays");
    add("Chapters");
    QString offered;
    window_->askForName = [&](const QString& title, const pf::String& initial) {
      offered = title + "|" + QString::fromStdString(initial.utf8());
      return pf::String("Weekly");
    };
    window_->saveFindSet();
    QCOMPARE(offered, QString("Save FindSet|untitled FindSet"));
    const std::filesystem::path file = account_->supportFolder() / "FindSets" / "Weekly.findset";
    std::stringstream xml;
    xml << std::ifstream(file).rdbuf();
    QVERIFY(xml.str().find("find-action-names") != std::string::npos);
    QCOMPARE(window_->findSetName().utf8(), std::string("Weekly"));

    // Names that would leave the folder or are no file name: the save fails with its alert and writes nothing.
    for (const char* bad : {"../escaped", "a/b", ".hidden"}) {
      window_->askForName = [bad](const QString&, const pf::String&) { return pf::String(bad); };
      window_->saveFindSet();
    }
    QCOMPARE(alerts_.size(), size_t(3));
    QCOMPARE(alerts_.front().title.utf8(), std::string("Can't save FindSet"));
    QCOMPARE(LWFindActionManager::findSets().nameList().size(), size_t(1));
    QVERIFY(!std::filesystem::exists(account_->supportFolder() / "escaped.findset"));

    // Saving again under the name asks; cancelled, the file stays as it was.
    window_->findSetContentsTable()->selectRow(0);
    QTest::mouseClick(window_->findChild<QPushButton*>("deleteAction"), Qt::LeftButton);
    QString asked;
    window_->askForName = [](const QString&, const pf::String&) { return pf::String("Weekly"); };
    window_->confirmReplace = [&](const QString& title, const QString&) { return asked = title, false; };
    window_->saveFindSet();
    QCOMPARE(asked, QString("The FindSet \"Weekly\" already exists. Do you want to replace it?"));
    QCOMPARE(LWFindActionManager::findSets().loadFindSetWithName("Weekly")->findActionNames().size(), size_t(2));

    window_->chooseName = [](const QString& title, const std::vector<pf::String>& names) {
      return title == "Load FindSet" && names.size() == 1 ? names.front() : pf::String();
    };
    window_->loadFindSet();
    QCOMPARE(rows(window_->findSetContentsTable()), QStringList({"Tuesdays", "Chapters"}));
  }

  void theNameListDialogAnswersOnlyASelectedRow() {
    const std::vector<pf::String> names{"One", "Two"};
    // Open is disabled until a row is selected; a double click where no row is selected closes with nothing.
    QTimer::singleShot(0, [] {
      auto* dialog = qobject_cast<LWSelectFromListDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      QVERIFY(!dialog->findChild<QPushButton*>("open")->isEnabled());
      dialog->done(1);  // as a double click ends it, with no row selected
    });
    QVERIFY(LWSelectFromListDialog::browseForNameInList(names, "Load FindSet", nullptr).isNull());
    QTimer::singleShot(0, [] {
      auto* dialog = qobject_cast<LWSelectFromListDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      dialog->list()->setCurrentRow(1);
      QVERIFY(dialog->findChild<QPushButton*>("open")->isEnabled());
      QTest::mouseClick(dialog->findChild<QPushButton*>("open"), Qt::LeftButton);
    });
    QCOMPARE(LWSelectFromListDialog::browseForNameInList(names, "Load FindSet", nullptr).utf8(), std::string("Two"));
    QTimer::singleShot(0, [] {
      auto* dialog = qobject_cast<LWSelectFromListDialog*>(QApplication::activeModalWidget());
      dialog->list()->setCurrentRow(0);
      QTest::mouseClick(dialog->findChild<QPushButton*>("cancel"), Qt::LeftButton);
    });
    QVERIFY(LWSelectFromListDialog::browseForNameInList(names, "Load FindSet", nullptr).isNull());
  }
};

QTEST_MAIN(FindSetWindowTests)
#include "FindSetWindowTests.moc"
