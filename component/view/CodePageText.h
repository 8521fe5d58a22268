// Conversions between the document's bytes and the desktop's text through the platform's code
// pages, for text that crosses to other programs (the clipboard) or comes from the keyboard.
#pragma once

#include "winapi/WinDef.h"

#include <string>
#include <string_view>

namespace vardel::view {

// UTF-8 text written in GB18030 (the text itself when it does not convert).
std::string Gb18030FromUtf8(std::string_view utf8);
// The UTF-16 text of bytes in a code page (CP_UTF8 or 54936); a byte that begins no character
// becomes U+FFFD.
std::wstring WideFromCodePage(std::string_view bytes, UINT codePage);

} // namespace vardel::view
