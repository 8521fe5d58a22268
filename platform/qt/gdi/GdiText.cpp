// Text on a device context: drawing (ExtTextOut, TextOut), measuring (the extent calls) and the
// font's metrics. Both draw and measure through the font's TextFace, one glyph per character at
// whole-pixel advances, so a caret placed from the extents sits exactly between drawn glyphs.
#include "qt/gdi/Gdi.h"
#include "winapi/Utf8.h"

#include <QGlyphRun>
#include <QPainter>

#include <climits>
#include <cstring>

namespace vardel::qt {
namespace {

using vardel::utf8::Decoded;

// One character of the text: the code point and how many units (bytes or UTF-16 units) it took.
template <class Unit> Decoded Next(const Unit* text, std::size_t left) {
    if constexpr (sizeof(Unit) == 1)
        return vardel::utf8::Decode(reinterpret_cast<const unsigned char*>(text), left);
    else
        return vardel::utf8::DecodeUtf16(text, left);
}

// Glyphs of one face, collected for one drawGlyphRun.
struct FaceRun {
    QList<quint32> glyphs;
    QList<QPointF> positions;
};

// Glyph runs of one call, kept between calls so that drawing allocates nothing once warm.
std::vector<FaceRun>& Runs(std::size_t faces) {
    static std::vector<FaceRun> runs;
    runs.resize(std::max(runs.size(), faces));
    for (FaceRun& r : runs) {
        r.glyphs.clear();
        r.positions.clear();
    }
    return runs;
}

template <class Unit>
BOOL DrawText(HDC hdc, int x, int y, UINT options, const RECT* rect, const Unit* text,
              std::size_t count, const INT* dx) {
    if (!hdc || !hdc->painter || (!text && count > 0))
        return FALSE;
    QPainter& p = *hdc->painter;
    TextFace& face = FaceOf(hdc->font);
    const QRect box =
        rect ? RectFromEdges(rect->left, rect->top, rect->right, rect->bottom) : QRect();
    if (rect && (options & ETO_OPAQUE))
        p.fillRect(box, ColorOf(hdc->backColor));

    // Where drawing stops being visible: no glyph past it is laid out, whatever the text's
    // length.
    QRect visible = hdc->clip ? hdc->clip->intersected(hdc->paintRect) : hdc->paintRect;
    if (rect && (options & ETO_CLIPPED))
        visible = visible.intersected(box);
    const int stopX = visible.right() + 1;
    // Positions in long long: advances from the caller may be anything an int holds. A row of
    // text that cannot show is not laid out at all.
    const long long top = y;
    const bool rowVisible = top + face.Height() > visible.top() && top <= visible.bottom();
    std::vector<FaceRun>& runs = Runs(face.Faces().size());
    long long pen = x;
    std::size_t i = 0;
    while (rowVisible && i < count && pen < stopX) {
        const Decoded d = Next(text + i, count - i);
        const TextFace::Glyph& g = face.GlyphOf(d.cp);
        long long advance = g.advance;
        if (dx) {
            advance = 0;
            for (int k = 0; k < d.length; ++k)
                advance += dx[i + static_cast<std::size_t>(k)];
        }
        if (d.cp >= 0x20 && pen + advance > visible.left()) {
            FaceRun& run = runs[static_cast<std::size_t>(g.face)];
            run.glyphs.push_back(g.index);
            run.positions.push_back(QPointF(static_cast<qreal>(pen), 0));
        }
        // Far left of the view stays far left: the sum cannot overflow over any count.
        pen = std::max<long long>(pen + advance, -(1LL << 40));
        i += static_cast<std::size_t>(d.length);
    }
    // Clipping costs the painter a state change: only when the text would leave its box.
    const QRect cells = RectFromEdges(x, top, pen, top + face.Height());
    const bool clip = rect && (options & ETO_CLIPPED) && !box.contains(cells);
    if (clip)
        p.setClipRect(hdc->clip ? hdc->clip->intersected(box) : box);
    if (hdc->backMode == OPAQUE && !(rect && (options & ETO_OPAQUE)))
        p.fillRect(cells, ColorOf(hdc->backColor));
    p.setPen(ColorOf(hdc->textColor));
    const HFONT font = hdc->font ? hdc->font : SystemFont();
    for (std::size_t f = 0; f < face.Faces().size(); ++f) {
        if (runs[f].glyphs.isEmpty())
            continue;
        QGlyphRun run;
        run.setRawFont(face.Faces()[f]);
        run.setGlyphIndexes(runs[f].glyphs);
        run.setPositions(runs[f].positions);
        run.setUnderline(font->logFont.lfUnderline != 0);
        run.setStrikeOut(font->logFont.lfStrikeOut != 0);
        p.drawGlyphRun(QPointF(0, static_cast<qreal>(top + face.Ascent())), run);
    }
    if (clip)
        ApplyClip(hdc);
    return TRUE;
}

template <class Unit>
BOOL Measure(HDC hdc, const Unit* text, int count, int maxExtent, LPINT fit, LPINT dx,
             LPSIZE size) {
    if (count < 0 || (!text && count > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    TextFace& face = FaceOf(hdc ? hdc->font : nullptr);
    // Extents past INT_MAX pixels (a line of some hundred million wide characters) read as
    // INT_MAX.
    long long extent = 0;
    int fitting = 0;
    bool stillFits = true;
    std::size_t i = 0;
    const auto n = static_cast<std::size_t>(count);
    while (i < n) {
        const Decoded d = Next(text + i, n - i);
        extent = std::min<long long>(extent + face.GlyphOf(d.cp).advance, INT_MAX);
        if (dx)
            for (int k = 0; k < d.length; ++k)
                dx[i + static_cast<std::size_t>(k)] = static_cast<int>(extent);
        if (stillFits && extent <= maxExtent)
            fitting += d.length;
        else
            stillFits = false;
        if (!dx && !size && !stillFits)
            break; // only the fit was asked for
        i += static_cast<std::size_t>(d.length);
    }
    if (fit)
        *fit = fitting;
    if (size) {
        size->cx = static_cast<int>(extent);
        size->cy = face.Height();
    }
    return TRUE;
}

} // namespace
} // namespace vardel::qt

using namespace vardel::qt;

BOOL ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                 const INT* dx) {
    return DrawText(hdc, x, y, options, rect, text, count, dx);
}

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                 const INT* dx) {
    return DrawText(hdc, x, y, options, rect, text, count, dx);
}

