#pragma once
// The presentation-form characters of the Arabic block, indexed by [character - U+0600][form] with the forms
// 0 initial, 1 medial, 2 final, 3 isolated.

#include <cstdint>

extern const uint16_t LWArabicPresentationForms[256][4];
