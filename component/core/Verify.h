#pragma once

// The component's one check for invariants and preconditions. A failed check prints the
// condition, the file and the line (and, in the message form, what is wrong and the values that
// show it) to stderr and aborts. Checks stay on in every build, the sanitized one included:
// they guard state that would otherwise be corrupted without a word.
//
//   VARDEL_VERIFY(cond);
//   VARDEL_VERIFY_MSG(cond, "printf format", args...);
//
// Plain C++ and the C library only, so that every layer of the component, the document core
// included, may use it.

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace vardel::verify {

[[noreturn]] inline void Failed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
    std::abort();
}

[[noreturn]] __attribute__((format(printf, 4, 5))) inline void
FailedWith(const char* condition, const char* file, int line, const char* format, ...) {
    std::fprintf(stderr, "%s:%d: check failed: %s: ", file, line, condition);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
    std::abort();
}

} // namespace vardel::verify

#define VARDEL_VERIFY(cond)                                                                        \
    ((cond) ? static_cast<void>(0) : ::vardel::verify::Failed(#cond, __FILE__, __LINE__))

#define VARDEL_VERIFY_MSG(cond, ...)                                                               \
    ((cond) ? static_cast<void>(0)                                                                 \
            : ::vardel::verify::FailedWith(#cond, __FILE__, __LINE__, __VA_ARGS__))
