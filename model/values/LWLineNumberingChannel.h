#pragma once
// Which of ten line-numbering channels applies.

#include "model/values/LWEnum.h"
#include "platform/foundation/String.h"

class LWLineNumberingChannel final : public LWEnumClass<LWLineNumberingChannel> {
 public:
  static constexpr const char* kClassName = "LWLineNumberingChannel";
  static constexpr const char* kTag = "line-numbering-channel";

  // The shared instance of value; null (logged) for a value that is not in the table.
  static LWLineNumberingChannel* lineNumberingChannelWithValue(int32_t value) { return lookupInstance(value); }
  // The localized "Channel %d" with the channel's number (value + 1).
  pf::String stringDescription() const override;

 private:
  friend class LWEnumClass<LWLineNumberingChannel>;
  using LWEnumClass::LWEnumClass;
  static std::vector<LWEnumInstances> makeRows();
};
