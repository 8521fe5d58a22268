// Shapes, the DC's clip rectangle and its saved states.
#include "qt/gdi/Gdi.h"
#include "qt/gdi/ThinLines.h"

#include <QPainter>

#include <optional>
#include <vector>

namespace vardel::qt {

void ApplyClip(HDC hdc) {
    if (!hdc->painter)
        return;
    if (hdc->clip)
        hdc->painter->setClipRect(*hdc->clip);
    else
        hdc->painter->setClipping(false); // the paint event's own area still limits drawing
}

namespace {

QRect ToQRect(int left, int top, int right, int bottom) {
    return RectFromEdges(left, top, right, bottom);
}

// The pen as a painter pen; none for a null pen (or a DC without one: the black pen).
std::optional<QPen> PainterPen(HDC hdc) {
    const HPEN pen = hdc->pen ? hdc->pen : static_cast<HPEN>(GetStockObject(BLACK_PEN));
    if (pen->style == PS_NULL)
        return std::nullopt;
    QPen p(pen->color);
    p.setWidth(pen->width);
    p.setCapStyle(Qt::FlatCap);
    p.setJoinStyle(Qt::MiterJoin);
    if (pen->style == PS_DASH)
        p.setStyle(Qt::DashLine);
    else if (pen->style == PS_DOT)
        p.setStyle(Qt::DotLine);
    return p;
}

} // namespace
} // namespace vardel::qt

using namespace vardel::qt;

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    if (!hdc || !hdc->painter || !rect || !brush || brush->null)
        return 0;
    hdc->painter->fillRect(ToQRect(rect->left, rect->top, rect->right, rect->bottom), brush->color);
    return 1;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    if (!hdc || !hdc->painter || !rect || !brush)
        return 0;
    if (brush->null || rect->right <= rect->left || rect->bottom <= rect->top)
        return 1;
    QPainter& p = *hdc->painter;
    const int w = rect->right - rect->left;
    const int h = rect->bottom - rect->top;
    p.fillRect(QRect(rect->left, rect->top, w, 1), brush->color);
    p.fillRect(QRect(rect->left, rect->bottom - 1, w, 1), brush->color);
    p.fillRect(QRect(rect->left, rect->top, 1, h), brush->color);
    p.fillRect(QRect(rect->right - 1, rect->top, 1, h), brush->color);
    return 1;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    if (!hdc || !hdc->painter)
        return FALSE;
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    if (right - left < 2 || bottom - top < 2)
        return TRUE; // nothing inside left..right-1
    QPainter& p = *hdc->painter;
    const HBRUSH brush = hdc->brush ? hdc->brush : static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    const std::optional<QPen> pen = PainterPen(hdc);
    const int w = pen ? pen->width() : 0;
    if (!brush->null)
        p.fillRect(ToQRect(left + w, top + w, right - w, bottom - w), brush->color);
    if (pen) {
        // The outline lies inside the rectangle, as thick as the pen.
        const QColor c = pen->color();
        if (pen->style() == Qt::SolidLine) {
            p.fillRect(QRect(left, top, right - left, w), c);
            p.fillRect(QRect(left, bottom - w, right - left, w), c);
            p.fillRect(QRect(left, top, w, bottom - top), c);
            p.fillRect(QRect(right - w, top, w, bottom - top), c);
        } else {
            p.setPen(*pen);
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(left + w / 2.0, top + w / 2.0, right - left - w, bottom - top - w));
        }
    }
    return TRUE;
}

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT previous) {
    if (!hdc)
        return FALSE;
    if (previous)
        *previous = POINT{hdc->position.x(), hdc->position.y()};
    hdc->position = QPoint(x, y);
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
    if (!hdc || !hdc->painter)
        return FALSE;
    const QPoint from = hdc->position;
    const QPoint to(x, y);
    hdc->position = to;
    const std::optional<QPen> pen = PainterPen(hdc);
    if (!pen || from == to)
        return TRUE;
    QPainter& p = *hdc->painter;
    const int w = pen->width();
    if (pen->style() == Qt::SolidLine && (from.x() == to.x() || from.y() == to.y())) {
        // Straight lines as filled strips: exact pixels, the end point left out.
        if (from.y() == to.y()) {
            const int left = from.x() < to.x() ? from.x() : to.x() + 1;
            const int right = from.x() < to.x() ? to.x() : from.x() + 1;
            p.fillRect(QRect(left, from.y() - (w - 1) / 2, right - left, w), pen->color());
        } else {
            const int top = from.y() < to.y() ? from.y() : to.y() + 1;
            const int bottom = from.y() < to.y() ? to.y() : from.y() + 1;
            p.fillRect(QRect(from.x() - (w - 1) / 2, top, w, bottom - top), pen->color());
        }
        return TRUE;
    }
    p.setPen(*pen);
    p.drawLine(QPointF(from) + QPointF(0.5, 0.5), QPointF(to) + QPointF(0.5, 0.5));
    return TRUE;
}

