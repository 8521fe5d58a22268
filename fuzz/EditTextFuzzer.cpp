// The edit control's text mapping (winapi/EditText.h) with any window text: the characters it
// gives come back as the same bytes, every LF written as CR LF (and CR LF read back as LF gives
// the text given, a CR before an LF included); no character but LF breaks a line.
#include "FuzzSupport.h"

#include "winapi/EditText.h"

#include <string>
#include <string_view>

namespace {

std::string WithCrLf(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        if (c == '\n')
            out.push_back('\r');
        out.push_back(c);
    }
    return out;
}

// CR LF back to LF, left to right, as the control's owner reads the text back.
std::string WithLf(std::string_view bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue;
        out.push_back(bytes[i]);
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::erase(bytes, '\0'); // the window text is a C string
    const std::u16string chars = vardel::edittext::FromWindowText(bytes);
    for (const char16_t c : chars)
        VARDEL_VERIFY(c != u'\r' && c != 0x2029 && c != 0xFDD0 && c != 0xFDD1);
    const std::string back = vardel::edittext::ToWindowText(chars);
    VARDEL_VERIFY_MSG(back == WithCrLf(bytes), "%zu bytes came back as %zu", bytes.size(),
                      back.size());
    VARDEL_VERIFY(WithLf(back) == bytes);
    VARDEL_VERIFY(vardel::edittext::FromWindowText(WithLf(back)) == chars);
    return 0;
}
