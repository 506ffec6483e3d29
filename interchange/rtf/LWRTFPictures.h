#pragma once
// Pictures and shape properties of the RTF writer: an image as a "\pict" group (JPEG and PNG data as imported, PICT
// without its file header, any other image as PNG), scaled or cropped into its frame; the shape properties whose
// values write themselves; and the floating elements that belong after each page range's start.

#include <vector>

#include "interchange/rtf/LWRTFExporter.h"

class LWInlineImage;
class LWFloatingElement;

// The picture group of an image (after its bookmark pair when it is a cross-reference target); nothing but the
// bookmark for an image with no data to write.
void LWRTFWritePicture(const LWInlineImage& image, LWRTFBuffer& buffer);
// "{\sp{\sn name}{\sv value}}"; the value is text, or an image's picture (empty for a missing image).
void LWRTFWriteShapeProperty(const char* name, const char* value, LWRTFBuffer& buffer);
void LWRTFWriteShapeProperty(const char* name, const LWInlineImage* image, LWRTFBuffer& buffer);
// A floating element's wrap-around value (its image's; 0 for other kinds).
int32_t LWRTFFloatingWrapAroundType(const LWFloatingElement& element);
// The page-placed elements of a document text, each at the offset where its page range starts, by offset.
std::vector<LWRTFExporter::FloaterEntry> LWRTFFloaterMapOfText(const pf::AttributedString& text);
