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
#define IDS_RENUMBER_PREVIEW 600      // the preview's counts: renumbered, updated, missing,
                                      // duplicates, kept
#define IDS_RENUMBER_OVERFLOW 601     // %d the line, %d the limit
#define IDS_RENUMBER_UNDECIDED 602    // %s the lines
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
