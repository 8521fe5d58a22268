#include "afx/CFont.h"

#include "afx/AfxThreadState.h"

#include <cstdio>
#include <memory>

CFont::~CFont() {
    if (m_hObject && !m_temporary)
        ::DeleteObject(m_hObject);
}

BOOL CFont::CreatePointFont(int nPointSize10, LPCTSTR lpszFaceName) {
    LOGFONTA lf;
    lf.lfHeight = -::MulDiv(nPointSize10, ::GetDeviceCaps(nullptr, LOGPIXELSY), 720);
    if (lpszFaceName)
        std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", lpszFaceName);
    m_hObject = ::CreateFontIndirectA(&lf);
    return m_hObject != nullptr;
}

BOOL CFont::DeleteObject() {
    if (!m_hObject)
        return FALSE;
    ::DeleteObject(m_hObject);
    m_hObject = nullptr;
    return TRUE;
}

CFont* CFont::FromHandle(HFONT hFont) {
    if (!hFont)
        return nullptr;
    return AfxTemporaryObject(AfxThreadState().temporaryFonts, hFont, [hFont] {
        auto font = std::make_unique<CFont>();
        font->m_hObject = hFont;
        font->m_temporary = true;
        return font;
    });
}
