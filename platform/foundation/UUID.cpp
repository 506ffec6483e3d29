/*
 * Draws a random UUID from libuuid and returns its lower-case text.
 */
#include "platform/foundation/UUID.h"

#include <uuid/uuid.h>
#include "platform/foundation/String.h"

namespace pf {

String makeUUIDString() {
  uuid_t id;
  uuid_generate_random(id);
  // 36 characters and the terminating null.
  char text[37];
  uuid_unparse_lower(id, text);
  return String(text);
}

}  // namespace pf
