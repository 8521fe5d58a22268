#include "winapi/EditText.h"

#include "winapi/WinBase.h"

#include <vector>

namespace vardel::edittext {

namespace {

constexpr UINT kAnsi = 54936; // GB18030, the ANSI code page of the program's resources

bool IsEscape(char16_t u) {
    return (u >= kEscapeBase + 0x80 && u <= kEscapeBase + 0xFF) || u == kEscapeBase + '\r';
}

// Characters the control would take as the end of a paragraph.
bool BreaksLine(wchar_t u) {
    return u == 0x2029 || u == 0xFDD0 || u == 0xFDD1;
}

// Bytes of the GB18030 form that begins at s (n > 0 bytes available): 2 or 4, 0 for none.
// The form only; whether a character has it is the converter's to say.
int FormLength(const unsigned char* s, std::size_t n) {
    const auto lead = [](unsigned char b) { return b >= 0x81 && b <= 0xFE; };
    const auto digit = [](unsigned char b) { return b >= 0x30 && b <= 0x39; };
    if (n < 2 || !lead(s[0]))
        return 0;
    if ((s[1] >= 0x40 && s[1] <= 0x7E) || (s[1] >= 0x80 && s[1] <= 0xFE))
        return 2;
    if (n >= 4 && digit(s[1]) && lead(s[2]) && digit(s[3]))
        return 4;
    return 0;
}

std::vector<wchar_t> Decode(std::string_view bytes) {
    const int n = static_cast<int>(bytes.size());
    const int units = MultiByteToWideChar(kAnsi, MB_ERR_INVALID_CHARS, bytes.data(), n, nullptr, 0);
    if (units <= 0)
        return {};
    std::vector<wchar_t> out(static_cast<std::size_t>(units));
    MultiByteToWideChar(kAnsi, MB_ERR_INVALID_CHARS, bytes.data(), n, out.data(), units);
    return out;
}

std::string Encode(const wchar_t* units, std::size_t count) {
    if (count == 0)
        return {};
    const int n = static_cast<int>(count);
    const int bytes = WideCharToMultiByte(kAnsi, 0, units, n, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return std::string(count, '?');
    std::string out(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(kAnsi, 0, units, n, out.data(), bytes, nullptr, nullptr);
    return out;
}

// The characters of `bytes` (all of them GB18030 forms) when they convert there and back to
// the same bytes and hold no line break; nothing otherwise.
bool DecodeExactly(std::string_view bytes, std::u16string& out) {
    const std::vector<wchar_t> units = Decode(bytes);
    if (units.empty() || Encode(units.data(), units.size()) != bytes)
        return false;
    for (const wchar_t u : units)
        if (BreaksLine(u))
            return false;
    for (const wchar_t u : units)
        out.push_back(static_cast<char16_t>(u));
    return true;
}

} // namespace

std::u16string FromWindowText(std::string_view bytes) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::u16string out;
    out.reserve(n);
    std::size_t oneByOne = 0; // the forms before this go one at a time: their run failed
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        const auto length = static_cast<std::size_t>(c < 0x80 ? 0 : FormLength(s + i, n - i));
        if (c == '\r') {
            out.push_back(static_cast<char16_t>(kEscapeBase + '\r'));
            ++i;
        } else if (c < 0x80) {
            out.push_back(c);
            ++i;
        } else if (length == 0) {
            out.push_back(static_cast<char16_t>(kEscapeBase + c));
            ++i;
        } else {
            if (i >= oneByOne) {
                // A run of forms, converted together as long as every one converts exactly.
                std::size_t end = i;
                while (end < n) {
                    const int k = FormLength(s + end, n - end);
                    if (k == 0)
                        break;
                    end += static_cast<std::size_t>(k);
                }
                if (DecodeExactly(bytes.substr(i, end - i), out)) {
                    i = end;
                    continue;
                }
                oneByOne = end;
            }
            if (DecodeExactly(bytes.substr(i, length), out)) {
                i += length;
            } else {
                // Its other bytes are judged afresh: a digit stands alone, a lead byte may
                // begin the next form.
                out.push_back(static_cast<char16_t>(kEscapeBase + c));
                ++i;
            }
        }
    }
    return out;
}

std::string ToWindowText(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    std::vector<wchar_t> run;
    const auto flush = [&] {
        out += Encode(run.data(), run.size());
        run.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // A pair: its low half is no escape.
            run.push_back(static_cast<wchar_t>(u));
            run.push_back(static_cast<wchar_t>(text[++i]));
        } else if (u == u'\n' || u == 0x2029) {
            flush();
            out += "\r\n";
        } else if (IsEscape(u)) {
            flush();
            out.push_back(static_cast<char>(u - kEscapeBase));
        } else if (u < 0x80) {
            flush();
            out.push_back(static_cast<char>(u));
        } else {
            run.push_back(static_cast<wchar_t>(u));
        }
    }
    flush();
    return out;
}

} // namespace vardel::edittext
