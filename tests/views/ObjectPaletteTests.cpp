// The object palette on a document's window: the image selected in the text becomes its client; the wrap check box,
// wrap buttons, extra space, frame, fill and opacity controls change the image, the page draws the change, and the
// saved file carries it; without a selected image every control is disabled. The wrap buttons of each placement as
// a table.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <filesystem>
#include <memory>

#include "document/LWTavrenDocument.h"
#include "editing/LWEditGlobalDelegate.h"
#include "editors/elements/LWInlineElementEditor.h"
#include "foundation/runtime/LWIdleBeatManager.h"
#include "model/objects/LWImageData.h"
#include "model/objects/LWInlineImage.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWFillType.h"
#include "model/values/LWFrameType.h"
#include "model/values/LWWrapAroundType.h"
#include "platform/graphics/ImageFixtures.h"
#include "platform/ui/RunLoopQt.h"
#include "tests/plugins/preview/PreviewTestSupport.h"
#include "ui/attributes/LWObjectPalette.h"
#include "ui/attributes/LWValuePopup.h"
#include "views/LWDocumentPanels.h"
#include "views/LWPageView.h"
#include "views/LWTavrenDocumentWindowController.h"
#include "views/LWTextDocumentView.h"

namespace {

// The application hands its object palette to the editors.
class PaletteDelegate final : public LWEditGlobalDelegate {
 public:
  pf::Object* attributesUI(UI which) override {
    return which == UI::objectAttributes ? &LWObjectPalette::sharedPalette() : nullptr;
  }
};

// The first inline image of the main text and its offset.
LWInlineImage* firstImage(LWTavrenDocument& document, uint32_t* offset = nullptr) {
  const pf::AttributedString& text = *document.textModel()->text();
  for (uint32_t i = 0; i < text.length(); ++i)
    if (auto* image = pf::cast<LWInlineImage>(text.attributeAtIndex(kInlineElementObjectKey, i).get())) {
      if (offset) *offset = i;
      return image;
    }
  return nullptr;
}

int32_t wrapValue(const LWInlineImage* image) {
  return image && image->wrapAroundType() ? image->wrapAroundType()->value() : -1;
}

// How many pixels of a picture lie within a few steps of the colour.
int pixelsNear(const QImage& image, const QColor& colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - colour.red()) < 10 && std::abs(c.green() - colour.green()) < 10 &&
          std::abs(c.blue() - colour.blue()) < 10)
        ++count;
    }
  return count;
}

}  // namespace

class ObjectPaletteTests : public QObject {
  Q_OBJECT

  QTemporaryDir folder_;
  pf::Ref<LWTavrenDocument> document_;
  LWDocumentWindow* window_ = nullptr;
  LWTextDocumentView* view_ = nullptr;
  std::unique_ptr<pf::QtRunLoop> runLoop_;
  PaletteDelegate delegate_;
  LWObjectPalette& palette_ = LWObjectPalette::sharedPalette();
  uint32_t imageOffset_ = 0;

