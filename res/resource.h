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
// The document's file and the text the load left out: %1 the file's name, %2 a line, %3 bytes.
#define IDS_TEXT_ENDS_AT_CTRLZ 210    // told once after a load that a Ctrl-Z cut short
#define IDS_TEXT_ENDS_AT_NUL 211      // the same for a NUL (the plain edit control)
#define IDS_SAVE_DROPS_TAIL 212       // Yes/No before a save over the file drops those bytes
#define IDS_FILE_CHANGED_RELOAD 213   // Yes/No: another program changed the file, reload it?
#define IDS_FILE_CHANGED_MODIFIED 214 // Yes (overwrite) / No (reload, edits lost) / Cancel
#define IDS_FILE_CHANGED_SAVE 215     // the same before saving a document without edits
#define IDS_FILE_GONE_SAVE_AS 216     // Yes/No on save: the file is gone, Save As?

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

// Renumbering and the small NC edits: dialog 110, controls 1300-1399, strings 600-699,
// commands 32800-32819.
#define IDD_RENUMBER 110
#define IDC_RENUMBER_WHOLE 1300
#define IDC_RENUMBER_SELECTION 1301
#define IDC_RENUMBER_RANGE 1302
#define IDC_RENUMBER_FROM 1303
#define IDC_RENUMBER_TO 1304
#define IDC_RENUMBER_START 1305
#define IDC_RENUMBER_INCREMENT 1306
#define IDC_RENUMBER_WIDTH 1307
#define IDC_RENUMBER_EXISTING 1308
#define IDC_RENUMBER_EVERY 1309
#define IDC_RENUMBER_REMOVE 1310
#define IDC_RENUMBER_SKIP_BLANK 1311
#define IDC_RENUMBER_SKIP_COMMENT 1312
#define IDC_RENUMBER_SKIP_PERCENT 1313
#define IDC_RENUMBER_SKIP_PROGRAM 1314
#define IDC_RENUMBER_KEEP_COMPUTED 1315
#define IDC_RENUMBER_PREVIEW 1316
#define IDC_RENUMBER_STATUS 1317
// The renumbering preview's counts: renumbered, updated, missing, duplicates, kept.
#define IDS_RENUMBER_PREVIEW 600
#define IDS_RENUMBER_OVERFLOW 601  // %d the line, %d the limit
#define IDS_RENUMBER_UNDECIDED 602 // %s the lines
#define IDS_RENUMBER_RANGE_NOT_FOUND 603
#define IDS_RENUMBER_BAD_OPTIONS 604
#define IDS_RENUMBER_MISSING_LINE 605 // %d the first line of a target that names no block
#define IDS_RENUMBER_CAPTURED 606     // %s the lines of jumps the new numbers would change
#define ID_EDIT_RENUMBER 32800
#define ID_EDIT_TOGGLE_BLOCK_DELETE 32801
#define ID_EDIT_REMOVE_SPACES 32802
#define ID_EDIT_INSERT_SPACES 32803
#define ID_EDIT_REMOVE_NUMBERS 32804
// Comparing two programs (File>Compare): its commands (32820-32839), keys, the compare bar's
// buttons (1400-1499) and its strings (900-999).
#define ID_FILE_COMPARE 32820
#define ID_COMPARE_NEXT 32821
#define ID_COMPARE_PREV 32822
#define ID_COMPARE_COPY_LEFT 32823
#define IDR_COMPARE_ACCEL 120 // the compare view's keys, translated while it is open
#define IDC_COMPARE_PREV 1400
#define IDC_COMPARE_NEXT 1401
#define IDC_COMPARE_COPY_LEFT 1402
#define IDC_COMPARE_MODE 1403
#define IDC_COMPARE_CLOSE 1404
#define IDS_COMPARE_PREV 900
#define IDS_COMPARE_NEXT 901
#define IDS_COMPARE_COPY_LEFT 902
#define IDS_COMPARE_MODE_NC 903
#define IDS_COMPARE_MODE_TEXT 904
#define IDS_COMPARE_CLOSE 905
#define IDS_COMPARE_TOTALS 906   // %1 changed, %2 added, %3 removed lines
#define IDS_COMPARE_CURRENT 907  // %1 the current difference, %2 their number
#define IDS_COMPARE_PROGRESS 908 // %1 percent done
#define IDS_COMPARE_SAME 909
#define IDS_COMPARE_MODE_PATH 910
// The toolpath pane's lathe view.
#define IDS_VIEW_LATHE_ITEM 800 // its item in the pane's menu
#define IDS_VIEW_LATHE 801      // its name in the status strip
#define IDS_AXIS_X_DIAMETER 802 // the X axis' label when the program's X words are diameters
#define IDS_AXIS_X_RADIUS 803   // and when they are radii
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
// Cutter compensation's, in the block of 784..799 with IDS_WARN_OTHER.
#define IDS_WARN_UNKNOWN_RADIUS 796
#define IDS_WARN_UNKNOWN_RADIUS_ARG 797
#define IDS_WARN_GOUGE 798
#define IDS_WARN_OTHER 799 // a kind without its own text
// Machine profiles (app/MachineProfiles.h, the pane's 机床 menu, the profile dialog): strings
// 1000-1099, dialog 111, controls 1500-1599, commands 32840-32869.
#define IDS_MACHINE_FANUC_MILL 1000 // the built-in profiles' names
#define IDS_MACHINE_FANUC_LATHE 1001
#define IDS_MACHINE_HAAS_MILL 1002
#define IDS_MACHINE_LINUXCNC_MILL 1003
#define IDS_MACHINE_LINUXCNC_LATHE 1004
#define IDS_MACHINE_GRBL_ROUTER 1005
#define IDS_MACHINE_HEIDENHAIN_MILL 1006
#define IDS_MACHINE_SINUMERIK_MILL 1007
#define IDS_MACHINE_MENU 1010          // the submenu of the pane's menu
#define IDS_MACHINE_GUESS 1011         // its first item: %s the guessed profile's name
#define IDS_MACHINE_EDIT 1012          // its last item: the dialog
#define IDS_MACHINE_TRAVEL 1014        // the travel limits' label on the plot
#define IDS_MACHINE_ZERO 1015          // the machine zero's label when the work offsets are known
#define IDS_PROFILE_ERROR_AT_LINE 1020 // %u the line, %s the reason
#define IDS_PROFILE_TOO_LARGE 1021
#define IDS_PROFILE_NOT_UTF8 1022
#define IDS_PROFILE_NO_VERSION 1023
#define IDS_PROFILE_UNKNOWN_VERSION 1024
#define IDS_PROFILE_NOT_KEY_VALUE 1025
#define IDS_PROFILE_UNKNOWN_KEY 1026
#define IDS_PROFILE_DUPLICATE_KEY 1027
#define IDS_PROFILE_BAD_NUMBER 1028
#define IDS_PROFILE_BAD_WORD 1029
#define IDS_PROFILE_OUT_OF_RANGE 1030
#define IDS_PROFILE_NOT_ASCENDING 1031
#define IDS_PROFILE_CONTROL_CHARACTER 1032
#define IDS_PROFILE_FILTER 1040 // the save dialog's filter
#define IDS_PROFILE_SAVED 1041  // %s the file's path
#define IDD_MACHINE_PROFILE 111
#define IDC_PROFILE_TEXT 1500
#define IDC_PROFILE_STATUS 1501
#define IDC_PROFILE_SAVE 1502
#define ID_MACHINE_GUESS 32840 // the pane's menu: follow the guess
#define ID_MACHINE_EDIT 32841
#define ID_MACHINE_FIRST 32842 // .. ID_MACHINE_LAST: the profiles offered, in their order
#define ID_MACHINE_LAST 32869

