// Where the interpreter reads a program's bytes. The interpreter asks for windows of bytes at
// increasing or jumping positions and never keeps a view past the next call, so a source may
// hand out a scratch buffer it refills each time.
//
// The host's choice (decided here, for the toolpath pane): the interpreter runs on the UI
// thread in timer slices (Interpreter::Run with a budget of blocks), and its source reads the
// editing component's document through its messages (a range of text copied into a 64 KiB
// window, SCI_GETTEXTRANGE), so that no second copy of a 256 MiB program is held and no lock is
// needed: the document cannot change during a slice. After each change the host tells the
// interpreter where it was (Interpreter::Edited), and it resumes from the last checkpoint before
// it. NcBufferSource is the other way, a copy the host owns, for tests, benchmarks and tools.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vardel::toolpath {

class NcSource {
public:
    virtual ~NcSource() = default;
    // The program's length in bytes.
    virtual std::size_t Size() const = 0;
    // Bytes from `position` on: at least one byte when position < Size(), empty at the end.
    // The view stays valid until the next call.
    virtual std::string_view Window(std::size_t position) = 0;
};

// A source over bytes it owns, with edits applied as the host makes them.
class NcBufferSource final : public NcSource {
public:
    NcBufferSource() = default;
    explicit NcBufferSource(std::string bytes) : m_bytes(std::move(bytes)) {}
    std::size_t Size() const override { return m_bytes.size(); }
    std::string_view Window(std::size_t position) override {
        return position < m_bytes.size() ? std::string_view(m_bytes).substr(position)
                                         : std::string_view();
    }
    void Replace(std::size_t position, std::size_t removed, std::string_view inserted) {
        m_bytes.replace(position, removed, inserted);
    }
    const std::string& Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

} // namespace vardel::toolpath
