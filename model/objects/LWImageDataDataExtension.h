#pragma once
// Reading the baseline shift that some PICT pictures carry in a comment of their own.

#include "platform/foundation/Values.h"

// The baseline shift stored in PICT data: at the first occurrence of the bytes B7 78 70 72 00 00, minus the
// big-endian signed 16-bit number six bytes after its start; 0 when there is none or the data are 14 bytes or fewer.
float extractBaselineDataFromPICTData(const pf::Data* data);
