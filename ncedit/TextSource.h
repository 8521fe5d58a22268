// Where the NC edits read a program's bytes: windows of bytes at increasing positions, as the
// host's document hands them out (a window copied through the component's messages), so that
// no second copy of a large program is made. A view stays valid until the next call.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vardel::ncedit {

class TextSource {
public:
    virtual ~TextSource() = default;
    // The program's length in bytes.
    virtual std::size_t Size() const = 0;
    // Bytes from `position` on: at least one byte when position < Size(), empty at the end.
    virtual std::string_view Window(std::size_t position) = 0;
};

// A source over bytes held elsewhere (tests, benchmarks, fuzz targets, tools).
class StringSource final : public TextSource {
public:
    explicit StringSource(std::string_view bytes) : m_bytes(bytes) {}
    std::size_t Size() const override { return m_bytes.size(); }
    std::string_view Window(std::size_t position) override {
        return position < m_bytes.size() ? m_bytes.substr(position) : std::string_view();
    }

private:
    std::string_view m_bytes;
};

} // namespace vardel::ncedit
