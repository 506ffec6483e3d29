/*
 * Writes images as RTF picture groups inside a caller's buffer and finds where floating elements
 * belong in a text. Imported bytes go out unchanged where RTF has a matching picture type;
 * otherwise the decoded image is encoded to PNG in memory through cairo. The image form of the
 * shape property nests such a picture group inside its value.
 */
#include "interchange/rtf/LWRTFPictures.h"

#include <cairo.h>

#include <string>

#include "editing/LWXRefAdditions.h"
#include "model/objects/LWFloatingElements.h"
#include "model/objects/LWImageData.h"
#include "model/objects/LWInlineImage.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWObjectCharacters.h"
#include "model/values/LWImageFittingType.h"
#include "model/values/LWWrapAroundType.h"
#include "platform/graphics/Image.h"

namespace {

// Cairo may deliver one PNG in several pieces, so each call appends to the vector that pngOf
// passes as the closure.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::vector<uint8_t>*>(closure)->insert(static_cast<std::vector<uint8_t>*>(closure)->end(), data,
                                                       data + length);
  return CAIRO_STATUS_SUCCESS;
}

// The image as PNG bytes, empty when it has no pixels to give.
std::vector<uint8_t> pngOf(const pf::Image& image) {
  std::vector<uint8_t> png;
  cairo_surface_t* surface = image.surface();
  if (!surface) return png;
  // A failed write can leave part of a PNG behind; clearing it makes failure look like "no
  // pixels", and the caller then writes no picture.
  if (cairo_surface_write_to_png_stream(surface, appendBytes, &png) != CAIRO_STATUS_SUCCESS) png.clear();
  return png;
}

void bookmarkPair(const pf::String& targetID, LWRTFBuffer& buffer) {
  buffer.writeBookmarkPair(LWXRefAdditions::stringByConveringToLegalWordBookmarkName(targetID));
}

}  // namespace

void LWRTFWritePicture(const LWInlineImage& image, LWRTFBuffer& buffer) {
  // Written before any check of the data, so references to this image keep their target even when
  // no picture follows.
  if (!image.xRefTargetID().isEmpty()) bookmarkPair(image.xRefTargetID(), buffer);
  LWImageData* data = image.imageData();
  if (!data) return;
  const std::string extension = data->fileExtension().lowercase().utf8();
  const pf::Data* original = data->originalData();
  const uint8_t* bytes = nullptr;
  size_t length = 0;
  const char* blip = "pngblip";
  std::vector<uint8_t> converted;
  // Each format test also needs the original bytes; a JPEG without them falls through to the PNG
  // conversion of its decoded image.
  if ((extension == "jpg" || extension == "jpeg") && original) {
    bytes = original->bytes(), length = original->length(), blip = "jpegblip";
  } else if (extension == "png" && original) {
    bytes = original->bytes(), length = original->length();
  } else if (extension == "pict" && original) {
    // A PICT file starts with a 512-byte header that RTF leaves out. With 512 bytes or fewer,
    // bytes stays null and nothing is written.
    if (original->length() > 512) bytes = original->bytes() + 512, length = original->length() - 512;
    blip = "macpict";
  } else if (pf::Image* picture = data->image()) {
    converted = pngOf(*picture);
    bytes = converted.data(), length = converted.size();
  }
  // Leaving before openGroup keeps an empty picture group out of the output.
  if (!bytes || length == 0) return;
  pf::Image* picture = data->image();
  // Without a decoded image the frame stands in for the natural size, so the plain scaling below
  // comes to 100 percent.
  const pf::Size size = picture ? picture->size() : image.frameSize();
  const pf::Size frame = image.frameSize(), scaling = image.scaling();
  buffer.openGroup();
  buffer.writeTag("pict");
  auto t = [](double v) { return static_cast<int64_t>(v); };
  if (image.fittingType() && image.fittingType()->value() != 0) {
    // A zero scale counts as 1, since the crops below divide by it.
    const double sx = scaling.width ? scaling.width : 1, sy = scaling.height ? scaling.height : 1;
    buffer.writeTag("picscalex", static_cast<int32_t>(t(sx * 100)));
    buffer.writeTag("picscaley", static_cast<int32_t>(t(sy * 100)));
    buffer.writeTagLong("picwgoal", t(size.width * 20));
    buffer.writeTagLong("pichgoal", t(size.height * 20));
    // The crops are in unscaled image units, hence the division, and in twips, hence the 20. Width
    // 200, scale 0.5, frame width 60 and x offset -10 give left 20, written as 400, and right 200
    // - (120 + 20) = 60, written as 1200.
    const double left = -image.offsetFromOrigin().x / sx, bottom = -image.offsetFromOrigin().y / sy;
    buffer.writeTagLong("piccropl", t(left * 20));
    buffer.writeTagLong("piccropr", t((size.width - (frame.width / sx + left)) * 20));
    buffer.writeTagLong("piccropt", t((size.height - (frame.height / sy + bottom)) * 20));
    buffer.writeTagLong("piccropb", t(bottom * 20));
  } else if (size.width > 0 && size.height > 0) {
    // Percent of natural size: a 200-wide image in a 300-wide frame gives 150. The enclosing test
    // keeps a zero size from being a divisor.
    buffer.writeTag("picscalex", static_cast<int32_t>(t(frame.width / size.width * 100)));
    buffer.writeTag("picscaley", static_cast<int32_t>(t(frame.height / size.height * 100)));
  }
  buffer.writeTag(blip);
  buffer.writeHexData(bytes, length);
  buffer.closeGroup();
}

