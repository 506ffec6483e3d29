// Page pictures: drawn through the graphics context, shown by Qt over the same pixels, kept per page and scale
// within the byte budget until the page's damage.
#include <QtTest>

#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/PageImageCache.h"

namespace {

// A page of 100 by 50 points with a red square at (10, 10)-(20, 20).
void drawRedSquare(pf::GraphicsContext& context) {
  context.setFillColor(1, 1, 1, 1);
  context.fillRect(pf::Rect(0, 0, 100, 50));
  context.setFillColor(1, 0, 0, 1);
  context.fillRect(pf::Rect(10, 10, 10, 10));
}

}  // namespace

class PageImageCacheTests : public QObject {
  Q_OBJECT

 private slots:
  void drawsAtScaleIntoPixelsQtReads() {
    pf::Ref<pf::PageImage> picture = pf::PageImage::draw({100, 50}, 2.0, drawRedSquare);
    QVERIFY(picture);
    const QImage& image = picture->image();
    QCOMPARE(image.size(), QSize(200, 100));
    QCOMPARE(image.format(), QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(QColor(image.pixel(30, 30)), QColor(255, 0, 0));  // inside the square, at twice its points
    QCOMPARE(QColor(image.pixel(45, 30)), QColor(255, 255, 255));
    QCOMPARE(QColor(image.pixel(19, 19)), QColor(255, 255, 255));
    // A copy shares the pixels (no copy of the page is made to show it).
    QImage copy = image;
    QCOMPARE(copy.constBits(), image.constBits());
  }

  void opaquePicturesStartWhiteAndHaveNoAlpha() {
    pf::Ref<pf::PageImage> picture = pf::PageImage::draw(
        {100, 50}, 1.0,
        [](pf::GraphicsContext& context) {
          context.setFillColor(0, 0, 1, 0.5);
          context.fillRect(pf::Rect(0, 0, 10, 10));
        },
        true);
    QVERIFY(picture);
    const QImage& image = picture->image();
    QCOMPARE(image.format(), QImage::Format_RGB32);
    QCOMPARE(QColor(image.pixel(50, 25)), QColor(Qt::white));
    QCOMPARE(QColor(image.pixel(5, 5)), QColor(127, 127, 255));  // half blue over white
  }

  void refusesSizesOutOfRange_data() {
    QTest::addColumn<float>("width");
    QTest::addColumn<double>("scale");
    QTest::newRow("no area") << 0.0f << 1.0;
    QTest::newRow("zero scale") << 100.0f << 0.0;
    QTest::newRow("not a number") << 100.0f << std::nan("");
    QTest::newRow("too large") << 100.0f << 1000.0;
  }
  void refusesSizesOutOfRange() {
    QFETCH(float, width);
    QFETCH(double, scale);
    QVERIFY(!pf::PageImage::draw({width, 50}, scale, drawRedSquare));
  }

  void keepsUntilDamageThenRedraws() {
    pf::PageImageCache cache(size_t(64) << 20);
    const uint64_t page = pf::PageImageCache::newPageKey();
    pf::Ref<pf::PageImage> first = cache.image(page, 1.0, {100, 50}, drawRedSquare);
    pf::Ref<pf::PageImage> again = cache.image(page, 1.0, {100, 50}, drawRedSquare);
    QCOMPARE(again.get(), first.get());
    QCOMPARE(cache.drawCount(), uint64_t(1));
    cache.image(page, 1.5, {100, 50}, drawRedSquare);  // another scale is another picture
    QCOMPARE(cache.count(), size_t(2));
    cache.invalidatePage(page);
    QCOMPARE(cache.count(), size_t(0));
    QCOMPARE(cache.byteCount(), size_t(0));
    QVERIFY(cache.image(page, 1.0, {100, 50}, drawRedSquare).get() != first.get());
    QCOMPARE(cache.drawCount(), uint64_t(3));
  }

  void redrawsAPartInPlace() {
    pf::PageImageCache cache(size_t(64) << 20);
    const uint64_t page = pf::PageImageCache::newPageKey();
    // Nothing kept: nothing drawn.
    QVERIFY(!cache.redrawRect(page, 2.0, {0, 0, 10, 10}, drawRedSquare));
    pf::Ref<pf::PageImage> picture = cache.image(page, 2.0, {100, 50}, drawRedSquare, true);
    cache.image(page, 1.0, {100, 50}, drawRedSquare, true);
    QCOMPARE(cache.count(), size_t(2));
    // The square moves right by 20 points; only the rectangle over both places is drawn again, in the kept pixels.
    QVERIFY(cache.redrawRect(page, 2.0, {10, 10, 30, 10}, [](pf::GraphicsContext& context) {
      context.setFillColor(0, 0, 1, 1);
      context.fillRect(pf::Rect(0, 0, 100, 50));  // blue outside the rectangle must not show
      context.setFillColor(1, 1, 1, 1);
      context.fillRect(pf::Rect(10, 10, 30, 10));
      context.setFillColor(1, 0, 0, 1);
      context.fillRect(pf::Rect(30, 10, 10, 10));
    }));
    const QImage& image = cache.image(page, 2.0, {100, 50}, drawRedSquare, true)->image();
    QCOMPARE(cache.drawCount(), uint64_t(2));  // the kept picture, not drawn anew
    QCOMPARE(&image, &picture->image());
    QCOMPARE(QColor(image.pixel(30, 30)), QColor(Qt::white));  // where the square was
    QCOMPARE(QColor(image.pixel(70, 30)), QColor(255, 0, 0));  // where it is now
    QCOMPARE(QColor(image.pixel(5, 5)), QColor(Qt::white));    // outside the rectangle: untouched
    QCOMPARE(QColor(image.pixel(90, 30)), QColor(Qt::white));
    // The picture at the other scale showed the old square: it is gone.
    QCOMPARE(cache.count(), size_t(1));
    QVERIFY(!cache.contains(page, 1.0));
  }

  void keepsWithinBudgetDroppingLeastRecentlyUsed() {
    const size_t onePicture = 100 * 50 * 4;
    pf::PageImageCache cache(3 * onePicture);
    std::vector<uint64_t> pages;
    for (int i = 0; i < 5; ++i) {
      pages.push_back(pf::PageImageCache::newPageKey());
      cache.image(pages.back(), 1.0, {100, 50}, drawRedSquare);
      if (i == 2) cache.image(pages[0], 1.0, {100, 50}, drawRedSquare);  // page 0 used again: kept
    }
    QCOMPARE(cache.count(), size_t(3));
    QCOMPARE(cache.byteCount(), 3 * onePicture);
    const uint64_t draws = cache.drawCount();
    cache.image(pages[0], 1.0, {100, 50}, drawRedSquare);
    QCOMPARE(cache.drawCount(), draws);  // still kept
    cache.image(pages[1], 1.0, {100, 50}, drawRedSquare);
    QCOMPARE(cache.drawCount(), draws + 1);  // was dropped
    // A picture larger than the whole budget is still kept while it is the newest.
    cache.setByteBudget(10);
    QCOMPARE(cache.count(), size_t(1));
  }
};

QTEST_GUILESS_MAIN(PageImageCacheTests)
#include "PageImageCacheTests.moc"
