// The class library's narrow string: a value type over std::string.
// Implements what the program and the platform use (construction, comparison, concatenation,
// formatting, resource strings, the buffer protocol); leaves out wide strings and BSTRs.
// Narrow text is UTF-8 on this platform: the "ANSI code page" is code page 65001.
#pragma once

#include "winapi/WinDef.h"

#include <string>
#include <string_view>

class CString {
public:
    CString() = default;
    CString(const char* psz) : m_str(psz ? psz : "") {}
    CString(const char* pch, int nLength) : m_str(pch, static_cast<std::size_t>(nLength)) {}
    CString(std::string s) : m_str(std::move(s)) {}
    CString(std::string_view s) : m_str(s) {}
    CString(char ch, int nRepeat = 1) : m_str(static_cast<std::size_t>(nRepeat), ch) {}

    int GetLength() const { return static_cast<int>(m_str.size()); }
    BOOL IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    char GetAt(int i) const { return m_str.at(static_cast<std::size_t>(i)); }
    char operator[](int i) const { return GetAt(i); }

    operator LPCTSTR() const { return m_str.c_str(); }
    LPCTSTR GetString() const { return m_str.c_str(); }
    const std::string& str() const { return m_str; }

    CString& operator=(const char* psz) {
        m_str = psz ? psz : "";
        return *this;
    }
    CString& operator+=(const CString& s) {
        m_str += s.m_str;
        return *this;
    }
    CString& operator+=(const char* psz) {
        m_str += psz ? psz : "";
        return *this;
    }
    CString& operator+=(char ch) {
        m_str += ch;
        return *this;
    }
    friend CString operator+(const CString& a, const CString& b) {
        return CString(a.m_str + b.m_str);
    }
    friend CString operator+(const CString& a, const char* b) {
        return CString(a.m_str + (b ? b : ""));
    }
    friend CString operator+(const char* a, const CString& b) {
        return CString((a ? a : "") + b.m_str);
    }
    friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
    friend bool operator==(const CString& a, const char* b) { return a.m_str == (b ? b : ""); }

    int Compare(LPCTSTR psz) const { return m_str.compare(psz ? psz : ""); }
    int Find(char ch, int nStart = 0) const;
    int Find(LPCTSTR psz, int nStart = 0) const;
    int ReverseFind(char ch) const;
    CString Left(int n) const;
    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;
    CString Right(int n) const;
    int Replace(LPCTSTR pszOld, LPCTSTR pszNew);
    CString& MakeUpper();
    CString& MakeLower();

    // printf-style formatting.
    void Format(LPCTSTR pszFormat, ...);

    // Loads string resource nID from the application's resources. FALSE (and an empty string)
    // when the resources hold no such string.
    BOOL LoadString(UINT nID);

    // Buffer protocol: the caller writes up to nMinBufLength characters and a terminating zero,
    // then ReleaseBuffer() cuts the string at that zero (or at nNewLength).
    LPTSTR GetBuffer(int nMinBufLength);
    LPTSTR GetBuffer() { return GetBuffer(GetLength()); }
    void ReleaseBuffer(int nNewLength = -1);

private:
    std::string m_str;
};
