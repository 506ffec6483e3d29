#pragma once
// The attribute values and inline objects in the platform's sequential (typed-stream) archives of older documents
// and style sets, on top of the platform's and the foundation's classes. Each value class is one row: its archived
// class name and version, how it is read (initWithCoder) and how it is written (encodeWithCoder).
//
// - every enumeration: its value as one "i"; reading answers the shared instance (an unknown value logs and reads
//   as nil). "LWCellBorderType" is only read, as the stroke type "solid" for 1 and "none" for anything else.
// - LWFloat: "f". LWOpenTypeFeatures: "I" (reading sets small capitals from capitals with small capitals).
// - LWTab (version 1): the type object, the position "f", the alignment character "S" (not stored in version 0,
//   read as "."), the leader type object, the identification "I". LWTabGroup, LWMutableTabGroup: the tab array.
// - LWParagraphMargins: start, end, indent as "f". LWLineSpacing: the method "i", the number "f".
// - LWBackgroundColor: the colour object and the drawn flag "c". LWCellBorder: the stroke type value "i", the width
//   "f" and the colour object.
// - LWCharacterFont (any concrete subclass, archived as "LWCharacterFont"): the family and the face as objects, the
//   null object for a missing half; read with substitution asked for.
// - LWImageData: the bytes (the null object when missing), the extension, the null object (where a platform image
//   stood; archives that hold an image there cannot be read).
// - LWInlineImage (version 4): the image data, the fitting type value "i", frame width and height, horizontal and
//   vertical scale, offset x and y (each "f"), the frame type value "i", the frame line width "f", the frame line
//   and fill colours, the constrain-proportions flag "c", the adjust-line flag "c" (version 3 and later), the
//   vertical position "f" (version 4). Versions 0 and 1 held a platform image and cannot be read.
// - NSAttributedString, NSMutableAttributedString: the string object, then per run an "iI" group (the number of the
//   run's attribute dictionary, the run's length) followed by that dictionary where its number first appears.
// - LWInlineDate: the type "i" and the format string (old "%" formats are converted on reading).
// - LWExternalCitation (version 3): the temporary text as a string ("???" when empty), then the flags
//   exclude-from-final (version 1 on), do-not-enclose (version 2 on) and suppress-superscript (version 3) as "c".
// - LWTavrenDocumentSetup: the dictionary. LWTavrenDocumentInfo (version 1): the template image's bytes or the null
//   object, then the dictionary (version 0: the dictionary alone); both dictionaries are repaired on reading.

#include "platform/foundation/SequentialClassRegistry.h"

class LWSequentialValueClasses {
 public:
  // The platform's, the foundation's and the values' classes; built once, never changed.
  static const pf::SequentialClassRegistry& registry();
  static void addTo(pf::SequentialClassRegistry& registry);
};
