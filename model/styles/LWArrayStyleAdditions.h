#pragma once
// Matching styles in plain lists of styles (elements that are not styles are skipped).

#include "model/styles/LWStyle.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/String.h"

// style itself when the list holds it; else the first element of its kind equal to it ignoring name and identifier.
LWStyle* LWArrayMatchStyleWithAttributesOfStyle(const pf::Array* array, const LWStyle* style);
// style itself when held; else the first element of its kind equal with the name compared, the identifier ignored.
LWStyle* LWArrayMatchStyleIgnoringID(const pf::Array* array, const LWStyle* style);
// style itself when held; else the first element of its kind equal with name and identifier compared.
LWStyle* LWArrayMatchStyle(const pf::Array* array, const LWStyle* style);
LWStyle* LWArrayMatchStyleWithID(const pf::Array* array, const pf::String& styleID);
LWStyle* LWArrayMatchStyleWithName(const pf::Array* array, const pf::String& name);
// Keeps only the elements that something besides the array holds.
void LWArrayUnloadUnusedStyles(pf::MutableArray* array);