// The cycle time and the tool table in the toolpath pane (strings 1200-1299).
#define IDS_TIME_TOTAL 1200        // %s: the total time
#define IDS_TIME_CUT_RAPID 1201    // %s cutting, %s rapid
#define IDS_TIME_CHANGE_DWELL 1202 // %s tool changes and spindle starts, %s dwells
#define IDS_TIME_CARET 1203        // %s to the caret, %s remaining
#define IDS_TIME_UNKNOWN 1204      // %d moves without a known time (no feed or rate)
#define IDS_TIME_PLANNING 1205     // while the run goes on
#define IDS_TOOL_TITLE 1206        // %d the tool, %s its comment
#define IDS_TOOL_DIAMETER 1207     // %s its diameter (mm)
#define IDS_TOOL_LINE_TIME 1208    // %d its first line, %s its time
#define IDS_TOOL_EXTENTS 1209      // X %s..%s Y %s..%s (work coordinates, program units)
#define IDS_TOOL_EXTENTS_Z 1215    // Z %s..%s
#define IDS_MOVE_TIME 1210         // %s: the hovered move's time
#define IDS_MOVE_NO_TIME 1211      // the hovered move has no known time
#define IDS_TOOL_NONE 1212         // the moves before any tool is called
#define IDS_TIME_OPERATIONS 1213   // %d operations (between tool changes)
#define IDS_TOOL_RAPID 1214        // the rapids' row of the table
// The program checks' findings (1100-1199), and the problems list's header and filter.
#define IDS_CHECK_UNKNOWN_CODE 1100
#define IDS_CHECK_UNKNOWN_CODE_ARG 1101
#define IDS_CHECK_NO_DECIMAL_POINT 1102
#define IDS_CHECK_NO_DECIMAL_POINT_ARG 1103
#define IDS_CHECK_NO_FEED 1104
#define IDS_CHECK_FEED_ZERO 1105
#define IDS_CHECK_SPINDLE_STOPPED 1106
#define IDS_CHECK_NO_TOOL 1107
#define IDS_CHECK_M6_WITHOUT_T 1108
#define IDS_CHECK_NO_D 1109
#define IDS_CHECK_D_ZERO 1110
#define IDS_CHECK_NO_H 1111
#define IDS_CHECK_H_MISMATCH 1112
#define IDS_CHECK_RAPID_BELOW_SAFE_Z 1113
#define IDS_CHECK_BEYOND_TRAVEL 1114
#define IDS_CHECK_BEYOND_TRAVEL_ARG 1115
#define IDS_CHECK_FLOW_NOT_CLOSED 1116
#define IDS_CHECK_NO_PROGRAM_END 1117
#define IDS_CHECK_MODAL_LEFT_ON 1118
#define IDS_CHECK_MODAL_LEFT_ON_ARG 1119
#define IDS_CHECK_DUPLICATE_TARGET 1120
#define IDS_CHECK_DUPLICATE_TARGET_ARG 1121
#define IDS_PROBLEMS_HEADER 1130 // %zu problems, %s the filter
#define IDS_FILTER_ALL 1131
#define IDS_FILTER_WARNINGS 1132
#define IDS_FILTER_ERRORS 1133
