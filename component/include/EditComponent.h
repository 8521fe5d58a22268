// The editing component's public interface: every message it answers, every notification it
// sends its parent, and their constants. The module "SciLexer.dll" registers the window class
// "Scintilla"; a host creates a child window of that class and drives it only with these
// synchronous messages. Message numbers and notification codes are separate number spaces:
// 2008 is both SCI_GETCURRENTPOS and SCN_MODIFIED.
//
// Positions and lengths count bytes from 0 in 32 bits; lines count from 0. Colours are
// 0x00BBGGRR. Texts are narrow and zero-terminated unless a length is passed. A message that
// only answers a question answers 0 for arguments it cannot use. While the component is inside
// one of its own notifications, the parent may ask anything and move the selection, but
// messages that change the document (text, undo history, save point, read-only, markers) are
// refused; messages that change the text are refused while the document is read-only too.
// A refused message changes nothing and answers its refusal, which no success answers: the
// entries below marked "refused: R" answer R, SC_REFUSED unless they name another. A host
// checks the answer of every such message it sends.
#pragma once

#include "winapi/WinUser.h"

// clang-format off

#define SCINTILLA_CLASS "Scintilla" // the window class the module registers

// ---- text and document -------------------------------------------------------------------
#define SCI_ADDTEXT 2001            // wParam bytes, lParam text: inserted at the caret, caret after;
                                    // answers 0; refused: R (also too long, or no memory)
#define SCI_CLEARALL 2004           // deletes all text (one undo step); 0; refused: R
#define SCI_GETLENGTH 2006          // answers the document's length in bytes
#define SCI_GETCURRENTPOS 2008      // answers the caret position
#define SCI_SETUNDOCOLLECTION 2012  // wParam 1: record undo, 0: record nothing; 0; refused: R
#define SCI_SETSAVEPOINT 2014       // the current text is the saved one; 0; refused: R
#define SCI_GOTOPOS 2025            // wParam position: caret there, no selection, in view
#define SCI_MARKERDELETEALL 2045    // wParam marker number, -1 for every number; 0; refused: R
#define SCI_GETREADONLY 2140        // answers non-zero while read-only
#define SCI_GETLINECOUNT 2154       // answers the number of lines (at least 1)
#define SCI_SETSEL 2160             // wParam anchor, lParam caret (-1: the end); scrolled into view
#define SCI_LINEFROMPOSITION 2166   // wParam position (clamped): answers its line
#define SCI_POSITIONFROMLINE 2167   // wParam line: its start; the length after the last; -1 beyond
#define SCI_SETREADONLY 2171        // wParam 1: read-only, 0: editable; 0; refused: R
#define SCI_EMPTYUNDOBUFFER 2175    // forgets the undo history; 0; refused: R
#define SCI_GETTEXT 2182            // wParam size with the zero, lParam buffer: bytes copied
#define SCI_CANCEL 2325             // ends a mouse selection in progress
#define SCI_CHOOSECARETX 2399       // the caret's x becomes the column kept by up and down

// ---- appearance (stored; the view draws the default style and selection colours) ---------
#define SCI_STYLESETFORE 2051       // wParam style, lParam colour
#define SCI_STYLESETBACK 2052       // wParam style, lParam colour
#define SCI_STYLESETSIZE 2055       // wParam style, lParam points
#define SCI_STYLESETFONT 2056       // wParam style, lParam face name
#define SCI_SETSELFORE 2067         // wParam 1: use lParam as the selected text's colour
#define SCI_SETSELBACK 2068         // wParam 1: use lParam as the selection's background
#define SCI_SETSTYLEBITS 2090       // wParam bits of style per byte (accepted, styles are 7 bits)
#define SCI_SETCARETLINEVISIBLE 2096// wParam 1: tint the caret's line
#define SCI_SETCARETLINEBACK 2098   // wParam colour of the caret line
#define SCI_SETMARGINWIDTHN 2242    // wParam margin (0..4), lParam width in pixels
#define SCI_GETMARGINWIDTHN 2243    // wParam margin: answers its width in pixels
#define SCI_SETWRAPMODE 2268        // wParam SC_WRAP_NONE or SC_WRAP_WORD
#define SCI_TEXTWIDTH 2276          // wParam style, lParam text: answers its width in pixels
#define SCI_SETVIEWEOL 2356         // wParam 1: show line-end marks
#define SCI_SETCARETLINEBACKALPHA 2470// wParam alpha 0..255 of the caret line's tint
#define SCI_SETLEXER 4001           // wParam lexer number (SCLEX_NC)

