// The document view's keyboard and input-method input against an owner that records what reaches it: bursts of
// keys as one typing and one deletion, the break keys, smart quotes, function keys and an input method's preedit and
// commit.
#include <QtTest>

#include <string>
#include <vector>

#include "layout/render/LWRenderedPage.h"
#include "views/LWDocumentViewOwner.h"
#include "ui/attributes/LWKeyBindings.h"
#include "views/LWTextDocumentView.h"

namespace {

// Every call that reaches the owner, as one line ("type ab", "delete back 3", "break 2028", "command insertNewline:").
class RecordingOwner final : public LWDocumentViewOwner {
 public:
  std::vector<std::string> calls;
  bool editing = true;
  bool breaks = true;
  pf::Range marked{pf::NotFound, 0};
  pf::Range selection{10, 0};

  pf::Ref<LWRenderedPage> makeRenderedPage(LWPlannedPage&) override { return nullptr; }
  bool documentBindingRTL() const override { return false; }
  bool editingEnabled() const override { return editing; }
  void typeStringAtSelection(const pf::String& s) override { calls.push_back("type " + s.utf8()); }
  void typeStringInRange(const pf::String& s, pf::Range r) override {
    calls.push_back("replace " + std::to_string(r.location) + "+" + std::to_string(r.length) + " " + s.utf8());
    marked = {pf::NotFound, 0};
  }
  void deleteTextForward(bool forward, bool, uint32_t count) override {
    calls.push_back(std::string(forward ? "delete forward " : "delete back ") + std::to_string(count));
  }
  bool canInsertBreak(char16_t) const override { return breaks; }
  void insertBreak(char16_t c) override {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04X", unsigned(c));
    calls.push_back(std::string("break ") + hex);
  }
  void setMarkedText(const pf::String& s, pf::Range sel, pf::Range) override {
    calls.push_back("mark " + s.utf8() + " @" + std::to_string(sel.location));
    marked = s.length() ? pf::Range{selection.location, s.length()} : pf::Range{pf::NotFound, 0};
  }
  void unmarkText() override { calls.push_back("unmark"); }
  bool hasMarkedText() const override { return marked.location != pf::NotFound; }
  pf::Range markedRange() const override { return marked; }
  pf::Range selectedRange() const override { return selection; }
  bool performTextCommand(const char* command) override {
    calls.push_back(std::string("command ") + command);
    return true;
  }
  void functionKey(int32_t n) override { calls.push_back("function " + std::to_string(n)); }
};

std::vector<std::string> list(std::initializer_list<const char*> items) { return {items.begin(), items.end()}; }

}  // namespace

class TextInputTests : public QObject {
  Q_OBJECT

  RecordingOwner owner_;
  LWTextDocumentView* view_ = nullptr;

  // Sends the keys one after another at once (well within the batch's wait), then waits for the batch to flush.
  void press(const std::vector<std::pair<int, Qt::KeyboardModifiers>>& keys, const QString& texts = {}) {
    for (size_t i = 0; i < keys.size(); ++i) {
      const QString text = i < size_t(texts.size()) && texts[qsizetype(i)] != QChar('.') ? QString(texts[qsizetype(i)]) : QString();
      QKeyEvent event(QEvent::KeyPress, keys[i].first, keys[i].second, text);
      QApplication::sendEvent(view_, &event);
    }
    QTRY_COMPARE(view_->queuedKeyCount(), size_t(0));
  }
  void type(const QString& letters) {
    std::vector<std::pair<int, Qt::KeyboardModifiers>> keys;
    for (QChar c : letters) keys.push_back({c.toUpper().unicode(), Qt::NoModifier});
    press(keys, letters);
  }

 private slots:
  void init() {
    delete view_;
    view_ = new LWTextDocumentView();
    view_->setOwner(&owner_);
    owner_ = RecordingOwner();
  }
  void cleanupTestCase() { delete view_; }

