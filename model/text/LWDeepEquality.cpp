/*
 * Dispatches a deep comparison on the dynamic type of the receiver. LWIsDeeplyEqual hands
 * LWDeepComparing values to their own method and unpacks arrays and dictionaries through two
 * helpers, which call back into it for nested values. Recursion ends at values compared by
 * isEqual, by their own method or by the text comparator. The receiver picks the branch, and the
 * container helpers then check that the other side has a matching type.
 */
#include "model/text/LWDeepEquality.h"

#include "foundation/xml/LWXMLColor.h"
#include "foundation/xml/LWXMLPrintInfo.h"
#include "model/text/LWAttributedStringDeepComparator.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Values.h"

namespace {

bool arraysDeeplyEqual(const pf::Array& a, const pf::Object* other, bool ignoreStyleIDs) {
  auto* b = dynamic_cast<const pf::Array*>(other);
  // A null or non-array other makes the cast null. The count check keeps the shared index within
  // b.
  if (!b || a.count() != b->count()) return false;
  // Null elements at the same index make the arrays unequal, because LWIsDeeplyEqual answers false
  // for a null receiver.
  for (uint32_t i = 0; i < a.count(); ++i)
    if (!LWIsDeeplyEqual(a.items()[i].get(), b->items()[i].get(), ignoreStyleIDs)) return false;
  return true;
}

bool dictionariesDeeplyEqual(const pf::Dictionary& a, const pf::Object* other, bool ignoreStyleIDs) {
  auto* b = dynamic_cast<const pf::Dictionary*>(other);
  // With equal counts, finding each of a's keys in b also proves that b holds no extra key.
  if (!b || a.count() != b->count()) return false;
  for (const auto& [key, value] : a) {
    pf::Object* theirs = b->objectForKey(key);
    if (!theirs || !LWIsDeeplyEqual(value.get(), theirs, ignoreStyleIDs)) return false;
  }
  return true;
}

}  // namespace

bool LWIsDeeplyEqual(const pf::Object* receiver, const pf::Object* other, bool ignoreStyleIDs) {
  if (!receiver) return false;
  if (auto* value = dynamic_cast<const LWDeepComparing*>(receiver)) return value->isDeeplyEqual(other, ignoreStyleIDs);
  if (auto* array = dynamic_cast<const pf::Array*>(receiver)) return arraysDeeplyEqual(*array, other, ignoreStyleIDs);
  if (auto* dict = dynamic_cast<const pf::Dictionary*>(receiver))
    return dictionariesDeeplyEqual(*dict, other, ignoreStyleIDs);
  if (auto* text = dynamic_cast<const pf::AttributedString*>(receiver)) {
    auto* otherText = dynamic_cast<const pf::AttributedString*>(other);
    return otherText &&
           LWAttributedStringDeepComparator::deeplyCompareAttributedString(*text, *otherText, false, ignoreStyleIDs);
  }
  // Numbers, colours and print settings compare as values.
  if (dynamic_cast<const pf::Number*>(receiver) || dynamic_cast<const LWXMLColor*>(receiver) ||
      dynamic_cast<const LWXMLPrintInfo*>(receiver))
    return receiver->isEqual(other);
  pf::log("isDeeplyEqual not implemented by class: %@", receiver);
  return receiver->isEqual(other);
}

bool LWObjectsOrNilsDeeplyEqual(const pf::Object* a, const pf::Object* b, bool ignoreStyleIDs) {
  if (a == b) return true;
  if (!a || !b) return false;
  return LWIsDeeplyEqual(a, b, ignoreStyleIDs);
}