// ---- messages of our own, in a block of their own (5000..5099) ---------------------------
#define SCI_UNDO 5000               // undoes one step; answers 1 when something was undone, else 0
#define SCI_REDO 5001               // redoes one step; answers 1 when something was redone, else 0
#define SCI_CANUNDO 5002            // answers non-zero when there is a step to undo
#define SCI_CANREDO 5003            // answers non-zero when there is a step to redo
#define SCI_CUT 5004                // the selection to the clipboard, then deleted; 0; refused: R
#define SCI_COPY 5005               // the selection to the clipboard
#define SCI_PASTE 5006              // the clipboard's text replaces the selection; 0; refused: R
#define SCI_CLEAR 5007              // deletes the selection (or the character after the caret); 0;
                                    // refused: R
#define SCI_SELECTALL 5008          // selects the whole document
#define SCI_REPLACESEL 5009         // lParam zero-terminated text replaces the selection; 0;
                                    // refused: R (also no text, or too long)
#define SCI_GETSELECTIONSTART 5010  // answers the smaller end of the selection
#define SCI_GETSELECTIONEND 5011    // answers the larger end of the selection
#define SCI_GETMODIFY 5012          // answers non-zero when the text differs from the save point
#define SCI_GETTEXTRANGE 5013       // lParam Sci_TextRange: [cpMin, cpMax) and a zero; bytes
#define SCI_LINELENGTH 5014         // wParam line: answers its length with its line end
#define SCI_GETLINE 5015            // wParam line, lParam buffer of LINELENGTH (no zero): bytes
#define SCI_GOTOLINE 5016           // wParam line: caret at its start, scrolled into view
#define SCI_MARKERADD 5017          // wParam line, lParam marker number: answers a handle;
                                    // refused: R (also a line or number outside)
#define SCI_MARKERGET 5018          // wParam line: answers the bit set of its markers
#define SCI_SETZOOM 5019            // wParam points added to every style's size (-10..20)
#define SCI_GETZOOM 5020            // answers the zoom in points
#define SCI_STYLEGETFORE 5021       // wParam style: answers its foreground colour
#define SCI_STYLEGETBACK 5022       // wParam style: answers its background colour
#define SCI_STYLEGETSIZE 5023       // wParam style: answers its size in points
#define SCI_STYLEGETFONT 5024       // wParam style, lParam buffer of 32: the face; its length
#define SCI_STYLECLEARALL 5025      // every style takes the default style's values
#define SCI_GETLEXER 5026           // answers the lexer number
#define SCI_GETWRAPMODE 5027        // answers the wrap mode
#define SCI_GETVIEWEOL 5028         // answers non-zero while line ends are shown
#define SCI_GETCARETLINEVISIBLE 5029// answers non-zero while the caret line is tinted
#define SCI_GETCARETLINEBACK 5030   // answers the caret line's colour
#define SCI_GETCARETLINEBACKALPHA 5031// answers the caret line's alpha
#define SCI_GETANCHOR 5032          // answers the selection's anchor
#define SCI_GETFIRSTVISIBLELINE 5033// answers the top line of the view
#define SCI_SETFIRSTVISIBLELINE 5034// wParam line: scrolls it to the top
#define SCI_LINESONSCREEN 5035      // answers how many whole lines the view shows
#define SCI_GETUNDOCOLLECTION 5036  // answers non-zero while undo is recorded
#define SCI_GETSTYLEBITS 5037       // answers the style bits (7)
#define SCI_GETSELFORE 5038         // answers the selected text's colour (or -1 when unset)
#define SCI_GETSELBACK 5039         // answers the selection's background colour (or -1 when unset)
#define SCI_POINTXFROMPOSITION 5040 // lParam position: answers its x in client pixels
#define SCI_POINTYFROMPOSITION 5041 // lParam position: answers its line's top in client pixels
#define SCI_POSITIONFROMPOINT 5042  // wParam x, lParam y: answers the nearest position
#define SCI_TEXTHEIGHT 5043         // answers the height of a line in pixels
#define SCI_GETLINEENDPOSITION 5044 // wParam line: answers the position of its line end, -1 outside
#define SCI_GETSTYLEAT 5045         // wParam position: answers the style of its byte (0 outside)
#define SCI_COLOURISE 5046 // wParam start, lParam end (-1: the end): styles it; answers its length
#define SCI_GETXOFFSET 5047         // answers the horizontal scroll in pixels (0: the lines' starts)
#define SCI_SETXOFFSET 5048         // wParam pixels: scrolls there (0 with word wrap, else reachable
                                   // up to the widest line a view can lay out)
