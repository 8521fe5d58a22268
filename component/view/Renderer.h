// Paints the visible lines of a view: each run of text in its style's font and colours, the
// caret's line tinted (the tint blended over each run's own background), the selection above
// it, control bytes and undecodable bytes as boxed marks, line ends as boxed marks when they are
// shown, and the margins (line numbers in margin 0, the others blank). Reads only the lines in
// view, and of a long line only the window that is in view.
#pragma once

#include "editor/StyleTable.h"
#include "winapi/WinGdi.h"

#include <string_view>

namespace vardel::view {

class LineLayout;
class TextView;

class Renderer {
public:
    explicit Renderer(TextView& view) : m_view(view) {}
    void Paint(HDC hdc, const RECT& area);

    // `over` blended onto `under` at alpha 0..255 (256: `over` alone); colours 0x00BBGGRR.
    static editor::Colour Blend(editor::Colour under, editor::Colour over, int alpha);

private:
    void PaintLine(HDC hdc, const LineLayout& layout, int y, int lineHeight, bool caretLine);
    void PaintMargins(HDC hdc, const RECT& area, int lineHeight);
    void DrawText(HDC hdc, const LineLayout& layout, int from, int to, int y, unsigned colour);
    // A boxed mark: the box in `box`, its text in `text`.
    void DrawMark(HDC hdc, RECT rc, std::string_view mark, editor::Colour box, editor::Colour text);

    TextView& m_view;
};

} // namespace vardel::view
