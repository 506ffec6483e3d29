/*
 * Builds the what() text once, from the members, since the parameters are already moved from.
 */
#include "platform/foundation/Exception.h"
#include "platform/foundation/String.h"

namespace pf {

Exception::Exception(String name, String reason)
    : name_(std::move(name)), reason_(std::move(reason)), what_(name_.utf8() + ": " + reason_.utf8()) {}

}  // namespace pf
