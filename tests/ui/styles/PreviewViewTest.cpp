// The style editors' sample text offscreen: a new view's text and styles, the end-of-text character never reached by
// the text, the caret or the selection, typing, Return and Tab, deleting at the ends, pasting rich text as characters
// only, direction and alignment that change nothing when already set, the input method's composition, the text hung
// from the top and cut at the bottom (pixel probes); and the two editors around it: the paragraph editor's sample set
// in the working copy and taking tabs, the character editor's sample in the current variation with the paragraph
// palette changing only the sample, both kept for the next session only on Save.
#include <QtTest>
#include <QApplication>
#include <QTemporaryDir>

#include <cstdlib>

#include "editors/text/LWTextEditorClipboard.h"
#include "layout/LWTavrenLayoutStartup.h"
#include "model/storage/LWTavrenXMLAttributedStringWrapper.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "model/values/LWParagraphAlignment.h"
#include "model/values/LWParagraphDirection.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/LWQtStrings.h"
#include "ui/attributes/LWParagraphAttributesUIController.h"
#include "ui/styles/LWCharacterStyleEditor.h"
#include "ui/styles/LWParagraphStyleEditor.h"
#include "ui/styles/LWTavrenPreviewView.h"

namespace {

pf::String str(const char16_t* s) { return pf::String(s); }

// Dark pixels in a band of rows (y down) of the picture.
int inkInRows(const QImage& picture, int fromRow, int toRow) {
  int ink = 0;
  for (int y = std::max(0, fromRow); y < std::min(picture.height(), toRow); ++y)
    for (int x = 12; x < picture.width() - 12; ++x)
      if (qGray(picture.pixel(x, y)) < 110) ++ink;
  return ink;
}

}  // namespace

class PreviewViewTest : public QObject {
  Q_OBJECT

  QTemporaryDir account_;

 private slots:
  void initTestCase() {
    setenv("XDG_DATA_HOME", (account_.path() + "/data").toUtf8().constData(), 1);
    setenv("XDG_CONFIG_HOME", (account_.path() + "/config").toUtf8().constData(), 1);
    pf::UserDefaults::resetStandardUserDefaults();
    LWTavrenLayoutStartup();
  }
  void cleanupTestCase() { pf::UserDefaults::resetStandardUserDefaults(); }

  void aNewViewAndItsEndOfText() {
    LWTavrenPreviewView view;
    view.resize(360, 64);
    QCOMPARE(view.getText(), LWTavrenPreviewView::builtInSampleText());
    QVERIFY(view.characterStyle());
    QCOMPARE(view.direction(), 0);
    QCOMPARE(view.paragraphStyle()->styleName(), pf::String("previewStyle"));
    QCOMPARE(view.alignment(), 3);  // a new paragraph style justifies
    // Every character carries the four attributes, the end-of-text character too.
    const pf::AttributedString& text = view.attributedText();
    QCOMPARE(text.characterAtIndex(text.length() - 1), u'\u0003');
    for (uint32_t i : {0u, text.length() - 1}) {
      QCOMPARE(text.borrowedAttributeAtIndex(kCharacterStyleKey, i), static_cast<pf::Object*>(view.characterStyle()));
      QCOMPARE(text.borrowedAttributeAtIndex(kParagraphStyleKey, i), static_cast<pf::Object*>(view.paragraphStyle()));
      QVERIFY(text.borrowedAttributeAtIndex(kParagraphDirectionKey, i));
      QVERIFY(text.borrowedAttributeAtIndex(kCharacterStyleVariationKey, i));
    }
    // Select All stops before the end of text; an emptied text keeps it alone, with the caret at 0.
    view.selectAllText();
    QCOMPARE(view.getSelectionAsString(), view.getText());
    view.setText(pf::String());
    QCOMPARE(view.length(), 1u);
    QCOMPARE(view.selection().anchore(), 0u);
    QCOMPARE(view.selection().end(), 0u);
    QVERIFY(!view.getSelectionAsAttributedString());
    // Deleting at the start, or forward on the end of text, does nothing.
    view.deleteBackward();
    view.deleteForward();
    QCOMPARE(view.length(), 1u);
  }

