// Device contexts, fonts, brushes and the drawing calls on them.
#include "qt/Gdi.h"
#include "qt/Peers.h"
#include "qt/WindowManager.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QScreen>

#include <cstring>
#include <map>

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
enum class GdiKind { Font, Brush };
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
    QFont font(MapFaceName(QString::fromUtf8(lf.lfFaceName)));
    if (lf.lfHeight < 0)
        font.setPixelSize(-lf.lfHeight);
    else if (lf.lfHeight > 0)
        font.setPixelSize(std::max(1, lf.lfHeight * 4 / 5)); // cell height to character height
    font.setWeight(lf.lfWeight >= FW_BOLD ? QFont::Bold : QFont::Normal);
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    if (font.family() == QStringLiteral("DejaVu Sans Mono"))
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

QColor ColorOf(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

HDC MakePaintDC(HWND hWnd, QPainter* painter) {
    auto* dc = new HDC__;
    dc->hWnd = hWnd;
    dc->painter = painter;
    Window* w = WindowTable::Instance().Get(hWnd);
    dc->font = w ? w->font : nullptr;
    painter->setFont(FontOf(dc->font));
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
    Window* w = WindowTable::Instance().Get(hWnd);
    dc->font = w ? w->font : nullptr;
    dc->painter->setFont(FontOf(dc->font));
    return dc;
}

void ReleaseDCHandle(HDC hdc) {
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
    if (record->kind == GdiKind::Font)
        delete static_cast<HFONT__*>(obj);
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
    switch (index) {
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
        return old;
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
    if (!hdc)
        return 0;
    std::swap(hdc->backMode, mode);
    return mode;
}

BOOL TextOutA(HDC hdc, int x, int y, LPCSTR text, int length) {
    if (!hdc || !hdc->painter || !text)
        return FALSE;
    const QString s = QString::fromUtf8(text, length);
    QPainter& p = *hdc->painter;
    const QFontMetrics fm(p.font());
    if (hdc->backMode == OPAQUE)
        p.fillRect(QRect(x, y, fm.horizontalAdvance(s), fm.height()), ColorOf(hdc->backColor));
    p.setPen(ColorOf(hdc->textColor));
    p.drawText(x, y + fm.ascent(), s);
    return TRUE;
}

BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, int length, SIZE* size) {
    if (!size || !text)
        return FALSE;
    const QFontMetrics fm(hdc && hdc->painter ? hdc->painter->font()
                                              : FontOf(hdc ? hdc->font : nullptr));
    size->cx = fm.horizontalAdvance(QString::fromUtf8(text, length));
    size->cy = fm.height();
    return TRUE;
}

BOOL GetTextMetricsA(HDC hdc, TEXTMETRICA* tm) {
    if (!tm)
        return FALSE;
    const QFontMetrics fm(hdc && hdc->painter ? hdc->painter->font()
                                              : FontOf(hdc ? hdc->font : nullptr));
    tm->tmHeight = fm.height();
    tm->tmAscent = fm.ascent();
    tm->tmDescent = fm.descent();
    tm->tmInternalLeading = 0;
    tm->tmExternalLeading = fm.leading();
    tm->tmAveCharWidth = fm.averageCharWidth();
    tm->tmMaxCharWidth = fm.maxWidth();
    tm->tmWeight = FW_NORMAL;
    return TRUE;
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    if (!hdc || !hdc->painter || !rect || !brush || brush->null)
        return 0;
    hdc->painter->fillRect(
        QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top),
        brush->color);
    return 1;
}

int GetDeviceCaps(HDC, int index) {
    if (index == LOGPIXELSX || index == LOGPIXELSY)
        return ScreenDpi();
    return 0;
}

// ---- painting ------------------------------------------------------------------------------
HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT ps) {
    Window* w = WindowTable::Instance().Get(hWnd);
    if (!w || !ps)
        return nullptr;
    *ps = PAINTSTRUCT{};
    HDC dc = nullptr;
    if (w->client) {
        const QVariant v = w->client->property("vardel_paint_dc");
        if (v.isValid())
            dc = reinterpret_cast<HDC>(v.toULongLong());
    }
    if (!dc) {
        // Painting outside a paint event (WM_PAINT sent by hand): draw into a scratch image.
        dc = MakeScratchDC(hWnd);
        ps->fRestore = TRUE; // ours to release in EndPaint
    }
    ps->hdc = dc;
    RECT rc{};
    GetClientRect(hWnd, &rc);
    ps->rcPaint = rc;
    SendMessageA(hWnd, w->iconic ? WM_ICONERASEBKGND : WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc),
                 0);
    return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* ps) {
    if (ps && ps->fRestore)
        ReleaseDCHandle(ps->hdc);
    return TRUE;
}

HDC GetDC(HWND hWnd) {
    return MakeScratchDC(hWnd);
}

int ReleaseDC(HWND, HDC hdc) {
    ReleaseDCHandle(hdc);
    return 1;
}

BOOL InvalidateRect(HWND hWnd, const RECT* rect, BOOL) {
    Window* w = WindowTable::Instance().Get(hWnd);
    if (!w || !w->client)
        return FALSE;
    if (rect)
        w->client->update(
            QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top));
    else
        w->client->update();
    return TRUE;
}

BOOL UpdateWindow(HWND hWnd) {
    Window* w = WindowTable::Instance().Get(hWnd);
    if (!w || !w->client)
        return FALSE;
    w->client->repaint();
    return TRUE;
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
