#pragma once
// Checks of the invariants the code relies on. PF_ASSERT is always on: for conditions whose failure would corrupt
// data or memory if the program went on. PF_DEBUG_ASSERT is on in the test and debug builds (NDEBUG undefined) and
// compiles to nothing in Release: for checks on hot paths (typed getters, indexes, counts, balanced brackets).
// A failed check prints the file, line, function and condition, then aborts.

namespace pf {
[[noreturn]] void assertionFailed(const char* file, int line, const char* function, const char* condition) noexcept;
}

#define PF_ASSERT(condition)                                                        \
  ((condition) ? static_cast<void>(0)                                               \
               : ::pf::assertionFailed(__FILE__, __LINE__, __func__, #condition))

#ifdef NDEBUG
#define PF_DEBUG_ASSERT(condition) static_cast<void>(0)
#else
#define PF_DEBUG_ASSERT(condition) PF_ASSERT(condition)
#endif

// Marks a function whose result borrows from its object: clang then warns (-Wdangling) when the result of a call on
// a temporary outlives the statement.
#if defined(__clang__) && defined(__has_cpp_attribute)
#if __has_cpp_attribute(clang::lifetimebound)
#define PF_LIFETIMEBOUND [[clang::lifetimebound]]
#endif
#endif
#ifndef PF_LIFETIMEBOUND
#define PF_LIFETIMEBOUND
#endif