  void typingReturnTabAndDeleting() {
    QWidget window;
    auto* view = new LWTavrenPreviewView(&window);
    auto* next = new QLineEdit(&window);
    view->setGeometry(0, 0, 360, 64);
    next->setGeometry(0, 70, 100, 20);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    view->setText(str(u"ab"));
    view->setFocus();
    view->selection().setCaret(2, true);
    QTest::keyClicks(view, "c");
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(view->getText(), str(u"abc\r"));
    // F1 to F8 are no text.
    QTest::keyClick(view, Qt::Key_F3);
    QCOMPARE(view->getText(), str(u"abc\r"));
    // Tab moves on while the view passes it, and is typed when it keeps tabs.
    QTest::keyClick(view, Qt::Key_Tab);
    QVERIFY(next->hasFocus());
    QCOMPARE(view->getText(), str(u"abc\r"));
    view->setFocus();
    view->setShouldTabToNextField(false);
    QTest::keyClick(view, Qt::Key_Tab);
    QVERIFY(view->hasFocus());
    QCOMPARE(view->getText(), str(u"abc\r\t"));
    QTest::keyClick(view, Qt::Key_Backspace);
    QTest::keyClick(view, Qt::Key_Backspace);
    QCOMPARE(view->getText(), str(u"abc"));
    view->selection().setCaret(1, true);
    QTest::keyClick(view, Qt::Key_Delete);
    QCOMPARE(view->getText(), str(u"ac"));
    QCOMPARE(view->selection().end(), 1u);
    // The caret moves with the mouse only: arrows change nothing.
    QTest::keyClick(view, Qt::Key_Left);
    QCOMPARE(view->selection().end(), 1u);
  }

  void pastingTakesOnlyTheCharacters() {
    LWTavrenPreviewView view;
    view.resize(360, 64);
    view.setText(str(u"xy"));
    view.selection().setCaret(1, true);
    // Rich text from a document: bold and another style do not come along.
    auto other = LWCharacterStyle::styleWithCharacterStyleName(pf::String("Other"));
    auto attributes = pf::make<pf::MutableDictionary>();
    attributes->setObject(other, kCharacterStyleKey);
    attributes->setObject(LWParagraphStyle::styleWithParagraphStyleName(pf::String("Quote")), kParagraphStyleKey);
    attributes->setObject(pf::Ref<pf::Object>(LWParagraphDirection::leftToRight()), kParagraphDirectionKey);
    const pf::AttributedString rich(str(u"RICH"), attributes);
    pf::Pasteboard& pasteboard = pf::Pasteboard::general();
    pasteboard.declareTypes({pf::String(LWTavrenAttributedStringPasteboardType), pf::String(pf::PasteboardTypeString)});
    pasteboard.setData(*LWTavrenXMLAttributedStringWrapper::dataWithString(rich, false, true),
                       pf::String(LWTavrenAttributedStringPasteboardType));
    pasteboard.setString(str(u"plain"), pf::String(pf::PasteboardTypeString));
    view.pasteText();
    QCOMPARE(view.getText(), str(u"xRICHy"));
    QCOMPARE(view.selection().end(), 5u);
    QCOMPARE(view.attributedText().borrowedAttributeAtIndex(kCharacterStyleKey, 2),
             static_cast<pf::Object*>(view.characterStyle()));
    // Copy writes the three forms; the plain one is the selected characters.
    view.selection().setAnchoredSelectionSpec({1, 5, true});
    view.copySelection();
    QCOMPARE(pasteboard.stringForType(pf::String(pf::PasteboardTypeString)), str(u"RICH"));
    QVERIFY(pasteboard.dataForType(pf::String(pf::PasteboardTypeRTF)));
    view.cutSelection();
    QCOMPARE(view.getText(), str(u"xy"));
    // A copy with a caret leaves the pasteboard alone.
    view.copySelection();
    QCOMPARE(pasteboard.stringForType(pf::String(pf::PasteboardTypeString)), str(u"RICH"));
  }

