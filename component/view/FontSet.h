// The fonts of the styles at the current zoom, and text measured in them. Fonts are created
// on first use and kept until the styles or the zoom change; widths of whole texts (the
// margin's " 123 ") are remembered, so a repeated question costs a lookup.
#pragma once

#include "editor/StyleTable.h"
#include "winapi/WinGdi.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vardel::view {

class FontSet {
public:
    FontSet();
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    // Forgets fonts and widths when the styles' generation or the zoom moved on.
    void Update(const editor::StyleTable& styles, int zoom);

    HFONT Font(int style);
    // Of the default style: line height, ascent and the width of a space and of a cell of a
    // fixed-pitch line, all in pixels.
    int LineHeight() { return Metrics().height; }
    int Ascent() { return Metrics().ascent; }
    int SpaceWidth() { return Metrics().space; }
    int CellWidth() { return Metrics().cell; }

    int TextWidth(int style, std::string_view text);
    // extents[i] = the width of text[0..i] (every byte of a multi-byte character holds the
    // extent at the end of that character); extents has text.size() entries.
    void Extents(int style, std::string_view text, std::vector<int>& extents);
    // The same for UTF-16 text: one entry per unit, both units of a pair holding the extent at
    // the end of their character.
    void Extents(int style, std::wstring_view text, std::vector<int>& extents);

    // A device context for measuring outside painting; owned by the set.
    HDC MeasureDC() const { return m_dc; }

private:
    struct FontMetrics {
        int height = 16;
        int ascent = 12;
        int space = 8;
        int cell = 8;
        bool valid = false;
    };
    const FontMetrics& Metrics();
    void Clear();
    // Both Extents: bytes (std::string_view) or UTF-16 units (std::wstring_view).
    template <class Text> void ExtentsOf(int style, Text text, std::vector<int>& extents);

    HDC m_dc = nullptr;
    const editor::StyleTable* m_styles = nullptr;
    unsigned m_generation = ~0u;
    int m_zoom = 0;
    std::map<int, HFONT> m_fonts; // by style
    FontMetrics m_metrics;
    std::map<std::pair<int, std::string>, int> m_widths; // a few recent (style, text) widths
};

} // namespace vardel::view
