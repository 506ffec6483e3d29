#pragma once
// Image helpers of the document: the file kinds that can be inserted, and the best stored form of a platform image.

#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/graphics/Image.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Values.h"

// "tiff", "tif", "pdf", "pict", "eps", "png", "jpeg", "jpg", in this order. Extensions are compared with them after
// lower-casing.
pf::Ref<pf::Array> tavrenSupportedImageExtensions();
bool isTavrenSupportedImageExtension(const pf::String& extension);

// The bytes under which a platform image is best kept, and their extension: a PDF's bytes ("pdf"), an EPS's bytes
// ("eps"), PICT bytes with their 512-byte file header ("pict"), otherwise the image's TIFF form ("tiff"); no data
// when the image has none of these.
pf::Ref<pf::Data> bestImageRepresentationData(const pf::Image* image, pf::String* extension);
