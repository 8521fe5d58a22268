// Code-page conversions: UTF-8 by hand, the others through the C library's iconv (one
// converter per code page and direction, kept for the thread and reset for each call).
#include "winapi/Utf8.h"
#include "winapi/WinBase.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cwchar>
#include <iconv.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using vardel::utf8::kReplacement;

// The iconv name of a code page, or empty when there is none.
std::string IconvName(UINT codePage) {
    switch (codePage) {
    case 936:
        return "CP936"; // GBK with the code page's own additions (0x80 is the euro sign)
    case 54936:
        return "GB18030";
    case 20127:
        return "ASCII";
    case 28591:
        return "ISO-8859-1";
    default:
        return "CP" + std::to_string(codePage);
    }
}

UINT Resolve(UINT codePage) {
    return codePage == CP_ACP || codePage == CP_OEMCP ? CP_UTF8 : codePage;
}

class Converter {
public:
    Converter(const std::string& to, const std::string& from)
        : m_cd(iconv_open(to.c_str(), from.c_str())) {}
    ~Converter() {
        if (Valid())
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool Valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t Get() {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr); // back to the initial state
        return m_cd;
    }

private:
    iconv_t m_cd;
};

// The converter between the code page and UTF-32LE, either way; null when iconv has none.
Converter* ConverterFor(UINT codePage, bool toUnicode) {
    thread_local std::map<std::pair<UINT, bool>, std::unique_ptr<Converter>> converters;
    auto& slot = converters[{codePage, toUnicode}];
    if (!slot) {
        const std::string name = IconvName(codePage);
        slot = toUnicode ? std::make_unique<Converter>("UTF-32LE", name)
                         : std::make_unique<Converter>(name, "UTF-32LE");
    }
    return slot->Valid() ? slot.get() : nullptr;
}

// Decodes with iconv; false on invalid input when `strict`.
bool DecodeIconv(Converter& conv, const char* src, std::size_t n, bool strict,
                 std::vector<wchar_t>& out) {
    iconv_t cd = conv.Get();
    char* in = const_cast<char*>(src);
    std::size_t inLeft = n;
    std::vector<char32_t> chunk(256);
    while (inLeft > 0) {
        char* outPtr = reinterpret_cast<char*>(chunk.data());
        std::size_t outLeft = chunk.size() * sizeof(char32_t);
        const std::size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        const int err = errno;
        const std::size_t produced = (chunk.size() * sizeof(char32_t) - outLeft) / sizeof(char32_t);
        for (std::size_t i = 0; i < produced; ++i)
            vardel::utf8::AppendUtf16(out, chunk[i]);
        if (r != static_cast<std::size_t>(-1))
            break;
        if (err == E2BIG)
            continue;
        // EILSEQ or EINVAL (cut short): one byte that begins no character.
        if (strict)
            return false;
        out.push_back(static_cast<wchar_t>(kReplacement));
        ++in;
        --inLeft;
        cd = conv.Get();
    }
    return true;
}

bool DecodeUtf8(const char* src, std::size_t n, bool strict, std::vector<wchar_t>& out) {
    const auto* s = reinterpret_cast<const unsigned char*>(src);
    std::size_t i = 0;
    while (i < n) {
        const vardel::utf8::Decoded d = vardel::utf8::Decode(s + i, n - i);
        if (d.cp == kReplacement && d.length == 1 && strict)
            return false; // a real U+FFFD is three bytes long
        vardel::utf8::AppendUtf16(out, d.cp);
        i += static_cast<std::size_t>(d.length);
    }
    return true;
}

// Copies the result out as the API does: a size query, a fit, or too small a buffer.
template <class T> int Deliver(const std::vector<T>& result, T* out, int outLength) {
    if (result.size() > static_cast<std::size_t>(0x7FFFFFFF)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const int count = static_cast<int>(result.size());
    if (outLength == 0)
        return count;
    if (count > outLength) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::copy(result.begin(), result.end(), out);
    return count;
}

} // namespace

