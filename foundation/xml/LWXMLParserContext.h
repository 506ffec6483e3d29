#pragma once
// What builders reach while an archive is read: pooled objects and binary side files by identifier, and the
// archive's writer version.

#include <cstdint>

#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWXMLParserContext {
 public:
  virtual ~LWXMLParserContext() = default;
  virtual pf::Ref<pf::Object> getPooledObjectForReference(const pf::String& identifier) = 0;
  // A side-file record: a dictionary with "extension" and "object" (the bytes), or null.
  virtual pf::Ref<pf::Object> getBinaryObjectForReference(const pf::String& identifier) = 0;
  virtual int32_t archiveFormatVersion() const = 0;
};
