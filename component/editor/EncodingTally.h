// How many of the document's lines hold bytes above 0x7F, by the encoding they are shown in,
// and from that the document's encoding: the one new text is written in where its line gives
// none (a line of ASCII bytes only, or a new line).
//
// The rule: GB18030 when at least as many non-ASCII lines are GB18030 as are UTF-8, else UTF-8.
// A document without non-ASCII lines thus writes GB18030, the program's ANSI code page, and a
// mixed document follows the majority of its lines, ties going to the ANSI code page: one
// foreign line pasted into a program does not turn what is typed next into its encoding.
//
// A line is judged as LineEncodings judges the start of it: on all its bytes when it holds up
// to LineEncodings::kWindow of them, on its first kWindow bytes otherwise (deep in a long line
// nothing is read). The tally follows every change from the document's reports: before the
// change it takes out the lines the change touches, after it adds them back, reading the
// changed bytes and at most kWindow bytes of each line the change begins or ends in. The load
// is one such change: the document's own count of its line ends tells whether it was ASCII
// only, and then nothing of it is read again; nothing else ever reads the document.
#pragma once

#include "core/Document.h"
#include "editor/CharDecoder.h"

namespace vardel::editor {

class EncodingTally {
public:
    struct Counts {
        doc::Pos utf8 = 0;    // lines with bytes above 0x7F that are shown as UTF-8
        doc::Pos gb18030 = 0; // ... and those shown as GB18030
        bool operator==(const Counts&) const = default;
    };

    // The document's encoding by the rule above.
    Encoding DocumentEncoding() const {
        return m_counts.gb18030 >= m_counts.utf8 ? Encoding::Gb18030 : Encoding::Utf8;
    }
    Counts Lines() const { return m_counts; }

    // From the document's observer calls, in their order.
    void TextChanging(const doc::Document& d, doc::Pos position, doc::Pos removed);
    void TextChanged(const doc::Document& d, const doc::Change& change);

    // A plain count over every line of the document. O(n).
    static Counts Recount(const doc::Document& d);
    // Checks the tally against a recount of the document. For tests; O(n).
    void CheckInvariants(const doc::Document& d) const;

private:
    // The lines of [start, end): start is a line's start, end a line end's first byte or the
    // document's end; no line end lies in [start, breaksFrom) nor in [breaksTo, end), and no
    // byte above 0x7F in [asciiFrom, asciiTo) (an insertion the document saw was ASCII only).
    static Counts CountLines(const doc::Document& d, doc::Pos start, doc::Pos breaksFrom,
                             doc::Pos breaksTo, doc::Pos end, doc::Pos asciiFrom = 0,
                             doc::Pos asciiTo = 0);

    Counts m_counts;
    // What TextChanging measured, for the report that follows it.
    struct Pending {
        doc::Pos start = 0, position = 0, removed = 0, tail = 0; // tail: changed end to end
        Counts before;
    };
    Pending m_pending;
    bool m_hasPending = false;
};

} // namespace vardel::editor
