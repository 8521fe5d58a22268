// Internal to the platform: the dialog manager's keys, for the session's key routing and the
// controls.
#pragma once

#include "winapi/WinUser.h"

namespace vardel::qt {

// Whether a control whose WM_GETDLGCODE answer is `code` keeps the key `vk` (`printable`: the
// key types a printable character) from its dialog.
bool ControlKeepsKey(LRESULT code, int vk, bool printable);
// Tab, Shift+Tab, Enter and Esc in the dialog hDlg, whose control hFocus (or null) has the
// focus and did not keep the key; true when the key was one of the dialog's.
bool DialogKeyboard(HWND hDlg, HWND hFocus, int vk, bool shift, bool ctrlOrAlt);
// A mnemonic typed in the dialog hDlg (the character after '&' in a label's or a button's
// text; `ch` as typed, any case): a label gives the focus to the control after it, a push button
// is pressed, a check box or radio button gets the focus and is clicked. The search starts after
// hFocus, so a repeated key goes round controls that share a mnemonic. True when one matched.
bool DialogMnemonic(HWND hDlg, HWND hFocus, char32_t ch);

} // namespace vardel::qt
