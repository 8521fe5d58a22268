#include "core/TextBuffer.h"

#include "core/LineEnds.h"
#include "check/Verify.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace vardel::doc {

namespace {

// Slack kept on growth: 1/32 of the text (about 3 %), at least 4 KiB so that typing into a
// small document does not copy it every few keys.
std::size_t WithSlack(std::size_t needed) {
    return needed + std::max<std::size_t>(needed / 32, 4 * 1024);
}

} // namespace

int TextBuffer::ByteAt(Pos pos) const {
    if (pos < 0 || pos >= Length())
        return LineEnds::kNoByte;
    return static_cast<unsigned char>(CharAt(pos));
}

TextBuffer::Segments TextBuffer::Range(Pos start, Pos length) const {
    const auto s = static_cast<std::size_t>(start);
    const auto n = static_cast<std::size_t>(length);
    const char* data = m_bytes.data();
    if (n == 0)
        return {};
    if (s + n <= m_gapStart)
        return {{data + s, n}, {}};
    if (s >= m_gapStart)
        return {{data + s + m_gapLength, n}, {}};
    const std::size_t before = m_gapStart - s;
    return {{data + s, before}, {data + m_gapStart + m_gapLength, n - before}};
}

void TextBuffer::Copy(Pos start, Pos length, char* out) const {
    const Segments parts = Range(start, length);
    if (!parts.first.empty())
        std::memcpy(out, parts.first.data(), parts.first.size());
    if (!parts.second.empty())
        std::memcpy(out + parts.first.size(), parts.second.data(), parts.second.size());
}

bool TextBuffer::Insert(Pos pos, const char* text, Pos length) {
    const auto n = static_cast<std::size_t>(length);
    if (n == 0)
        return true;
    const char* data = m_bytes.data();
    if (data && text >= data && text < data + m_bytes.capacity()) {
        // The source lies in this buffer and may move: copy it out first.
        const std::string copy(text, n);
        return Insert(pos, copy.data(), length);
    }
    const auto p = static_cast<std::size_t>(pos);
    if (Length() == 0 && n > m_gapLength)
        return Refill(text, n);
    if (n > m_gapLength) {
        if (!Reallocate(static_cast<std::size_t>(Length()) + n, p))
            return false;
    } else {
        MoveGap(p);
    }
    std::memcpy(m_bytes.data() + m_gapStart, text, n);
    m_gapStart += n;
    m_gapLength -= n;
    return true;
}

void TextBuffer::Erase(Pos pos, Pos length) {
    if (length == 0)
        return;
    MoveGap(static_cast<std::size_t>(pos));
    m_gapLength += static_cast<std::size_t>(length);
    // Give memory back once the text fills less than a quarter of a large block. A failed
    // reallocation keeps the old block, which is still correct.
    const std::size_t len = static_cast<std::size_t>(Length());
    if (m_bytes.capacity() > (std::size_t{1} << 20) && len < m_bytes.capacity() / 4)
        Reallocate(len, m_gapStart);
}

std::span<const char> TextBuffer::Contiguous(Pos start, Pos length) {
    const auto s = static_cast<std::size_t>(start);
    const auto e = s + static_cast<std::size_t>(length);
    if (m_gapStart > s && m_gapStart < e)
        MoveGap(m_gapStart - s <= e - m_gapStart ? s : e);
    const Segments parts = Range(start, length);
    return parts.first;
}

bool TextBuffer::BeginRewrite(Pos pos, Pos removed, std::size_t headroom) {
    const auto p = static_cast<std::size_t>(pos);
    if (m_gapLength < headroom) {
        if (!Reallocate(static_cast<std::size_t>(Length()) + headroom, p))
            return false;
    } else {
        MoveGap(p);
    }
    m_rewriteHeadroom = m_gapLength;
    m_gapLength += static_cast<std::size_t>(removed);
    return true;
}

void TextBuffer::EndRewrite(Pos inserted) {
    m_gapStart += static_cast<std::size_t>(inserted);
    m_gapLength -= static_cast<std::size_t>(inserted);
    m_rewriteHeadroom = 0;
    // As after Erase: a text that shrank to a quarter of a large block gives memory back.
    const std::size_t len = static_cast<std::size_t>(Length());
    if (m_bytes.size() > (std::size_t{1} << 20) && len < m_bytes.size() / 4)
        Reallocate(len, m_gapStart);
}

void TextBuffer::MoveGap(std::size_t pos) {
    char* data = m_bytes.data();
    if (pos < m_gapStart)
        std::memmove(data + pos + m_gapLength, data + pos, m_gapStart - pos);
    else if (pos > m_gapStart)
        std::memmove(data + m_gapStart, data + m_gapStart + m_gapLength, pos - m_gapStart);
    m_gapStart = pos;
}

bool TextBuffer::Reallocate(std::size_t needed, std::size_t gapAt) {
    memory::HugePageBuffer fresh = memory::HugePageBuffer::Allocate(WithSlack(needed));
    if (!fresh)
        return false;
    const std::size_t len = static_cast<std::size_t>(Length());
    const std::size_t newGap = fresh.capacity() - len;
    const Segments before = Range(0, static_cast<Pos>(gapAt));
    const Segments after = Range(static_cast<Pos>(gapAt), static_cast<Pos>(len - gapAt));
    char* out = fresh.data();
    for (const auto& part : {before.first, before.second}) {
        if (!part.empty())
            std::memcpy(out, part.data(), part.size());
        out += part.size();
    }
    out += newGap;
    for (const auto& part : {after.first, after.second}) {
        if (!part.empty())
            std::memcpy(out, part.data(), part.size());
        out += part.size();
    }
    m_bytes = std::move(fresh);
    m_gapStart = gapAt;
    m_gapLength = newGap;
    return true;
}

bool TextBuffer::Refill(const char* text, std::size_t length) {
    memory::HugePageBuffer fresh = memory::HugePageBuffer::Allocate(WithSlack(length));
    if (!fresh)
        return false;
    fresh.FillFrom(text, length);
    m_bytes = std::move(fresh);
    m_gapStart = length;
    m_gapLength = m_bytes.capacity() - length;
    return true;
}

void TextBuffer::CheckInvariants() const {
    m_bytes.CheckInvariants();
    VARDEL_VERIFY_MSG(m_gapStart + m_gapLength <= m_bytes.capacity(), "gap past the storage");
    VARDEL_VERIFY_MSG(m_bytes.capacity() - m_gapLength <= static_cast<std::size_t>(kMaxLength),
                      "text longer than the largest document");
}

} // namespace vardel::doc
