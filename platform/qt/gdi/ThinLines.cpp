#include "qt/gdi/ThinLines.h"

#include <QImage>
#include <QPaintEngine>
#include <QRegion>

#include <algorithm>
#include <cstdint>

namespace vardel::qt {

namespace {

constexpr long long kLimit = 1LL << 28;
constexpr int kDashOn = 4, kDashPeriod = 6;

long long FloorDiv(long long a, long long b) { // b > 0
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}
long long CeilDiv(long long a, long long b) { // b > 0
    return -FloorDiv(-a, b);
}

// The pixels of one segment: step t = 0..n along the major axis, the minor coordinate
// moving m(t) = floor((2 t |d_minor| + n) / (2 n)) pixels, i.e. the ideal line rounded (halves
// down), so the segment runs from its first point to its last exactly.
class Segment {
public:
    Segment(long long x0, long long y0, long long x1, long long y1) {
        const long long dx = x1 - x0, dy = y1 - y0;
        xMajor_ = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
        major0_ = xMajor_ ? x0 : y0;
        minor0_ = xMajor_ ? y0 : x0;
        const long long dMajor = xMajor_ ? dx : dy, dMinor = xMajor_ ? dy : dx;
        majorStep_ = dMajor < 0 ? -1 : 1;
        minorStep_ = dMinor < 0 ? -1 : 1;
        n_ = dMajor < 0 ? -dMajor : dMajor;
        k_ = dMinor < 0 ? -dMinor : dMinor;
    }
    long long Steps() const { return n_; }

    // Narrows [t0, t1] to the steps whose pixel lies in [left, right) x [top, bottom).
    void Clip(const QRect& r, long long& t0, long long& t1) const {
        const long long majorLo = xMajor_ ? r.left() : r.top();
        const long long majorHi = xMajor_ ? r.right() : r.bottom(); // inclusive
        const long long minorLo = xMajor_ ? r.top() : r.left();
        const long long minorHi = xMajor_ ? r.bottom() : r.right();
        Range(majorLo - major0_, majorHi - major0_, majorStep_, t0, t1);
        // The minor coordinate minor0 + s m(t), with m non-decreasing in t.
        const long long mLo = minorStep_ > 0 ? minorLo - minor0_ : minor0_ - minorHi;
        const long long mHi = minorStep_ > 0 ? minorHi - minor0_ : minor0_ - minorLo;
        if (n_ == 0 || k_ == 0) {
            if (mLo > 0 || mHi < 0)
                t1 = t0 - 1;
            return;
        }
        // m(t) >= mLo  <=>  2 t k + n >= 2 n mLo;  m(t) <= mHi  <=>  2 t k + n < 2 n (mHi + 1).
        t0 = std::max(t0, CeilDiv(2 * n_ * mLo - n_, 2 * k_));
        t1 = std::min(t1, CeilDiv(2 * n_ * (mHi + 1) - n_, 2 * k_) - 1);
    }

