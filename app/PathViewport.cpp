#include "app/PathViewport.h"

#include <algorithm>
#include <cmath>

using vardel::toolpath::Box;
using vardel::toolpath::Projection;
using vardel::toolpath::ToolPath;
using vardel::toolpath::Vec3;
using vardel::toolpath::ViewQuery;

namespace {

float Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

} // namespace

Projection CPathViewport::GetProjection() const {
    switch (m_kind) {
    case PathViewKind::Top:
        return Projection::Top();
    case PathViewKind::Front:
        return Projection::Front();
    case PathViewKind::Side:
        return Projection::Side();
    case PathViewKind::Isometric:
        return Projection::Isometric();
    case PathViewKind::Lathe:
        return Projection::Lathe();
    }
    return Projection::Top();
}

void CPathViewport::SetPlotSize(int cx, int cy) {
    m_cx = std::max(cx, 1);
    m_cy = std::max(cy, 1);
}

bool CPathViewport::Fit(const ToolPath& path) {
    const Projection p = GetProjection();
    float u0 = 1e30f, v0 = 1e30f, u1 = -1e30f, v1 = -1e30f;
    for (std::size_t c = 0; c < path.ChunkCount(); ++c) {
        const Box& b = path.ChunkBox(c);
        if (b.Empty())
            continue;
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 q{corner & 1 ? b.hi.x : b.lo.x, corner & 2 ? b.hi.y : b.lo.y,
                         corner & 4 ? b.hi.z : b.lo.z};
            const float u = Dot(p.u, q), v = Dot(p.v, q);
            u0 = std::min(u0, u), u1 = std::max(u1, u);
            v0 = std::min(v0, v), v1 = std::max(v1, v);
        }
    }
    if (u0 > u1)
        return false;
    m_fCentreU = (u0 + u1) / 2;
    m_fCentreV = (v0 + v1) / 2;
    // A margin of kFitMargin pixels each side, clear of the axes and scale bar; a point
    // or a line still gets a sensible scale.
    const float w = std::max(m_cx - 2 * kFitMargin, 10), h = std::max(m_cy - 2 * kFitMargin, 10);
    m_fPixel = std::max({(u1 - u0) / w, (v1 - v0) / h, 1e-4f});
    return true;
}

void CPathViewport::ZoomAt(int x, int y, float factor) {
    float u, v;
    ToPlane(static_cast<float>(x), static_cast<float>(y), u, v);
    m_fPixel = std::clamp(m_fPixel / factor, 1e-5f, 1e5f);
    float x2, y2;
    ToPlot(u, v, x2, y2);
    Pan(static_cast<int>(std::lround(x - x2)), static_cast<int>(std::lround(y - y2)));
}

void CPathViewport::Pan(int dx, int dy) {
    m_fCentreU -= dx * m_fPixel;
    m_fCentreV += dy * m_fPixel;
}

void CPathViewport::ToPlot(float u, float v, float& x, float& y) const {
    x = m_cx / 2.0f + (u - m_fCentreU) / m_fPixel;
    y = m_cy / 2.0f - (v - m_fCentreV) / m_fPixel;
}

void CPathViewport::ToPlane(float x, float y, float& u, float& v) const {
    u = m_fCentreU + (x - m_cx / 2.0f) * m_fPixel;
    v = m_fCentreV - (y - m_cy / 2.0f) * m_fPixel;
}

Vec3 CPathViewport::Project(Vec3 p) const {
    const Projection pr = GetProjection();
    return {Dot(pr.u, p), Dot(pr.v, p), 0};
}

ViewQuery CPathViewport::Query(std::uint32_t budget) const {
    ViewQuery q;
    q.projection = GetProjection();
    ToPlane(0, static_cast<float>(m_cy), q.u0, q.v0);
    ToPlane(static_cast<float>(m_cx), 0, q.u1, q.v1);
    q.pixel = m_fPixel;
    q.budget = budget;
    return q;
}
