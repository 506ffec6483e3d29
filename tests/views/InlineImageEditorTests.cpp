// The image dialog: the edited copy and the caller's image, sizes kept in proportion and raised to 2 points,
// wrap-around types by placement, the opacity controls in step, and the target identifier check at OK with and
// without a cross-reference map.
#include <QtTest>

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

#include "foundation/xml/LWXMLColor.h"
#include "layout/render/LWXRefMap.h"
#include "model/objects/LWImageData.h"
#include "model/values/LWFillType.h"
#include "model/values/LWFrameType.h"
#include "model/values/LWImageFittingType.h"
#include "model/values/LWWrapAroundType.h"
#include "views/LWInlineImageEditor.h"

namespace {

// An image of 200 by 100 pixels: its natural size is twice as wide as high.
pf::Ref<LWInlineImage> makeImage(int32_t wrapType = 0, const char* targetID = "") {
  // The picture is encoded to PNG in memory, so the image data is decoded from real file bytes and
  // its 2 to 1 proportions come from the picture itself.
  QImage picture(200, 100, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  auto data = pf::make<pf::Data>(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
  // The frame starts at 100 by 50 at scale 1, already in the picture's proportions. The 4 near the
  // end is the extra space around the image, which the wrap test reads back from its field.
  return pf::make<LWInlineImage>(LWImageData::imageDataWithData(data, pf::String(u"png")), 0,
                                 LWImageFittingType::imageFittingTypeWithValue(0), pf::Size{100, 50}, pf::Size{1, 1},
                                 pf::Point{0, 0}, LWFrameType::frameTypeWithValue(0), 1.0f,
                                 LWXMLColor::colorWithDeviceWhite(0, 1), LWFillType::fillTypeWithValue(0),
                                 LWXMLColor::colorWithDeviceWhite(1, 1), true, true, 0, pf::String(targetID),
                                 pf::String(u"picture"), LWWrapAroundType::wrapAroundTypeWithValue(wrapType), 4, 1);
}

// A bookmark target with the fixed identifier "used". Put into a map, it makes that identifier
// count as taken.
class Target final : public pf::Object, public LWXRefTargetRendering {
 public:
  int32_t xRefItemType() const override { return kLWXRefItemBookmark; }
  pf::String xRefTargetID() const override { return pf::String(u"used"); }
};

// Reads the type from the editor's edited copy, so the checks see what the controls wrote and not
// just which button is down.
int32_t wrapType(const LWInlineImageEditor& editor) { return editor.image()->wrapAroundType()->value(); }

}  // namespace

// The tests share no state: each builds its own image and editor. Where a test constructs the
// editor itself, it calls adjustToImage() before it reads or sets a control.
class InlineImageEditorTests : public QObject {
  Q_OBJECT

 private slots:
  void widthFollowsTheNaturalProportionsAndSmallSizesAreRaised() {
    pf::Ref<LWInlineImage> original = makeImage();
    LWInlineImageEditor editor(*original, false, nullptr, true);
    editor.adjustToImage();
    const pf::Size natural = editor.image()->imageSize();
    QCOMPARE(natural.width, 2 * natural.height);
    editor.width->setValue(50);
    editor.widthEntered();
    // The height follows from the 2 to 1 proportions: 50 / 2 = 25.
    QCOMPARE(editor.image()->frameSize(), (pf::Size{50, 25}));
    QCOMPARE(editor.height->value(), 25.0);
    // The scale field is a percentage of the natural width, not a factor.
    QVERIFY(std::abs(editor.xScale->value() - 50 / natural.width * 100) < 0.01);
    // A width of 1 would give a height of 0.5. The height is raised to 2 and the width follows it
    // to 4, so the minimum does not break the proportions.
    editor.width->setValue(1);
    editor.widthEntered();
    QCOMPARE(editor.image()->frameSize(), (pf::Size{4, 2}));
    // The caller's image is never touched.
    QCOMPARE(original->frameSize(), (pf::Size{100, 50}));

    // Proportions turned on again reset the natural size and scale.
    editor.constrainProportionsToggled(false);
    // With proportions off the height changes alone, and the width stays at the 4 left from the
    // step before.
    editor.height->setValue(80);
    editor.heightEntered();
    QCOMPARE(editor.image()->frameSize(), (pf::Size{4, 80}));
    editor.constrainProportionsToggled(true);
    QCOMPARE(editor.image()->frameSize(), natural);
    QCOMPARE(editor.image()->scaling(), (pf::Size{1, 1}));
    // With false as the last argument each side is raised on its own: 1 and 0.5 both become 2,
    // where kept proportions gave 4 by 2 above.
    QCOMPARE(LWInlineImageEditor::limitNewImageSize(pf::Size{1, 0.5f}, pf::Size{200, 100}, false), (pf::Size{2, 2}));
  }

  void wrapAroundByPlacement() {
    pf::Ref<LWInlineImage> original = makeImage(6);
    LWInlineImageEditor editor(*original, false, nullptr, true);
    editor.adjustToImage();
    QVERIFY(editor.imageCausesWrapCheckbox->isChecked());
    editor.placementFloating->click();
    QVERIFY(editor.isFloatingImage());
    QCOMPARE(wrapType(editor), 2);  // skip and align left becomes right wrap
    // Type 4 is chosen while the image floats, so the click on inline has to convert it.
    editor.wrapAroundChosen(4);
    editor.placementInline->click();
    QCOMPARE(wrapType(editor), 3);  // bigger side becomes both sides

    // No wrap: every wrap button and the extra space are disabled, and 0 is shown.
    editor.imageCausesWrapCheckbox->click();
    QCOMPARE(wrapType(editor), 0);
    // Both button groups are checked, not only the one for the current placement.
    for (auto* buttons : {&editor.floatingWrapButtons, &editor.inlineWrapButtons})
      for (QToolButton* button : *buttons) QVERIFY(!button->isEnabled());
    QVERIFY(!editor.wrapAroundExtraSpaceField->isEnabled());
    QCOMPARE(editor.wrapAroundExtraSpaceField->value(), 0.0);
    // Turning wrap on again brings back type 3 and the space of 4: the zeros shown meanwhile did
    // not overwrite the earlier choice.
    editor.imageCausesWrapCheckbox->click();
    QCOMPARE(wrapType(editor), 3);
    QCOMPARE(editor.wrapAroundExtraSpaceField->value(), 4.0);
    // 250 is above the stepper's maximum, so it holds 200, and that limited value is what reaches
    // the image.
    editor.wrapAroundExtraSpaceStepper->setValue(250);
    QCOMPARE(editor.wrapAroundExtraSpaceStepper->value(), 200);
    QCOMPARE(editor.image()->wrapAroundExtraSpace(), 200.0f);
  }

  void opacityControlsStayInStep() {
    pf::Ref<LWInlineImage> original = makeImage();
    // The last argument is false here, and the floating placement is then disabled.
    LWInlineImageEditor editor(*original, false, nullptr, false);
    editor.adjustToImage();
    QVERIFY(!editor.placementFloating->isEnabled());
    // Setting either control is enough to update the other, with no call in between. The controls
    // count in percent while the image stores a fraction, so 70 becomes 0.7.
    editor.alphaSlider->setValue(40);
    QCOMPARE(editor.alphaField->value(), 40.0);
    editor.alphaField->setValue(70);
    QCOMPARE(editor.alphaSlider->value(), 70);
    QCOMPARE(editor.image()->alpha(), 0.7f);
  }

  void targetIdentifierCheckedAtOK() {
    Target used;
    auto map = pf::make<LWXRefMap>();
    // The map gets the address of a local object. It is declared before the map and so is
    // destroyed after it.
    map->kambeaTarget(&used, nullptr, 0);
    pf::Ref<LWInlineImage> original = makeImage(0, "mine");
    {
      LWInlineImageEditor editor(*original, false, map.get(), true);
      editor.adjustToImage();
      int warnings = 0;
      // The callback counts the warnings, which shows that the refused OK reported the clash
      // exactly once.
      editor.uniquenessWarning = [&](const pf::String&) { ++warnings; };
      editor.xRefTargetIDField->setText(QStringLiteral("used"));
      editor.okPressed();
      QCOMPARE(warnings, 1);
      QVERIFY(!editor.didOK());
      // Its own identifier at opening is always accepted.
      editor.xRefTargetIDField->setText(QStringLiteral("mine"));
      editor.okPressed();
      QVERIFY(editor.didOK());
    }
    // Without a map (a header or footer field) any identifier is accepted.
    LWInlineImageEditor field(*original, false, nullptr, true);
    field.adjustToImage();
    field.xRefTargetIDField->setText(QStringLiteral("used"));
    field.okPressed();
    QVERIFY(field.didOK());
    // The identifier the map refused above is stored in the edited image here.
    QVERIFY(field.image()->xRefTargetID() == pf::String(u"used"));
  }

  void cancelReturnsNothingAndKeepsThePlacement() {
    pf::Ref<LWInlineImage> original = makeImage();
    bool floating = false;
    // Queued before editImage() is called, because that call returns only when the dialog ends.
    // The timer fires once the dialog's event loop runs and presses its buttons from inside.
    QTimer::singleShot(0, [] {
      // editImage() creates the dialog itself, so the test has to look for it among the top-level
      // widgets.
      for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* editor = qobject_cast<LWInlineImageEditor*>(widget)) {
          editor->placementFloating->click();
          editor->width->setValue(30);
          editor->widthEntered();
          editor->cancelButton->click();
        }
    });
    pf::Ref<LWInlineImage> edited = LWInlineImageEditor::editImage(*original, &floating, nullptr, true);
    // Cancel gives a null reference and drops the width of 30, yet the placement chosen before it
    // is still written to the caller's flag.
    QVERIFY(!edited);
    QVERIFY(floating);
    QCOMPARE(original->frameSize(), (pf::Size{100, 50}));
  }
};

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included after it.
QTEST_MAIN(InlineImageEditorTests)
#include "InlineImageEditorTests.moc"