#define SCI_WRAPCOUNT 5050          // wParam line: answers the rows it shows in (1 without wrap)
#define SCI_GETVIEWBYTESREAD 5051   // answers the bytes the view has read to lay out and draw
// Backgrounds laid over the text without styling it (a comparison's marks). Each list is
// replaced whole; wParam the count (0 clears), lParam the entries, sorted and disjoint: a list
// that is not is refused (R), else the message answers the count. Edits carry the marks along
// (later lines and bytes move; a band grows by lines inserted inside it; deleted text leaves).
// Drawn below the selection; a line band takes the place of the default background, the caret
// line's tint is blended over it.
#define SCI_SETLINEBACKS 5090       // wParam count, lParam const Sci_LineBack*
#define SCI_SETRANGEBACKS 5091      // wParam count, lParam const Sci_RangeBack*
// The whole text in one run: the buffer's gap moves after the text (a memmove); answers a
// pointer to the bytes, valid until the text next changes (no zero after them).
#define SCI_GETTEXTPOINTER 5092

// ---- searching and replacing -------------------------------------------------------------
// The target is a range [start, end) of the document that searches look in and replaces
// write over. SCI_SEARCHINTARGET searches from the target's start towards its end (backwards
// when start > end) for the pattern with the flags set by SCI_SETSEARCHFLAGS; on a match the
// target becomes the match and the message answers its start; otherwise it answers -1 and
// the target stays. An empty pattern or one the regular-expression engine refuses answers -2.
// Backwards, the match found is the one that starts last and ends by the target's start. An
// engine that gives up (its match limit) answers -2 as well.
// Regular expressions are PCRE2's, in bytes, with ^ and $ at every line start and end (LF,
// CR LF, CR; \R matches those three), and lookbehinds that see the text before the target.
// Without SCFIND_MATCHCASE letters fold in ASCII only. With SCFIND_WHOLEWORD no word runs on
// across either end of a match; word bytes are ASCII letters, digits, '_' and bytes >= 0x80.
// Nothing copies the document: matches that cross the buffer's gap are found like any other.
// Replacements answer 0 and change nothing while the document is read-only or a notification
// is out; a replace all reports its change as one SCN_MODIFIED of type SC_MOD_INSERTTEXT |
// SC_MOD_DELETETEXT: from position on, a range became `length` bytes (the new target).
#define SCI_SETTARGETSTART 5060     // wParam position
#define SCI_GETTARGETSTART 5061     // answers the target's start
#define SCI_SETTARGETEND 5062       // wParam position
#define SCI_GETTARGETEND 5063       // answers the target's end
#define SCI_TARGETWHOLEDOCUMENT 5064// the target becomes [0, length)
#define SCI_SETSEARCHFLAGS 5065     // wParam SCFIND_* bits
#define SCI_GETSEARCHFLAGS 5066     // answers the SCFIND_* bits
#define SCI_SEARCHINTARGET 5067     // wParam length, lParam pattern: answers the match's start, -1, -2
#define SCI_REPLACETARGET 5068      // wParam length (-1: zero-terminated), lParam text: replaces
                                    // the target, which then covers the new text; answers its
                                    // length; refused: 0 (an empty text's length: ask
                                    // SCI_GETREADONLY first when the text may be empty)
