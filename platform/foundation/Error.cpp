/*
 * Builds error values and compares, hashes and prints them. The constructor swaps a null user info
 * for an empty dictionary, so the other methods use it without a check.
 */
#include "platform/foundation/Error.h"

#include "platform/foundation/Collections.h"
#include "platform/foundation/Hashing.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace pf {

Error::Error(String domain, int64_t code, Ref<Dictionary> userInfo)
    : domain_(std::move(domain)), code_(code), userInfo_(userInfo ? std::move(userInfo) : pf::make<Dictionary>()) {}

Ref<Error> Error::make(const String& domain, int64_t code, const String& description) {
  auto info = pf::make<MutableDictionary>();
  // With a null description the key stays out, and localizedDescription() composes its sentence
  // from domain and code.
  if (!description.isNull()) info->setObject(box(description), LocalizedDescriptionKey);
  return pf::make<Error>(domain, code, info);
}

String Error::localizedDescription() const {
  String d = userInfo_->stringForKey(LocalizedDescriptionKey);
  if (!d.isNull()) return d;
  return String::format("The operation couldn't be completed. (%@ error %lld.)", domain_, static_cast<long long>(code_));
}

bool Error::isEqual(const Object* other) const {
  if (other == this) return true;
  auto* e = dynamic_cast<const Error*>(other);
  return e && e->domain_ == domain_ && e->code_ == code_ && e->userInfo_->isEqual(userInfo_.get());
}

size_t Error::hash() const {
  // Errors that differ only in user info share a hash; isEqual() tells them apart.
  return static_cast<size_t>(hashMix(domain_.hash() + static_cast<uint64_t>(code_)));
}

String Error::description() const {
  return String::format("Error Domain=%@ Code=%lld \"%@\"", domain_, static_cast<long long>(code_), localizedDescription());
}

}  // namespace pf
