#pragma once
// The attribute set the metadata function fills, seen from C++: "textContent", "title" and "comment" as strings,
// "authors" and "keywords" as arrays of one string.

#include <string>

#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "plugins/index/MetadataImporterPlugin.h"
#include "platform/foundation/Collections.h"

struct TavrenIndexAttributes {
  pf::Ref<pf::MutableDictionary> values = pf::make<pf::MutableDictionary>();
  // Why the last metadata call into these attributes failed (empty when it did not).
  std::string failure;
};

// A string as a JSON string literal (quotes included): quote, backslash and every control character escaped,
// U+2028 and U+2029 escaped as well, everything else as UTF-8 (an unpaired surrogate becomes U+FFFD).
std::string jsonStringLiteral(const pf::String& text);
// The attributes as one JSON object, in a fixed key order.
std::string jsonOfAttributes(const pf::Dictionary& values);
