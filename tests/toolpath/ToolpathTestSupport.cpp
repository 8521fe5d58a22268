#include "ToolpathTestSupport.h"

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
    r.check = path.Check();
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

} // namespace vardel::toolpath::test