#define SCI_REPLACETARGETRE 5069    // as SCI_REPLACETARGET, \0..\9 in the text standing for the
                                    // last match's groups (\\, \n, \r, \t: those bytes)
#define SCI_REPLACEALLINTARGET 5070 // lParam Sci_ReplaceAll: every match in the target replaced as
                                    // one undo step, one change report; answers the count or -2;
                                    // refused: 0 (as when nothing matched)
#define SCI_BEGINUNDOACTION 5071    // the edits until SCI_ENDUNDOACTION undo as one step (nested);
                                    // 0; refused: R
#define SCI_ENDUNDOACTION 5072      // ends the group SCI_BEGINUNDOACTION began; 0; refused: R
#define SCI_REPLACERANGES 5080      // lParam Sci_ReplaceRanges: many ranges replaced as one undo
                                    // step, one change report; answers the count; refused: R

// ---- the system edit control's message that the control also sends ----------------------
// EM_EMPTYUNDOBUFFER (205) is answered like SCI_EMPTYUNDOBUFFER.

// ---- constants ---------------------------------------------------------------------------
#define STYLE_DEFAULT 32            // the style every other style starts from
#define STYLE_LINENUMBER 33         // the line-number margin's style
#define STYLE_MAX 255               // styles are numbered 0..STYLE_MAX
// Markers' looks, drawn in margin 1 (the highest-numbered marker of a line shows).
#define SCI_MARKERDEFINE 5150       // wParam marker number, lParam SC_MARK_...: its symbol
#define SCI_MARKERSETFORE 5151      // wParam marker number, lParam colour of its outline
#define SCI_MARKERSETBACK 5152      // wParam marker number, lParam colour of its fill
#define SCI_MARKERDELETEHANDLE 5153 // wParam a handle SCI_MARKERADD answered: that marker goes;
                                    // 0; refused: R
#define SC_MARK_CIRCLE 0            // a filled circle
#define SC_MARK_ROUNDRECT 1         // a filled rectangle as tall as the line
#define SC_MARK_ARROW 2             // a filled triangle pointing right
#define SC_MARK_SMALLRECT 3         // a small filled square
#define SC_MARK_EMPTY 5             // nothing is drawn (every marker until it is defined)
#define SC_MAX_MARGIN 4             // margins are numbered 0..SC_MAX_MARGIN
#define SC_MAX_DOCUMENT_LENGTH 0x7FFFFFFE // the most bytes a document holds (2 GiB - 2)
#define SC_REFUSED (-1)             // R: the answer of a refused change (read-only, inside a
                                    // notification, bad arguments, too long, or no memory)
#define SC_WRAP_NONE 0              // long lines run past the right edge
#define SC_WRAP_WORD 1              // long lines wrap at word boundaries
#define SCLEX_NULL 1                // no lexer: every byte in the default style
#define SCLEX_NC 87                 // the NC lexer
#define SC_MIN_ZOOM (-10)           // the smallest zoom in points
#define SC_MAX_ZOOM 20              // the largest zoom in points
#define SCFIND_WHOLEWORD 0x2        // a match begins and ends at word boundaries
#define SCFIND_MATCHCASE 0x4        // letters match only in the same case (ASCII letters)
#define SCFIND_REGEXP 0x00200000    // the pattern is a regular expression (PCRE2 syntax)

