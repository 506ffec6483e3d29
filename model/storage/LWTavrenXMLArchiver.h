#pragma once
// The document's XML archiver: the generic archiver with the document's pooled types (each with its level and
// identifier prefix), the side folders "Images" (files "IMG-<n>.<extension>") and "Bibliographic References"
// (prefix "Reference"), the named side folder "Template info", writer version 17, compatibility version 10 and the
// creator "com.brisko.tavren".
//
// Pools are written in ascending level, so that every pooled object is read after the lower-level objects it
// refers to: text languages (1); character styles, override collections, cell attributes, change authors and
// section styles (10); change records, paragraph and list styles, list overrides and reference formats (20);
// paragraph and list change records, note and page styles, page overrides (30); note streams and page change
// records (40).
//
// Archive a value graph in one call with LWXMLArchiver::archivedFileWrapperWithRootObject<LWTavrenXMLArchiver>.

#include <cstdint>
#include <vector>

#include "foundation/xml/LWXMLArchiver.h"

class LWTavrenXMLArchiver : public LWXMLArchiver {
 public:
  static constexpr int32_t kWriterVersion = 17;
  static constexpr int32_t kCompatibilityVersion = 10;

  // One pooled type of the document: its tag (also the element tag of its objects), level and prefix.
  struct PooledTypeSpec {
    const char* tag;
    int32_t level;
    const char* prefix;
  };
  // The document's pooled types in registration order.
  static const std::vector<PooledTypeSpec>& documentPooledTypes();

  LWTavrenXMLArchiver();
};
