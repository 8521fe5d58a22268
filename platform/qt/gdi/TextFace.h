// Internal to the platform: what drawing and measuring text in one font needs, made once per
// font handle. For each character: the face that has its glyph (the font itself, then the CJK
// font, then a wide-coverage sans), the glyph, and its advance in whole pixels. Text is drawn one
// glyph per character at the positions these advances give, so measuring and drawing agree to
// the pixel, and neither shapes nor lays out text.
#pragma once

#include <QFont>
#include <QRawFont>

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace vardel::qt {

class TextFace {
public:
    struct Glyph {
        quint32 index = 0;
        int advance = 0; // pixels
        int face = 0;    // which of Faces()
    };

    explicit TextFace(const QFont& font);
    TextFace(const TextFace&) = delete;
    TextFace& operator=(const TextFace&) = delete;

    const Glyph& GlyphOf(char32_t c) { return c < m_ascii.size() ? m_ascii[c] : OtherGlyph(c); }
    const std::vector<QRawFont>& Faces() const { return m_faces; }
    int Ascent() const { return m_ascent; }
    int Descent() const { return m_descent; }
    int Height() const { return m_ascent + m_descent; }
    int Leading() const { return m_leading; }
    int AverageWidth() const { return m_averageWidth; }
    int MaxWidth() const { return m_maxWidth; }
    bool FixedPitch() const { return m_fixedPitch; }

private:
    const Glyph& OtherGlyph(char32_t c);
    Glyph Lookup(char32_t c) const;

    std::vector<QRawFont> m_faces;
    std::array<Glyph, 128> m_ascii{};
    std::unordered_map<char32_t, Glyph> m_other;
    int m_ascent = 0;
    int m_descent = 0;
    int m_leading = 0;
    int m_averageWidth = 0;
    int m_maxWidth = 0;
    int m_missingAdvance = 1;
    bool m_fixedPitch = false;
};

} // namespace vardel::qt
