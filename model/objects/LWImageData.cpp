/*
 * Holds image bytes with their extension, makes the platform image from them on demand, and
 * converts them for the clipboard and the archive. The file, platform-image and archive readers
 * all end in the constructor, which settles the PICT header and drops the bytes of "missing" data.
 * Later methods rely on that: the clipboard takes the header off again, and the encoder treats
 * null bytes as the missing case. The image is a cache beside the bytes and is left out of
 * comparison and storage.
 */
#include "model/objects/LWImageData.h"

#include <filesystem>

#include "foundation/xml/LWXMLBinaryObjectReferenceBuilder.h"
#include "foundation/xml/LWXMLEncoder.h"
#include "foundation/xml/LWXMLObjectBuilder.h"
#include "model/objects/LWImageUtilities.h"
#include "model/objects/LWMissingImage.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace {

const char* const kMissingExtension = "missing";
const char* const kImagesBinaryType = "Images";
// What is stored in place of the bytes of image data that has none.
const char kMissingPlaceholder[] = "no image data";

// Data of exactly 512 bytes does not count as having a header, since no picture would follow it.
bool startsWithZeroHeader(const pf::Data& data) {
  if (data.length() <= LWImageData::PICTHeaderLength) return false;
  const uint8_t* bytes = data.bytes();
  for (uint32_t i = 0; i < LWImageData::PICTHeaderLength; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

}  // namespace

LWImageData::LWImageData(pf::Ref<pf::Data> data, const pf::String& extension, const pf::String& originalFileName,
                         float pictBaselineShift)
    : fileExtension_(extension), originalFileName_(originalFileName), pictBaselineShift_(pictBaselineShift) {
  // Returning here leaves originalData_ null even when bytes were passed. This is how the
  // placeholder text of an archive is dropped when it is read back.
  if (extension == pf::String(kMissingExtension)) return;
  // A PICT of 300 bytes becomes 812 bytes, the first 512 of them zero. Bytes that already have the
  // zero header are kept without copying, so storing and reading again does not add a second one.
  if (data && extension == pf::String("pict") && !startsWithZeroHeader(*data)) {
    auto withHeader = pf::make<pf::MutableData>();
    withHeader->setLength(PICTHeaderLength);
    withHeader->appendData(*data);
    originalData_ = withHeader;
  } else {
    originalData_ = std::move(data);
  }
}

pf::Ref<LWImageData> LWImageData::initWithFilePath(const pf::String& path, pf::Ref<pf::Error>* error) {
  const std::filesystem::path file(path.utf8());
  pf::Ref<pf::Data> data = pf::readFile(file, error);
  if (!data) return nullptr;
  std::string extension = file.extension().string();
  // The extension comes with its dot, which is removed here: "photo.final.png" gives "png" and the
  // name "photo.final".
  if (!extension.empty()) extension.erase(0, 1);
  return imageDataWithData(data, pf::String::fromUTF8(extension), pf::String::fromUTF8(file.stem().string()), 0);
}

pf::Ref<LWImageData> LWImageData::initWithNSImage(const pf::Image* image) {
  pf::String extension;
  pf::Ref<pf::Data> data = bestImageRepresentationData(image, &extension);
  if (!data) return nullptr;
  return imageDataWithData(data, extension, image->name(), 0);
}

pf::Image* LWImageData::image() const {
  // The placeholder is cached as well, so bytes that could not be read are not tried again.
  if (!cache_image_) loadImageFromOriginalData();
  return cache_image_.get();
}

void LWImageData::loadImageFromOriginalData() const {
  // The image reads the bytes in memory; nothing is written to disk.
  if (originalData_) cache_image_ = pf::Image::withData(originalData_, fileExtension_);
  if (cache_image_) {
    // Only an image made from these bytes gets the name; the placeholder is shared, and naming it
    // would show wherever it is used.
    if (!originalFileName_.isNull()) cache_image_->setName(originalFileName_);
  } else {
    cache_image_ = pf::Ref<pf::Image>(LWMissingImage::missingImage());
  }
}

pf::Ref<pf::Data> LWImageData::bestDataForClipboard(pf::String* pasteboardType) const {
  pf::String type;
  pf::Ref<pf::Data> data;
  if (originalData_) {
    if (fileExtension_ == pf::String("tiff") || fileExtension_ == pf::String("tif")) {
      type = LWImagePasteboardTypeTIFF;
      data = originalData_;
    } else if (fileExtension_ == pf::String("pdf")) {
      type = LWImagePasteboardTypePDF;
      data = originalData_;
    } else if (fileExtension_ == pf::String("pict")) {
      type = LWImagePasteboardTypePICT;
      // The constructor put the header there, so 812 stored bytes give 300 on the clipboard.
      // Limiting the skip keeps the subtraction below from wrapping.
      const size_t skip = originalData_->length() < PICTHeaderLength ? originalData_->length() : PICTHeaderLength;
      data = pf::Data::withBytes(originalData_->bytes() + skip, originalData_->length() - skip);
    } else {
      type = LWImagePasteboardTypeTIFF;
      data = image()->TIFFRepresentation();
    }
  }
  // The TIFF conversion may yield nothing; clearing the type keeps a caller from seeing a type
  // without data.
  if (!data) type = pf::String();
  if (pasteboardType) *pasteboardType = type;
  return data;
}

bool LWImageData::isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const {
  (void)ignoreStyleIDs;
  if (other == this) return true;
  const auto* data = dynamic_cast<const LWImageData*>(other);
  // The extension is compared as it stands, so equal bytes under "tif" and "tiff" are different
  // image data.
  return data && fileExtension_ == data->fileExtension_ &&
         pf::objectsEqual(originalData_.get(), data->originalData_.get());
}

pf::String LWImageData::description() const {
  return pf::String::format("%@ extension: %@, %d bytes", pf::Object::description(), fileExtension_,
                            static_cast<int>(originalData_ ? originalData_->length() : 0));
}

void LWImageData::encodeWithLWXMLCoder(LWXMLEncoder& coder) const {
  if (originalData_) {
    coder.encodeBinaryObjectReferenceWithTag(originalData_.get(), kImagesBinaryType, "image-ref", fileExtension_);
    coder.encodeString(fileExtension_, "extension-hint");
  } else {
    // The size less one leaves out the closing zero byte, so 13 bytes are stored.
    pf::Ref<pf::Data> placeholder = pf::Data::withBytes(kMissingPlaceholder, sizeof kMissingPlaceholder - 1);
    coder.encodeBinaryObjectReferenceWithTag(placeholder.get(), kImagesBinaryType, "image-ref", kMissingExtension);
    coder.encodeString(kMissingExtension, "extension-hint");
  }
}

pf::Ref<LWXMLObjectBuilding> LWImageData::xmlBuilder() {
  // Only "image-ref" gets a builder; the reader takes the extension from that record and does not
  // ask for "extension-hint".
  return LWXMLObjectBuilder::forClass<LWImageData>({{"image-ref", LWXMLBinaryObjectReferenceBuilder::builder()}});
}

pf::Ref<pf::Object> LWImageData::initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes) {
  (void)attributes;
  const auto* record = dynamic_cast<const pf::Dictionary*>(coder.decodeObjectForKey("image-ref"));
  pf::Ref<pf::Data> bytes = record ? pf::cast<pf::Data>(pf::Ref<pf::Object>(record->objectForKey("object"))) : nullptr;
  pf::String extension = record ? record->stringForKey("extension") : pf::String();
  // Without its side file the image is missing; a side file without an extension keeps its bytes, whose kind the
  // image finds from their content.
  if (!bytes) extension = kMissingExtension;
  else if (extension.isNull()) extension = u"";
  // The original name and the baseline shift are not written, so an image read back has a null
  // name and a shift of 0.
  return imageDataWithData(bytes, extension, pf::String(), 0);
}
