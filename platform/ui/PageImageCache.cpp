/*
 * Draws pages into Cairo surfaces whose pixels Qt images share, and keeps the pictures in a
 * byte-bounded cache ordered by last use. image() either moves a found entry to the front or draws
 * and records one, then evicts from the back. A list holds the entries, one map finds them by page
 * and scale, and another lists each page's scales; erase() keeps all three and the byte total in
 * step.
 */
#include "platform/ui/PageImageCache.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/graphics/GraphicsContext.h"

namespace pf {

namespace {

constexpr double kMaxPixelSide = 16384;
// Enough for a screenful of pages at high zoom and the pages around it, well under what a window may use.
constexpr size_t kSharedBudget = size_t(160) << 20;

void releaseSurface(void* surface) { cairo_surface_destroy(static_cast<cairo_surface_t*>(surface)); }

// Scales are kept to a thousandth of a pixel per point.
uint32_t scaleKeyOf(double scale) { return uint32_t(std::lround(std::clamp(scale, 0.0, 1e6) * 1000.0)); }

}  // namespace

PageImage::~PageImage() = default;

Ref<PageImage> PageImage::draw(Size pointSize, double scale, const DrawFunction& draw, bool opaque) {
  if (!(scale > 0) || !std::isfinite(scale)) return nullptr;
  const double w = std::ceil(double(pointSize.width) * scale), h = std::ceil(double(pointSize.height) * scale);
  // The negated test refuses NaN too. At scale 2 a side of 8192 points just fits; 8193 gives 16386
  // pixels and is refused.
  if (!(w >= 1 && h >= 1 && w <= kMaxPixelSide && h <= kMaxPixelSide)) return nullptr;
  Ref<GraphicsContext> context = GraphicsContext::imageContext(int32_t(w), int32_t(h));
  if (!context || !context->imageSurface()) return nullptr;
  context->saveGState();
  if (opaque) {
    // Every pixel starts opaque and drawing over it keeps it so: the ARGB32 pixels are then valid RGB32 ones.
    context->setFillColor(1, 1, 1, 1);
    context->fillRect(Rect(0, 0, float(w), float(h)));
  }
  // Comes after the fill, whose rectangle is in pixels; from here on draw works in points.
  context->scale(float(scale), float(scale));
  if (draw) draw(*context);
  context->restoreGState();
  // Everything drawn reaches the pixels before Qt reads them.
  cairo_t* cairo = context->cairo();
  (void)cairo;
  cairo_surface_t* surface = context->imageSurface();
  cairo_surface_flush(surface);
  // Cairo's ARGB32 is premultiplied native-endian 32-bit, Qt's ARGB32_Premultiplied (and, all opaque, Qt's RGB32):
  // the image reads the surface's own pixels and holds a reference to it until the last copy of the image goes.
  cairo_surface_reference(surface);
  auto image = make<PageImage>();
  // The one reference taken above is released by image_'s cleanup, so surface_ is valid only while
  // image_ or a copy of it lives.
  image->surface_ = surface;
  image->scale_ = scale;
  image->opaque_ = opaque;
  image->image_ = QImage(cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
                         cairo_image_surface_get_height(surface), cairo_image_surface_get_stride(surface),
                         opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied, releaseSurface,
                         surface);
  return image;
}

void PageImage::redrawRect(const Rect& rect, const DrawFunction& draw) {
  auto* surface = static_cast<cairo_surface_t*>(surface_);
  if (!surface || !draw) return;
  // Rounds outward so that partly covered pixels are redrawn whole: at scale 1.5, x from 1 to 3
  // becomes 1 to 5.
  const double x0 = std::floor(double(rect.minX()) * scale_), y0 = std::floor(double(rect.minY()) * scale_);
  const double x1 = std::ceil(double(rect.maxX()) * scale_), y1 = std::ceil(double(rect.maxY()) * scale_);
  if (!(x1 > x0 && y1 > y0)) return;
  cairo_surface_flush(surface);
  cairo_t* cairo = cairo_create(surface);
  cairo_rectangle(cairo, x0, y0, x1 - x0, y1 - y0);
  cairo_clip(cairo);
  if (opaque_) {
    cairo_set_source_rgb(cairo, 1, 1, 1);
    cairo_paint(cairo);
  } else {
    // Without clearing, translucent new content would blend with the old pixels; OVER is then
    // restored for draw.
    cairo_set_operator(cairo, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cairo);
    cairo_set_operator(cairo, CAIRO_OPERATOR_OVER);
  }
  {
    auto context = make<GraphicsContext>(cairo);
    context->saveGState();
    context->scale(float(scale_), float(scale_));
    draw(*context);
    context->restoreGState();
  }
  cairo_destroy(cairo);
  cairo_surface_flush(surface);
}

bool PageImageCache::redrawRect(uint64_t page, double scale, const Rect& rect, const PageImage::DrawFunction& draw) {
  auto it = entries_.find(Key{page, scaleKeyOf(scale)});
  if (it == entries_.end()) return false;
  Ref<PageImage> image = it->second->image;
  // Pictures of the page at other scales would show the old content: they go.
  auto scales = scalesOfPage_.find(page);
  if (scales != scalesOfPage_.end() && scales->second.size() > 1) {
    // A copy, since erase() edits the live vector and may remove the map entry holding it.
    const std::vector<uint32_t> others = scales->second;
    for (uint32_t other : others)
      if (other != it->first.scaleKey) {
        auto o = entries_.find(Key{page, other});
        if (o != entries_.end()) erase(o->second);
      }
  }
  image->redrawRect(rect, draw);
  return true;
}

PageImageCache& PageImageCache::shared() {
  static PageImageCache cache(kSharedBudget);
  return cache;
}

uint64_t PageImageCache::newPageKey() {
  static std::atomic<uint64_t> next{1};
  // Atomic, so concurrent callers get distinct keys; relaxed order is enough because the number
  // guards no other data.
  return next.fetch_add(1, std::memory_order_relaxed);
}

PageImageCache::PageImageCache(size_t byteBudget) : budget_(byteBudget) {}
PageImageCache::~PageImageCache() = default;

Ref<PageImage> PageImageCache::image(uint64_t page, double scale, Size pointSize,
                                     const PageImage::DrawFunction& draw, bool opaque) {
  // Scales that round to the same thousandth share an entry: 1.2501 and 1.2504 both give 1250.
  const Key key{page, scaleKeyOf(scale)};
  // A hit ignores pointSize, draw and opaque, so changed page content needs invalidatePage() or
  // redrawRect() first.
  if (auto found = entries_.find(key); found != entries_.end()) {
    lru_.splice(lru_.begin(), lru_, found->second);
    return found->second->image;
  }
  Ref<PageImage> image = PageImage::draw(pointSize, scale, draw, opaque);
  if (!image) return nullptr;
  ++draws_;
  lru_.push_front(Entry{key, image});
  entries_.emplace(key, lru_.begin());
  scalesOfPage_[page].push_back(key.scaleKey);
  bytes_ += image->byteCount();
  evict();
  return image;
}

bool PageImageCache::contains(uint64_t page, double scale) const {
  return entries_.count(Key{page, scaleKeyOf(scale)}) != 0;
}

void PageImageCache::erase(std::list<Entry>::iterator it) {
  bytes_ -= it->image->byteCount();
  auto scales = scalesOfPage_.find(it->key.page);
  if (scales != scalesOfPage_.end()) {
    auto& list = scales->second;
    list.erase(std::remove(list.begin(), list.end(), it->key.scaleKey), list.end());
    if (list.empty()) scalesOfPage_.erase(scales);
  }
  entries_.erase(it->key);
  // Last, because the steps above still read the entry.
  lru_.erase(it);
}

// Keeps the newest entry whatever its size: with a budget of 100 bytes, a new 80 pushes out an
// older 60, while a lone 150 stays.
void PageImageCache::evict() {
  while (bytes_ > budget_ && lru_.size() > 1) erase(std::prev(lru_.end()));
}

void PageImageCache::invalidatePage(uint64_t page) {
  auto scales = scalesOfPage_.find(page);
  if (scales == scalesOfPage_.end()) return;
  const std::vector<uint32_t> keys = scales->second;
  for (uint32_t scaleKey : keys)
    if (auto found = entries_.find(Key{page, scaleKey}); found != entries_.end()) erase(found->second);
}

// Drops only the cache's references; a picture a caller still holds lives on.
void PageImageCache::clear() {
  lru_.clear();
  entries_.clear();
  scalesOfPage_.clear();
  bytes_ = 0;
}

void PageImageCache::setByteBudget(size_t budget) {
  budget_ = budget;
  evict();
}

}  // namespace pf
