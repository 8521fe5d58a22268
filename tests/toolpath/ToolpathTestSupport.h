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

} // namespace vardel::toolpath::test
