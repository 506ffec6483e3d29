#pragma once
// The dictionary forms of the view-option bits a document stores: one boolean number per option, keyed by name.
// Document view options: sixteen keys (invisible characters, frames, margins) plus "toolbar" and "paragraph-ruler",
// always written YES; window view options: "toolbar", "ruler", "bottom-bar".

#include <cstdint>

#include "platform/foundation/Collections.h"

pf::Ref<pf::MutableDictionary> dictionaryWithDocumentViewOptions(uint32_t options);
// A missing key reads as off, except "reference-frame", which reads as on.
uint32_t getDocumentViewOptions(const pf::Dictionary& dictionary);
pf::Ref<pf::MutableDictionary> dictionaryWithWindowViewOptions(uint32_t options);
uint32_t getWindowViewOptions(const pf::Dictionary& dictionary);
// The window bits with the switches of an old document view options dictionary folded in: "paragraph-ruler" sets or
// clears bit 1 and "toolbar" bit 0 when present.
uint32_t readDeprecatedViewOptionsToWindowViewOptions(const pf::Dictionary& documentViewOptions, uint32_t windowOptions);
