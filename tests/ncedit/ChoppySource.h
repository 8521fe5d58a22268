// A source that hands out windows of a few bytes at most, from a scratch buffer it refills:
// lines cross windows and a CR LF falls across two, as with a document read in windows.
#pragma once

#include "ncedit/TextSource.h"

#include <algorithm>
#include <string>

namespace vardel::test {

class ChoppySource final : public ncedit::TextSource {
public:
    ChoppySource(std::string_view bytes, std::size_t window) : m_bytes(bytes), m_window(window) {}
    std::size_t Size() const override { return m_bytes.size(); }
    std::string_view Window(std::size_t position) override {
        if (position >= m_bytes.size())
            return {};
        m_scratch.assign(m_bytes.substr(position, m_window));
        return m_scratch;
    }

private:
    std::string_view m_bytes;
    std::size_t m_window;
    std::string m_scratch;
};

} // namespace vardel::test
