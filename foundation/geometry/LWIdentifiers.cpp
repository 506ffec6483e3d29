/*
 * Makes new lower-case UUID strings, alone or set into a format the caller gives.
 */
#include "foundation/geometry/LWIdentifiers.h"

#include "platform/foundation/String.h"
#include "platform/foundation/UUID.h"

pf::String generateUUID() { return pf::makeUUIDString().lowercase(); }

pf::String generateUUIDWithFormat(const pf::String& format) { return pf::String::format(format, generateUUID()); }
