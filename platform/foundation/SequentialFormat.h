#pragma once
// The constants of the typed-stream form, shared by its writer and reader.

#include <cstdint>

namespace pf::sequential_format {

inline constexpr int StreamerVersion = 4;
inline constexpr const char* LittleEndianSignature = "streamtyped";
inline constexpr const char* BigEndianSignature = "typedstream";
inline constexpr int SystemVersion = 1000;

// Head bytes, as signed values. Single-byte integers outside FirstTag…LastTag stand for themselves.
inline constexpr int FirstTag = -128;
inline constexpr int TagInteger2 = -127;
inline constexpr int TagInteger4 = -126;
inline constexpr int TagFloatingPoint = -125;
inline constexpr int TagNew = -124;
inline constexpr int TagNil = -123;
inline constexpr int TagEndOfObject = -122;
inline constexpr int LastTag = -111;
// Reference number of the first entry of a table; later entries count up from it.
inline constexpr int FirstReferenceNumber = LastTag + 1;

// How deeply objects may nest, in writing and reading.
inline constexpr uint32_t MaximumObjectDepth = 128;

}  // namespace pf::sequential_format
