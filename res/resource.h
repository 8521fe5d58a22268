// Identifiers of the program's resources, shared by the resource script (Vardel.rc) and the code.
#pragma once

// Command of the About entry in the main window's system menu: below 0xF000 (the system's own
// commands) and with its low four bits clear.
#define IDM_ABOUTBOX 0x0010

#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_MAIN_DIALOG 102
#define IDR_MAINFRAME 128
#define IDR_MAIN_MENU 129
#define ID_OPEN_FILE 32772