// ---- notifications (WM_NOTIFY codes) -----------------------------------------------------
#define SCN_MODIFIED 2008           // text inserted, deleted or replaced: position, length,
                                    // linesAdded, type
#define SCN_ZOOM 2018               // the zoom changed
#define SCN_SAVEPOINTREACHED 5100   // the text is back at the save point
#define SCN_SAVEPOINTLEFT 5101      // the text left the save point
#define SCN_UPDATEUI 5102           // the caret or the selection moved, or the text changed

// modificationType bits of SCN_MODIFIED
#define SC_MOD_INSERTTEXT 0x01      // text was inserted
#define SC_MOD_DELETETEXT 0x02      // text was deleted
#define SC_PERFORMED_USER 0x10      // by an edit (a key, the clipboard or a host's message)
#define SC_PERFORMED_UNDO 0x20      // by undo
#define SC_PERFORMED_REDO 0x40      // by redo

// clang-format on

using Sci_Position = int;

// The text range of SCI_GETTEXTRANGE: [cpMin, cpMax) copied into lpstrText with a zero after.
// cpMax -1 means the end of the document.
struct Sci_TextRange {
    Sci_Position cpMin = 0;
    Sci_Position cpMax = 0;
    char* lpstrText = nullptr;
};

// The argument of SCI_REPLACEALLINTARGET. The pattern is searched with the current search
// flags from the target's start to its end; with SCFIND_REGEXP, \0..\9 in the replacement
// stand for the match's groups. A length of -1 means a zero-terminated text. Afterwards the
// target covers the replaced range, and the selection keeps its place among the replacements.
struct Sci_ReplaceAll {
    const char* pattern = nullptr;
    Sci_Position patternLength = 0;
    const char* replacement = nullptr;
    Sci_Position replacementLength = 0;
};

// One replacement of SCI_REPLACERANGES: `removedLength` bytes at `position` (in the text before
// any of them) become the next `insertedLength` bytes of the request's inserted text.
struct Sci_RangeEdit {
    Sci_Position position = 0;
    Sci_Position removedLength = 0;
    Sci_Position insertedLength = 0;
};

// The argument of SCI_REPLACERANGES: `count` replacements in order of position, none
// overlapping the one before, all inside the document; their inserted texts one after another
// in `inserted`, `insertedLength` bytes in all. Anything else is refused whole (-1), as while
// read-only or inside a notification. The change is reported as one SCN_MODIFIED of type
// SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT from the first replacement's position, and the
// selection keeps its place among the replacements.
struct Sci_ReplaceRanges {
    const Sci_RangeEdit* edits = nullptr;
    Sci_Position count = 0;
    const char* inserted = nullptr;
    Sci_Position insertedLength = 0;
};

// The entries of SCI_SETLINEBACKS (lines [line, line + count)) and SCI_SETRANGEBACKS (bytes
// [start, end)).
struct Sci_LineBack {
    Sci_Position line = 0;
    Sci_Position count = 0;
    int colour = 0;
};
struct Sci_RangeBack {
    Sci_Position start = 0;
    Sci_Position end = 0;
    int colour = 0;
};

// The record every notification points at (lParam of WM_NOTIFY). Fields a code does not use
// are 0.
struct ComponentNotification {
    NMHDR nmhdr;                 // hwndFrom: the component's window; idFrom: its control id
    Sci_Position position = 0;   // SCN_MODIFIED: where text was inserted or deleted
    int modificationType = 0;    // SCN_MODIFIED: SC_MOD_* | SC_PERFORMED_*
    Sci_Position length = 0;     // SCN_MODIFIED: bytes inserted or deleted
    Sci_Position linesAdded = 0; // SCN_MODIFIED: change of the line count (negative: fewer)
    Sci_Position anchor = 0;     // SCN_UPDATEUI: the selection's anchor
    Sci_Position caret = 0;      // SCN_UPDATEUI: the caret
};
