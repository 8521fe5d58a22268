#include "view/CodePageText.h"

#include "winapi/WinBase.h"

namespace vardel::view {

std::wstring WideFromCodePage(std::string_view bytes, UINT codePage) {
    if (bytes.empty())
        return {};
    const int n = static_cast<int>(bytes.size());
    const int units = MultiByteToWideChar(codePage, 0, bytes.data(), n, nullptr, 0);
    if (units <= 0)
        return {};
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), n, wide.data(), units);
    return wide;
}

std::string Gb18030FromUtf8(std::string_view utf8) {
    const std::wstring wide = WideFromCodePage(utf8, CP_UTF8);
    const int units = static_cast<int>(wide.size());
    const int bytes =
        units ? WideCharToMultiByte(54936, 0, wide.data(), units, nullptr, 0, nullptr, nullptr) : 0;
    if (bytes <= 0)
        return std::string(utf8);
    std::string out(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(54936, 0, wide.data(), units, out.data(), bytes, nullptr, nullptr);
    return out;
}

} // namespace vardel::view
