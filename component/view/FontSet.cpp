#include "view/FontSet.h"

#include "winapi/WinUser.h"

#include <algorithm>
#include <type_traits>

namespace vardel::view {

namespace {
constexpr std::size_t kMaxRememberedWidths = 64;
}

FontSet::FontSet() : m_dc(GetDC(nullptr)) {}

FontSet::~FontSet() {
    Clear();
    if (m_dc)
        ReleaseDC(nullptr, m_dc);
}

void FontSet::Clear() {
    if (m_dc)
        SelectObject(m_dc, GetStockObject(SYSTEM_FONT));
    for (auto& [style, font] : m_fonts)
        DeleteObject(font);
    m_fonts.clear();
    m_widths.clear();
    m_metrics = FontMetrics{};
}

void FontSet::Update(const editor::StyleTable& styles, int zoom) {
    if (m_styles == &styles && m_generation == styles.Generation() && m_zoom == zoom)
        return;
    Clear();
    m_styles = &styles;
    m_generation = styles.Generation();
    m_zoom = zoom;
}

HFONT FontSet::Font(int style) {
    if (!editor::StyleTable::IsValid(style))
        style = editor::StyleTable::kDefault;
    if (auto it = m_fonts.find(style); it != m_fonts.end())
        return it->second;
    editor::Style s = m_styles ? m_styles->Get(style) : editor::Style{};
    const int points = std::max(2, s.size + m_zoom);
    const int dpi = m_dc ? GetDeviceCaps(m_dc, LOGPIXELSY) : 96;
    HFONT font = CreateFontA(-MulDiv(points, dpi > 0 ? dpi : 96, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0,
                             DEFAULT_CHARSET, 0, 0, 0, 0, s.font.c_str());
    m_fonts.emplace(style, font);
    return font;
}

const FontSet::FontMetrics& FontSet::Metrics() {
    if (m_metrics.valid || !m_dc)
        return m_metrics;
    SelectObject(m_dc, Font(editor::StyleTable::kDefault));
    TEXTMETRICA tm;
    if (GetTextMetricsA(m_dc, &tm)) {
        m_metrics.height = std::max<LONG>(1, tm.tmHeight + tm.tmExternalLeading);
        m_metrics.ascent = tm.tmAscent;
    }
    SIZE size;
    if (GetTextExtentPoint32A(m_dc, " ", 1, &size))
        m_metrics.space = std::max<LONG>(1, size.cx);
    if (GetTextExtentPoint32A(m_dc, "0", 1, &size))
        m_metrics.cell = std::max<LONG>(1, size.cx);
    m_metrics.valid = true;
    return m_metrics;
}

int FontSet::TextWidth(int style, std::string_view text) {
    auto key = std::make_pair(style, std::string(text));
    if (auto it = m_widths.find(key); it != m_widths.end())
        return it->second;
    if (!m_dc)
        return 0;
    SelectObject(m_dc, Font(style));
    SIZE size;
    const int width = GetTextExtentPoint32A(m_dc, text.data(), static_cast<int>(text.size()), &size)
                          ? static_cast<int>(size.cx)
                          : 0;
    if (m_widths.size() >= kMaxRememberedWidths)
        m_widths.clear();
    m_widths.emplace(std::move(key), width);
    return width;
}

void FontSet::Extents(int style, std::string_view text, std::vector<int>& extents) {
    ExtentsOf(style, text, extents);
}

void FontSet::Extents(int style, std::wstring_view text, std::vector<int>& extents) {
    ExtentsOf(style, text, extents);
}

template <class Text> void FontSet::ExtentsOf(int style, Text text, std::vector<int>& extents) {
    extents.assign(text.size(), 0);
    if (!m_dc || text.empty())
        return;
    SelectObject(m_dc, Font(style));
    SIZE size;
    if constexpr (std::is_same_v<Text, std::string_view>)
        GetTextExtentExPointA(m_dc, text.data(), static_cast<int>(text.size()), 0, nullptr,
                              extents.data(), &size);
    else
        GetTextExtentExPointW(m_dc, text.data(), static_cast<int>(text.size()), 0, nullptr,
                              extents.data(), &size);
}

} // namespace vardel::view
