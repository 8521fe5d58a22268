// Paints the visible lines of a view: each run of text in its style's font and colours, the
// caret's line tinted (the tint blended over each run's own background), the selection above
// it, control bytes and undecodable bytes as boxed marks, line ends as boxed marks when they are
// shown, and the margins (line numbers in margin 0, the others blank). Reads only the lines in
// view, and of a long line only the window that is in view. With word wrap each row of a line
// is drawn from the left edge; the line's number stands beside its first row, its line end
// after its last, and the caret line's tint covers all its rows.
#pragma once

#include "core/Document.h"
#include "editor/StyleTable.h"
#include "editor/ViewSettings.h"
#include "winapi/WinGdi.h"

#include <string_view>
#include <utility>
#include <vector>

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
    // The part of a layout that one screen row shows: the bytes [from, to) of the line, their x
    // measured from `origin`, whose client x is `left`; `last`: the line's end follows.
    struct Row {
        doc::Pos from = 0;
        doc::Pos to = 0;
        doc::Pos origin = 0;
        int left = 0;
        bool last = true;
    };
    struct RowPaint; // what the phases of painting a row share
    // A row in four phases, in this order: the runs' own backgrounds, the selection, the text
    // runs (boxed marks for control bytes), the line end's mark.
    void PaintRow(HDC hdc, const LineLayout& layout, const Row& row, int y, int lineHeight,
                  bool caretLine, editor::Colour lineBack);
    void FindSelection(RowPaint& p);
    void PaintRunBackgrounds(HDC hdc, const RowPaint& p);
    void PaintRangeBackgrounds(HDC hdc, const RowPaint& p);
    void PaintSelection(HDC hdc, const RowPaint& p);
    void PaintTextRuns(HDC hdc, const RowPaint& p);
    void PaintLineEndMark(HDC hdc, const RowPaint& p);
    // Margins, with the number of each line at the y of its first row.
    // A marker's symbol centred in `rc` (a line's row of margin 1).
    void DrawMarker(HDC hdc, RECT rc, const editor::ViewSettings::MarkerLook& look);
    void PaintMargins(HDC hdc, const RECT& area, int lineHeight,
                      const std::vector<std::pair<int, doc::Pos>>& numbers);
    void DrawText(HDC hdc, const LineLayout& layout, const Row& row, doc::Pos from, doc::Pos to,
                  int y, unsigned colour);
    // A boxed mark: the box in `box`, its text in `text`.
    void DrawMark(HDC hdc, RECT rc, std::string_view mark, editor::Colour box, editor::Colour text);

    TextView& m_view;
};

} // namespace vardel::view
