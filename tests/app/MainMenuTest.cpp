// The main menu: the seven menus in order, items nobody answers shown disabled, commands going to the front
// document first, the Show menu, and the notifying menu telling every client before it shows.
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>
#include <fstream>
#include <functional>

#include "AppTestSupport.h"
#include "app/LWNotifyingMenu.h"
#include "app/LWTavrenAppController.h"
#include "app/LWTavrenApplicationDelegate.h"
#include "ui/attributes/LWTextControls.h"
#include "views/LWHyperlinkOpener.h"
#include "app/LWTavrenDocumentController.h"
#include "document/LWTavrenDocument.h"
#include "editors/text/LWTextEditor.h"
#include "platform/foundation/ManualRunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Values.h"

namespace {

class CountingClient : public pf::Object, public LWNotifyingMenuClient {
 public:
  void notifyingMenuClientUpdate() override { updates++; }
  int updates = 0;
};

// A document counting how often the menus ask it about one item (Next Page).
struct AskedDocument final : apptest::FakeDocument {
  using FakeDocument::FakeDocument;
  bool respondsToAction(const QString& action) const override {
    if (action == "nextPage:") ++asked;
    return FakeDocument::respondsToAction(action);
  }
  mutable int asked = 0;
};

// An AskedDocument at PATH, open in the shared document controller while this lives (also when a check returns
// early), with how often one validation of the controller's menus asks it.
struct OpenAskedDocument {
  pf::Ref<AskedDocument> document;
  int perValidation = 0;
  OpenAskedDocument(LWTavrenAppController& controller, const std::filesystem::path& path) {
    { std::ofstream(path) << "document"; }
    document = pf::make<AskedDocument>(path);
    LWTavrenDocumentController::sharedDocumentController()->addDocument(document);
    controller.validateMenus();
    perValidation = document->asked;
  }
  ~OpenAskedDocument() { LWTavrenDocumentController::sharedDocumentController()->removeDocument(document.get()); }
  OpenAskedDocument(const OpenAskedDocument&) = delete;
  OpenAskedDocument& operator=(const OpenAskedDocument&) = delete;
};

}  // namespace

class MainMenuTest : public QObject {
  Q_OBJECT
  std::unique_ptr<apptest::FreshAccount> account;

 private slots:
  void init() { account = std::make_unique<apptest::FreshAccount>(); }

  void menusInOrderAndUnansweredItemsDisabled() {
    LWTavrenAppController controller;
    controller.awakeFromNib();
    QStringList titles;
    for (QMenu* menu : controller.mainMenus()) titles << menu->objectName();
    QCOMPARE(titles, QStringList({"File", "Edit", "Insert", "Notes", "Format", "Styles", "Table", "TrackChanges", "View",
                                  "Bibliography", "Window", "Help"}));
    // What the shell answers is enabled; what later work fills is shown and disabled.
    QVERIFY(controller.itemForAction("newDocument:")->isEnabled());
    QVERIFY(controller.itemForAction("openDocument:")->isEnabled());
    QVERIFY(controller.itemForAction("showAboutPanel:")->isEnabled());
    QVERIFY(controller.itemForAction("showPreferencesPanel:")->isEnabled());
    // The imports need no document; the exports and printing need one in front.
    for (const char* shell : {"importRTF:", "importPlainText:", "importDOC:", "importOPML:"})
      QVERIFY2(controller.itemForAction(shell)->isEnabled(), shell);
    for (const char* later : {"tavrenExportPDF:", "printDocument:", "activateTrackChanges:",
                              "insertTable:", "tavrenMergeCells:", "checkForUpdates:", "showSpaces:", "nextPage:", "performClose:"}) {
      QAction* item = controller.itemForAction(later);
      QVERIFY2(item && !item->isEnabled(), later);
    }
    QStringList show;
    for (QAction* a : controller.showMenu()->actions()) show << (a->isSeparator() ? "-" : a->objectName());
    QCOMPARE(show.size(), 21);
    QCOMPARE(show.mid(0, 5), QStringList({"showSpaces:", "showTabs:", "showSoftHyphens:", "-", "showLineBreaks:"}));
    QCOMPARE(show.last(), QString("showHyperlinkFrames:"));
    // Every window's menu bar carries the same menus.
    QWidget window;
    QMenuBar* bar = controller.makeMenuBar(&window);
    QCOMPARE(bar->actions().size(), 12);
    QCOMPARE(bar->actions()[8]->menu(), controller.viewMenu());
  }

