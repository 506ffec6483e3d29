/*
 * Answers which image extensions are supported and picks the bytes and extension under which a
 * platform image is stored. Both extension functions read one table, so they cannot disagree.
 */
#include "model/objects/LWImageUtilities.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace {

// Entries must be lower case, because the lookup lower-cases only the extension it is given.
const char* const kSupportedExtensions[] = {"tiff", "tif", "pdf", "pict", "eps", "png", "jpeg", "jpg"};

}  // namespace

pf::Ref<pf::Array> tavrenSupportedImageExtensions() {
  auto extensions = pf::make<pf::MutableArray>();
  for (const char* extension : kSupportedExtensions) extensions->addObject(pf::box(pf::String(extension)));
  return extensions;
}

bool isTavrenSupportedImageExtension(const pf::String& extension) {
  const pf::String lower = extension.lowercase();
  for (const char* supported : kSupportedExtensions) {
    if (lower == pf::String(supported)) return true;
  }
  return false;
}

// A null image takes the same way out as one without data. The extension pointer may be null when
// only the bytes are wanted.
pf::Ref<pf::Data> bestImageRepresentationData(const pf::Image* image, pf::String* extension) {
  pf::String kind;
  pf::Ref<pf::Data> data;
  if (image) {
    switch (image->kind()) {
      case pf::ImageKind::PDF: kind = "pdf"; data = pf::Ref<pf::Data>(image->data()); break;
      case pf::ImageKind::EPS: kind = "eps"; data = pf::Ref<pf::Data>(image->data()); break;
      // The image keeps PICT bytes with their file header already in front.
      case pf::ImageKind::PICT: kind = "pict"; data = pf::Ref<pf::Data>(image->data()); break;
      default:
        kind = "tiff";
        data = image->TIFFRepresentation();
        break;
    }
  }
  // Clears the kind chosen above, so an extension is reported only together with data.
  if (!data) kind = pf::String();
  if (extension) *extension = kind;
  return data;
}
