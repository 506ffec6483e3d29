#pragma once
// A package file wrapper serialised into one data object. Packages travel as one value (stored resources, the
// clipboard) in the platform's sequential archive of their file wrapper, which holds this form as its contents
// (LWXMLSequentialClasses); data of this form on its own, as earlier builds wrote it, is still read.
//
// The form: the magic "LWFW", a version byte (1), then the root entry; an entry is a kind byte ('F' file, 'D'
// folder), the name's UTF-8 length (32-bit little-endian) and bytes, then for a file its length (64-bit
// little-endian) and bytes, for a folder the number of children (32-bit little-endian) and the children.
//
// Reading checks every length against the bytes left, bounds depth and entry count, and refuses child names that
// cannot stand as one path component.

#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/Values.h"

class LWXMLSerializedFileWrapper {
 public:
  static constexpr uint32_t MaximumDepth = 32;
  static constexpr uint32_t MaximumEntries = 100000;

  static pf::Ref<pf::Data> dataWithFileWrapper(const pf::FileWrapper& wrapper);
  // The wrapper, or null when the data is not in this form or is damaged.
  static pf::Ref<pf::FileWrapper> fileWrapperWithData(const pf::Data& data);
  // Whether the data starts like this form.
  static bool hasSerializedForm(const pf::Data& data);
};
