#pragma once
// The link target a selected text offers when a hyperlink is inserted: the first run of URL characters, taken as it
// stands when it has a scheme, as a mailto link when it holds "@", else as a web address when its host is plausible
// (starts with "www" or ends with a known top-level domain).

#include <vector>

#include "platform/foundation/String.h"

// The URLs found in the text (at most one), or an empty array.
std::vector<pf::String> LWDetectURLs(const pf::String& text);
