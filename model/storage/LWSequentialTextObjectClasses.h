#pragma once
// The text model objects in the platform's sequential (typed-stream) archives of older documents, on top of the
// styles. Each class is one row: its archived class name and version, how it is read (by the class version stored
// in the archive) and how it is written (the newest layout, under the same name).
//
// - LWNote (version 1): the text, the stream. LWNoteStream: name, identification, attributes, shortcut (objects),
//   the starting index "i"; attributes hold the note style and note overrides only, each of its class.
//   LWNoteStreamContainer (version 1): the streams, the height limit, then (version 1) the two mark flags (else
//   both NO). Read containers have no owner and no undo manager.
// - LWTableCell (version 2): the grid rectangle (two "i" groups), the contents, the vertical alignment "i", the
//   background (before version 2 a colour: white reads as the clear background), the six lines (top, bottom,
//   leading, trailing, ascending, descending) and the padding "f". Rectangles outside 0 to 10000 columns or rows
//   fail the read.
// - Autotitles of older documents, read into the present classes and written back under the old names:
//   LWAutonumFlowStructure (the levels, then the name) is an autotitle setup (repaired to ten levels of one to ten
//   flows); LWAutonumFlow (version 2): name, regular, mention, contents and (version 2) outline formats, the ask
//   flag "c", the notation, first index and step "i", and (version 1 on) the include-in-contents flag "c";
//   LWAutonumFormat: the elements, the paragraph style or the null object; LWAutonumFormatElement (version 1): type
//   "i", text, specifier "i", character style or the null object, (version 1) the variation; LWAutonumber: level
//   and index "i" and the title as a plain string.
// The texts of notes and cells go through the text compatibility step of their kind and version.

#include "platform/foundation/SequentialClassRegistry.h"

class LWSequentialTextObjectClasses {
 public:
  // The styles' classes plus the text model objects; built once, never changed.
  static const pf::SequentialClassRegistry& registry();
  static void addTo(pf::SequentialClassRegistry& registry);
};
