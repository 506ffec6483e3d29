// The style well as a person uses it: the lines' forms by width, each line a push button (released outside, nothing
// happens; the character line wins where the halves overlap), and a disabled well that ignores clicks.
#include <QFontDatabase>
#include <QtTest>

#include "views/LWStyleWell.h"

namespace {

struct Recorder final : LWStyleWellDelegate {
  QStringList calls;
  void styleWellEditCharacterStyle(LWStyleWell*) override { calls << "character"; }
  void styleWellEditParagraphStyle(LWStyleWell*) override { calls << "paragraph"; }
};

}  // namespace

class StyleWellTest : public QObject {
  Q_OBJECT

 private slots:
  void linesFallBackByWidth() {
    LWStyleWell well;
    well.setCharacterStyleText("Emphasis");
    well.setParagraphStyleText("Heading 1+");
    well.resize(400, LWStyleWell::kHeight);
    QCOMPARE(well.lineText(LWStyleWell::CharacterPart), QString("Character: Emphasis"));
    QCOMPARE(well.lineText(LWStyleWell::ParagraphPart), QString("Paragraph: Heading 1+"));
    const QFontMetricsF metrics([] {
      QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
      font.setPointSizeF(9);
      return font;
    }());
    // Just wide enough for the short form, then for the bare name only.
    well.resize(int(metrics.horizontalAdvance("Char: Emphasis")) + 12, LWStyleWell::kHeight);
    QCOMPARE(well.lineText(LWStyleWell::CharacterPart), QString("Char: Emphasis"));
    well.resize(int(metrics.horizontalAdvance("Emphasis")) + 12, LWStyleWell::kHeight);
    QCOMPARE(well.lineText(LWStyleWell::CharacterPart), QString("Emphasis"));
    well.resize(400, LWStyleWell::kHeight);
    QCOMPARE(well.lineText(LWStyleWell::CharacterPart), QString("Character: Emphasis"));
  }

  void linesArePushButtons() {
    LWStyleWell well;
    Recorder recorder;
    well.setDelegate(&recorder);
    well.resize(300, LWStyleWell::kHeight);
    const QRect character = well.rectForPart(LWStyleWell::CharacterPart);
    const QRect paragraph = well.rectForPart(LWStyleWell::ParagraphPart);
    // The halves meet: nothing between them, the character line above.
    QVERIFY(character.bottom() + 1 >= paragraph.top());
    QVERIFY(character.top() < paragraph.top());

    QTest::mouseClick(&well, Qt::LeftButton, {}, character.center());
    QTest::mouseClick(&well, Qt::LeftButton, {}, paragraph.center());
    QCOMPARE(recorder.calls, (QStringList{"character", "paragraph"}));

    // Pressed on the character line, released on the paragraph line: nothing; the highlight follows the mouse.
    QTest::mousePress(&well, Qt::LeftButton, {}, character.center());
    QCOMPARE(well.hilitedPart(), 1);
    QMouseEvent move(QEvent::MouseMove, QPointF(paragraph.center()), QPointF(well.mapToGlobal(paragraph.center())),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&well, &move);
    QCOMPARE(well.hilitedPart(), 0);
    QTest::mouseRelease(&well, Qt::LeftButton, {}, paragraph.center());
    QCOMPARE(recorder.calls.size(), 2);

    // The margin outside both lines does nothing.
    QTest::mouseClick(&well, Qt::LeftButton, {}, QPoint(2, 1));
    QCOMPARE(recorder.calls.size(), 2);

    // A disabled well ignores clicks.
    well.setWellEnabled(false);
    QTest::mouseClick(&well, Qt::LeftButton, {}, character.center());
    QCOMPARE(recorder.calls.size(), 2);
  }
};

QTEST_MAIN(StyleWellTest)
#include "StyleWellTest.moc"
