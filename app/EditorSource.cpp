#include "app/EditorSource.h"

#include "component/include/EditComponent.h"

#include <algorithm>

std::size_t CEditorSource::Size() const {
    if (!m_nSize) {
        const LRESULT nLength = ::SendMessageA(m_hWndEditor, SCI_GETLENGTH, 0, 0);
        m_nSize = nLength > 0 ? static_cast<std::size_t>(nLength) : 0;
    }
    return *m_nSize;
}

void CEditorSource::Invalidate() {
    m_nSize.reset();
    m_nWindowBytes = 0;
}

std::string_view CEditorSource::Window(std::size_t position) {
    const std::size_t nSize = Size();
    if (position >= nSize)
        return {};
    const std::size_t nWindowEnd = m_nWindowStart + m_nWindowBytes;
    const bool bInside = position >= m_nWindowStart && position < nWindowEnd;
    if (!bInside || (nWindowEnd - position < kRefillMargin && nWindowEnd < nSize)) {
        const std::size_t nCount = std::min(kWindow, nSize - position);
        m_strWindow.resize(nCount + 1); // the component writes a zero after the range
        Sci_TextRange range;
        range.cpMin = static_cast<Sci_Position>(position);
        range.cpMax = static_cast<Sci_Position>(position + nCount);
        range.lpstrText = m_strWindow.data();
        const LRESULT nGot =
            ::SendMessageA(m_hWndEditor, SCI_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
        m_nWindowStart = position;
        m_nWindowBytes = nGot > 0 ? std::min(static_cast<std::size_t>(nGot), nCount) : 0;
        if (m_nWindowBytes == 0)
            return {};
    }
    return std::string_view(m_strWindow.data() + (position - m_nWindowStart),
                            m_nWindowStart + m_nWindowBytes - position);
}
