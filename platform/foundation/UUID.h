#pragma once
// Fresh universally unique identifiers in their 36-character text form, as stored identifiers use them.

#include "platform/foundation/String.h"

namespace pf {

// A new random UUID as lower-case hexadecimal in the 8-4-4-4-12 hyphenated form.
String makeUUIDString();

}  // namespace pf