  template <class T>
  T* control(const char* name) {
    T* found = palette_.palette_surface()->findChild<T*>(name);
    if (!found) qFatal("no control %s", name);
    return found;
  }
  void selectImage() {
    document_->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakeInlineElement(imageOffset_), 0),
                                       *LWDocumentPart::mainColumnPart(), 0);
  }
  void selectText(uint32_t at) {
    document_->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(at), 0),
                                       *LWDocumentPart::mainColumnPart(), 0);
  }
  LWInlineImage* image() { return firstImage(*document_); }
  // The second paragraph's first character.
  uint32_t secondParagraph() {
    return uint32_t(document_->textModel()->text()->string().view().find(u'\u000D') + 1);
  }

 private slots:
  void initTestCase() {
    LWEditGlobalDelegateManager::setDelegate(&delegate_);
    runLoop_ = std::make_unique<pf::QtRunLoop>();
    LWIdleBeatManager::sharedManager()->applicationDidFinishLaunching();
    palette_.palette_surface()->show();
  }
  void cleanupTestCase() {
    LWIdleBeatManager::sharedManager()->stopIdleBeat();
    LWStatisticsPanel::releaseSharedPanel();
    runLoop_.reset();
    LWEditGlobalDelegateManager::setDelegate(nullptr);
  }
  void init() {
    QVERIFY(folder_.isValid());
    preview_test::Document written;
    written.addParagraph(u"Before the picture.");
    written.addParagraph(u"The picture sits in this line of text.");
    const std::filesystem::path path = std::filesystem::path(folder_.path().toStdString()) / "objects.tavren";
    QVERIFY(written.writePackage(path));
    pf::Ref<pf::Error> error;
    document_ = LWTavrenDocument::documentWithContentsOfFile(path, pf::String(), &error);
    QVERIFY(document_);
    window_ = LWTavrenDocumentWindowController::makeWindowForDocument(document_);
    window_->resize(900, 900);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_));
    view_ = window_->documentView();
    view_->setFocus();
    QTRY_VERIFY(!view_->pageViews().empty());
    // A solid red image of 60 by 40 points at the start of the second paragraph.
    using namespace imagefixtures;
    selectText(secondParagraph());
    auto data = LWImageData::imageDataWithData(toData(makePNG(solid(12, 8, {200, 40, 40, 255}))), "png", "Red");
    QVERIFY(document_->currentEventResponderEditor()->insertInlineImageAtSelectionWithImage(
        LWInlineImage::initScalingInlineImageWithImageData(data, pf::Size{60, 40}, 0), false));
    document_->ensureLaidOut();
    document_->lwUndoManager()->reset();
    QVERIFY(firstImage(*document_, &imageOffset_));
  }
  void cleanup() {
    delete window_;
    window_ = nullptr;
    document_ = nullptr;
  }

  void wrapButtonsOfEachPlacement_data() {
    QTest::addColumn<bool>("floating");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("button");
    QTest::newRow("no wrap") << false << 0 << -1;
    QTest::newRow("inline left") << false << 1 << 0;
    QTest::newRow("inline both") << false << 3 << 1;
    QTest::newRow("inline bigger side has none") << false << 4 << -1;
    QTest::newRow("inline skip centre") << false << 5 << 4;
    QTest::newRow("inline skip right") << false << 7 << 5;
    QTest::newRow("floating bigger side") << true << 4 << 3;
    QTest::newRow("floating skip") << true << 5 << 4;
    QTest::newRow("floating skip left has none") << true << 6 << -1;
  }
  void wrapButtonsOfEachPlacement() {
    QFETCH(bool, floating);
    QFETCH(int, type);
    QFETCH(int, button);
    QCOMPARE(LWObjectPalette::wrapButtonIndexForType(floating, type), button);
  }

  // Without a selected image every control is disabled; selecting the image reads it into the palette.
  void theSelectedImageIsTheClient() {
    selectText(0);
    QTRY_VERIFY(!palette_.frontClient());
    for (const char* name : {"wrap_objectCausesWrapCheckbox", "wrap_placement_inline", "object_frameTypePopup",
                             "object_fillTypePopup", "object_alphaField", "object_alphaSlider", "wrap_wai_both"})
      QVERIFY2(!palette_.palette_surface()->findChild<QWidget*>(name)->isEnabled(), name);
    QCOMPARE(control<QSpinBox>("object_alphaField")->value(), 100);

    selectImage();
    QTRY_VERIFY(palette_.frontClient());
    QVERIFY(control<QCheckBox>("wrap_objectCausesWrapCheckbox")->isEnabled());
    QVERIFY(!control<QCheckBox>("wrap_objectCausesWrapCheckbox")->isChecked());
    QVERIFY(control<QRadioButton>("wrap_placement_inline")->isChecked());
    QCOMPARE(control<QStackedWidget>("wrap_wrapAroundPane")->currentWidget()->objectName(),
             QString("wrap_wrapAroundInlinePane"));
    // No wrap: the wrap buttons and the extra space wait.
    QVERIFY(!control<QToolButton>("wrap_wai_both")->isEnabled());
    QVERIFY(!control<QDoubleSpinBox>("wrap_extraSpaceField")->isEnabled());
    QVERIFY(control<QComboBox>("object_frameTypePopup")->isEnabled());
    QVERIFY(!control<QWidget>("object_frameWeightPopup")->isEnabled());
    QVERIFY(control<QSpinBox>("object_alphaField")->isEnabled());

    // Back in the text, the palette lets the image go.
    selectText(0);
    QTRY_VERIFY(!palette_.frontClient());
  }

  // The wrap controls: the check box wraps on both sides, a button picks a type, the extra space follows, and off
  // again sets type 0 with every wrap button disabled and 0 shown as extra space.
  void wrapControlsChangeTheImage() {
    selectImage();
    QTRY_VERIFY(palette_.frontClient());
    control<QCheckBox>("wrap_objectCausesWrapCheckbox")->click();
    QCOMPARE(wrapValue(image()), 3);
    QTRY_VERIFY(palette_.frontClient());
    QTRY_VERIFY(control<QToolButton>("wrap_wai_both")->isChecked());
    QVERIFY(control<QToolButton>("wrap_wai_skip_left")->isEnabled());

    control<QToolButton>("wrap_wai_skip_left")->click();
    QCOMPARE(wrapValue(image()), 6);
    QTRY_VERIFY(control<QToolButton>("wrap_wai_skip_left")->isChecked());
    QVERIFY(!control<QToolButton>("wrap_wai_both")->isChecked());

    auto* space = control<QDoubleSpinBox>("wrap_extraSpaceField");
    QVERIFY(space->isEnabled());
    QCOMPARE(space->maximum(), 200.0);
    QCOMPARE(space->minimum(), 0.0);
    space->setValue(12);
    QCOMPARE(image()->wrapAroundExtraSpace(), 12.0f);

    LWIdleBeatManager::sharedManager()->idleBeat();  // the person pauses: the next change is its own undo step
    control<QCheckBox>("wrap_objectCausesWrapCheckbox")->click();
    QCOMPARE(wrapValue(image()), 0);
    QTRY_VERIFY(!control<QToolButton>("wrap_wai_left")->isEnabled());
    QVERIFY(!space->isEnabled());
    QCOMPARE(space->value(), 0.0);

    // An undo made from the menu, not the palette: the palette shows the image as it is again.
    LWIdleBeatManager::sharedManager()->idleBeat();
    document_->undo();
    QCOMPARE(wrapValue(image()), 6);
    QTRY_VERIFY(control<QToolButton>("wrap_wai_skip_left")->isChecked());
    QVERIFY(space->isEnabled());
    QCOMPARE(space->value(), 12.0);
  }

  // Opacity typed into the field reaches the image and the page draws it lighter; frame and fill follow; the saved
  // file carries every change.
  void opacityFrameAndFillAreDrawnAndSaved() {
    LWPageView* page = view_->pageViews().front();
    selectText(0);
    const QColor red(200, 40, 40);
    QTRY_VERIFY(pixelsNear(page->grab().toImage(), red) > 200);

    selectImage();
    QTRY_VERIFY(palette_.frontClient());
    auto* alpha = control<QSpinBox>("object_alphaField");
    alpha->setFocus();
    alpha->selectAll();
    QTest::keyClicks(alpha, "35");
    QTest::keyClick(alpha, Qt::Key_Return);
    QCOMPARE(image()->alpha(), 0.35f);
    QTRY_COMPARE(control<QSlider>("object_alphaSlider")->value(), 35);

    auto* frame = control<QComboBox>("object_frameTypePopup");
    frame->setCurrentIndex(1);
    emit frame->activated(1);
    QVERIFY(image()->frameType() && image()->frameType()->value() == 1);
    QTRY_VERIFY(control<QWidget>("object_frameWeightPopup")->isEnabled());

    auto* fill = control<LWValuePopup>("object_fillTypePopup");
    fill->selectObject(LWFillType::fillTypeWithValue(1));
    emit fill->chosen();
    QVERIFY(image()->fillType() && image()->fillType()->value() == 1);
    QTRY_VERIFY(control<QWidget>("object_fillColorWell")->isEnabled());

    // Drawn at 35 %: the full red is gone from the page.
    selectText(0);
    QTRY_VERIFY(pixelsNear(page->grab().toImage(), red) < 20);

    pf::Ref<pf::Error> error;
    const std::filesystem::path saved = std::filesystem::path(folder_.path().toStdString()) / "saved.tavren";
    QVERIFY(document_->saveDocumentAs(saved, &error));
    pf::Ref<LWTavrenDocument> read = LWTavrenDocument::documentWithContentsOfFile(saved, pf::String(), &error);
    QVERIFY(read);
    LWInlineImage* back = firstImage(*read);
    QVERIFY(back);
    QCOMPARE(back->alpha(), 0.35f);
    QVERIFY(back->frameType() && back->frameType()->value() == 1);
    QVERIFY(back->fillType() && back->fillType()->value() == 1);
  }
};

QTEST_MAIN(ObjectPaletteTests)
#include "ObjectPaletteTests.moc"
