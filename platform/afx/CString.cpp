#include "afx/CString.h"

#include "winapi/WinUser.h"
#include "afx/AfxGlobals.h"
#include "afx/AfxStrings.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

int CString::Find(char ch, int nStart) const {
    if (nStart < 0 || nStart > GetLength())
        return -1;
    auto pos = m_str.find(ch, static_cast<std::size_t>(nStart));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::Find(LPCTSTR psz, int nStart) const {
    if (!psz || nStart < 0 || nStart > GetLength())
        return -1;
    auto pos = m_str.find(psz, static_cast<std::size_t>(nStart));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(char ch) const {
    auto pos = m_str.rfind(ch);
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

CString CString::Left(int n) const {
    n = std::clamp(n, 0, GetLength());
    return CString(m_str.substr(0, static_cast<std::size_t>(n)));
}

CString CString::Mid(int nFirst) const {
    return Mid(nFirst, GetLength());
}

CString CString::Mid(int nFirst, int nCount) const {
    nFirst = std::clamp(nFirst, 0, GetLength());
    nCount = std::clamp(nCount, 0, GetLength() - nFirst);
    return CString(
        m_str.substr(static_cast<std::size_t>(nFirst), static_cast<std::size_t>(nCount)));
}

CString CString::Right(int n) const {
    n = std::clamp(n, 0, GetLength());
    return CString(m_str.substr(m_str.size() - static_cast<std::size_t>(n)));
}

int CString::Replace(LPCTSTR pszOld, LPCTSTR pszNew) {
    if (!pszOld || !*pszOld)
        return 0;
    const std::string from(pszOld), to(pszNew ? pszNew : "");
    int count = 0;
    std::size_t pos = 0;
    while ((pos = m_str.find(from, pos)) != std::string::npos) {
        m_str.replace(pos, from.size(), to);
        pos += to.size();
        ++count;
    }
    return count;
}

CString& CString::MakeUpper() {
    for (auto& c : m_str)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return *this;
}

CString& CString::MakeLower() {
    for (auto& c : m_str)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return *this;
}

void CString::Format(LPCTSTR pszFormat, ...) {
    va_list args;
    va_start(args, pszFormat);
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, pszFormat, copy);
    va_end(copy);
    if (n < 0) {
        va_end(args);
        m_str.clear();
        return;
    }
    std::string out(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), pszFormat, args);
    va_end(args);
    out.resize(static_cast<std::size_t>(n));
    m_str = std::move(out);
}

BOOL CString::LoadString(UINT nID) {
    // Resource strings are at most 65535 UTF-16 units; in UTF-8 that is at most 3 bytes each.
    std::vector<char> buf(3 * 65536 + 1);
    const int n =
        ::LoadStringA(AfxGetResourceHandle(), nID, buf.data(), static_cast<int>(buf.size()));
    m_str.assign(buf.data(), n > 0 ? static_cast<std::size_t>(n) : 0);
    if (n > 0)
        return TRUE;
    // The class library's own strings live in the platform, not in the program's resources.
    if (LPCTSTR own = AfxPlatformString(nID)) {
        m_str = own;
        return !m_str.empty();
    }
    return FALSE;
}

LPTSTR CString::GetBuffer(int nMinBufLength) {
    const auto want = static_cast<std::size_t>(std::max(nMinBufLength, GetLength()));
    m_str.resize(want);
    return m_str.data();
}

void CString::ReleaseBuffer(int nNewLength) {
    if (nNewLength < 0)
        m_str.resize(std::strlen(m_str.c_str()));
    else
        m_str.resize(static_cast<std::size_t>(nNewLength));
}
