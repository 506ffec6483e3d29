/*
 * Lists the section starts; their numbers are stored in sequential archives and so must keep their
 * meaning.
 */
#include "model/values/LWSectionStartOn.h"

std::vector<LWEnumInstances> LWSectionStartOn::makeRows() {
  return {
      LWEnumInstancesMake(0, "same-page", "Same page"),
      LWEnumInstancesMake(1, "next-page", "Next page"),
      LWEnumInstancesMake(2, "next-even-page", "Next even page"),
      LWEnumInstancesMake(3, "next-odd-page", "Next odd page"),
  };
}
