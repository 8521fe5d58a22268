// The NC edits' view of the document: the component's bytes in 64 KiB windows, read as the
// toolpath pane reads them (CEditorSource), so that no copy of a large program is made. The
// document cannot change while an edit reads it: both run on the window's thread.
#pragma once

#include "app/EditorSource.h"
#include "ncedit/TextSource.h"

class CNcEditSource final : public vardel::ncedit::TextSource {
public:
    explicit CNcEditSource(HWND hWndEditor) : m_source(hWndEditor) {}

    std::size_t Size() const override { return m_source.Size(); }
    std::string_view Window(std::size_t position) override { return m_source.Window(position); }

private:
    CEditorSource m_source;
};
