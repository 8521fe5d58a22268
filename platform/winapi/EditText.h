// The system edit control's text: the window text is bytes in the ANSI code page (GB18030),
// the control holds UTF-16 characters in lines. LF is the one line break, read from the window
// text and written back as CR LF; every CR is a byte of the text. The mapping loses nothing: a
// byte that does not begin a character that converts back to the same bytes (a lone E9, a
// sequence cut short, a four-byte form no character has), and every CR, is held as the escape
// U+DC00 + byte, a lone low surrogate (one that follows no high surrogate), which no GB18030
// sequence decodes to and no keyboard types. So for any text without a NUL,
// ToWindowText(FromWindowText(t)) is t with each LF written as CR LF, and replacing each CR LF
// of that by LF gives t again, a CR before an LF included.
// Characters that the control would take as a line break (U+2029, U+FDD0, U+FDD1) are escaped
// byte by byte as well, so that only LF breaks lines.
#pragma once

#include <string>
#include <string_view>

namespace vardel::edittext {

inline constexpr char16_t kEscapeBase = 0xDC00;

// The control's characters for a window text.
std::u16string FromWindowText(std::string_view bytes);
// The window text of the control's characters: LF (and U+2029, the control's own paragraph
// end) become CR LF, escapes their bytes, other characters GB18030; a lone surrogate that is no
// escape becomes '?'.
std::string ToWindowText(std::u16string_view text);

} // namespace vardel::edittext
