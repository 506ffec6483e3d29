/*
 * Makes the shared placeholder picture once, on first use, from the resource file or else from a
 * small drawing. Both ways pass through withData, so either result is a regular image with encoded
 * data and the same name.
 */
#include "model/objects/LWMissingImage.h"

#include <cairo.h>

#include <string>

#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Values.h"

// Gives null for missing data, an unknown image kind or an unreadable header; missingImage takes
// that as the signal to draw its own.
pf::Ref<LWMissingImage> LWMissingImage::withData(pf::Ref<pf::Data> data) {
  if (!data) return nullptr;
  const pf::ImageKind kind = pf::Image::kindOfData(data->bytes(), data->length());
  if (kind == pf::ImageKind::Unknown) return nullptr;
  auto image = pf::Ref<LWMissingImage>::adopt(new LWMissingImage(std::move(data), kind));
  if (!image->readHeader(nullptr)) return nullptr;
  image->setName("missing_image");
  return image;
}

LWMissingImage* LWMissingImage::missingImage() {
  static LWMissingImage* shared = [] {
    pf::Ref<LWMissingImage> image =
        withData(pf::readFile(pf::resourcesDirectory() / "images" / "missing_image.png"));
    if (!image) {
      pf::log("LWMissingImage: no image \"missing_image\" among the resources");
      std::string png;
      cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 32, 32);
      cairo_t* cr = cairo_create(surface);
      cairo_set_source_rgb(cr, 0.93, 0.93, 0.93);
      cairo_paint(cr);
      cairo_destroy(cr);
      // Cairo hands over the PNG in pieces, so each call appends. The lambda captures nothing
      // because cairo takes a plain function pointer; the string travels as closure.
      cairo_surface_write_to_png_stream(
          surface,
          [](void* closure, const unsigned char* bytes, unsigned int length) {
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(bytes), length);
            return CAIRO_STATUS_SUCCESS;
          },
          &png);
      cairo_surface_destroy(surface);
      image = withData(pf::Data::withBytes(png.data(), png.size()));
    }
    return image.leak();  // kept for the whole process
  }();
  return shared;
}
