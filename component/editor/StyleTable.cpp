#include "editor/StyleTable.h"

namespace vardel::editor {

StyleTable::StyleTable() {
    ClearAll();
    Entry& def = m_entries[kDefault];
    def.values = Style{0x000000, 0xFFFFFF, kBuiltInSize, kBuiltInFont};
    def.hasFore = def.hasBack = def.hasSize = def.hasFont = true;
    // The line numbers keep the built-in font and size whatever the default becomes.
    Entry& numbers = m_entries[kLineNumber];
    numbers.values.size = kBuiltInSize;
    numbers.values.font = kBuiltInFont;
    numbers.hasSize = numbers.hasFont = true;
}

Style StyleTable::Get(int style) const {
    const Entry& def = m_entries[kDefault];
    if (!IsValid(style) || style == kDefault)
        return def.values;
    const Entry& e = m_entries[static_cast<std::size_t>(style)];
    Style s;
    s.fore = e.hasFore ? e.values.fore : def.values.fore;
    s.back = e.hasBack ? e.values.back : def.values.back;
    s.size = e.hasSize ? e.values.size : def.values.size;
    s.font = e.hasFont ? e.values.font : def.values.font;
    return s;
}

bool StyleTable::SetFore(int style, Colour colour) {
    if (!IsValid(style))
        return false;
    Entry& e = m_entries[static_cast<std::size_t>(style)];
    e.values.fore = colour & 0xFFFFFF;
    e.hasFore = true;
    ++m_generation;
    return true;
}

bool StyleTable::SetBack(int style, Colour colour) {
    if (!IsValid(style))
        return false;
    Entry& e = m_entries[static_cast<std::size_t>(style)];
    e.values.back = colour & 0xFFFFFF;
    e.hasBack = true;
    ++m_generation;
    return true;
}

bool StyleTable::SetSize(int style, int points) {
    if (!IsValid(style))
        return false;
    Entry& e = m_entries[static_cast<std::size_t>(style)];
    // Sizes outside what a screen can show are clamped rather than refused.
    e.values.size = points < 1 ? 1 : (points > 500 ? 500 : points);
    e.hasSize = true;
    ++m_generation;
    return true;
}

bool StyleTable::SetFont(int style, const std::string& face) {
    if (!IsValid(style))
        return false;
    Entry& e = m_entries[static_cast<std::size_t>(style)];
    e.values.font = face.substr(0, kMaxFaceLength);
    e.hasFont = true;
    ++m_generation;
    return true;
}

void StyleTable::ClearAll() {
    for (int i = 0; i < kCount; ++i) {
        if (i == kDefault)
            continue;
        m_entries[static_cast<std::size_t>(i)] = Entry{};
    }
    ++m_generation;
}

} // namespace vardel::editor