  void directionAndAlignmentAlreadySetChangeNothing() {
    LWTavrenPreviewView view;
    view.resize(360, 64);
    const uint64_t before = view.layoutCount();
    view.setDirection(0);
    view.setAlignment(3);
    QCOMPARE(view.layoutCount(), before);
    view.setCurrentParagraphAttribute(kParagraphDirectionKey,
                                      pf::Ref<pf::Object>(LWParagraphDirection::rightToLeft()));
    view.setCurrentParagraphAttribute(kPOK_Alignment, pf::Ref<pf::Object>(LWParagraphAlignment::alignmentWithValue(1)));
    // Another key (a margin) is not the sample's.
    view.setCurrentParagraphAttribute(kParagraphStyleKey, pf::Ref<pf::Object>(view.paragraphStyle()));
    QCOMPARE(view.direction(), 1);
    QCOMPARE(view.alignment(), 1);
    QCOMPARE(view.layoutCount(), before + 2);
    QCOMPARE(view.attributedText().borrowedAttributeAtIndex(kParagraphDirectionKey, 0),
             static_cast<pf::Object*>(LWParagraphDirection::rightToLeft()));
  }

  void theComposition() {
    LWTavrenPreviewView view;
    view.resize(360, 64);
    view.setText(str(u"ab"));
    view.selection().setCaret(1, true);
    view.setMarkedText(str(u"XY"), pf::Range{2, 0}, pf::NotFoundRange);
    QCOMPARE(view.getText(), str(u"aXYb"));
    QVERIFY(view.hasMarkedText());
    QCOMPARE(view.markedText().range().location, 1u);
    // Composing on replaces the marked characters.
    view.setMarkedText(str(u"XYZ"), pf::Range{3, 0}, pf::NotFoundRange);
    QCOMPARE(view.getText(), str(u"aXYZb"));
    // A click inside the composition keeps it; one outside ends it and leaves the characters.
    const pf::Rect inside = view.firstRectForCharacterRange(pf::Range{2, 1});
    QVERIFY(inside.size.width > 0);
    view.mouseClickAt(pf::Point{inside.origin.x + inside.size.width / 2, inside.origin.y + inside.size.height / 2}, 1,
                      0);
    view.mouseReleased();
    QVERIFY(view.hasMarkedText());
    view.mouseClickAt(pf::Point{350, 30}, 1, 0);
    view.mouseReleased();
    QVERIFY(!view.hasMarkedText());
    QCOMPARE(view.getText(), str(u"aXYZb"));
    // An empty composition removes the composed characters and ends it.
    view.selection().setCaret(5, true);
    view.setMarkedText(str(u"Q"), pf::Range{1, 0}, pf::NotFoundRange);
    view.setMarkedText(pf::String(), pf::Range{0, 0}, pf::NotFoundRange);
    QCOMPARE(view.getText(), str(u"aXYZb"));
    QVERIFY(!view.hasMarkedText());
    // A committed text through the input method.
    QInputMethodEvent commit;
    commit.setCommitString("!");
    QApplication::sendEvent(&view, &commit);
    QCOMPARE(view.getText(), str(u"aXYZb!"));
  }

  void theTextHangsFromTheTopAndIsCutAtTheBottom() {
    LWTavrenPreviewView view;
    view.resize(360, 64);
    view.setText(str(u"Short"));
    QImage picture = view.renderPicture();
    QVERIFY(inkInRows(picture, 4, 24) > 20);
    QCOMPARE(inkInRows(picture, 34, 60), 0);
    // Many lines: the last rows of the text area show text, the 4 points under it none (the frame aside).
    QString many;
    for (int i = 0; i < 40; ++i) many += "Line of text ";
    view.setText(fromQString(many));
    picture = view.renderPicture();
    QVERIFY(inkInRows(picture, 40, 60) > 20);
    QCOMPARE(inkInRows(picture, 60, 62), 0);
    if (const char* out = std::getenv("TAVREN_SCREENSHOT_DIR")) picture.save(QString(out) + "/preview-view.png");
  }

