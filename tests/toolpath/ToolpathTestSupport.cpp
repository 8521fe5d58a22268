#include "ToolpathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace vardel::toolpath::test {

Result Interpret(std::string program, InterpreterOptions options) {
    NcBufferSource source(std::move(program));
    Interpreter interpreter(source, options);
    interpreter.RunToEnd();
    Result r;
    const ToolPath& path = interpreter.Path();
    for (std::size_t i = 0; i < path.Size(); ++i)
        r.moves.push_back(path.At(i));
    r.warnings.assign(interpreter.Warnings().begin(), interpreter.Warnings().end());
    r.check = path.Violation();
    return r;
}

std::string Describe(const Result& r) {
    std::ostringstream out;
    for (const Move& m : r.moves)
        out << "  line " << m.line << " kind " << int(m.kind) << " (" << m.start.x << ' '
            << m.start.y << ' ' << m.start.z << ") -> (" << m.end.x << ' ' << m.end.y << ' '
            << m.end.z << ") tool " << m.tool << " frame " << int(m.frame) << '\n';
    for (const Warning& w : r.warnings)
        out << "  warning line " << w.line << ": " << WarningText(w.code) << " (" << w.detail
            << ")\n";
    return out.str();
}

double PlaneDistance(const Move& arc, Vec3 p) {
    switch (ArcPlane(arc.kind)) {
    case Plane::XY:
        return std::hypot(p.x - arc.centre.x, p.y - arc.centre.y);
    case Plane::ZX:
        return std::hypot(p.z - arc.centre.z, p.x - arc.centre.x);
    case Plane::YZ:
        return std::hypot(p.y - arc.centre.y, p.z - arc.centre.z);
    }
    return 0;
}

void Compare(const Case& c, const Result& r) {
    SCOPED_TRACE(c.name);
    SCOPED_TRACE(Describe(r));
    EXPECT_EQ(r.check, "");
    ASSERT_EQ(r.moves.size(), c.moves.size());
    for (std::size_t i = 0; i < c.moves.size(); ++i) {
        SCOPED_TRACE("move " + std::to_string(i));
        const Expected& e = c.moves[i];
        EXPECT_EQ(r.moves[i].kind, e.kind);
        EXPECT_NEAR(r.moves[i].end.x, e.x, 1e-3);
        EXPECT_NEAR(r.moves[i].end.y, e.y, 1e-3);
        EXPECT_NEAR(r.moves[i].end.z, e.z, 1e-3);
        EXPECT_EQ(r.moves[i].line, e.line);
    }
    ASSERT_EQ(r.warnings.size(), c.warnings.size());
    for (std::size_t i = 0; i < c.warnings.size(); ++i) {
        EXPECT_EQ(r.warnings[i].line, c.warnings[i].line);
        EXPECT_EQ(r.warnings[i].code, c.warnings[i].code);
    }
}

} // namespace vardel::toolpath::test
