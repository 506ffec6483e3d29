#pragma once
// Rich text that comes from outside the document model (RTF returned by a reference manager, text of another
// program's reader): runs carrying only what such readers know (a font by PostScript name, traits, size,
// underline, colour, baseline offset, superscript), and their conversion into a document string in the system's
// styles, either through character-style mappings chosen by bold, italic and underline or as overrides of one
// character style.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/String.h"

class LWCharacterStyle;
class LWParagraphDirection;
class LWParagraphStyle;
class LWXMLColor;

struct LWForeignRun {
  enum : uint32_t { kItalicTrait = 1, kBoldTrait = 2 };
  pf::String text;
  // Empty when the reader names no font.
  pf::String postscriptName;
  float pointSize = 12;
  uint32_t traits = 0;
  int32_t underlineStyle = 0;
  pf::Ref<LWXMLColor> foregroundColor;
  bool hasBaselineOffset = false;
  float baselineOffset = 0;
  // Positive superscript, negative subscript.
  int32_t superscript = 0;
};

// The runs of RTF bytes, decoded in the code page the file names; empty when the bytes are not RTF.
std::vector<LWForeignRun> LWForeignRunsFromRTF(std::string_view rtf);

// A new document string of the runs. mappings: null or 8 dictionaries indexed by bold (1) + italic (2) +
// underline (4), each holding "characterStyle" and optionally "characterStyleVariation"; runs without such a
// style take characterStyle with overrides. The paragraph style and direction are set over the whole string,
// line feeds become paragraph breaks and white space at both ends is removed.
pf::Ref<pf::MutableAttributedString> LWAttributedStringByConvertingToTavren(const std::vector<LWForeignRun>& runs,
                                                                             const pf::Array* mappings,
                                                                             LWParagraphStyle* paragraphStyle,
                                                                             LWCharacterStyle* characterStyle,
                                                                             LWParagraphDirection* direction);