  void theParagraphEditorsSample() {
    pf::UserDefaults::standardUserDefaults()->setString(str(u"Kept sample"), "ParagraphStylePreviewSampleText");
    const pf::Ref<LWParagraphStyle> body = LWParagraphStyle::styleWithParagraphStyleName(pf::String("Body"));
    {
      LWParagraphStyleEditor editor(body.get(), nullptr);
      editor.beginSession(false);
      LWTavrenPreviewView* preview = editor.previewView;
      QCOMPARE(preview->getText(), str(u"Kept sample"));
      QCOMPARE(preview->paragraphStyle(), editor.editedParagraphStyle());
      QCOMPARE(preview->characterStyle(), editor.associatedCharacterStyle());
      QVERIFY(!preview->shouldTabToNextField());
      // The direction button flips the sample.
      editor.attributeWidgets().align_direction->click();
      QCOMPARE(preview->direction(), 1);
      preview->setText(str(u"New sample"));
      editor.cancelButton->click();
    }
    QCOMPARE(pf::UserDefaults::standardUserDefaults()->stringForKey("ParagraphStylePreviewSampleText"),
             str(u"Kept sample"));
    {
      LWParagraphStyleEditor editor(body.get(), nullptr);
      editor.beginSession(false);
      QCOMPARE(editor.previewView->direction(), 0);
      editor.previewView->setText(str(u"New sample"));
      editor.attributeWidgets().align_direction->click();
      editor.saveButton->setEnabled(true);
      editor.saveButton->click();
    }
    QCOMPARE(pf::UserDefaults::standardUserDefaults()->stringForKey("ParagraphStylePreviewSampleText"),
             str(u"New sample"));
    QCOMPARE(pf::UserDefaults::standardUserDefaults()->integerForKey("ParagraphStylePreviewDirection"), 1);
    pf::UserDefaults::standardUserDefaults()->setInteger(0, "ParagraphStylePreviewDirection");
  }

  void theCharacterEditorsSample() {
    const pf::Ref<LWCharacterStyle> style = LWCharacterStyle::styleWithCharacterStyleName(pf::String("Emphasis"));
    LWCharacterStyleEditor editor(style.get(), nullptr);
    editor.beginSession(false);
    LWTavrenPreviewView* preview = editor.preview;
    QCOMPARE(preview->getText(), LWTavrenPreviewView::builtInSampleText());
    QCOMPARE(preview->alignment(), 0);
    QVERIFY(preview->shouldTabToNextField());
    QCOMPARE(preview->characterStyle(), editor.editedCharacterStyle());
    editor.setCurrentCharacterAttribute(
        kCharacterStyleVariationKey, pf::Ref<pf::Object>(LWCharacterStyleVariation::characterStyleVariationWithValue(3)));
    QCOMPARE(preview->characterStyleVariation(), 3);
    // The paragraph palette's alignment reaches the sample only: no change of the style.
    preview->setCurrentParagraphAttribute(kPOK_Alignment, pf::Ref<pf::Object>(LWParagraphAlignment::alignmentWithValue(2)));
    QVERIFY(!editor.madeChanges());
    editor.saveButton->setEnabled(true);
    editor.saveButton->click();
    QCOMPARE(pf::UserDefaults::standardUserDefaults()->integerForKey("CharacterStylePreviewAlignment"), 2);
    QCOMPARE(pf::UserDefaults::standardUserDefaults()->stringForKey("CharacterStylePreviewSampleText"),
             LWTavrenPreviewView::builtInSampleText());
  }
};

QTEST_MAIN(PreviewViewTest)
#include "PreviewViewTest.moc"
