// Constants that the resource script needs, defined here because the resource compiler sees no
// system header. For Vardel.rc only: the code takes the same names from platform/winapi/, whose
// values these mirror.
#pragma once

// Languages
#define LANG_CHINESE 0x04
#define SUBLANG_CHINESE_SIMPLIFIED 0x02

// Window styles
#define WS_POPUP 0x80000000
#define WS_CHILD 0x40000000
#define WS_VISIBLE 0x10000000
#define WS_CAPTION 0x00C00000
#define WS_SYSMENU 0x00080000
#define WS_THICKFRAME 0x00040000
#define WS_GROUP 0x00020000
#define WS_TABSTOP 0x00010000
#define WS_MINIMIZEBOX 0x00020000
#define WS_MAXIMIZEBOX 0x00010000

// Extended window styles
#define WS_EX_ACCEPTFILES 0x00000010
#define WS_EX_APPWINDOW 0x00040000

// Dialog styles
#define DS_FIXEDSYS 0x0008
#define DS_SETFONT 0x0040
#define DS_MODALFRAME 0x0080

// Static and button control styles
#define SS_LEFT 0x00000000
#define SS_ICON 0x00000003
#define SS_NOPREFIX 0x00000080
#define BS_DEFPUSHBUTTON 0x00000001

// The static control class as an ordinal, for CONTROL statements
#define RC_CLASS_STATIC 0x0082

// Dialog control identifiers
#define IDOK 1
#define IDC_STATIC (-1)

// Version block
#define VS_VERSION_INFO 1
#define VS_FFI_FILEFLAGSMASK 0x0000003F
#define VS_FF_DEBUG 0x00000001
#define VOS__WINDOWS32 0x00000004
#define VFT_APP 0x00000001
#define VFT2_UNKNOWN 0x00000000

// Virtual keys for accelerators
#define VK_F3 0x72
#define VK_F8 0x77
#define VK_LEFT 0x25

// Controls of the find, replace and go-to-line dialogs
#define ES_AUTOHSCROLL 0x0080
// The machine profile dialog's multi-line text
#define ES_MULTILINE 0x0004
#define ES_AUTOVSCROLL 0x0040
#define ES_WANTRETURN 0x1000
#define WS_VSCROLL 0x00200000L
#define BS_AUTOCHECKBOX 0x00000003
#define BS_GROUPBOX 0x00000007
#define BS_AUTORADIOBUTTON 0x00000009
#define IDCANCEL 2
