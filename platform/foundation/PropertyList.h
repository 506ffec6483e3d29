#pragma once
// Property lists in their XML and binary forms: settings, resource descriptions and archived values.
//
// Values map as: dictionary ↔ Dictionary (string keys), array ↔ Array, string ↔ StringObject, integer ↔ Number
// (read as a 64-bit signed integer), real ↔ Number (double), true/false ↔ Number (bool), date ↔ Date, data ↔ Data.
// A binary UID reads as the dictionary {"CF$UID": n}. Reading answers mutable arrays and dictionaries.
//
// Reading is bounded: inputs above maxBytes, nested deeper than maxDepth, expanding past maxExpansion (shared
// objects of the binary form), or not a property list fail with
// PropertyListReadCorruptError (or FileReadTooLargeError), never with a crash. Writing fails with
// PropertyListWriteInvalidError for anything outside the list above (a Null, another object, an unsigned integer
// above the signed 64-bit range, a date outside the form's range, a container that holds itself or nests too deep).

#include <filesystem>

#include "platform/foundation/Collections.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Values.h"

namespace pf {

// Bounds on what reading accepts.
struct PropertyListLimits {
  uint64_t maxBytes = uint64_t(64) << 20;
  uint32_t maxDepth = 256;  // containers inside containers
  // What reading may make of the input, as values and as bytes of strings and data, in multiples of the input's
  // size (plus 65,536 values and 1 MiB); a binary list's shared objects count once for every reference to them.
  uint32_t maxExpansion = 16;
};

class PropertyList {
 public:
  enum class Format { XML, Binary };
  using Limits = PropertyListLimits;

  // The property list in bytes, in either form (told apart by the bytes); format receives the form found.
  static Ref<Object> read(const void* bytes, size_t length, Format* format = nullptr, Ref<Error>* error = nullptr,
                          const Limits& limits = Limits());
  static Ref<Object> read(const Data& data, Format* format = nullptr, Ref<Error>* error = nullptr,
                          const Limits& limits = Limits());
  static Ref<Object> readFromFile(const std::filesystem::path& path, Format* format = nullptr,
                                  Ref<Error>* error = nullptr, const Limits& limits = Limits());

  // The property list in the form asked for; XML is UTF-8 with the usual declaration and document type.
  static Ref<Data> write(const Object* plist, Format format, Ref<Error>* error = nullptr);
  // Written atomically: a failure leaves the old file.
  static bool writeToFile(const Object* plist, const std::filesystem::path& path, Format format,
                          Ref<Error>* error = nullptr);

  // Whether plist can be written (see above).
  static bool isValid(const Object* plist);
};

}  // namespace pf
