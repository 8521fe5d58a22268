#include "qt/gdi/TextFace.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPointF>

#include <cmath>

namespace vardel::qt {
namespace {

// Faces tried, in order, for characters the font itself lacks.
const char* const kFallbackFamilies[] = {"WenQuanYi Micro Hei", "DejaVu Sans"};

QRawFont RawFace(const QFont& font) {
    return QRawFont::fromFont(font, QFontDatabase::Any);
}

} // namespace

TextFace::TextFace(const QFont& font) {
    m_faces.push_back(RawFace(font));
    for (const char* family : kFallbackFamilies) {
        QFont fallback(font);
        fallback.setFamilies({QString::fromLatin1(family)});
        m_faces.push_back(RawFace(fallback));
    }
    const QFontMetrics fm(font);
    m_ascent = fm.ascent();
    m_descent = fm.descent();
    m_leading = fm.leading();
    m_fixedPitch = QFontInfo(font).fixedPitch();
    m_missingAdvance = std::max(1, fm.horizontalAdvance(QLatin1Char('0')));
    for (char32_t c = 0; c < m_ascii.size(); ++c)
        m_ascii[c] = Lookup(c);
    m_averageWidth = m_ascii['x'].advance;
    m_maxWidth = 0;
    for (char32_t c = 0x20; c < 0x7F; ++c)
        m_maxWidth = std::max(m_maxWidth, m_ascii[c].advance);
}

TextFace::Glyph TextFace::Lookup(char32_t c) const {
    for (std::size_t i = 0; i < m_faces.size(); ++i) {
        const QRawFont& face = m_faces[i];
        if (!face.isValid() || !face.supportsCharacter(static_cast<uint>(c)))
            continue;
        const QList<quint32> glyphs = face.glyphIndexesForString(
            c > 0xFFFF ? QString::fromUcs4(&c, 1) : QString(QChar(static_cast<char16_t>(c))));
        if (glyphs.isEmpty() || glyphs.front() == 0)
            continue;
        const QList<QPointF> advances = face.advancesForGlyphIndexes(glyphs);
        Glyph g;
        g.index = glyphs.front();
        g.face = static_cast<int>(i);
        g.advance = advances.isEmpty() ? 0 : static_cast<int>(std::lround(advances.front().x()));
        return g;
    }
    // Nothing has it (control characters included): the font's missing-glyph box, as wide as
    // a digit.
    Glyph g;
    g.index = 0;
    g.face = 0;
    g.advance = m_missingAdvance;
    return g;
}

const TextFace::Glyph& TextFace::OtherGlyph(char32_t c) {
    auto it = m_other.find(c);
    if (it == m_other.end())
        it = m_other.emplace(c, Lookup(c)).first;
    return it->second;
}

} // namespace vardel::qt
