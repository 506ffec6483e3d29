#pragma once
// Names of global style sets, which name their files: a free, safe single file name made from any text.

#include <functional>

#include "platform/foundation/String.h"

// The base when it is an acceptable set name (LWStyleSetManager::isAcceptableSetName) and isTaken does not hold it,
// else "<base> 2", "<base> 3" … the first such. An unacceptable base is made acceptable first: unsafe characters
// become "-", leading full stops are dropped, a long name is cut at whole characters, an empty name becomes
// "untitled style set".
pf::String LWMakeUniqueStyleSetName(const pf::String& base, const std::function<bool(const pf::String&)>& isTaken);
