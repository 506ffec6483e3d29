#pragma once
// Round trips of model objects through the document archiver, and reading hand-written archives.

#include <string>

#include "model/styles/StylesTestSupport.h"
#include "platform/foundation/Object.h"

namespace objects_test {

inline pf::Ref<pf::Object> roundTrip(const pf::Object* value, pf::Ref<LWXMLObjectBuilding> builder) {
  return styles_test::unarchive(styles_test::archive(value), std::move(builder));
}

// Reads an archive whose root holds <value attributes>inner</value>, after the pooled objects given.
inline pf::Ref<pf::Object> readValue(const std::string& attributes, const std::string& inner,
                                     pf::Ref<LWXMLObjectBuilding> builder, const std::string& pools = "") {
  return styles_test::readArchive("<archive writer-version='17' compatibility-version='10'><pooled-objects>" + pools +
                                      "</pooled-objects><root><value " + attributes + ">" + inner +
                                      "</value></root></archive>",
                                  std::move(builder));
}

}  // namespace objects_test
