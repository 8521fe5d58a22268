// One-pixel polylines written straight into the 32-bit image a raster painter paints on: the
// fast path of Polyline and PolyPolyline for the toolpath pane's thousands of long lines, where
// QPainter's stroker spends several times as long per pixel and per call.
#pragma once

#include "winapi/WinGdi.h"

#include <QColor>
#include <QPainter>

namespace vardel::qt {

enum class LineDash { Solid, Dashed };

// Draws `polylines` polylines of counts[i] points each (every count at least 2) in `colour`,
// each from its first point to its last with both ends drawn, one pixel a step along the major
// axis; dashed lines run 4 pixels on and 2 off from each polyline's start. Clipped to the
// painter's clip and the area being painted. Returns false, having drawn nothing, when the
// painter is not one it can write through exactly (not a raster painter on a 32-bit image, a
// scaled or fractional transform, antialiasing, a translucent colour, a composition other than
// source-over, a coordinate beyond 2^28): the caller then draws through QPainter.
bool DrawThinPolylines(QPainter& painter, const POINT* points, const DWORD* counts, DWORD polylines,
                       QColor colour, LineDash dash);

} // namespace vardel::qt
