#pragma once
// What the inline objects that stand in the text as a run of their own length (hyperlinks, citations) share: their
// rendered string (their shown text followed by U+F41B, or U+F41A alone when the text is empty) and the run they
// occupy in the text (one placeholder character per rendered character, all carrying the object).

#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"

// A mutable copy of shown with the terminating character appended (attributes of the last character, if any).
pf::Ref<pf::AttributedString> LWRenderedInlineString(const pf::AttributedString& shown);
// length placeholder characters carrying surrounding without its inline attributes, then the surrounding
// insertion and deletion records again, then object under key.
pf::Ref<pf::AttributedString> LWInlineRunString(char16_t placeholder, uint32_t length, const pf::Dictionary* surrounding,
                                                const pf::String& key, const pf::Ref<pf::Object>& object);
