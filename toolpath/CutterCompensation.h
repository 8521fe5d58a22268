// Cutter radius compensation (G41/G42): the path of the tool's centre, offset by the radius to
// the left or right of the programmed contour in the plane compensation was turned on in.
// Each programmed move is held until the next arrives, since the corner between them decides
// where the first ends: at an outside corner the tool goes round the corner point on an arc of
// its radius; at an inside corner both offset moves end at their intersection. An inside corner
// or arc the tool cannot reach without cutting into the contour (a gouge) is warned about, and
// drawn as near as it goes. Moves along the normal axis and dwells between two moves of the
// plane are drawn at the corner. The programmed moves themselves go into the contour path,
// which the views draw thin beside the compensated one.
//
// The first move in the plane after G41/G42 is the entry (CompensationStart says how it ends);
// Flush ends the held move perpendicular to its own end (before G40's move, a cycle, a break,
// the program's end), so that the move after it starts from the offset point.
#pragma once

#include "toolpath/CompensationState.h"
#include "toolpath/path/ToolPath.h"

namespace vardel::toolpath {

class Motion;

class CutterCompensation {
public:
    CutterCompensation(ToolPath& path, ToolPath& contour, Motion& motion)
        : m_path(path), m_contour(contour), m_motion(motion) {}

    // A programmed move while c.On(): into the contour, and the compensated path one move
    // behind.
    void Take(CompensationState& c, const ProgrammedMove& m);
    // Draws what waits, the held move ending perpendicular to its end; the next move in the
    // plane is an entry again.
    void Flush(CompensationState& c);

private:
    void Append(CompensationState& c, MoveKind kind, const double end[3], const double* centre,
                const ProgrammedMove& of);
    void EmitQueued(CompensationState& c);
    // Draws `c.held` up to the corner with `next` and returns where `next`'s offset starts.
    void Corner(CompensationState& c, const ProgrammedMove& next, double nextFrom[2]);
    void Hold(CompensationState& c, const ProgrammedMove& m, const double from[2], bool entry);

    ToolPath& m_path;
    ToolPath& m_contour;
    Motion& m_motion;
};

} // namespace vardel::toolpath
