#pragma once
// Lookups in generic elements (see LWXMLGenericXMLExtractor).

#include "platform/foundation/Forward.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Collections.h"

// The "sub-elements" array, or null.
pf::Array* subelements(const pf::Dictionary& element);
// The first generic element among the sub-elements whose name is name; strings are passed over.
pf::Dictionary* subelementNamed(const pf::Dictionary& element, const pf::String& name);
// The text of the named sub-element (the last item of its sub-elements when that is a string); otherwise logs
// "textSubelementNamed - not a text subelement: ..." and answers the null string.
pf::String textSubelementNamed(const pf::Dictionary& element, const pf::String& name);
