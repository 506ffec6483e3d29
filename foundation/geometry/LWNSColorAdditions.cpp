/*
 * Converts colour objects to plain RGB records through a small cache shared by the whole process.
 * A lookup compares object addresses, not colour values; a miss converts the colour and stores the
 * result in front, pushing out the oldest conversion.
 */
#include "foundation/geometry/LWNSColorAdditions.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

namespace {

struct CacheEntry {
  pf::Ref<LWXMLColor> color;
  LWRGBColor rgb{0, 0, 0};
};

constexpr int kCacheSize = 4;

CacheEntry* cache() {
  static CacheEntry entries[kCacheSize];
  return entries;
}

}  // namespace

void init_lwRGBColorCache() {
  for (int i = 0; i < kCacheSize; ++i) cache()[i] = CacheEntry{};
}

LWRGBColor lwRGBColor(const LWXMLColor* color, bool deviceSpace) {
  if (!color) return LWRGBColor{0, 0, 0};
  CacheEntry* entries = cache();
  for (int i = 0; i < kCacheSize; ++i) {
    if (entries[i].color.get() == color) return entries[i].rgb;
  }
  // Black stays when the conversion gives nothing, and that answer is cached like the others.
  LWRGBColor rgb{0, 0, 0};
  pf::Ref<LWXMLColor> converted = color->colorUsingColorSpace(deviceSpace ? LWXMLColor::ColorSpace::DeviceRGB
                                                                          : LWXMLColor::ColorSpace::CalibratedRGB);
  if (converted) rgb = LWRGBColor{converted->component(0), converted->component(1), converted->component(2)};
  // Shifts from the back, so that an entry is moved on before its slot is overwritten. A hit
  // returns earlier and leaves the order unchanged.
  for (int i = kCacheSize - 1; i > 0; --i) entries[i] = std::move(entries[i - 1]);
  entries[0] = CacheEntry{pf::Ref<LWXMLColor>(const_cast<LWXMLColor*>(color)), rgb};
  return rgb;
}

pf::String stringDescription(const LWXMLColor* color) { return LWRGBColorStringDescription(lwRGBColor(color)); }
