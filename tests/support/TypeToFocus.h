// Typing as an X server delivers it: each key goes to whichever widget has the keyboard focus,
// so a test sees whether the focus is where a user who never clicked expects it.
// Header-only: only the suites that run the program include it.
#pragma once

#include "testing/Desktop.h"
#include "testing/ProgramDriver.h"

#include <string>

namespace vardel::test {

// Letters (a virtual key of the upper-case letter, the character as typed) and digits, typed
// to the focus widget; returns once the program has handled them.
inline void TypeToFocus(vardel::testing::ProgramDriver& d, const std::string& text) {
    d.OnGui([text] {
        for (const char c : text) {
            const int vk = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
            vardel::testing::Key(vk, vardel::testing::Modifiers::None, std::string(1, c));
        }
    });
    d.Settle();
}

// The window that has the keyboard focus.
inline HWND Focus(vardel::testing::ProgramDriver& d) {
    return d.Query<HWND>([] { return GetFocus(); });
}

} // namespace vardel::test
