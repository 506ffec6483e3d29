#pragma once
// Exceptions with a name and a reason, as the system raises them ("NSRangeException", "NSInvalidArgumentException",
// "NSInternalInconsistencyException" and the system's own names).

#include <exception>
#include <string>

#include "platform/foundation/String.h"

namespace pf {

class Exception : public std::exception {
 public:
  Exception(String name, String reason);
  const String& name() const noexcept { return name_; }
  const String& reason() const noexcept { return reason_; }
  const char* what() const noexcept override { return what_.c_str(); }

  // Raises an exception whose reason is formatted like String::format.
  template <class... Args>
  [[noreturn]] static void raise(const String& name, const String& fmt, const Args&... args) {
    String reason = String::format(fmt, args...);
    throw Exception(name, reason.isNull() ? fmt : reason);
  }

 private:
  String name_;
  String reason_;
  std::string what_;
};

inline const char* const RangeException = "NSRangeException";
inline const char* const InvalidArgumentException = "NSInvalidArgumentException";
inline const char* const InternalInconsistencyException = "NSInternalInconsistencyException";
inline const char* const GenericException = "NSGenericException";

}  // namespace pf
