/*
 * Reports a failed check on stderr, flushes it and aborts, so control never returns.
 */
#include "Assert.h"

#include <cstdio>
#include <cstdlib>

namespace pf {

void assertionFailed(const char* file, int line, const char* function, const char* condition) noexcept {
  std::fprintf(stderr, "%s:%d: %s: invariant failed: %s\n", file, line, function, condition);
  std::fflush(stderr);
  std::abort();
}

}  // namespace pf
