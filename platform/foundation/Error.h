#pragma once
// An error as a value: a domain, a code and a dictionary of further information.

#include "platform/foundation/Collections.h"

namespace pf {

inline const char* const LocalizedDescriptionKey = "NSLocalizedDescription";
inline const char* const UnderlyingErrorKey = "NSUnderlyingError";
inline const char* const FilePathErrorKey = "NSFilePath";

class Error final : public Object {
 public:
  Error(String domain, int64_t code, Ref<Dictionary> userInfo = nullptr);
  static Ref<Error> make(const String& domain, int64_t code, const String& description = String());

  const String& domain() const { return domain_; }
  int64_t code() const { return code_; }
  Dictionary* userInfo() const { return userInfo_.get(); }
  // The description under LocalizedDescriptionKey, else one made of the domain and code.
  String localizedDescription() const;

  bool isEqual(const Object* other) const override;
  // By domain and code (equal errors also have equal user info).
  size_t hash() const override;
  String description() const override;

 private:
  String domain_;
  int64_t code_;
  Ref<Dictionary> userInfo_;
};

}  // namespace pf