  void burstsBecomeOneTypingAndOneDeletion() {
    // Five letters within the wait: one typing of all five.
    type("hello");
    QCOMPARE(owner_.calls, list({"type hello"}));
    // "ab", three Delete presses, "c": typed, one deletion of three, typed.
    owner_.calls.clear();
    press({{Qt::Key_A, Qt::NoModifier}, {Qt::Key_B, Qt::NoModifier}, {Qt::Key_Backspace, Qt::NoModifier},
           {Qt::Key_Backspace, Qt::NoModifier}, {Qt::Key_Backspace, Qt::NoModifier}, {Qt::Key_C, Qt::NoModifier}},
          "ab\b\b\bc");
    QCOMPARE(owner_.calls, list({"type ab", "delete back 3", "type c"}));
    // Forward Delete runs likewise; a Delete with a modifier inside typing is applied in its place, never dropped.
    owner_.calls.clear();
    press({{Qt::Key_Delete, Qt::NoModifier}, {Qt::Key_Delete, Qt::NoModifier}, {Qt::Key_X, Qt::NoModifier},
           {Qt::Key_Backspace, Qt::ShiftModifier}, {Qt::Key_Y, Qt::NoModifier}},
          "..x.y");
    QCOMPARE(owner_.calls, list({"delete forward 2", "type x", "delete back 1", "type y"}));
  }

  void aKeyAfterAPauseIsTypedAtTheNextPassOfTheEventLoop() {
    // No key came before: the key waits only for the keys already delivered behind it, not for the wait.
    QKeyEvent event(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, "q");
    QApplication::sendEvent(view_, &event);
    QCOMPARE(view_->queuedKeyCount(), size_t(1));
    QVERIFY(owner_.calls.empty());
    QCoreApplication::processEvents();
    QCOMPARE(owner_.calls, list({"type q"}));
    // A key right behind it starts a batch, which waits for further keys before it is typed.
    QKeyEvent next(QEvent::KeyPress, Qt::Key_R, Qt::NoModifier, "r");
    QApplication::sendEvent(view_, &next);
    QCOMPARE(view_->queuedKeyCount(), size_t(1));
    QCoreApplication::processEvents();
    QCOMPARE(owner_.calls, list({"type q"}));
    QTRY_COMPARE(owner_.calls, list({"type q", "type r"}));
  }

  void aShortcutKeyFlushesTheLettersBeforeIt() {
    press({{Qt::Key_A, Qt::NoModifier}, {Qt::Key_B, Qt::NoModifier}, {Qt::Key_Left, Qt::ControlModifier}}, "ab.");
    QCOMPARE(owner_.calls, list({"type ab", "command moveWordLeft:"}));
  }

