// The program's units as the interpreter reports them: the modal state the run has reached, after
// slices and after edits that take a G20 away or bring one in.
#include "toolpath/Interpreter.h"

#include <gtest/gtest.h>

#include <string>

namespace vardel::toolpath {
namespace {

TEST(InterpreterUnits, FollowTheModalStateOfTheRun) {
    const struct {
        const char* program;
        LengthUnit units;
    } cases[] = {
        {"G0 X1 Y1\nM30\n", LengthUnit::Millimetres}, // neither said: millimetres
        {"G20\nG0 X1\nM30\n", LengthUnit::Inches},
        {"G90 G20 G17\nG0 X1\nM30\n", LengthUnit::Inches}, // among other modal codes
        {"G20\nG0 X1\nG21\nG0 X2\nM30\n", LengthUnit::Millimetres},
        {"0 BEGIN PGM PART INCH\n1 L X+1 Y+1 FMAX\n2 END PGM PART INCH\n", LengthUnit::Inches},
        {"0 BEGIN PGM PART MM\n1 L X+1 Y+1 FMAX\n2 END PGM PART MM\n", LengthUnit::Millimetres},
    };
    for (const auto& c : cases) {
        NcBufferSource source(c.program);
        Interpreter interpreter(source);
        interpreter.RunToEnd();
        EXPECT_EQ(interpreter.Units(), c.units) << c.program;
    }
}

TEST(InterpreterUnits, AnEditThatRemovesG20RunsBackToMillimetres) {
    NcBufferSource source("G20\nG0 X1\nM30\n");
    Interpreter interpreter(source);
    interpreter.RunToEnd();
    ASSERT_EQ(interpreter.Units(), LengthUnit::Inches);
    // "G20" becomes "G21": the run resumes before it and ends in millimetres.
    source.Replace(2, 1, "1");
    interpreter.Edited(2, 1, 1, 0);
    interpreter.RunToEnd();
    EXPECT_EQ(interpreter.Units(), LengthUnit::Millimetres);
    EXPECT_EQ(interpreter.Path().End(interpreter.Path().Size() - 1).x, 1.0f);
}

} // namespace
} // namespace vardel::toolpath
