/*
 * Answers the old layout's requests for dates and document variables from the objects given at
 * construction, with both variable methods ending in the same lookup.
 */
#include "layout/oldformat/LWPRE19ConversionTextVariableProvider.h"

#include <algorithm>
#include <cstdint>

LWPRE19ConversionTextVariableProvider::LWPRE19ConversionTextVariableProvider(pf::Ref<LWTavrenDocumentInfo> info,
                                                                             pf::Ref<pf::Date> creationDate,
                                                                             pf::Ref<pf::Date> openingDate)
    : creationDate_(std::move(creationDate)), openingDate_(std::move(openingDate)), documentInfo_(std::move(info)) {}

pf::String LWPRE19ConversionTextVariableProvider::getVariableStringWithIndex(int32_t index) {
  if (!documentInfo_ || index < 0) return pf::String("");
  return documentInfo_->variableWithIndex(static_cast<uint32_t>(index));
}

pf::String LWPRE19ConversionTextVariableProvider::variableString(uint32_t index) {
  // Clamped before the cast, so that an index such as 3000000000 becomes 2147483647 and not a
  // negative number, which would answer an empty string.
  return getVariableStringWithIndex(static_cast<int32_t>(std::min<uint32_t>(index, INT32_MAX)));
}
