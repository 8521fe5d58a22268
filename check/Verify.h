#pragma once

// The one check for invariants and preconditions, in every layer. A failed check prints the
// condition, the file and the line (and, in the message form, what is wrong and the values that
// show it) to stderr and aborts. Checks stay on in every build, the release and the sanitized
// ones included (they do not depend on NDEBUG): they guard state that would otherwise be
// corrupted without a word. Under a fuzzer the abort is what makes it keep the input.
//
//   VARDEL_VERIFY(cond);
//   VARDEL_VERIFY_MSG(cond, "printf format", args...);
//
// Why a folder of its own: check/ sits below memory/, the platform and the component, and
// includes nothing but the C library, so that every layer may include it, the document core and
// the lexer (which include nothing of the platform) as well, without an arrow pointing up.
// Conditions are evaluated once; a check is an expression of type void.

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
