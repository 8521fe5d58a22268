// Running a few lines of NC through the interpreter, and looking at what came out.
#pragma once

#include "toolpath/Interpreter.h"

#include <string>
#include <vector>

namespace vardel::toolpath::test {

struct Result {
    std::vector<Move> moves;
    std::vector<Warning> warnings;
    std::string check; // the path store's invariant check
};

Result Interpret(std::string program, InterpreterOptions options = {});
std::string Describe(const Result& r);
// The distance from the arc's centre to a point, in its plane.
double PlaneDistance(const Move& arc, Vec3 p);

// A table case: a program, the moves it makes (kind, end, line; each start is the previous
// end) and its warnings with their lines.
struct Expected {
    MoveKind kind;
    float x, y, z;
    std::uint32_t line;
};
struct ExpectedWarning {
    std::uint32_t line;
    WarningCode code;
};
struct Case {
    const char* name;
    const char* program;
    std::vector<Expected> moves;
    std::vector<ExpectedWarning> warnings;
};
// Checks `r` against the case with gtest's expectations.
void Compare(const Case& c, const Result& r);

} // namespace vardel::toolpath::test
