#include "model/values/LWWrapAroundType.h"

std::vector<LWEnumInstances> LWWrapAroundType::makeRows() {
  return {
      LWEnumInstancesMake(0, "none"),
      LWEnumInstancesMake(1, "left"),
      LWEnumInstancesMake(2, "right"),
      LWEnumInstancesMake(3, "left-and-right"),
      LWEnumInstancesMake(4, "bigger-side"),
      LWEnumInstancesMake(5, "skip-center"),
      LWEnumInstancesMake(6, "skip-and-align-left"),
      LWEnumInstancesMake(7, "skip-and-align-right"),
  };
}

LWWrapAroundType* LWWrapAroundType::wrapAroundTypeSuitableForFloating(bool floating) const {
  LWWrapAroundType* self = const_cast<LWWrapAroundType*>(this);
  switch (value()) {
    case 7: return floating ? wrapAroundTypeWithValue(1) : self;  // skip and align right: left
    case 6: return floating ? wrapAroundTypeWithValue(2) : self;  // skip and align left: right
    case 4: return floating ? self : wrapAroundTypeWithValue(3);  // bigger side: left and right in the text
    default: return self;
  }
}
