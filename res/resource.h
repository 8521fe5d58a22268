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
// replace, go to line), 400-499 (the toolpath pane) and 700-799 (the interpreter's warnings).
#define IDD_FIND 103
#define IDD_REPLACE 104
#define IDD_GOTO_LINE 105

// Saving and closing.
#define IDS_SAVE_CHANGES 200 // the question before unsaved changes are lost; %1 the file's name
#define IDS_UNTITLED 201     // the name of a document that has no file yet

// Controls of the find, replace and go-to-line dialogs.
#define IDC_FIND_WHAT 1100
#define IDC_REPLACE_WITH 1101
#define IDC_FIND_WHOLE_WORD 1102
#define IDC_FIND_MATCH_CASE 1103
#define IDC_FIND_REGEXP 1104
#define IDC_FIND_UP 1105
#define IDC_FIND_DOWN 1106
#define IDC_FIND_STATUS 1107
#define IDC_REPLACE 1108
#define IDC_REPLACE_ALL 1109
#define IDC_GOTO_PROMPT 1110
#define IDC_GOTO_LINE 1111
#define IDC_GOTO_STATUS 1112

// Their messages.
#define IDS_FIND_NOT_FOUND 300
#define IDS_FIND_WRAPPED_TO_START 301
#define IDS_FIND_WRAPPED_TO_END 302
#define IDS_FIND_EMPTY 303
#define IDS_FIND_BAD_REGEXP 304
#define IDS_REPLACE_COUNT 305
#define IDS_GOTO_PROMPT 306
#define IDS_GOTO_OUT_OF_RANGE 307

// The interpreter's warnings, by kind (app/WarningMessages.cpp); "_ARG" forms take the kind's
// argument as %s (a code such as G71.1, a letter, a number).
#define IDS_WARN_UNSUPPORTED_WORD 700
#define IDS_WARN_UNSUPPORTED_WORD_ARG 701
#define IDS_WARN_UNSUPPORTED_CODE 702
#define IDS_WARN_UNSUPPORTED_CODE_ARG 703
#define IDS_WARN_ARC_RADIUS_MISMATCH 704
#define IDS_WARN_ARC_UNDEFINED 705
#define IDS_WARN_UNKNOWN_START 706
#define IDS_WARN_TOO_MANY_BLOCKS 707
#define IDS_WARN_BAD_EXPRESSION 708
#define IDS_WARN_UNKNOWN_LABEL 709
#define IDS_WARN_UNKNOWN_LABEL_ARG 710
#define IDS_WARN_CALL_TOO_DEEP 711
#define IDS_WARN_FLOW_MISMATCH 712
#define IDS_WARN_CYCLE_INCOMPLETE 713
#define IDS_WARN_CYCLE_INCOMPLETE_ARG 714
#define IDS_WARN_MACHINE_SETTING 715
#define IDS_WARN_MACHINE_SETTING_ARG 716
#define IDS_WARN_NO_MOTION_MODE 717
#define IDS_WARN_UNSUPPORTED_CYCLE 718
#define IDS_WARN_UNSUPPORTED_CYCLE_ARG 719
#define IDS_WARN_OTHER 799 // a kind without its own text
