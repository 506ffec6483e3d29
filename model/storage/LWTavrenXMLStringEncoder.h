#pragma once
// Writes one attributed text of the model as rich-text XML into an XML encoder: page ranges and sections (flag
// DoPagesAndSections), lists and paragraphs (flag DoParagraphsAndLists), spans of equal written character
// attributes, stand-alone tags for tabs, breaks, page numbers and document variables, and the inline elements of
// LWTavrenXMLInlineElements. Pooled values (styles, languages, override collections, change records) are written
// as pool references.
//
// The selection sentinels U+F300 to U+F302 become their tags only with WriteSelectionSentinels, which an encoder that
// writesSelectionSentinels() (the document archiver) adds to every text it writes; any other occurrence is ordinary text, which reading turns into U+FFFD, so that a
// character that came from outside is never taken for a stored selection.
//
// A paragraph list element covers consecutive list paragraphs with equal list attributes; a list paragraph whose
// list attributes differ from its predecessor's starts a new list element, so nothing of them is lost on reading.
//
// The text is only read. A text that cannot be written (a run without a character style; with the structure flags,
// a paragraph, section or page range without its style) raises "LWTavrenXMLStringEncoder" and leaves the text as it
// was.

#include "foundation/xml/LWXMLEncoder.h"
#include "platform/foundation/AttributedString.h"

class LWTavrenXMLStringEncoder {
 public:
  enum Flags : int {
    DoPagesAndSections = 1,
    DoParagraphsAndLists = 2,
    WriteSelectionSentinels = 8,
  };
  static void encodeString(const pf::AttributedString& text, LWXMLEncoder& coder, int flags);
};