  void breakKeysAndBindings_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("call");
    QTest::newRow("Return: a paragraph break through the document") << int(Qt::Key_Return) << 0 << "\r"
                                                                     << "command insertNewline:";
    QTest::newRow("Shift-Return: a line break") << int(Qt::Key_Return) << int(Qt::ShiftModifier) << "\r"
                                                << "break 2028";
    QTest::newRow("Shift-Enter: a page break") << int(Qt::Key_Enter) << int(Qt::ShiftModifier) << "\r"
                                               << "break 000C";
    QTest::newRow("Control-Shift-Enter: a page-style break")
        << int(Qt::Key_Enter) << int(Qt::ControlModifier | Qt::ShiftModifier) << "\r" << "break F501";
    QTest::newRow("Control-Alt-K: a column break") << int(Qt::Key_K) << int(Qt::ControlModifier | Qt::AltModifier)
                                                   << "k" << "break F503";
    QTest::newRow("Control-Alt-L: a section break") << int(Qt::Key_L) << int(Qt::ControlModifier | Qt::AltModifier)
                                                    << "l" << "break F502";
    QTest::newRow("Control-Space: a direction-breaking space") << int(Qt::Key_Space) << int(Qt::ControlModifier)
                                                               << " " << QString::fromUtf8("type \uF500");
    QTest::newRow("Control-minus: a soft hyphen") << int(Qt::Key_Minus) << int(Qt::ControlModifier) << "-"
                                                  << QString::fromUtf8("type \u00AD");
    QTest::newRow("Shift-Left extends") << int(Qt::Key_Left) << int(Qt::ShiftModifier) << ""
                                        << "command moveLeftAndModifySelection:";
    QTest::newRow("Control-Backspace deletes a word") << int(Qt::Key_Backspace) << int(Qt::ControlModifier) << ""
                                                      << "command deleteWordBackward:";
    QTest::newRow("Home") << int(Qt::Key_Home) << 0 << "" << "command moveToBeginningOfLine:";
    QTest::newRow("Control-End") << int(Qt::Key_End) << int(Qt::ControlModifier) << ""
                                 << "command moveToEndOfDocument:";
    QTest::newRow("a straight double quote becomes the replacement quote")
        << int(Qt::Key_QuoteDbl) << int(Qt::ShiftModifier) << "\"" << QString::fromUtf8("type \uF41F");
    QTest::newRow("with Control it stays straight") << int(Qt::Key_QuoteDbl) << int(Qt::ControlModifier) << "\""
                                                    << "type \"";
    QTest::newRow("F3 is function key 2") << int(Qt::Key_F3) << 0 << "" << "function 2";
  }
  void breakKeysAndBindings() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QString, call);
    press({{key, Qt::KeyboardModifiers(modifiers)}}, text.isEmpty() ? QString(".") : text);
    QCOMPARE(owner_.calls, std::vector<std::string>{call.toStdString()});
  }

  void refusedBreaksAndReadOnlyDocumentsTakeNothing() {
    owner_.breaks = false;
    press({{Qt::Key_Return, Qt::ShiftModifier}}, "\r");
    QVERIFY(owner_.calls.empty());
    owner_.editing = false;
    type("abc");
    press({{Qt::Key_Backspace, Qt::NoModifier}, {Qt::Key_Backspace, Qt::NoModifier}}, "\b\b");
    QVERIFY(owner_.calls.empty());
  }

  void inputMethodPreeditAndCommit() {
    // A three-step composition: each preedit is marked text, the commit replaces the marked text.
    for (const char* preedit : {"n", "ni", "nih"}) {
      QInputMethodEvent event(QString::fromUtf8(preedit),
                              {QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, int(strlen(preedit)), 1)});
      QApplication::sendEvent(view_, &event);
    }
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("日"));
    QApplication::sendEvent(view_, &commit);
    QCOMPARE(owner_.calls, list({"mark n @1", "mark ni @2", "mark nih @3", "unmark", "replace 10+3 日"}));
    // A commit without a composition types at the selection; one naming a range before the caret replaces it.
    owner_.calls.clear();
    QInputMethodEvent plain;
    plain.setCommitString("x");
    QApplication::sendEvent(view_, &plain);
    QInputMethodEvent replacing;
    replacing.setCommitString("yz", -2, 2);
    QApplication::sendEvent(view_, &replacing);
    QCOMPARE(owner_.calls, list({"type x", "unmark", "replace 8+2 yz"}));
    QCOMPARE(static_cast<QWidget*>(view_)->inputMethodQuery(Qt::ImEnabled).toBool(), true);
  }

  void bindingsAreRowsWithOneCommandEach() {
    // Every key and modifier combination is named once, so the index made from the rows loses none.
    const auto& rows = LWKeyBindings::rows();
    for (size_t i = 0; i < rows.size(); ++i)
      for (size_t k = i + 1; k < rows.size(); ++k)
        QVERIFY2(!(rows[i].key == rows[k].key && rows[i].modifiers == rows[k].modifiers), rows[k].command);
    for (const LWKeyBinding& row : rows)
      QCOMPARE(LWKeyBindings::commandForKey(row.key, row.modifiers | Qt::KeypadModifier), row.command);
  }
};

QTEST_MAIN(TextInputTests)
#include "TextInputTests.moc"
