#pragma once
// The bytes of an image file with the kind they are (a file extension), kept as they came and stored once per
// document as a side file of the package folder "Images". The platform image is made from the bytes in memory when
// it is first asked for; bytes that cannot be read give the shared placeholder of LWMissingImage.
//
// PICT bytes are always kept behind a 512-byte file header: bytes of 512 or fewer, or whose first 512 are not all
// zero, get 512 zero bytes put in front. Image data of the extension "missing" keeps no bytes at all.
//
// In an archive: the child "image-ref" refers to the bytes as a side file of the binary type "Images" with the
// extension, and the child "extension-hint" holds the extension. Image data without bytes writes a short
// placeholder text with the extension "missing" in both, and reads back without bytes.

#include "foundation/xml/LWXMLCoding.h"
#include "foundation/xml/LWXMLObjectBuilding.h"
#include "model/text/LWDeepEquality.h"
#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/graphics/Image.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Values.h"

class LWXMLDecoder;

// The clipboard types of bestDataForClipboard.
inline const char* const LWImagePasteboardTypeTIFF = "image/tiff";
inline const char* const LWImagePasteboardTypePDF = "application/pdf";
inline const char* const LWImagePasteboardTypePICT = "image/x-pict";

class LWImageData final : public pf::Object, public LWXMLCoding, public LWDeepComparing {
 public:
  static constexpr uint32_t PICTHeaderLength = 512;

  // The designated initialiser, with the PICT and "missing" rules above.
  LWImageData(pf::Ref<pf::Data> data, const pf::String& extension, const pf::String& originalFileName,
              float pictBaselineShift);
  static pf::Ref<LWImageData> imageDataWithData(pf::Ref<pf::Data> data, const pf::String& extension,
                                                const pf::String& originalFileName = pf::String(),
                                                float pictBaselineShift = 0) {
    return pf::make<LWImageData>(std::move(data), extension, originalFileName, pictBaselineShift);
  }
  // The bytes of a file, its extension as it stands and its name without the extension; null when the file cannot
  // be read.
  static pf::Ref<LWImageData> initWithFilePath(const pf::String& path, pf::Ref<pf::Error>* error = nullptr);
  // The best stored form of a platform image and the image's name; null when the image has no such form.
  static pf::Ref<LWImageData> initWithNSImage(const pf::Image* image);

  pf::Data* originalData() const { return originalData_.get(); }
  const pf::String& fileExtension() const { return fileExtension_; }
  const pf::String& originalFileName() const { return originalFileName_; }
  float pictBaselineShift() const { return pictBaselineShift_; }

  // The image of the bytes, made on first request; the placeholder when there are no bytes or they cannot be read.
  pf::Image* image() const;
  // The bytes as the clipboard wants them and their clipboard type: "tiff" and "tif" as TIFF, "pdf" as PDF, "pict"
  // without the file header as PICT, anything else as the image's TIFF form (the extension compared as it stands).
  // No bytes give no data and a null type.
  pf::Ref<pf::Data> bestDataForClipboard(pf::String* pasteboardType) const;

  // Equal extensions and equal bytes; the name, the shift and the image play no part.
  bool isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const override;
  pf::String description() const override;

  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;
  // An object builder of the class with the binary-object reference builder for "image-ref".
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);

 private:
  void loadImageFromOriginalData() const;

  pf::Ref<pf::Data> originalData_;
  pf::String fileExtension_;
  pf::String originalFileName_;
  mutable pf::Ref<pf::Image> cache_image_;
  float pictBaselineShift_;
};
