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

// The editor's commands beyond File>Open: menu items and their accelerator keys.
#define IDR_MAIN_ACCEL 130
#define ID_FILE_SAVE 32773
#define ID_FILE_SAVE_AS 32774
#define ID_EDIT_UNDO 32775
#define ID_EDIT_REDO 32776
#define ID_EDIT_CUT 32777
#define ID_EDIT_COPY 32778
#define ID_EDIT_PASTE 32779
#define ID_EDIT_SELECT_ALL 32780
#define ID_EDIT_FIND 32781
#define ID_EDIT_FIND_NEXT 32782
#define ID_EDIT_FIND_PREV 32783
#define ID_EDIT_REPLACE 32784
#define ID_EDIT_GOTO_LINE 32785
#define ID_VIEW_WORD_WRAP 32786
#define ID_VIEW_LINE_ENDS 32787
#define ID_VIEW_TOOLPATH 32788

// Dialogs of those commands. Their controls are numbered 1100-1199 (find, replace, go to line)
// and 1200-1299 (the toolpath pane); strings 200-299 (saving and closing), 300-399 (find,
// replace, go to line) and 400-499 (the toolpath pane).
#define IDD_FIND 103
#define IDD_REPLACE 104
#define IDD_GOTO_LINE 105

// Saving and closing.
#define IDS_SAVE_CHANGES 200 // the question before unsaved changes are lost; %1 the file's name
#define IDS_UNTITLED 201     // the name of a document that has no file yet
