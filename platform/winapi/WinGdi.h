// Drawing services: device contexts, fonts, brushes, pens and the drawing calls the program, the
// controls and the editing component use. A device context draws on a window while it is being
// painted, or measures text outside painting. Fonts are chosen by face name and height; the
// platform maps the face names programs ask for ("Fixedsys", "MS Shell Dlg") onto fonts that the
// setup installs, with CJK characters from the CJK font.
// Text: narrow text is UTF-8; each character is one glyph advanced by a whole number of pixels,
// so what the extent calls measure is exactly where the text calls draw (no kerning, ligatures
// or shaping of complex scripts). Text is drawn from the top of its cell (TA_TOP).
// Clipping: one rectangle per DC (IntersectClipRect narrows it, SaveDC/RestoreDC and
// SelectClipRgn(hdc, nullptr) restore it), always inside the area being painted.
// Leaves out: bitmaps and memory DCs, regions, metafiles, printing, mapping modes other than
// pixels, text alignment modes, raster operations.
#pragma once

#include "winapi/WinDef.h"

#define LF_FACESIZE 32
#define FW_DONTCARE 0
#define FW_NORMAL 400
#define FW_BOLD 700
#define DEFAULT_CHARSET 1
#define ANSI_CHARSET 0
#define GB2312_CHARSET 134

struct LOGFONTA {
    LONG lfHeight = 0; // pixels; negative: character height, positive: cell height
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = FW_NORMAL;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = DEFAULT_CHARSET;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    char lfFaceName[LF_FACESIZE] = {};
};

struct TEXTMETRICA {
    LONG tmHeight = 0;
    LONG tmAscent = 0;
    LONG tmDescent = 0;
    LONG tmInternalLeading = 0;
    LONG tmExternalLeading = 0;
    LONG tmAveCharWidth = 0;
    LONG tmMaxCharWidth = 0;
    LONG tmWeight = 0;
    LONG tmOverhang = 0;
    LONG tmDigitizedAspectX = 96;
    LONG tmDigitizedAspectY = 96;
    BYTE tmFirstChar = 0x20;
    BYTE tmLastChar = 0xFF;
    BYTE tmDefaultChar = '?';
    BYTE tmBreakChar = ' ';
    BYTE tmItalic = 0;
    BYTE tmUnderlined = 0;
    BYTE tmStruckOut = 0;
    BYTE tmPitchAndFamily = 0; // TMPF_FIXED_PITCH set means a VARIABLE-pitch font, as it always has
    BYTE tmCharSet = DEFAULT_CHARSET;
};
#define TMPF_FIXED_PITCH 0x01
#define TMPF_VECTOR 0x02
#define TMPF_TRUETYPE 0x04

HFONT CreateFontIndirectA(const LOGFONTA* lf);
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR faceName);
int GetObjectA(HGDIOBJ obj, int size, LPVOID out);
// A DC that has the object selected (now or in a saved state) goes back to the default object.
BOOL DeleteObject(HGDIOBJ obj);

#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define SYSTEM_FONT 13
#define DEFAULT_GUI_FONT 17
HGDIOBJ GetStockObject(int index);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH GetSysColorBrush(int index);

#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_NULL 5
HPEN CreatePen(int style, int width, COLORREF color); // width 0: one pixel

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj);
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF SetBkColor(HDC hdc, COLORREF color);
#define TRANSPARENT 1
#define OPAQUE 2
int SetBkMode(HDC hdc, int mode);
COLORREF GetTextColor(HDC hdc);
COLORREF GetBkColor(HDC hdc);
int GetBkMode(HDC hdc);

// ---- text ----------------------------------------------------------------------------------
#define ETO_OPAQUE 0x0002  // fill `rect` with the background colour first
#define ETO_CLIPPED 0x0004 // clip the text to `rect`
// `dx`, when given, holds the advance of each unit of `text` (bytes for the narrow form, UTF-16
// units for the wide one); a character advances by the sum of its units' entries. Without
// ETO_OPAQUE, an OPAQUE background mode fills the text's own cells.
BOOL ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                 const INT* dx);
BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                 const INT* dx);
BOOL TextOutA(HDC hdc, int x, int y, LPCSTR text, int length);
BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int length);
// Per-unit extents: dx[i] is the width of text[0..i] up to the END of the character that unit i
// belongs to, so every byte of a multi-byte UTF-8 character (and both units of a surrogate pair)
// holds the extent at the end of that character. *fit (when fit is not null) counts the units of
// the whole characters that fit in maxExtent pixels; dx is filled for all `count` units.
BOOL GetTextExtentExPointA(HDC hdc, LPCSTR text, int count, int maxExtent, LPINT fit, LPINT dx,
                           LPSIZE size);
BOOL GetTextExtentExPointW(HDC hdc, LPCWSTR text, int count, int maxExtent, LPINT fit, LPINT dx,
                           LPSIZE size);
BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, int length, SIZE* size);
BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int length, SIZE* size);
BOOL GetTextMetricsA(HDC hdc, TEXTMETRICA* tm);

// ---- shapes --------------------------------------------------------------------------------
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush); // a one-pixel border in the brush
// The outline in the current pen (inside left..right-1, top..bottom-1), filled with the brush.
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT previous);
BOOL LineTo(HDC hdc, int x, int y); // in the current pen, the end point excluded
// Connected lines through `count` points in the current pen (a dashed pen's pattern runs on
// along the whole line, not restarting at each point). Whether the last pixel is drawn is not
// promised. The current position is neither used nor changed.
BOOL Polyline(HDC hdc, const POINT* points, int count);
// `polylines` polylines one after another in `points`, counts[i] points each (at least 2), all
// in the current pen: many lines for the cost of one call.
BOOL PolyPolyline(HDC hdc, const POINT* points, const DWORD* counts, DWORD polylines);

// ---- clipping and state --------------------------------------------------------------------
#define ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
int GetClipBox(HDC hdc, LPRECT rect);
int SelectClipRgn(HDC hdc, HRGN region); // only null (remove the DC's clip) is supported
int SaveDC(HDC hdc);                     // the level to restore, from 1
BOOL RestoreDC(HDC hdc, int savedDC);    // a level, or -1 for the latest
#define LOGPIXELSX 88
#define LOGPIXELSY 90
int GetDeviceCaps(HDC hdc, int index);
int MulDiv(int number, int numerator, int denominator);
