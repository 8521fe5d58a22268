// Internal to the platform: what device-context, font and brush handles hold.
#pragma once

#include "qt/gdi/TextFace.h"
#include "winapi/WinGdi.h"
#include "winapi/WinUser.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct HFONT__ {
    LOGFONTA logFont;
    QFont font;                                 // the mapped font
    std::unique_ptr<vardel::qt::TextFace> face; // made on first use of the font for text
};

struct HBRUSH__ {
    QColor color;
    bool null = false;
};

struct HPEN__ {
    QColor color;
    int width = 1; // pixels
    int style = PS_SOLID;
};

// What SaveDC keeps and RestoreDC puts back.
struct DCState {
    HFONT font = nullptr;
    HBRUSH brush = nullptr;
    HPEN pen = nullptr;
    COLORREF textColor = 0x000000;
    COLORREF backColor = 0xFFFFFF;
    int backMode = OPAQUE;
    QPoint position;           // MoveToEx / LineTo
    std::optional<QRect> clip; // client pixels; none: the whole paint area
};

struct HDC__ : DCState {
    HWND hWnd = nullptr;
    QPainter* painter = nullptr;          // the painter of the paint event, or of `scratch`
    std::unique_ptr<QImage> scratch;      // target of a DC used outside a paint event
    std::unique_ptr<QPainter> ownPainter; // paints into `scratch`; declared after it, so ends first
    QRect paintRect;                      // the area being painted (client pixels)
    std::vector<DCState> saved;           // SaveDC's stack
};

namespace vardel::qt {

// The desktop font that stands for a face name a program asks for. Programs written for the
// original system ask for "Fixedsys" and "MS Shell Dlg"; they get fonts that the setup installs
// (a fixed-pitch one, and a sans one with CJK coverage), never whatever fontconfig prefers.
QString MapFaceName(const QString& face);
inline constexpr int kMaxFontPixels = 2048; // the largest character height drawn
QFont FontFromLogFont(const LOGFONTA& lf);
QFont FontOf(HFONT font);     // the system font for null
TextFace& FaceOf(HFONT font); // the system font's for null
HFONT SystemFont();
HFONT DialogFont(const std::string& face, int pointSize, int weight, bool italic);
QColor ColorOf(COLORREF c);

// Device coordinates are kept within ±kMaxCoordinate pixels, far beyond any screen, so that the
// arithmetic of edges, widths and advances never overflows an int, whatever a caller passes.
inline constexpr int kMaxCoordinate = 1 << 28;
int ClampCoordinate(long long v);
// The pixels left <= x < right, top <= y < bottom (empty when right <= left or bottom <= top),
// edges clamped as above.
QRect RectFromEdges(long long left, long long top, long long right, long long bottom);

// A DC that paints with `painter` for the duration of one paint event of `area`.
HDC MakePaintDC(HWND hWnd, QPainter* painter, QRect area);
// Puts the DC's clip rectangle on its painter (after a change, or a temporary narrowing).
void ApplyClip(HDC hdc);
// A DC without a paint event: drawing goes to an image of the window's client size.
HDC MakeScratchDC(HWND hWnd);
void ReleaseDCHandle(HDC hdc);

// What DrawIcon drew, for tests of painting code: the position of each icon drawn.
struct IconDraw {
    HWND hWnd;
    int x;
    int y;
    HICON icon;
};
std::vector<IconDraw>& IconDrawLog();

// Draws an icon handle into a painter at the given size (pixels).
void PaintIcon(QPainter& painter, QRect target, HICON icon);
QIcon ToQIcon(HICON icon);

} // namespace vardel::qt