  // Copy Special and Paste Special list the clipboard rows, each with its own action, separators where the rows
  // have them.
  void clipboardSpecialSubmenusFollowTheRows() {
    LWTavrenAppController controller;
    controller.awakeFromNib();
    for (const char* name : {"copySpecial", "pasteSpecial"}) {
      const bool paste = QString(name) == "pasteSpecial";
      QMenu* submenu = controller.editMenu()->findChild<QMenu*>(name);
      QVERIFY2(submenu, name);
      QStringList items, expected;
      for (QAction* a : submenu->actions()) items << (a->isSeparator() ? "-" : a->objectName());
      for (const LWClipboardSpecialItem& row : LWClipboardSpecialItems)
        expected << (*row.title ? QString(paste ? row.pasteAction : row.copyAction) : QString("-"));
      QCOMPARE(items, expected);
    }
  }

  void commandsGoToTheFrontDocumentFirst() {
    LWTavrenAppController controller;
    controller.awakeFromNib();
    apptest::FakeMaker maker;
    auto* documents = LWTavrenDocumentController::sharedDocumentController();
    documents->setDocumentMaker(&maker);
    const auto file = account->root() / "Doc.tavren";
    { std::ofstream(file) << "document"; }
    pf::Ref<LWAppDocument> document = documents->openDocumentWithContentsOfFile(file, true);
    QVERIFY(document);
    controller.validateMenus();
    QVERIFY(controller.itemForAction("nextPage:")->isEnabled());
    QVERIFY(controller.itemForAction("performClose:")->isEnabled());
    controller.itemForAction("nextPage:")->trigger();
    QCOMPARE(dynamic_cast<apptest::FakeDocument*>(document.get())->performed, QStringList({"nextPage:"}));
    controller.itemForAction("performClose:")->trigger();
    QVERIFY(documents->documents().empty());
    QVERIFY(!controller.itemForAction("nextPage:")->isEnabled());
    documents->setDocumentMaker(nullptr);
  }

  // A key with a modifier validates the menus once, however deep the focused widget lies.
  void aModifiedKeyValidatesTheMenusOnce() {
    LWTavrenAppController controller;
    controller.awakeFromNib();
    const OpenAskedDocument open(controller, account->root() / "Doc.tavren");
    AskedDocument* document = open.document.get();
    const int perValidation = open.perValidation;
    QVERIFY(perValidation > 0);
    QWidget window;
    auto* middle = new QWidget(&window);
    auto* inner = new QLineEdit(middle);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    inner->setFocus();
    QTRY_COMPARE(QGuiApplication::focusObject(), static_cast<QObject*>(inner));
    document->asked = 0;
    QTest::keyClick(inner, Qt::Key_F5, Qt::ControlModifier);
    QCOMPARE(document->asked, perValidation);
    // Without a modifier nothing is validated.
    document->asked = 0;
    QTest::keyClick(inner, Qt::Key_A);
    QCOMPARE(document->asked, 0);
  }

  // The update a selection change asks for runs once however often it is asked, after the paint the change
  // asked for; an item read (or a key matched) meanwhile runs it first.
  void aSelectionChangeIsValidatedOnceAfterThePaint() {
    LWTavrenAppController controller;
    controller.awakeFromNib();
    const OpenAskedDocument open(controller, account->root() / "Doc.tavren");
    AskedDocument* document = open.document.get();
    const int perValidation = open.perValidation;
    QVERIFY(perValidation > 0);
    struct PaintedWindow final : QWidget {
      std::function<void()> painted;
      void paintEvent(QPaintEvent*) override {
        if (painted) painted();
      }
    } window;
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    int askedWhenPainted = -1;
    window.painted = [&] { askedWhenPainted = document->asked; };
    document->asked = 0;
    // As a keystroke does: the view asks for its paint, the selection changes (three times).
    window.update();
    for (int i = 0; i < 3; i++) controller.setNeedsMenuValidation();
    QCOMPARE(document->asked, 0);
    QVERIFY(controller.needsMenuValidation());
    QTRY_VERIFY(!controller.needsMenuValidation());
    QCOMPARE(document->asked, perValidation);
    QCOMPARE(askedWhenPainted, 0);
    // Read before it ran: the item is validated first, and the posted update finds nothing left to do.
    document->asked = 0;
    controller.setNeedsMenuValidation();
    QVERIFY(controller.itemForAction("nextPage:")->isEnabled());
    QCOMPARE(document->asked, perValidation);
    QCoreApplication::processEvents();
    QCOMPARE(document->asked, perValidation);
  }

