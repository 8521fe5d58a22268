#include "editor/StyleTable.h"

#include <utility>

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

template <class T>
bool StyleTable::Set(int style, T Style::*field, bool Entry::*has, std::type_identity_t<T> value) {
    if (!IsValid(style))
        return false;
    Entry& e = m_entries[static_cast<std::size_t>(style)];
    e.values.*field = std::move(value);
    e.*has = true;
    ++m_generation;
    return true;
}

bool StyleTable::SetFore(int style, Colour colour) {
    return Set(style, &Style::fore, &Entry::hasFore, colour & 0xFFFFFF);
}

bool StyleTable::SetBack(int style, Colour colour) {
    return Set(style, &Style::back, &Entry::hasBack, colour & 0xFFFFFF);
}

bool StyleTable::SetSize(int style, int points) {
    // Sizes outside what a screen can show are clamped rather than refused.
    return Set(style, &Style::size, &Entry::hasSize,
               points < 1 ? 1 : (points > 500 ? 500 : points));
}

bool StyleTable::SetFont(int style, const std::string& face) {
    return Set(style, &Style::font, &Entry::hasFont, face.substr(0, kMaxFaceLength));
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
