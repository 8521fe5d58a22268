// Device contexts and the drawing objects: fonts, brushes, pens, and selecting them into a DC.
#include "qt/gdi/Gdi.h"

#include "qt/session/Application.h"
#include "qt/windows/Window.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QScreen>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

namespace vardel::qt {
namespace {

// Face names of the original desktop and the installed fonts that stand in for them.
const std::map<QString, QString>& FaceMap() {
    static const std::map<QString, QString> map = {
        {QStringLiteral("fixedsys"), QStringLiteral("DejaVu Sans Mono")},
        {QStringLiteral("courier"), QStringLiteral("DejaVu Sans Mono")},
        {QStringLiteral("courier new"), QStringLiteral("DejaVu Sans Mono")},
        {QStringLiteral("ms shell dlg"), QStringLiteral("WenQuanYi Micro Hei")},
        {QStringLiteral("ms shell dlg 2"), QStringLiteral("WenQuanYi Micro Hei")},
        {QStringLiteral("ms sans serif"), QStringLiteral("WenQuanYi Micro Hei")},
        {QStringLiteral("system"), QStringLiteral("WenQuanYi Micro Hei")},
    };
    return map;
}

int ScreenDpi() {
    EnsureApplication();
    QScreen* screen = QApplication::primaryScreen();
    return screen ? static_cast<int>(screen->logicalDotsPerInchY()) : 96;
}

// Every font and brush handle the platform hands out, with what it is and whether the
// program owns it (DeleteObject frees it) or the platform does (stock and shared objects).
enum class GdiKind { Font, Brush, Pen };
enum class Ownership { Program, Platform };
struct GdiRecord {
    GdiKind kind;
    Ownership owner;
};
std::map<const void*, GdiRecord>& GdiObjects() {
    static std::map<const void*, GdiRecord> objects;
    return objects;
}
template <class T> T* Register(T* object, GdiKind kind, Ownership owner) {
    GdiObjects()[object] = {kind, owner};
    return object;
}
const GdiRecord* RecordOf(const void* object) {
    auto it = GdiObjects().find(object);
    return it == GdiObjects().end() ? nullptr : &it->second;
}

// Device contexts handed out and not yet released.
std::set<HDC>& LiveDCs() {
    static std::set<HDC> dcs;
    return dcs;
}
void Deselect(DCState& state, const void* object) {
    if (state.font == object)
        state.font = nullptr;
    if (state.brush == object)
        state.brush = nullptr;
    if (state.pen == object)
        state.pen = nullptr;
}
// Takes the object out of every live DC, now and in the states SaveDC kept: they go back to
// the default object.
void DeselectEverywhere(const void* object) {
    for (HDC dc : LiveDCs()) {
        const bool font = dc->font == object;
        Deselect(*dc, object);
        for (DCState& saved : dc->saved)
            Deselect(saved, object);
        if (font && dc->painter)
            dc->painter->setFont(FontOf(nullptr));
    }
}

HFONT NewFont(const LOGFONTA& lf, Ownership owner) {
    auto* f = new HFONT__;
    f->logFont = lf;
    f->font = FontFromLogFont(lf);
    return Register(f, GdiKind::Font, owner);
}

} // namespace

QString MapFaceName(const QString& face) {
    auto it = FaceMap().find(face.toLower());
    return it == FaceMap().end() ? face : it->second;
}

QFont FontFromLogFont(const LOGFONTA& lf) {
    QFont font;
    // CJK characters come from the CJK font whatever the face, as the original desktop links
    // fonts for them.
    font.setFamilies(
        {MapFaceName(QString::fromUtf8(lf.lfFaceName)), QStringLiteral("WenQuanYi Micro Hei")});
    // Heights beyond kMaxFontPixels are taken as that: no text is meant to be drawn larger, and
    // a glyph of such a size costs more to make than the screen it fills.
    const long long height = lf.lfHeight;
    if (height < 0)
        font.setPixelSize(static_cast<int>(std::min<long long>(-height, kMaxFontPixels)));
    else if (height > 0) // cell height to character height
        font.setPixelSize(
            static_cast<int>(std::clamp<long long>(height * 4 / 5, 1, kMaxFontPixels)));
    font.setWeight(lf.lfWeight >= FW_BOLD ? QFont::Bold : QFont::Normal);
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    if (font.families().front() == QStringLiteral("DejaVu Sans Mono"))
        font.setStyleHint(QFont::Monospace);
    return font;
}

HFONT SystemFont() {
    static const std::unique_ptr<HFONT__> font = [] {
        LOGFONTA lf;
        lf.lfHeight = -MulDiv(9, ScreenDpi(), 72);
        std::strcpy(lf.lfFaceName, "MS Shell Dlg");
        return std::unique_ptr<HFONT__>(NewFont(lf, Ownership::Platform));
    }();
    return font.get();
}

QFont FontOf(HFONT font) {
    return (font ? font : SystemFont())->font;
}

TextFace& FaceOf(HFONT font) {
    HFONT f = font ? font : SystemFont();
    if (!f->face)
        f->face = std::make_unique<TextFace>(f->font);
    return *f->face;
}

HFONT DialogFont(const std::string& face, int pointSize, int weight, bool italic) {
    // One shared font per description: dialogs of the same template share it, as they share
    // the template.
    static std::map<std::tuple<std::string, int, int, bool>, std::unique_ptr<HFONT__>> fonts;
    auto key = std::make_tuple(face, pointSize, weight, italic);
    if (auto it = fonts.find(key); it != fonts.end())
        return it->second.get();
    LOGFONTA lf;
    lf.lfHeight = -MulDiv(pointSize > 0 ? pointSize : 9, ScreenDpi(), 72);
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    std::strncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    HFONT f = NewFont(lf, Ownership::Platform);
    fonts.emplace(key, std::unique_ptr<HFONT__>(f));
    return f;
}

int ClampCoordinate(long long v) {
    return static_cast<int>(std::clamp<long long>(v, -kMaxCoordinate, kMaxCoordinate));
}

QRect RectFromEdges(long long left, long long top, long long right, long long bottom) {
    return QRect(QPoint(ClampCoordinate(left), ClampCoordinate(top)),
                 QPoint(ClampCoordinate(right) - 1, ClampCoordinate(bottom) - 1));
}

QColor ColorOf(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

HDC MakePaintDC(HWND hWnd, QPainter* painter, QRect area) {
    auto* dc = new HDC__;
    dc->hWnd = hWnd;
    dc->painter = painter;
    dc->paintRect = area;
    Window* w = WindowTable::Instance().Get(hWnd);
    dc->font = w ? w->font : nullptr;
    painter->setFont(FontOf(dc->font));
    LiveDCs().insert(dc);
    return dc;
}

HDC MakeScratchDC(HWND hWnd) {
    auto* dc = new HDC__;
    dc->hWnd = hWnd;
    RECT rc{};
    GetClientRect(hWnd, &rc);
    dc->scratch =
        std::make_unique<QImage>(std::max<LONG>(1, rc.right), std::max<LONG>(1, rc.bottom),
                                 QImage::Format_ARGB32_Premultiplied);
    dc->scratch->fill(Qt::transparent);
    dc->ownPainter = std::make_unique<QPainter>(dc->scratch.get());
    dc->painter = dc->ownPainter.get();
    dc->paintRect = dc->scratch->rect();
    Window* w = WindowTable::Instance().Get(hWnd);
    dc->font = w ? w->font : nullptr;
    dc->painter->setFont(FontOf(dc->font));
    LiveDCs().insert(dc);
    return dc;
}

void ReleaseDCHandle(HDC hdc) {
    LiveDCs().erase(hdc);
    delete hdc;
}

std::vector<IconDraw>& IconDrawLog() {
    static std::vector<IconDraw> log;
    return log;
}

} // namespace vardel::qt

using namespace vardel::qt;

int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0)
        return -1;
    const long long product = static_cast<long long>(number) * numerator;
    const long long half = (denominator > 0 ? denominator : -denominator) / 2;
    return static_cast<int>((product + (product >= 0 ? half : -half)) / denominator);
}

