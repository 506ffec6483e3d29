// Resizing an inline image by its knobs in the window, offscreen: a click on the sample's image selects it, its
// frame and four knobs are drawn over its page, a drag of a corner knob over fifty moves resizes it as one undo
// step, and undo brings back the size with the image still selected; the selected image dragged to another place
// in the text. The resize geometry as a table.
#include <QtTest>
#include <QDrag>

#include <filesystem>

#include "editing/LWFloatingElementEditing.h"
#include "editors/elements/LWInlineElementEditor.h"
#include "editors/text/LWTextEditorClipboard.h"
#include "layout/render/LWRenderedPage.h"
#include "model/objects/LWImageData.h"
#include "model/objects/LWInlineImage.h"
#include "model/values/LWImageFittingType.h"
#include "platform/graphics/ImageFixtures.h"
#include "model/text/LWModelAttributeKeys.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Pasteboard.h"
#include "views/LWPageView.h"
#include "ui/attributes/LWGeometry.h"
#include "views/LWTavrenDocumentWindowController.h"
#include "views/LWTextDocumentView.h"

namespace {

// The first inline image of the main text and its offset.
LWInlineImage* firstImage(LWTavrenDocument& document, uint32_t& offset) {
  const pf::AttributedString& text = *document.textModel()->text();
  for (uint32_t i = 0; i < text.length(); ++i)
    if (auto* image = pf::cast<LWInlineImage>(text.attributeAtIndex(kInlineElementObjectKey, i).get())) {
      offset = i;
      return image;
    }
  return nullptr;
}

bool sameRect(const pf::Rect& a, const pf::Rect& b) {
  auto near = [](float x, float y) { return std::abs(x - y) < 0.01f; };
  return near(a.origin.x, b.origin.x) && near(a.origin.y, b.origin.y) && near(a.size.width, b.size.width) &&
         near(a.size.height, b.size.height);
}

}  // namespace

class ImageKnobTests : public QObject {
  Q_OBJECT

  pf::Ref<LWTavrenDocument> document_;
  LWDocumentWindow* window_ = nullptr;
  LWTextDocumentView* view_ = nullptr;

  QPoint widgetPoint(pf::Point p) const {
    const double s = view_->zoomScale();
    return QPoint(int(std::lround(p.x * s)), int(std::lround(p.y * s)));
  }

 private slots:
  void resizeGeometry_data() {
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<int>("corner");
    QTest::addColumn<bool>("keep");
    QTest::addColumn<QRectF>("limit");
    QTest::addColumn<QRectF>("expected");
    QTest::newRow("corner 1 free") << QRectF(0, 0, 100, 50) << QPointF(150, 80) << 1 << false << QRectF()
                                   << QRectF(0, 0, 150, 80);
    QTest::newRow("corner 1 kept") << QRectF(0, 0, 100, 50) << QPointF(150, 80) << 1 << true << QRectF()
                                   << QRectF(0, 0, 150, 75);
    QTest::newRow("corner 0") << QRectF(0, 0, 100, 50) << QPointF(40, 60) << 0 << false << QRectF()
                              << QRectF(40, 0, 60, 60);
    QTest::newRow("past the opposite corner") << QRectF(10, 10, 100, 50) << QPointF(-50, 100) << 3 << false
                                              << QRectF() << QRectF(10, 58, 2, 2);
    QTest::newRow("kept, minimum through the width") << QRectF(0, 0, 100, 50) << QPointF(-10, -10) << 1 << true
                                                     << QRectF() << QRectF(0, 0, 2, 1);
    QTest::newRow("zero-height limit is none") << QRectF(0, 0, 100, 50) << QPointF(20, 20) << 1 << false
                                               << QRectF(50, 0, 500, 0) << QRectF(0, 0, 20, 20);
    // A fixed left edge outside the limit: the rectangle keeps reaching into it.
    QTest::newRow("limited") << QRectF(0, 0, 100, 50) << QPointF(20, 20) << 1 << false << QRectF(50, 0, 500, 500)
                             << QRectF(0, 0, 50, 20);
    QTest::newRow("no corner") << QRectF(1, 2, 3, 4) << QPointF(9, 9) << 4 << false << QRectF()
                               << QRectF(1, 2, 3, 4);
  }
  void resizeGeometry() {
    QFETCH(QRectF, rect);
    QFETCH(QPointF, point);
    QFETCH(int, corner);
    QFETCH(bool, keep);
    QFETCH(QRectF, limit);
    QFETCH(QRectF, expected);
    auto r = [](const QRectF& q) { return pf::Rect{float(q.x()), float(q.y()), float(q.width()), float(q.height())}; };
    pf::LogCapture log;
    const pf::Rect got = ResizeRectCornerToPoint(r(rect), {float(point.x()), float(point.y())}, uint32_t(corner), keep,
                                                 r(limit), 0, 2);
    QVERIFY2(sameRect(got, r(expected)), qPrintable(QString("%1 %2 %3 %4").arg(got.origin.x).arg(got.origin.y)
                                                        .arg(got.size.width).arg(got.size.height)));
    QCOMPARE(log.contains(pf::String("ResizeRectCornerToPoint - kRPNone")), corner == 4);
  }
  void cornersAndPlacing() {
    const pf::Rect r{10, 20, 30, 40};
    const pf::Point expected[] = {{10, 60}, {40, 60}, {10, 20}, {40, 20}, {0, 0}};
    for (uint32_t c = 0; c < 5; ++c) QVERIFY(LWRectCornerPoint(r, c == 4 ? 5 : c) == expected[c]);
    QCOMPARE(LWConstrainRectToBounds({500, 10}, {20, 20}, {0, 0, 400, 400}, 1).origin.x, 399.f);
    QCOMPARE(LWConstrainRectToBounds({-100, 10}, {20, 20}, {0, 0, 400, 400}, 1).origin.x, -19.f);
  }