UINT GetACP() {
    return CP_UTF8;
}

UINT GetOEMCP() {
    return CP_UTF8;
}

BOOL IsValidCodePage(UINT codePage) {
    codePage = Resolve(codePage);
    return codePage == CP_UTF8 || ConverterFor(codePage, true) != nullptr;
}

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCCH source, int sourceLength, LPWSTR out,
                        int outLength) {
    if (!source || sourceLength == 0 || sourceLength < -1 || outLength < 0 ||
        (outLength > 0 && !out)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (flags & ~static_cast<DWORD>(MB_PRECOMPOSED | MB_ERR_INVALID_CHARS)) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    codePage = Resolve(codePage);
    const std::size_t n =
        sourceLength == -1 ? std::strlen(source) + 1 : static_cast<std::size_t>(sourceLength);
    const bool strict = flags & MB_ERR_INVALID_CHARS;
    std::vector<wchar_t> result;
    result.reserve(n);
    bool ok = false;
    if (codePage == CP_UTF8) {
        ok = DecodeUtf8(source, n, strict, result);
    } else if (Converter* conv = ConverterFor(codePage, true)) {
        ok = DecodeIconv(*conv, source, n, strict, result);
    } else {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (!ok) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    return Deliver(result, out, outLength);
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWCH source, int sourceLength, LPSTR out,
                        int outLength, LPCCH defaultChar, LPBOOL usedDefault) {
    if (!source || sourceLength == 0 || sourceLength < -1 || outLength < 0 ||
        (outLength > 0 && !out)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    codePage = Resolve(codePage);
    if (codePage == CP_UTF8 && (defaultChar || usedDefault)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::size_t n =
        sourceLength == -1 ? std::wcslen(source) + 1 : static_cast<std::size_t>(sourceLength);
    if (usedDefault)
        *usedDefault = FALSE;
    std::vector<char> result;
    result.reserve(n);
    Converter* conv = codePage == CP_UTF8 ? nullptr : ConverterFor(codePage, false);
    if (codePage != CP_UTF8 && !conv) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    iconv_t cd = conv ? conv->Get() : nullptr;
    std::size_t i = 0;
    while (i < n) {
        const vardel::utf8::Decoded d = vardel::utf8::DecodeUtf16(source + i, n - i);
        const bool lone =
            d.cp == kReplacement && (static_cast<char32_t>(source[i]) & 0xFFFF) != 0xFFFD;
        i += static_cast<std::size_t>(d.length);
        if (codePage == CP_UTF8) {
            if (lone && (flags & WC_ERR_INVALID_CHARS)) {
                SetLastError(ERROR_NO_UNICODE_TRANSLATION);
                return 0;
            }
            char bytes[4];
            const int len = vardel::utf8::Encode(d.cp, bytes);
            result.insert(result.end(), bytes, bytes + len);
            continue;
        }
        // One character at a time, so that one the code page lacks becomes the default.
        char32_t c = d.cp;
        char* in = reinterpret_cast<char*>(&c);
        std::size_t inLeft = sizeof c;
        char bytes[16];
        char* outPtr = bytes;
        std::size_t outLeft = sizeof bytes;
        // glibc's converters drop some characters a code page lacks (the tag characters
        // U+E0000-U+E007F for 936) instead of failing: no bytes for a character means the
        // code page lacks it too.
        if (lone || iconv(cd, &in, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) ||
            outPtr == bytes) {
            cd = conv->Get();
            const char* def = defaultChar ? defaultChar : "?";
            result.insert(result.end(), def, def + std::max<std::size_t>(1, std::strlen(def)));
            if (usedDefault)
                *usedDefault = TRUE;
            continue;
        }
        result.insert(result.end(), bytes, outPtr);
    }
    return Deliver(result, out, outLength);
}