HFONT CreateFontIndirectA(const LOGFONTA* lf) {
    if (!lf)
        return nullptr;
    EnsureApplication();
    return NewFont(*lf, Ownership::Program);
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR faceName) {
    LOGFONTA lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = static_cast<BYTE>(italic);
    lf.lfUnderline = static_cast<BYTE>(underline);
    lf.lfStrikeOut = static_cast<BYTE>(strikeOut);
    lf.lfCharSet = static_cast<BYTE>(charSet);
    lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    lf.lfQuality = static_cast<BYTE>(quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    if (faceName)
        std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirectA(&lf);
}

int GetObjectA(HGDIOBJ obj, int size, LPVOID out) {
    // Only fonts are described.
    const GdiRecord* record = RecordOf(obj);
    if (!record || record->kind != GdiKind::Font || !out ||
        size < static_cast<int>(sizeof(LOGFONTA)))
        return 0;
    std::memcpy(out, &static_cast<HFONT__*>(obj)->logFont, sizeof(LOGFONTA));
    return sizeof(LOGFONTA);
}

BOOL DeleteObject(HGDIOBJ obj) {
    // Stock objects and shared dialog fonts are never deleted.
    const GdiRecord* record = RecordOf(obj);
    if (!record)
        return FALSE;
    if (record->owner == Ownership::Platform)
        return TRUE;
    // A DC that still has it selected would draw with freed memory: it draws with the default
    // object from now on.
    DeselectEverywhere(obj);
    if (record->kind == GdiKind::Font)
        delete static_cast<HFONT__*>(obj);
    else if (record->kind == GdiKind::Pen)
        delete static_cast<HPEN__*>(obj);
    else
        delete static_cast<HBRUSH__*>(obj);
    GdiObjects().erase(obj);
    return TRUE;
}

HGDIOBJ GetStockObject(int index) {
    static HBRUSH__ white{QColor(Qt::white), false};
    static HBRUSH__ lightGray{QColor(192, 192, 192), false};
    static HBRUSH__ black{QColor(Qt::black), false};
    static HBRUSH__ none{QColor(), true};
    static HPEN__ whitePen{QColor(Qt::white), 1, PS_SOLID};
    static HPEN__ blackPen{QColor(Qt::black), 1, PS_SOLID};
    static HPEN__ nullPen{QColor(), 1, PS_NULL};
    switch (index) {
    case WHITE_PEN:
        return Register(&whitePen, GdiKind::Pen, Ownership::Platform);
    case BLACK_PEN:
        return Register(&blackPen, GdiKind::Pen, Ownership::Platform);
    case NULL_PEN:
        return Register(&nullPen, GdiKind::Pen, Ownership::Platform);
    case WHITE_BRUSH:
        return Register(&white, GdiKind::Brush, Ownership::Platform);
    case LTGRAY_BRUSH:
        return Register(&lightGray, GdiKind::Brush, Ownership::Platform);
    case BLACK_BRUSH:
        return Register(&black, GdiKind::Brush, Ownership::Platform);
    case NULL_BRUSH:
        return Register(&none, GdiKind::Brush, Ownership::Platform);
    case SYSTEM_FONT:
    case DEFAULT_GUI_FONT:
        return SystemFont();
    default:
        return nullptr;
    }
}

HBRUSH CreateSolidBrush(COLORREF color) {
    return Register(new HBRUSH__{ColorOf(color), false}, GdiKind::Brush, Ownership::Program);
}

HPEN CreatePen(int style, int width, COLORREF color) {
    if (style != PS_SOLID && style != PS_DASH && style != PS_DOT && style != PS_NULL)
        return nullptr;
    return Register(new HPEN__{ColorOf(color), std::max(1, width), style}, GdiKind::Pen,
                    Ownership::Program);
}

HBRUSH GetSysColorBrush(int index) {
    static std::map<int, HBRUSH__> brushes;
    auto [it, inserted] = brushes.try_emplace(index, HBRUSH__{ColorOf(GetSysColor(index)), false});
    return Register(&it->second, GdiKind::Brush, Ownership::Platform);
}

DWORD GetSysColor(int index) {
    switch (index) {
    case COLOR_WINDOW:
        return RGB(255, 255, 255);
    case COLOR_WINDOWTEXT:
        return RGB(0, 0, 0);
    case COLOR_HIGHLIGHT:
        return RGB(10, 36, 106);
    case COLOR_HIGHLIGHTTEXT:
        return RGB(255, 255, 255);
    case COLOR_GRAYTEXT:
        return RGB(128, 128, 128);
    case COLOR_BTNFACE:
    default:
        return RGB(240, 240, 240);
    }
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj) {
    if (!hdc || !obj)
        return nullptr;
    const GdiRecord* record = RecordOf(obj);
    if (!record)
        return nullptr;
    if (record->kind == GdiKind::Brush) {
        HBRUSH old = hdc->brush;
        hdc->brush = static_cast<HBRUSH>(obj);
        return old ? old : GetStockObject(WHITE_BRUSH);
    }
    if (record->kind == GdiKind::Pen) {
        HPEN old = hdc->pen;
        hdc->pen = static_cast<HPEN>(obj);
        return old ? old : GetStockObject(BLACK_PEN);
    }
    HFONT old = hdc->font;
    hdc->font = static_cast<HFONT>(obj);
    if (hdc->painter)
        hdc->painter->setFont(FontOf(hdc->font));
    return old ? old : SystemFont();
}

COLORREF SetTextColor(HDC hdc, COLORREF color) {
    if (!hdc)
        return 0;
    std::swap(hdc->textColor, color);
    return color;
}

COLORREF SetBkColor(HDC hdc, COLORREF color) {
    if (!hdc)
        return 0;
    std::swap(hdc->backColor, color);
    return color;
}

int SetBkMode(HDC hdc, int mode) {
    if (!hdc || (mode != OPAQUE && mode != TRANSPARENT))
        return 0;
    std::swap(hdc->backMode, mode);
    return mode;
}

COLORREF GetTextColor(HDC hdc) {
    return hdc ? hdc->textColor : 0;
}

COLORREF GetBkColor(HDC hdc) {
    return hdc ? hdc->backColor : 0;
}

int GetBkMode(HDC hdc) {
    return hdc ? hdc->backMode : 0;
}

int GetDeviceCaps(HDC, int index) {
    if (index == LOGPIXELSX || index == LOGPIXELSY)
        return ScreenDpi();
    return 0;
}

BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) {
    if (!hdc || !icon)
        return FALSE;
    IconDrawLog().push_back({hdc->hWnd, x, y, icon});
    if (hdc->painter) {
        const int size = GetSystemMetrics(SM_CXICON);
        PaintIcon(*hdc->painter, QRect(x, y, size, size), icon);
    }
    return TRUE;
}