  void controllerDefaults() {
    LWTavrenAppController controller;
    pf::Ref<pf::Array> names = pf::UserDefaults::standardUserDefaults()->stringArrayForKey("CustomVariableNames");
    QVERIFY(names && names->count() == 20);
    QCOMPARE(pf::stringValue((*names)[0]), pf::String("Title"));
    QCOMPARE(pf::stringValue((*names)[3]), pf::String("Variable #4"));
    QCOMPARE(pf::stringValue((*names)[19]), pf::String("Variable #20"));
    QCOMPARE(LWTavrenAppController::quickViewPreviewLimit(), int64_t(10));
    LWTavrenAppController::setQuickViewPreviewLimit(0);
    QCOMPARE(LWTavrenAppController::quickViewPreviewLimit(), int64_t(10));
    LWTavrenAppController::setQuickViewPreviewLimit(-1);
    QCOMPARE(LWTavrenAppController::quickViewPreviewLimit(), int64_t(-1));
  }

  // The spelling modes: each item sets the text editor's default mode, and only the current one is checked.
  void spellingModeItemsSetTheModeAndCheckIt() {
    LWTavrenAppController controller;
    controller.awakeFromNib();
    const char* const items[] = {"dontCheckSpelling:", "checkSpellingPerWord:", "checkSpellingPerParagraph:"};
    QVERIFY(controller.itemForAction(items[0])->isChecked());
    for (int mode : {2, 1, 0}) {
      controller.itemForAction(items[mode])->trigger();
      QCOMPARE(LWTextEditor::defaultSpellAsYouTypeMode(), mode);
      for (int i = 0; i < 3; i++) QCOMPARE(controller.itemForAction(items[i])->isChecked(), i == mode);
    }
  }

