#pragma once
// RGB components of colour objects, through a small cache of the colours converted last, and their readable names.

#include "foundation/geometry/LWRGBColor.h"
#include "foundation/xml/LWXMLColor.h"
#include "platform/foundation/String.h"

// The colour's red, green and blue after conversion to the calibrated RGB space, or to the device RGB space when
// deviceSpace is set. The four colour objects converted last are kept, newest first, and a request for one of them
// (the same object, whatever space is asked) answers its cached components. A null colour, or one that has no RGB
// form, gives black.
LWRGBColor lwRGBColor(const LWXMLColor* color, bool deviceSpace);
inline LWRGBColor lwRGBColor(const LWXMLColor* color) { return lwRGBColor(color, false); }
inline LWRGBColor lwDeviceRGBColor(const LWXMLColor* color) { return lwRGBColor(color, true); }

// A readable, localised name of the colour (see LWRGBColorStringDescription).
pf::String stringDescription(const LWXMLColor* color);

// Empties the cache.
void init_lwRGBColorCache();
