// The desktop's clipboard as the editor uses it: text in and out as bytes (CF_TEXT, UTF-8 on
// this platform). Bytes that are not UTF-8 (a line in GB18030) go with the text they show
// (CF_UNICODETEXT), which is what other programs read; the editor reads its own bytes back.
// Opening can fail while another program holds the clipboard; both calls then report failure
// and change nothing.
#pragma once

#include "winapi/WinDef.h"

#include <optional>
#include <string>
#include <string_view>

namespace vardel::view {

class Clipboard {
public:
    static bool SetText(HWND owner, std::string_view bytes, std::wstring_view shown = {});
    static std::optional<std::string> GetText(HWND owner);
};

} // namespace vardel::view
