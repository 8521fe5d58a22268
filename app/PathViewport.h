// Where the toolpath pane shows the path: a view direction (top, front, side, isometric, a
// lathe's ZX with Z to the right and X up), the
// point of the view plane at the plot's centre and the millimetres one pixel covers. Converts
// between the view plane (u, v in millimetres, v up) and the plot's pixels (y down).
#pragma once

#include "toolpath/path/PathView.h"

enum class PathViewKind { Top, Front, Side, Isometric, Lathe };

class CPathViewport {
public:
    static constexpr int kFitMargin = 36;

    void SetKind(PathViewKind kind) { m_kind = kind; }
    PathViewKind GetKind() const { return m_kind; }
    vardel::toolpath::Projection GetProjection() const;
    void SetPlotSize(int cx, int cy);
    int GetWidth() const { return m_cx; }
    int GetHeight() const { return m_cy; }
    float GetPixel() const { return m_fPixel; }

    // The path's chunk boxes, projected, centred and filling the plot but for kFitMargin pixels
    // each side; false when the path is empty.
    bool Fit(const vardel::toolpath::ToolPath& path);
    // Keeps the view-plane point under (x, y) where it is.
    void ZoomAt(int x, int y, float factor);
    void Pan(int dx, int dy);

    void ToPlot(float u, float v, float& x, float& y) const;
    void ToPlane(float x, float y, float& u, float& v) const;
    vardel::toolpath::Vec3 Project(vardel::toolpath::Vec3 p) const; // (u, v, 0)
    // The query for the plot's rectangle at its pixel size.
    vardel::toolpath::ViewQuery Query(std::uint32_t budget) const;

private:
    PathViewKind m_kind = PathViewKind::Top;
    int m_cx = 1, m_cy = 1;
    float m_fCentreU = 0, m_fCentreV = 0;
    float m_fPixel = 0.1f; // millimetres a pixel
};