  void init() {
    pf::Ref<pf::Error> error;
    document_ = LWTavrenDocument::documentWithContentsOfFile(
        std::filesystem::path(qgetenv("TAVREN_RESOURCES").toStdString()) / "sample" / "Sample.tavren", pf::String(),
        &error);
    QVERIFY(document_);
    window_ = LWTavrenDocumentWindowController::makeWindowForDocument(document_);
    window_->resize(900, 1200);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_));
    view_ = window_->documentView();
    view_->setFocus();
    QTRY_VERIFY(!view_->pageViews().empty());
    // An image of 60 by 40 points at the start of the second paragraph.
    using namespace imagefixtures;
    const pf::AttributedString& text = *document_->textModel()->text();
    const uint32_t at = uint32_t(text.string().view().find(u'\u000D')) + 1;
    document_->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(at), 0),
                                       *LWDocumentPart::mainColumnPart(), 0);
    auto data = LWImageData::imageDataWithData(toData(makePNG(solid(12, 8, {200, 40, 40, 255}))), "png", "Red");
    QVERIFY(document_->currentEventResponderEditor()->insertInlineImageAtSelectionWithImage(
        LWInlineImage::initScalingInlineImageWithImageData(data, pf::Size{60, 40}, 0), false));
    document_->ensureLaidOut();
    document_->lwUndoManager()->reset();
  }
  void cleanup() {
    delete window_;
    window_ = nullptr;
    document_ = nullptr;
  }

  void aKnobDragOfFiftyMovesResizesTheImageInOneUndoStep() {
    uint32_t offset = 0;
    LWInlineImage* image = firstImage(*document_, offset);
    QVERIFY2(image, "the sample holds an inline image");
    const pf::Size before = image->boundsWithBleed();
    QVERIFY(!view_->selectedImageRect());

    // Select the image: a click on the middle of its character.
    int32_t index = 0, column = 0;
    QVERIFY(view_->findPage(&index, &column, offset));
    LWPageView* page = view_->pageViews()[size_t(index)];
    pf::Rect character{};
    {
      // The character's box, from the main text's selection of it.
      document_->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(offset), 1),
                                         *LWDocumentPart::mainColumnPart(), 0);
      QVERIFY(!page->selectionRects().empty());
      character = page->selectionRects().front();
      document_->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(0), 0),
                                         *LWDocumentPart::mainColumnPart(), 0);
    }
    QTest::mouseClick(view_, Qt::LeftButton, Qt::NoModifier,
                      widgetPoint({character.midX(), character.minY() + before.height / 2}));
    LWInlineElementEditor* element = document_->multipartEditor()->currentElementEditor();
    QVERIFY2(element, "a click on the image selects it");
    const std::optional<pf::Rect> frame = view_->selectedImageRect();
    QVERIFY(frame);
    QCOMPARE(page->knobRects().size(), size_t(5));

    // Drag the bottom-left knob out over fifty moves, each from where the pointer is, as a hand moves it: the
    // view puts the pointer back onto the knob after each step, wherever the line placed the grown image (here
    // its right edge stays and the knob moves with the pointer).
    const pf::Point knob{frame->minX() + 2, frame->maxY() - 2};
    QCursor::setPos(view_->mapToGlobal(widgetPoint(knob)));
    QTest::mousePress(view_, Qt::LeftButton, Qt::NoModifier, widgetPoint(knob));
    for (int i = 1; i <= 50; ++i) {
      const QPoint at = view_->mapFromGlobal(QCursor::pos()) + QPoint(-1, 1);
      QMouseEvent move(QEvent::MouseMove, QPointF(at), view_->mapToGlobal(QPointF(at)), Qt::NoButton,
                       Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(view_, &move);
      const std::optional<pf::Rect> now = view_->selectedImageRect();
      QVERIFY(now);
      const QPoint onKnob = widgetPoint({now->minX() + 2, now->maxY() - 2});
      const QPoint pointer = view_->mapFromGlobal(QCursor::pos());
      QVERIFY2((pointer - onKnob).manhattanLength() <= 2, qPrintable(QString("move %1: pointer %2,%3 knob %4,%5")
                                                                         .arg(i).arg(pointer.x()).arg(pointer.y())
                                                                         .arg(onKnob.x()).arg(onKnob.y())));
    }
    QTest::mouseRelease(view_, Qt::LeftButton, Qt::NoModifier, view_->mapFromGlobal(QCursor::pos()));
    uint32_t now = 0;
    LWInlineImage* resized = firstImage(*document_, now);
    QCOMPARE(now, offset);
    const pf::Size after = resized->boundsWithBleed();
    QVERIFY2(after.width > before.width + 20, qPrintable(QString("%1 -> %2").arg(before.width).arg(after.width)));
    // The proportions stay.
    QVERIFY(std::abs(after.width / after.height - before.width / before.height) < 0.02f);
    // The knobs follow the image.
    QVERIFY(view_->selectedImageRect() && view_->selectedImageRect()->size.width > frame->size.width + 20);

    // One undo takes the whole drag back; the image stays selected.
    document_->undo();
    LWInlineImage* undone = firstImage(*document_, now);
    QCOMPARE(undone->boundsWithBleed().width, before.width);
    QCOMPARE(undone->boundsWithBleed().height, before.height);
    QVERIFY(document_->multipartEditor()->currentElementEditor());
  }

  // Alt and a drag on a selected cropped image move its picture inside the unchanged frame, one undo step; on an
  // image scaled to its frame the same press is a plain one and moves nothing.
  void anAltDragMovesACroppedPictureInsideItsFrame() {
    for (const int32_t fitting : {1, 0}) {
      uint32_t offset = 0;
      LWInlineImage* image = firstImage(*document_, offset);
      QVERIFY(image);
      // Cropped (1): the picture keeps its size and shows through the frame; scaled to the frame (0).
      pf::Ref<LWInlineImage> fitted = image->inlineImageCopy();
      fitted->setFittingType(LWImageFittingType::imageFittingTypeWithValue(fitting));
      document_->replaceInlineImageAtOffset(offset, fitted);
      document_->ensureLaidOut();
      document_->lwUndoManager()->reset();
      image = firstImage(*document_, offset);
      const pf::Point before = image->offsetFromOrigin();
      const pf::Size size = image->boundsWithBleed();
      document_->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakeInlineElement(offset), 0),
                                         *LWDocumentPart::mainColumnPart(), 0);
      const std::optional<pf::Rect> frame = view_->selectedImageRect();
      QVERIFY(frame);
      const pf::Point middle{frame->midX(), frame->midY()};
      QTest::mousePress(view_, Qt::LeftButton, Qt::AltModifier, widgetPoint(middle));
      for (int i = 1; i <= 6; ++i) {
        const QPoint at = widgetPoint({middle.x + float(i), middle.y + float(i)});
        QMouseEvent move(QEvent::MouseMove, QPointF(at), view_->mapToGlobal(QPointF(at)), Qt::NoButton,
                         Qt::LeftButton, Qt::AltModifier);
        QApplication::sendEvent(view_, &move);
      }
      QTest::mouseRelease(view_, Qt::LeftButton, Qt::AltModifier, widgetPoint({middle.x + 6, middle.y + 6}));
      LWInlineImage* moved = firstImage(*document_, offset);
      QCOMPARE(moved->boundsWithBleed(), size);
      if (fitting == 0) {
        QCOMPARE(moved->offsetFromOrigin(), before);
        continue;
      }
      // Six points right and six down (the picture's offset grows upwards).
      QVERIFY(std::abs(moved->offsetFromOrigin().x - (before.x + 6)) < 1.5f);
      QVERIFY(std::abs(moved->offsetFromOrigin().y - (before.y - 6)) < 1.5f);
      document_->undo();
      QCOMPARE(firstImage(*document_, offset)->offsetFromOrigin(), before);
    }
  }

  // The sample's floating image (top right of page 1) pressed and dragged onto page 2: it is drawn there, stored
  // there once as one undo step, its knobs follow it; a press without motion changes nothing; undo puts it back.
  void aFloatingImageDraggedToTheNextPageMovesThereInOneUndoStep() {
    LWFloatingElementsContainer* container = LWFloatingElementContainerForPageRangeStart(*document_->textModel(), 0);
    QVERIFY(container && !container->pageContainers().empty() && !container->pageContainers()[0]->elements().empty());
    const pf::Ref<LWFloatingElement> element = container->pageContainers()[0]->elements()[0];
    const pf::String id = element->identification();
    QVERIFY(view_->pageViews().size() > 1);
    LWPageView* first = view_->pageViews()[0];
    LWPageView* second = view_->pageViews()[1];
    // A point of a page given in its own coordinates (y up), in the document view's points.
    auto onPage = [](LWPageView* page, pf::Point p) {
      const pf::Point origin = page->pageRendering()->pageBounds().origin;
      return page->localPointToDocumentView({origin.x + p.x, origin.y + p.y});
    };
    const pf::Rect frame = element->frame();
    const pf::Point centre = onPage(first, {frame.midX(), frame.midY()});
    const size_t steps = document_->undoManager()->undoCount();

    // A press and release on the spot selects it and changes nothing.
    QTest::mouseClick(view_, Qt::LeftButton, Qt::NoModifier, widgetPoint(centre));
    QCOMPARE(document_->getCurrentEditorDocumentPart(nullptr)->type(), int32_t(LWDocumentPart::kDPFloatingElement));
    QCOMPARE(first->knobRects().size(), size_t(5));
    QCOMPARE(document_->undoManager()->undoCount(), steps);
    QCOMPARE(document_->textModel()->getFloatingElementOverride(), static_cast<LWFloatingElement*>(nullptr));

    // Dragged by its centre to the middle of the next page in twenty moves.
    const pf::Point target = onPage(second, {300, 400});
    QTest::mousePress(view_, Qt::LeftButton, Qt::NoModifier, widgetPoint(centre));
    for (int i = 1; i <= 20; ++i) {
      const pf::Point p{centre.x + (target.x - centre.x) * float(i) / 20, centre.y + (target.y - centre.y) * float(i) / 20};
      QMouseEvent move(QEvent::MouseMove, QPointF(widgetPoint(p)), view_->mapToGlobal(QPointF(widgetPoint(p))),
                       Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(view_, &move);
    }
    // While dragged the second page shows it and the first does not; the document is not changed yet.
    QVERIFY(second->pageRendering()->floatingElementWithID(id));
    QVERIFY(!first->pageRendering()->floatingElementWithID(id));
    QCOMPARE(document_->undoManager()->undoCount(), steps);
    QTest::mouseRelease(view_, Qt::LeftButton, Qt::NoModifier, widgetPoint(target));
    document_->lwUndoManager()->closeAllOpenGroups();
    QCOMPARE(document_->undoManager()->undoCount(), steps + 1);
    LWFloatingElement* moved = LWFloatingElementWithID(*document_->textModel(), id, 0);
    QVERIFY(moved);
    QCOMPARE(moved->indexInPageRange(), 1u);
    QVERIFY(std::abs(moved->origin().x - (300 - frame.width() / 2)) < 1.5f);
    QVERIFY(std::abs(moved->origin().y - (400 - frame.height() / 2)) < 1.5f);
    QCOMPARE(document_->pageIndexOfFloatingElement(0, id), 1);
    QCOMPARE(second->knobRects().size(), size_t(5));
    QVERIFY(first->knobRects().empty());

    document_->undo();
    LWFloatingElement* back = LWFloatingElementWithID(*document_->textModel(), id, 0);
    QVERIFY(back);
    QCOMPARE(back->indexInPageRange(), 0u);
    QVERIFY(back->origin() == element->origin());
  }

  // A press on the selected image: released within 2 points it is a click (nothing dragged, the image stays
  // selected); moved further, or held still for half a second, it drags the image, whose picture is the image at
  // the zoom at half opacity. Dropped further on in the text the image moves there, one undo step; a refused drop
  // (beside the pages, onto the image itself) leaves it in its place, selected again.
  void draggingTheSelectedImage() {
    uint32_t offset = 0;
    QVERIFY(firstImage(*document_, offset));
    const pf::String before = document_->textModel()->text()->string();
    // The drop point: a character 12 further on, in the same paragraph.
    const uint32_t target = offset + 12;
    QVERIFY(before.view().substr(offset, 13).find(u'\u000D') == std::u16string_view::npos);
    int32_t index = 0, column = 0;
    QVERIFY(view_->findPage(&index, &column, target));
    LWPageView* page = view_->pageViews()[size_t(index)];
    document_->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(target), 1),
                                       *LWDocumentPart::mainColumnPart(), 0);
    QVERIFY(!page->selectionRects().empty());
    const pf::Rect character = page->selectionRects().front();
    const pf::Point intoText{character.minX() + 0.5f, character.midY()};
    // The edge there (the paragraph may run right to left): the image lands at it.
    LWCharacterEdge edge{0, true};
    QVERIFY(view_->dropSpotAtPoint(intoText, &edge, nullptr, nullptr));
    const uint32_t landing = edge.fOffset;
    QVERIFY(landing > offset + 2);

    auto selectImage = [&] {
      document_->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakeInlineElement(offset), 0),
                                         *LWDocumentPart::mainColumnPart(), 0);
      return view_->selectedImageRect();
    };
    quint64 time = 0;
    auto send = [&](QEvent::Type type, pf::Point p, Qt::MouseButtons buttons) {
      const QPointF at(widgetPoint(p));
      QMouseEvent event(type, at, view_->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                        buttons, Qt::NoModifier);
      // Presses far apart in time: never counted as a double click (which edits the image).
      event.setTimestamp(time += 10000);
      QApplication::sendEvent(view_, &event);
    };
    int runs = 0;
    pf::Point dropAt{};
    QImage picture;
    QStringList formats;
    view_->setDragRunner([&](QDrag& drag, Qt::DropActions actions, Qt::DropAction) {
      ++runs;
      picture = drag.pixmap().toImage();
      formats = drag.mimeData()->formats();
      const bool move = actions & Qt::MoveAction;
      return view_->performDrop(dropAt, drag.mimeData(), true, move) ? Qt::MoveAction : Qt::IgnoreAction;
    });

    std::optional<pf::Rect> frame = selectImage();
    QVERIFY(frame);
    const pf::Point middle{frame->midX(), frame->midY()};
    // A click, 2 points of motion included.
    send(QEvent::MouseButtonPress, middle, Qt::LeftButton);
    QVERIFY(view_->imageDragPending());
    send(QEvent::MouseMove, {middle.x + 2, middle.y - 2}, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {middle.x + 2, middle.y - 2}, Qt::NoButton);
    QCOMPARE(runs, 0);
    QVERIFY(!view_->imageDragPending());
    QVERIFY(document_->multipartEditor()->currentElementEditor());
    QVERIFY(document_->textModel()->text()->string() == before);

    // Refused drops, by motion and by holding still: the image stays where it was, selected.
    struct Refused {
      const char* name;
      pf::Point at;
      bool hold;
    };
    for (const Refused& refused : {Refused{"beside the pages", {-400, middle.y}, false},
                                   Refused{"onto itself", middle, true}}) {
      QVERIFY(selectImage());
      dropAt = refused.at;
      const int runsBefore = runs;
      send(QEvent::MouseButtonPress, middle, Qt::LeftButton);
      if (refused.hold)
        QTRY_COMPARE_WITH_TIMEOUT(runs, runsBefore + 1, 2000);
      else
        send(QEvent::MouseMove, {middle.x + 3, middle.y}, Qt::LeftButton);
      QVERIFY2(runs == runsBefore + 1, refused.name);
      send(QEvent::MouseButtonRelease, middle, Qt::NoButton);
      QVERIFY2(document_->textModel()->text()->string() == before, refused.name);
      uint32_t selected = 0;
      QVERIFY2(document_->multipartEditor()->currentElementEditor(), refused.name);
      QVERIFY(view_->selectedImageRect());
      QVERIFY(firstImage(*document_, selected) && selected == offset);
    }
    // The picture: the image as shown at this zoom, half transparent; the pasteboard holds the text's own form.
    const double zoom = view_->zoomScale();
    QVERIFY(std::abs(picture.width() - frame->width() * zoom) <= 1.5);
    QVERIFY(std::abs(picture.height() - frame->height() * zoom) <= 1.5);
    const QColor centre = picture.pixelColor(picture.width() / 2, picture.height() / 2);
    QVERIFY2(std::abs(centre.alpha() - 128) <= 3, qPrintable(QString::number(centre.alpha())));
    QVERIFY(centre.red() > 150 && centre.green() < 80);
    QVERIFY(!formats.isEmpty());

    // The move into the text: one image, now at the drop's edge, selected there; one undo step.
    QVERIFY(selectImage());
    dropAt = intoText;
    const size_t steps = document_->undoManager()->undoCount();
    send(QEvent::MouseButtonPress, middle, Qt::LeftButton);
    send(QEvent::MouseMove, {middle.x, middle.y + 5}, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, intoText, Qt::NoButton);
    const pf::String after = document_->textModel()->text()->string();
    QCOMPARE(after.length(), before.length());
    uint32_t moved = 0;
    QVERIFY(firstImage(*document_, moved));
    QCOMPARE(moved, landing - 1);
    std::u16string expected(before.view());
    expected.erase(offset, 1);
    expected.insert(landing - 1, 1, u'\uFFFC');
    QVERIFY(std::u16string(after.view()) == expected);
    uint32_t selected = 0;
    QVERIFY(document_->multipartEditor()->currentElementEditor());
    QVERIFY(view_->selectedImageRect());
    document_->lwUndoManager()->idleBeat();
    QCOMPARE(document_->undoManager()->undoCount(), steps + 1);
    document_->undo();
    QVERIFY(document_->textModel()->text()->string() == before);
    QVERIFY(firstImage(*document_, selected) && selected == offset);
  }

  // Edit > Copy and Cut with the image selected: our own image form and the picture for other programs; pasted
  // into the text it comes back as the same image; a cut takes it out in one undo step.
  void aSelectedImageIsCopiedAndCut() {
    uint32_t offset = 0;
    QVERIFY(firstImage(*document_, offset));
    const pf::String before = document_->textModel()->text()->string();
    QVERIFY(!document_->validateTextCommand("copy:"));
    document_->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakeInlineElement(offset), 0),
                                       *LWDocumentPart::mainColumnPart(), 0);
    QVERIFY(document_->multipartEditor()->currentElementEditor());
    for (const char* action : {"copy:", "cut:", "clear:"}) QVERIFY2(document_->validateTextCommand(action), action);
    QVERIFY(!document_->validateTextCommand("paste:"));
    QVERIFY(document_->performTextCommand("copy:"));
    pf::Pasteboard& clipboard = pf::Pasteboard::general();
    QVERIFY(clipboard.hasType(pf::String(LWTavrenImagePasteboardType)));
    QCOMPARE(clipboard.types().size(), size_t(2));
    QVERIFY(document_->textModel()->text()->string() == before);

    // Pasted at the end of the first paragraph: a second image of the same size.
    const uint32_t at = uint32_t(before.view().find(u'\u000D'));
    document_->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(at), 0),
                                       *LWDocumentPart::mainColumnPart(), 0);
    QVERIFY(document_->performTextCommand("paste:"));
    auto* pasted = pf::cast<LWInlineImage>(document_->textModel()->text()->attributeAtIndex(kInlineElementObjectKey, at).get());
    QVERIFY(pasted);
    QCOMPARE(pasted->frameSize().width, 60.f);
    document_->undo();
    QVERIFY(document_->textModel()->text()->string() == before);

    document_->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakeInlineElement(offset), 0),
                                       *LWDocumentPart::mainColumnPart(), 0);
    QVERIFY(document_->performTextCommand("cut:"));
    QCOMPARE(document_->textModel()->text()->length(), before.length() - 1);
    QVERIFY(clipboard.hasType(pf::String(LWTavrenImagePasteboardType)));
    document_->lwUndoManager()->idleBeat();
    document_->undo();
    QVERIFY(document_->textModel()->text()->string() == before);
  }
};

QTEST_MAIN(ImageKnobTests)
#include "ImageKnobTests.moc"
