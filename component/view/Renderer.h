// Paints the visible lines of a view: the text in the default style, the selection in its
// colours, and the margins (blank, at their widths). Reads only the lines in view, and of a
// long line only the window that is in view.
#pragma once

#include "winapi/WinGdi.h"

namespace vardel::view {

class LineLayout;
class TextView;

class Renderer {
public:
    explicit Renderer(TextView& view) : m_view(view) {}
    void Paint(HDC hdc, const RECT& area);

private:
    void PaintLine(HDC hdc, const LineLayout& layout, int y, int lineHeight);
    void DrawText(HDC hdc, const LineLayout& layout, int from, int to, int y, unsigned colour);

    TextView& m_view;
};

} // namespace vardel::view
