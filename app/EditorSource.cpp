#include "app/EditorSource.h"

#include "component/include/EditComponent.h"

#include <algorithm>

std::size_t CEditorSource::Size() const {
    const LRESULT nLength = ::SendMessageA(m_hWndEditor, SCI_GETLENGTH, 0, 0);
    return nLength > 0 ? static_cast<std::size_t>(nLength) : 0;
}

std::string_view CEditorSource::Window(std::size_t position) {
    const std::size_t nSize = Size();
    if (position >= nSize)
        return {};
    const std::size_t nCount = std::min(kWindow, nSize - position);
    m_strWindow.resize(nCount + 1); // the component writes a zero after the range
    Sci_TextRange range;
    range.cpMin = static_cast<Sci_Position>(position);
    range.cpMax = static_cast<Sci_Position>(position + nCount);
    range.lpstrText = m_strWindow.data();
    const LRESULT nGot =
        ::SendMessageA(m_hWndEditor, SCI_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
    const std::size_t nBytes = nGot > 0 ? std::min(static_cast<std::size_t>(nGot), nCount) : 0;
    return std::string_view(m_strWindow.data(), nBytes);
}