namespace {

// Square caps, so that a line's first pixel is drawn whole (a flat cap starts it at the pixel's
// centre, where aliased drawing may leave it out).
QPen PolylinePen(QPen pen) {
    pen.setCapStyle(Qt::SquareCap);
    return pen;
}

// One-pixel solid and dashed pens are written straight into the painter's image when it can.
bool DrawThin(QPainter& p, const QPen& pen, const POINT* points, const DWORD* counts,
              DWORD polylines) {
    if (pen.width() != 1 || (pen.style() != Qt::SolidLine && pen.style() != Qt::DashLine))
        return false;
    return DrawThinPolylines(p, points, counts, polylines, pen.color(),
                             pen.style() == Qt::DashLine ? LineDash::Dashed : LineDash::Solid);
}

void DrawPolyline(QPainter& p, const POINT* points, int count, std::vector<QPointF>& scratch) {
    scratch.clear();
    for (int i = 0; i < count; ++i)
        scratch.emplace_back(points[i].x + 0.5, points[i].y + 0.5);
    p.drawPolyline(scratch.data(), static_cast<int>(scratch.size()));
}

} // namespace

BOOL PolyPolyline(HDC hdc, const POINT* points, const DWORD* counts, DWORD polylines) {
    if (!hdc || !hdc->painter || !points || !counts)
        return FALSE;
    for (DWORD i = 0; i < polylines; ++i)
        if (counts[i] < 2)
            return FALSE;
    const std::optional<QPen> pen = PainterPen(hdc);
    if (!pen)
        return TRUE;
    QPainter& p = *hdc->painter;
    if (DrawThin(p, *pen, points, counts, polylines))
        return TRUE;
    p.setPen(PolylinePen(*pen));
    p.setBrush(Qt::NoBrush);
    std::vector<QPointF> scratch;
    for (DWORD i = 0; i < polylines; ++i) {
        DrawPolyline(p, points, static_cast<int>(counts[i]), scratch);
        points += counts[i];
    }
    return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* points, int count) {
    if (count < 2)
        return FALSE;
    const DWORD counts[] = {static_cast<DWORD>(count)};
    return PolyPolyline(hdc, points, counts, 1);
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    if (!hdc)
        return ERROR;
    const QRect r = ToQRect(left, top, right, bottom);
    hdc->clip = hdc->clip ? hdc->clip->intersected(r) : r.intersected(hdc->paintRect);
    ApplyClip(hdc);
    return hdc->clip->isEmpty() ? NULLREGION : SIMPLEREGION;
}

int GetClipBox(HDC hdc, LPRECT rect) {
    if (!hdc || !rect)
        return ERROR;
    const QRect r = hdc->clip ? hdc->clip->intersected(hdc->paintRect) : hdc->paintRect;
    if (r.isEmpty()) {
        *rect = RECT{};
        return NULLREGION;
    }
    *rect = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    return SIMPLEREGION;
}

int SelectClipRgn(HDC hdc, HRGN region) {
    if (!hdc || region)
        return ERROR;
    hdc->clip.reset();
    ApplyClip(hdc);
    return hdc->paintRect.isEmpty() ? NULLREGION : SIMPLEREGION;
}

int SaveDC(HDC hdc) {
    if (!hdc)
        return 0;
    hdc->saved.push_back(static_cast<const DCState&>(*hdc));
    return static_cast<int>(hdc->saved.size());
}

BOOL RestoreDC(HDC hdc, int savedDC) {
    if (!hdc || hdc->saved.empty())
        return FALSE;
    const int depth = static_cast<int>(hdc->saved.size());
    const int level = savedDC < 0 ? depth + 1 + savedDC : savedDC;
    if (level < 1 || level > depth)
        return FALSE;
    static_cast<DCState&>(*hdc) = hdc->saved[static_cast<std::size_t>(level - 1)];
    hdc->saved.resize(static_cast<std::size_t>(level - 1));
    if (hdc->painter)
        hdc->painter->setFont(FontOf(hdc->font));
    ApplyClip(hdc);
    return TRUE;
}