    // Writes steps t0..t1; `phase` is the dash position of step 0 (< 0: solid). The pixel
    // pointer moves a step along the major axis each time, and a row or column along the
    // minor axis when the rounding error carries.
    void Write(QImage& image, std::uint32_t pixel, long long t0, long long t1, int phase) const {
        if (t0 > t1)
            return;
        const long long twoN = 2 * std::max<long long>(n_, 1), twoK = 2 * k_;
        const long long num = 2 * t0 * k_ + n_;
        long long rem = num % twoN;
        const long long major = major0_ + majorStep_ * t0,
                        minor = minor0_ + minorStep_ * (num / twoN);
        const std::ptrdiff_t row = image.bytesPerLine() / 4;
        std::uint32_t* p = reinterpret_cast<std::uint32_t*>(image.bits()) +
                           (xMajor_ ? minor * row + major : major * row + minor);
        const std::ptrdiff_t alongMajor = xMajor_ ? majorStep_ : majorStep_ * row;
        const std::ptrdiff_t alongMinor = xMajor_ ? minorStep_ * row : minorStep_;
        long long count = t1 - t0 + 1;
        if (phase < 0) {
            for (; count > 0; --count) {
                *p = pixel;
                p += alongMajor;
                rem += twoK;
                if (rem >= twoN) {
                    rem -= twoN;
                    p += alongMinor;
                }
            }
            return;
        }
        int dash = static_cast<int>((phase + t0) % kDashPeriod);
        for (; count > 0; --count) {
            if (dash < kDashOn)
                *p = pixel;
            dash = dash + 1 == kDashPeriod ? 0 : dash + 1;
            p += alongMajor;
            rem += twoK;
            if (rem >= twoN) {
                rem -= twoN;
                p += alongMinor;
            }
        }
    }

private:
    // t with lo <= step t <= hi, for an offset of step t = t (step +1) or -t (step -1).
    static void Range(long long lo, long long hi, int step, long long& t0, long long& t1) {
        if (step > 0) {
            t0 = std::max(t0, lo);
            t1 = std::min(t1, hi);
        } else {
            t0 = std::max(t0, -hi);
            t1 = std::min(t1, -lo);
        }
    }

    bool xMajor_;
    long long major0_, minor0_, n_, k_;
    int majorStep_, minorStep_;
};

} // namespace

bool DrawThinPolylines(QPainter& painter, const POINT* points, const DWORD* counts, DWORD polylines,
                       QColor colour, LineDash dash) {
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice() ||
        engine->paintDevice()->devType() != QInternal::Image)
        return false;
    QImage& image = *static_cast<QImage*>(engine->paintDevice());
    const QImage::Format format = image.format();
    if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
         format != QImage::Format_ARGB32_Premultiplied) ||
        image.devicePixelRatio() != 1.0 || colour.alpha() != 255 || painter.opacity() != 1.0 ||
        painter.testRenderHint(QPainter::Antialiasing) ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    const QTransform& transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxTranslate || transform.dx() != int(transform.dx()) ||
        transform.dy() != int(transform.dy()))
        return false;
    const int dx = static_cast<int>(transform.dx()), dy = static_cast<int>(transform.dy());
    std::size_t total = 0;
    for (DWORD i = 0; i < polylines; ++i)
        total += counts[i];
    for (std::size_t i = 0; i < total; ++i)
        if (points[i].x < -kLimit || points[i].x > kLimit || points[i].y < -kLimit ||
            points[i].y > kLimit)
            return false;

    // What may be written: the image, within the area being painted and the painter's clip.
    QRegion clip(image.rect());
    const QRegion system = engine->systemClip();
    if (!system.isEmpty())
        clip &= system;
    if (painter.hasClipping())
        clip &= painter.clipRegion().translated(dx, dy);
    if (clip.isEmpty())
        return true;
    const std::uint32_t pixel = 0xFF000000u | (colour.rgb() & 0xFFFFFFu);
    // The painter detached the image when it began, so bits() is the buffer it paints into.

    for (const QRect& rect : clip) {
        const POINT* p = points;
        for (DWORD line = 0; line < polylines; ++line) {
            long long position = 0; // pixels of this polyline before the segment
            for (DWORD k = 0; k + 1 < counts[line]; ++k) {
                const Segment s(p[k].x + dx, p[k].y + dy, p[k + 1].x + dx, p[k + 1].y + dy);
                // A joint's pixel belongs to the segment before it.
                long long t0 = k == 0 ? 0 : 1, t1 = s.Steps();
                s.Clip(rect, t0, t1);
                s.Write(image, pixel, t0, t1,
                        dash == LineDash::Dashed ? static_cast<int>(position % kDashPeriod) : -1);
                position += s.Steps();
            }
            p += counts[line];
        }
    }
    return true;
}

} // namespace vardel::qt