void LWRTFWriteShapeProperty(const char* name, const char* value, LWRTFBuffer& buffer) {
  buffer.appendString("{");
  buffer.writeTag("sp");
  buffer.appendString("{");
  buffer.writeTag("sn");
  buffer.appendString(" ");
  // The name is appended as it stands, while the text value goes through writeUnicodeString.
  buffer.appendString(name);
  buffer.appendString("}{");
  buffer.writeTag("sv");
  buffer.appendString(" ");
  buffer.writeUnicodeString(value);
  buffer.appendString("}}");
}

void LWRTFWriteShapeProperty(const char* name, const LWInlineImage* image, LWRTFBuffer& buffer) {
  buffer.appendString("{");
  buffer.writeTag("sp");
  buffer.appendString("{");
  buffer.writeTag("sn");
  buffer.appendString(" ");
  buffer.appendString(name);
  buffer.appendString("}{");
  buffer.writeTag("sv");
  if (image) LWRTFWritePicture(*image, buffer);
  buffer.appendString("}}");
}

int32_t LWRTFFloatingWrapAroundType(const LWFloatingElement& element) {
  LWInlineImage* image = element.image();
  return image && image->wrapAroundType() ? image->wrapAroundType()->value() : 0;
}

std::vector<LWRTFExporter::FloaterEntry> LWRTFFloaterMapOfText(const pf::AttributedString& text) {
  std::vector<LWRTFExporter::FloaterEntry> map;
  const pf::String s = text.string();
  const uint32_t length = s.length();
  const char16_t* units = s.data();
  for (uint32_t offset = 0; offset < length;) {
    // Only the attribute at a range's first character is consulted.
    auto* container = dynamic_cast<LWFloatingElementsContainer*>(text.borrowedAttributeAtIndex(kFloatingElementsKey, offset));
    if (container)
      for (const auto& page : container->pageContainers())
        for (const auto& element : page->elements()) map.push_back({element, offset});
    // The next page range starts after a page-style break.
    uint32_t next = offset;
    while (next < length && units[next] != kLWPageStyleBreakCharacter) ++next;
    // The break belongs to the range it ends: a break at index 4 starts the next range at 5. The
    // added 1 also guarantees progress when the break is at offset itself.
    offset = next + 1;
  }
  return map;
}
