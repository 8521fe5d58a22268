// The toolpath interpreter's view of the document: the editing component's bytes, read through
// its messages into a 64 KiB window (SCI_GETTEXTRANGE), so no second copy of a large program is
// kept. The interpreter runs on the window's thread between messages, so the document cannot
// change while it reads.
//
// The window and the length are kept between calls: the interpreter reads line after line, and
// a copy per line would move 64 KiB for every few bytes used. The owner calls Invalidate
// whenever the document may have changed (before each run of the interpreter and on each edit).
#pragma once

#include "toolpath/NcSource.h"
#include "winapi/WinUser.h"

#include <optional>
#include <string>

class CEditorSource final : public vardel::toolpath::NcSource {
public:
    static constexpr std::size_t kWindow = 64 * 1024;
    // A position closer than this to the end of the window kept refills it, so that a line is
    // rarely split across two windows.
    static constexpr std::size_t kRefillMargin = 4 * 1024;

    // hWndEditor: the component's window (the editor control's own handle).
    explicit CEditorSource(HWND hWndEditor) : m_hWndEditor(hWndEditor) {}

    std::size_t Size() const override;
    std::string_view Window(std::size_t position) override;
    // Forgets the window and the length kept: the document may have changed.
    void Invalidate();

private:
    HWND m_hWndEditor;
    mutable std::optional<std::size_t> m_nSize; // the document's length, while valid
    std::size_t m_nWindowStart = 0;             // the document position of m_strWindow[0]
    std::size_t m_nWindowBytes = 0;             // bytes of m_strWindow that hold text
    std::string m_strWindow; // the bytes handed out, with room for the component's zero
};
