// Messages, notification codes and constants of the editing component that the control
// drives. Message numbers and notification codes are separate number spaces: 2008 is both
// SCI_GETCURRENTPOS and SCN_MODIFIED.
#pragma once

// Set-up and appearance
#define SCI_SETMARGINWIDTHN 2242
#define SCI_GETMARGINWIDTHN 2243
#define SCI_GETLINECOUNT 2154
#define SCI_TEXTWIDTH 2276
#define SCI_SETSELFORE 2067
#define SCI_SETSELBACK 2068
#define SCI_STYLESETFORE 2051
#define SCI_STYLESETBACK 2052
#define SCI_STYLESETSIZE 2055
#define SCI_STYLESETFONT 2056
#define SCI_SETLEXER 4001
#define SCI_SETSTYLEBITS 2090
#define SCI_SETCARETLINEVISIBLE 2096
#define SCI_SETCARETLINEBACK 2098
#define SCI_SETCARETLINEBACKALPHA 2470

// Document and undo
#define SCI_GETREADONLY 2140
#define SCI_SETREADONLY 2171
#define SCI_CANCEL 2325
#define SCI_SETUNDOCOLLECTION 2012
#define SCI_EMPTYUNDOBUFFER 2175
#define SCI_CLEARALL 2004
#define SCI_MARKERDELETEALL 2045
#define SCI_ADDTEXT 2001
#define SCI_SETSAVEPOINT 2014
#define SCI_GOTOPOS 2025
#define SCI_CHOOSECARETX 2399
#define SCI_GETLENGTH 2006
#define SCI_GETTEXT 2182

// Caret, selection and view
#define SCI_GETCURRENTPOS 2008
#define SCI_LINEFROMPOSITION 2166
#define SCI_POSITIONFROMLINE 2167
#define SCI_SETSEL 2160
#define SCI_SETWRAPMODE 2268
#define SCI_SETVIEWEOL 2356

#define STYLE_DEFAULT 32
#define STYLE_LINENUMBER 33
#define SC_WRAP_NONE 0
#define SC_WRAP_WORD 1

// The component's NC lexer.
#define SCLEX_NC 87

// Notifications to the parent (WM_NOTIFY codes)
#define SCN_MODIFIED 2008
#define SCN_ZOOM 2018
