// The toolpath interpreter's view of the document: the editing component's bytes, read through
// its messages into a 64 KiB window (SCI_GETTEXTRANGE), so no second copy of a large program is
// kept. The interpreter runs on the window's thread between messages, so the document cannot
// change while it reads.
#pragma once

#include "toolpath/NcSource.h"
#include "winapi/WinUser.h"

#include <string>

class CEditorSource final : public vardel::toolpath::NcSource {
public:
    static constexpr std::size_t kWindow = 64 * 1024;

    // hWndEditor: the component's window (the editor control's own handle).
    explicit CEditorSource(HWND hWndEditor) : m_hWndEditor(hWndEditor) {}

    std::size_t Size() const override;
    std::string_view Window(std::size_t position) override;

private:
    HWND m_hWndEditor;
    std::string m_strWindow; // the bytes handed out last, with room for the component's zero
};
