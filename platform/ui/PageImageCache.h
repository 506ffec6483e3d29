#pragma once
// Page pictures for the window: a page is drawn through pf::GraphicsContext into a Cairo image surface, and Qt shows
// the same pixels as a QImage (no copy; the image keeps the surface alive). The cache keeps pictures per page and
// scale until the page's damage, within a byte budget, dropping the least recently used first.

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <unordered_map>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"

namespace pf {

class GraphicsContext;

// One drawn page picture. The draw function gets a context whose user space is the page's, in points, origin at
// the top left and y down, already scaled to the picture's pixels.
class PageImage final : public Object {
 public:
  using DrawFunction = std::function<void(GraphicsContext&)>;
  // Null when the size in pixels (points times scale, rounded up) is not positive or above 16,384 on a side. An
  // opaque picture starts white and is shown as an image without alpha (Qt copies it rather than blends it).
  static Ref<PageImage> draw(Size pointSize, double scale, const DrawFunction& draw, bool opaque = false);
  PageImage() = default;
  ~PageImage() override;

  const QImage& image() const { return image_; }
  size_t byteCount() const { return size_t(image_.sizeInBytes()); }
  // Draws a part of the picture again in place: the rectangle (points, the page's space, y down) rounded out to
  // whole pixels is cleared (to white in an opaque picture) and the draw function runs clipped to it, at the
  // picture's scale.
  void redrawRect(const Rect& rect, const DrawFunction& draw);

 private:
  QImage image_;
  void* surface_ = nullptr;  // the Cairo surface the image reads (the image holds it)
  double scale_ = 1;
  bool opaque_ = false;
};

class PageImageCache final {
 public:
  // The cache the window's pages share.
  static PageImageCache& shared();
  // A key for a new page, unique in the process.
  static uint64_t newPageKey();

  explicit PageImageCache(size_t byteBudget);
  ~PageImageCache();
  PageImageCache(const PageImageCache&) = delete;
  PageImageCache& operator=(const PageImageCache&) = delete;

  // The picture of the page at the scale, kept or drawn now (null when it cannot be drawn). The newest picture is
  // always kept, even when it alone exceeds the budget.
  Ref<PageImage> image(uint64_t page, double scale, Size pointSize, const PageImage::DrawFunction& draw,
                       bool opaque = false);
  // Whether the picture of the page at the scale is kept (the order of use is not changed).
  bool contains(uint64_t page, double scale) const;
  // Forgets every picture of the page (its content changed).
  void invalidatePage(uint64_t page);
  // Draws the rectangle of the page's picture at the scale again in place (PageImage::redrawRect) and forgets its
  // pictures at other scales; false when the cache keeps no picture of it at that scale (nothing is drawn).
  bool redrawRect(uint64_t page, double scale, const Rect& rect, const PageImage::DrawFunction& draw);
  void clear();
  void setByteBudget(size_t budget);

  size_t byteBudget() const { return budget_; }
  size_t byteCount() const { return bytes_; }
  size_t count() const { return entries_.size(); }
  // Pictures drawn since the cache was made (misses).
  uint64_t drawCount() const { return draws_; }

 private:
  struct Key {
    uint64_t page;
    uint32_t scaleKey;
    bool operator==(const Key& o) const { return page == o.page && scaleKey == o.scaleKey; }
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      uint64_t h = k.page * 0x9E3779B97F4A7C15ull ^ (uint64_t(k.scaleKey) * 0xC2B2AE3D27D4EB4Full);
      return size_t(h ^ (h >> 29));
    }
  };
  struct Entry {
    Key key;
    Ref<PageImage> image;
  };
  void evict();
  void erase(std::list<Entry>::iterator it);

  size_t budget_;
  size_t bytes_ = 0;
  uint64_t draws_ = 0;
  std::list<Entry> lru_;  // most recently used first
  std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> entries_;
  std::unordered_map<uint64_t, std::vector<uint32_t>> scalesOfPage_;
};

}  // namespace pf
