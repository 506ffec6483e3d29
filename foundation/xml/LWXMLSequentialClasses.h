#pragma once
// The classes of the platform's sequential (typed-stream) archives that the foundation adds to the platform's own:
// colours ("NSColor", as LWXMLColor), file wrappers ("NSFileWrapper") and print settings ("NSPrintInfo", kept as
// LWXMLPrintInfo, its settings dictionary as archived bytes).
//
// Colour: a colour-space code (type "c"), then the components as floats: 1 calibrated RGB and 2 device RGB "ffff"
// (red, green, blue, alpha), 3 calibrated white and 4 device white "ff" (white, alpha), 5 device CMYK "fffff";
// 6 a named colour "@@@" (catalog name, colour name, the colour itself, which is what is kept); 7 a pattern "@"
// (its image, which is not kept: the result is the pattern colour). Black-space colours are written as white.
// File wrapper: its serialised form (LWXMLSerializedFileWrapper) as one data object.
// Print settings: the settings dictionary as one object.

#include "platform/foundation/SequentialClassRegistry.h"

class LWXMLSequentialClasses {
 public:
  // The platform's classes and the foundation's; built once, never changed.
  static const pf::SequentialClassRegistry& registry();
  // Adds the foundation's classes to a registry (for layers that build their own on top).
  static void addTo(pf::SequentialClassRegistry& registry);
};