BOOL TextOutA(HDC hdc, int x, int y, LPCSTR text, int length) {
    return length >= 0 &&
           ExtTextOutA(hdc, x, y, 0, nullptr, text, static_cast<UINT>(length), nullptr);
}

BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int length) {
    return length >= 0 &&
           ExtTextOutW(hdc, x, y, 0, nullptr, text, static_cast<UINT>(length), nullptr);
}

BOOL GetTextExtentExPointA(HDC hdc, LPCSTR text, int count, int maxExtent, LPINT fit, LPINT dx,
                           LPSIZE size) {
    return Measure(hdc, text, count, maxExtent, fit, dx, size);
}

BOOL GetTextExtentExPointW(HDC hdc, LPCWSTR text, int count, int maxExtent, LPINT fit, LPINT dx,
                           LPSIZE size) {
    return Measure(hdc, text, count, maxExtent, fit, dx, size);
}

BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, int length, SIZE* size) {
    return size && Measure(hdc, text, length, 0, nullptr, nullptr, size);
}

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int length, SIZE* size) {
    return size && Measure(hdc, text, length, 0, nullptr, nullptr, size);
}

BOOL GetTextMetricsA(HDC hdc, TEXTMETRICA* tm) {
    if (!tm)
        return FALSE;
    const HFONT font = hdc && hdc->font ? hdc->font : SystemFont();
    TextFace& face = FaceOf(font);
    *tm = TEXTMETRICA{};
    tm->tmHeight = face.Height();
    tm->tmAscent = face.Ascent();
    tm->tmDescent = face.Descent();
    tm->tmInternalLeading = 0;
    tm->tmExternalLeading = face.Leading();
    tm->tmAveCharWidth = face.AverageWidth();
    tm->tmMaxCharWidth = face.MaxWidth();
    tm->tmWeight = font->logFont.lfWeight ? font->logFont.lfWeight : FW_NORMAL;
    tm->tmItalic = font->logFont.lfItalic;
    tm->tmUnderlined = font->logFont.lfUnderline;
    tm->tmStruckOut = font->logFont.lfStrikeOut;
    tm->tmCharSet = font->logFont.lfCharSet;
    tm->tmDigitizedAspectX = tm->tmDigitizedAspectY = GetDeviceCaps(hdc, LOGPIXELSY);
    // The bit's name says the opposite of what it means: set for variable-pitch fonts.
    tm->tmPitchAndFamily = (face.FixedPitch() ? 0 : TMPF_FIXED_PITCH) | TMPF_TRUETYPE | TMPF_VECTOR;
    return TRUE;
}