  // The Insert menu's characters: each item carries its character; titles show the character and its name, or
  // the name alone for spaces, joiners, variables and breaks; the breaks show their keys.
  void specialCharacterMenusCarryTheirCharacters() {
    LWTavrenAppController controller;
    controller.awakeFromNib();
    LWTavrenApplicationDelegate delegate;
    delegate.setupSpacialCharacterMenu();
    auto units = [&](const char* field) {
      QString all;
      for (QAction* a : controller.insertMenu()->findChild<QMenu*>(field)->actions())
        all += a->isSeparator() ? QString("-") : a->data().toString();
      return all;
    };
    auto item = [&](const char* field, int index) {
      return controller.insertMenu()->findChild<QMenu*>(field)->actions().at(index);
    };
    // The quotation marks hold U+201C and U+201D under the paired and the directional names.
    QCOMPARE(units("quotation").left(4), QString::fromUtf8("\u201C\u201D\u201C\u201D"));
    QCOMPARE(units("quotation").size(), 14);
    QCOMPARE(item("other", 0)->text(), QString::fromUtf8("\u00B6 Paragraph sign"));
    // "Angled dash" and "Not sign" both insert U+00AC.
    QCOMPARE(item("hyphenAndDash", 7)->data().toString(), QString(QChar(0x00AC)));
    QCOMPARE(item("mathematical", 6)->data().toString(), QString(QChar(0x00AC)));
    QCOMPARE(units("accents").size(), 30);
    QCOMPARE(units("currency").right(1), QString(QChar(0x20AA)));
    QCOMPARE(units("hebrew"), QString::fromUtf8("\u2014\u05BE\u2013\u2015"));
    // Spaces show their names only; the direction-breaking space is the document's own character.
    QCOMPARE(item("space", 0)->text(), QString("No-Break space"));
    QCOMPARE(item("space", 8)->objectName(), QString("tavrenInsertCustomCharacter:"));
    QCOMPARE(units("arabic"), QString::fromUtf8("\u200D\u200C"));
    QCOMPARE(units("pageVariables"), QString::fromUtf8("\uF800\uF6FF"));
    QCOMPARE(units("controlCharacters"), QString::fromUtf16(u"\x0C\uF501-\uF503\uF502-\u2028\r-\t\uF500"));
    QCOMPARE(item("controlCharacters", 3)->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_K));
    QCOMPARE(item("controlCharacters", 6)->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_Return));
    QCOMPARE(item("controlCharacters", 0)->objectName(), QString("tavrenInsertBreak:"));
    // Twenty variables, U+F7FF down to U+F7EC; renaming the fourth retitles its item at once.
    QCOMPARE(units("documentVariables").size(), 20);
    QCOMPARE(item("documentVariables", 19)->data().toString(), QString(QChar(0xF7EC)));
    QCOMPARE(item("documentVariables", 3)->text(), QString("Variable #4"));
    auto* defaults = pf::UserDefaults::standardUserDefaults();
    auto names = pf::make<pf::MutableArray>();
    for (uint32_t i = 0; i < 20; i++)
      names->addObject(pf::make<pf::StringObject>(pf::String(i == 3 ? u"Chapter" : u"Name")));
    defaults->setObject(names, pf::String("CustomVariableNames"));
    QCOMPARE(item("documentVariables", 3)->text(), QString("Chapter"));
    QCOMPARE(item("documentVariables", 3)->data().toString(), QString(QChar(0xF7FC)));
    QCOMPARE(units("documentVariables").size(), 20);
  }

  // A dialog's text field with the keyboard takes the ordinary characters; the document's own characters and the
  // breaks are disabled there, unless the field holds the document's characters (then only the breaks are).
  void aFocusedTextFieldTakesTheCharactersItHolds() {
    LWTavrenAppController controller;
    controller.awakeFromNib();
    LWTavrenApplicationDelegate delegate;
    delegate.setupSpacialCharacterMenu();
    QWidget window;
    auto* plain = new LWTextFieldWithInsert(&window);
    auto* custom = new LWTextFieldWithCustomInsert(&window);
    custom->move(0, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QMenu* currency = controller.insertMenu()->findChild<QMenu*>("currency");
    QAction* euro = currency->actions().at(1);
    QAction* pageNumber = controller.insertMenu()->findChild<QMenu*>("pageVariables")->actions().at(0);
    QAction* columnBreak = controller.insertMenu()->findChild<QMenu*>("controlCharacters")->actions().at(3);
    for (auto* field : {static_cast<LWTextFieldWithInsert*>(plain), static_cast<LWTextFieldWithInsert*>(custom)}) {
      field->setFocus();
      QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(field));
      controller.validateMenus();
      QVERIFY(euro->isEnabled());
      QCOMPARE(pageNumber->isEnabled(), field == custom);
      QVERIFY(!columnBreak->isEnabled());
      euro->trigger();
      if (field == custom) pageNumber->trigger();
      QCOMPARE(field->text(), field == custom ? QString::fromUtf8("\u20AC\uF800") : QString::fromUtf8("\u20AC"));
    }
  }

  // The Help menu's pages are the help the application ships, opened in the desktop's browser.
  void helpItemsOpenTheShippedPages() {
    LWTavrenAppController controller;
    controller.awakeFromNib();
    QStringList opened;
    LWSetHyperlinkOpener([&](const QString& program, const QStringList& arguments) {
      opened << program + " " + arguments.join(' ');
      return true;
    });
    for (const char* action :
         {"linkToTavrenGuide:", "linkToTipsAndTricks:", "linkToFeedbackAndSupport:", "linkToLicenseAgreement:"}) {
      controller.validateMenus();
      QAction* item = controller.itemForAction(action);
      QVERIFY2(item && item->isEnabled(), action);
      item->trigger();
    }
    LWSetHyperlinkOpener(nullptr);
    QCOMPARE(opened.size(), 4);
    for (const QString& line : opened) {
      QVERIFY2(line.startsWith("xdg-open file:///"), qPrintable(line));
      QVERIFY2(QFileInfo::exists(QUrl(line.mid(9)).toLocalFile()), qPrintable(line));
    }
    QVERIFY(opened[3].endsWith("help/html/LicenseAgreement.html"));
  }

  void notifyingMenusTellEveryClientBeforeShowing() {
    auto a = pf::make<CountingClient>(), b = pf::make<CountingClient>();
    LWNotifyingMenu::addClient(a.get());
    LWNotifyingMenu::addClient(a.get());
    LWNotifyingMenu::addClient(b.get());
    LWNotifyingMenu menu("Styles");
    menu.addAction("x");
    menu.popup(QPoint(10, 10));
    QTRY_VERIFY(menu.isVisible());
    QCOMPARE(a->updates, 2);
    QCOMPARE(b->updates, 1);
    menu.hide();
    LWNotifyingMenu::removeClient(a.get());
    LWNotifyingMenu::sendNotification();
    QCOMPARE(a->updates, 2);
    QCOMPARE(b->updates, 2);
    LWNotifyingMenu::removeClient(b.get());
    QCOMPARE(LWNotifyingMenu::clientCount(), size_t(0));
  }
};

QTEST_MAIN(MainMenuTest)
#include "MainMenuTest.moc"
