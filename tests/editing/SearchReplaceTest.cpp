// Searching and replacing through the real component's target messages.
#include "editing/RealComponentFixture.h"
#include "support/RandomSeed.h"
#include "support/TextModels.h"

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

class Search : public RealComponent {
protected:
    // Leaves the buffer's gap at pos without changing the text: a byte typed there and undone.
    void PutGapAt(LONG_PTR pos) {
        Send(SCI_GOTOPOS, static_cast<WPARAM>(pos));
        SendText(SCI_ADDTEXT, 1, "~");
        Send(SCI_UNDO);
        m_seen.clear();
    }
    LRESULT Find(const std::string& pattern, int flags, LONG_PTR start, LONG_PTR end) {
        Send(SCI_SETSEARCHFLAGS, static_cast<WPARAM>(flags));
        Send(SCI_SETTARGETSTART, static_cast<WPARAM>(start));
        Send(SCI_SETTARGETEND, static_cast<WPARAM>(end));
        return Send(SCI_SEARCHINTARGET, pattern.size(), reinterpret_cast<LPARAM>(pattern.data()));
    }
    LRESULT ReplaceAll(const std::string& pattern, const std::string& replacement) {
        Sci_ReplaceAll args;
        args.pattern = pattern.data();
        args.patternLength = static_cast<Sci_Position>(pattern.size());
        args.replacement = replacement.data();
        args.replacementLength = static_cast<Sci_Position>(replacement.size());
        return Send(SCI_REPLACEALLINTARGET, 0, reinterpret_cast<LPARAM>(&args));
    }
};

constexpr int kCase = SCFIND_MATCHCASE;
constexpr int kWord = SCFIND_WHOLEWORD;
constexpr int kRe = SCFIND_REGEXP;

TEST_F(Search, FindAnswersTheMatchAndMakesItTheTarget) {
    struct Case {
        const char* name;
        std::string text;
        std::string pattern;
        int flags;
        LONG_PTR start, end; // the target; end -1: the document's end
        LONG_PTR gap;        // where the buffer's gap lies, -1: after the text
        LRESULT found;       // the answer
        LRESULT foundEnd;    // the target's end afterwards (when found)
    };
    const std::string prog = "N10 G1 X5\r\nN20 g1 x6\nN30 G10 Y7\rN40 G1\n";
    const std::vector<Case> cases = {
        {"folded by default", prog, "g1 x", 0, 0, -1, -1, 4, 8},
        {"match case", prog, "g1 x", kCase, 0, -1, -1, 15, 19},
        {"match case, none", prog, "G1 x", kCase, 0, -1, -1, -1, 0},
        {"whole word skips G10", prog, "G1", kWord, 9, -1, -1, 15, 17},
        {"whole word at the very end", prog, "G1", kWord | kCase, 12, -1, -1, 36, 38},
        {"whole word, part of a word", "XG1 G1", "G1", kWord, 0, -1, -1, 4, 6},
        {"high bytes are word bytes", "\xc4\xe3G1 G1", "G1", kWord, 0, -1, -1, 5, 7},
        {"across the gap", prog, "X5\r\nN20", 0, 0, -1, 9, 7, 14},
        {"across the gap, pattern longer than a side", "abcdef", "abcdef", 0, 0, -1, 1, 0, 6},
        {"across the gap, backwards", prog, "X5\r\nN20", 0, -1, 0, 9, 7, 14},
        {"across the gap, regex", prog, "X5\\s+N20", kRe, 0, -1, 9, 7, 14},
        {"inside the target only", prog, "N10", 0, 1, -1, -1, -1, 0},
        {"a match must end inside the target", prog, "N10 G", 0, 0, 4, -1, -1, 0},
        {"backwards finds the last", prog, "G1", 0, -1, 0, -1, 36, 38},
        {"backwards stops at the target's end", prog, "N10", 0, -1, 1, -1, -1, 0},
        {"regex ^ after LF", prog, "^N30", kRe, 0, -1, -1, 21, 24},
        {"regex ^ after a lone CR", prog, "^N40", kRe, 0, -1, -1, 32, 35},
        {"regex $ before CR LF", prog, "X5$", kRe, 0, -1, -1, 7, 9},
        {"regex $ before a lone CR", prog, "Y7$", kRe, 0, -1, -1, 29, 31},
        {"regex . stops at line ends", prog, "X5.N", kRe, 0, -1, -1, -1, 0},
        {"regex \\R takes CR LF", prog, "X5\\RN", kRe, 0, -1, -1, 7, 12},
        {"regex folded", prog, "G0*1\\s+X", kRe, 0, -1, -1, 4, 8},
        {"regex, case", prog, "g0*1\\s+x", kRe | kCase, 0, -1, -1, 15, 19},
        {"regex whole word", prog, "G\\d", kRe | kWord | kCase, 20, -1, -1, 36, 38},
        {"regex backwards", prog, "N\\d+", kRe, -1, 0, -1, 32, 35},
        {"regex lookbehind sees before the target", prog, "(?<=N)20", kRe, 12, -1, -1, 12, 14},
        {"regex $ not at a target end inside a line", prog, "G1$", kRe, 0, 6, -1, -1, 0},
        {"regex $ at a target end before a line end", prog, "X5$", kRe, 0, 9, -1, 7, 9},
        {"empty pattern", prog, "", 0, 0, -1, -1, -2, 0},
        {"empty regex", prog, "", kRe, 0, -1, -1, -2, 0},
        {"invalid regex", prog, "G(1", kRe, 0, -1, -1, -2, 0},
        {"NUL bytes are searched too", std::string("a\0b\0c", 5), std::string("b\0c", 3), 0, 0, -1,
         -1, 2, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.text);
        const LONG_PTR length = static_cast<LONG_PTR>(c.text.size());
        if (c.gap >= 0)
            PutGapAt(c.gap);
        const LONG_PTR start = c.start < 0 ? length : c.start;
        const LONG_PTR end = c.end < 0 ? length : c.end;
        EXPECT_EQ(Find(c.pattern, c.flags, start, end), c.found);
        if (c.found >= 0) {
            EXPECT_EQ(Send(SCI_GETTARGETSTART), c.found);
            EXPECT_EQ(Send(SCI_GETTARGETEND), c.foundEnd);
        } else {
            EXPECT_EQ(Send(SCI_GETTARGETSTART), start); // the target stays
            EXPECT_EQ(Send(SCI_GETTARGETEND), end);
        }
        EXPECT_EQ(Text(), c.text); // a search changes nothing
    }
}

TEST_F(Search, FindNextWalksEveryMatchOnceEitherWay) {
    Load("G1 X1\nG1 X2\r\nG1 X3\rG1");
    std::vector<LRESULT> forward;
    for (LONG_PTR from = 0;;) {
        const LRESULT at = Find("G1", 0, from, Send(SCI_GETLENGTH));
        if (at < 0)
            break;
        forward.push_back(at);
        from = Send(SCI_GETTARGETEND);
    }
    EXPECT_EQ(forward, (std::vector<LRESULT>{0, 6, 13, 19}));
    std::vector<LRESULT> backward;
    for (LONG_PTR from = Send(SCI_GETLENGTH);;) {
        const LRESULT at = Find("G1", kRe, from, 0);
        if (at < 0)
            break;
        backward.push_back(at);
        from = at;
    }
    EXPECT_EQ(backward, (std::vector<LRESULT>{19, 13, 6, 0}));
}

TEST_F(Search, TargetMessagesClampAndAnswerWhatWasSet) {
    Load("G1 X1");
    Send(SCI_SETTARGETSTART, static_cast<WPARAM>(-5));
    Send(SCI_SETTARGETEND, 1000);
    EXPECT_EQ(Send(SCI_GETTARGETSTART), 0);
    EXPECT_EQ(Send(SCI_GETTARGETEND), 5);
    Send(SCI_SETTARGETSTART, 2);
    Send(SCI_SETTARGETEND, 3);
    Send(SCI_TARGETWHOLEDOCUMENT);
    EXPECT_EQ(Send(SCI_GETTARGETSTART), 0);
    EXPECT_EQ(Send(SCI_GETTARGETEND), 5);
    Send(SCI_SETSEARCHFLAGS, kRe | kWord | kCase);
    EXPECT_EQ(Send(SCI_GETSEARCHFLAGS), kRe | kWord | kCase);
    EXPECT_EQ(Send(SCI_SEARCHINTARGET, 2, 0), -2); // a length without a pattern
}

TEST_F(Search, ReplaceTargetWritesOverTheTargetAsOneUndoStep) {
    Load("N10 G1 X5\n");
    Find("G1", 0, 0, 10);
    EXPECT_EQ(SendText(SCI_REPLACETARGET, static_cast<WPARAM>(-1), "G01"), 3);
    EXPECT_EQ(Text(), "N10 G01 X5\n");
    EXPECT_EQ(Send(SCI_GETTARGETSTART), 4);
    EXPECT_EQ(Send(SCI_GETTARGETEND), 7);
    EXPECT_EQ(SendText(SCI_REPLACETARGET, 2, "G00-not-this"), 2);
    EXPECT_EQ(Text(), "N10 G0 X5\n");
    Send(SCI_UNDO);
    EXPECT_EQ(Text(), "N10 G01 X5\n");
    Send(SCI_UNDO);
    EXPECT_EQ(Text(), "N10 G1 X5\n");
    EXPECT_EQ(Send(SCI_GETMODIFY), 0);
}

TEST_F(Search, ReplaceTargetReExpandsTheGroupsOfTheLastMatch) {
    Load("N10 G1 X5.5 Y-2\n");
    ASSERT_EQ(Find("X([\\d.]+) Y(-?\\d+)", kRe, 0, 16), 7);
    EXPECT_EQ(SendText(SCI_REPLACETARGETRE, static_cast<WPARAM>(-1), "Y\\2 X\\1 [\\0] \\\\ \\9"),
              22);
    EXPECT_EQ(Text(), "N10 G1 Y-2 X5.5 [X5.5 Y-2] \\ \n");
    // The plain replace takes backslashes as they are.
    Find("\\[", kRe, 0, 30);
    SendText(SCI_REPLACETARGET, static_cast<WPARAM>(-1), "\\1");
    EXPECT_EQ(Text(), "N10 G1 Y-2 X5.5 \\1X5.5 Y-2] \\ \n");
}

TEST_F(Search, ReplacesAreRefusedWhileReadOnlyOrInsideANotification) {
    Load("G1 G1");
    Send(SCI_SETREADONLY, 1);
    Send(SCI_TARGETWHOLEDOCUMENT);
    EXPECT_EQ(ReplaceAll("G1", "G01"), 0);
    Send(SCI_SETTARGETSTART, 0);
    Send(SCI_SETTARGETEND, 2);
    EXPECT_EQ(SendText(SCI_REPLACETARGET, static_cast<WPARAM>(-1), "X"), 0);
    EXPECT_EQ(SendText(SCI_REPLACETARGETRE, static_cast<WPARAM>(-1), "X"), 0);
    EXPECT_EQ(Text(), "G1 G1");
    EXPECT_EQ(Find("G1", 0, 1, 5), 3); // searching is still allowed
    Send(SCI_SETREADONLY, 0);

    LRESULT inside = -100;
    m_onNotify = [&](const ComponentNotification& n) {
        if (n.nmhdr.code != SCN_MODIFIED || inside != -100)
            return;
        Send(SCI_TARGETWHOLEDOCUMENT);
        Sci_ReplaceAll args{"G", 1, "Q", 1};
        inside = Send(SCI_REPLACEALLINTARGET, 0, reinterpret_cast<LPARAM>(&args));
    };
    Send(SCI_TARGETWHOLEDOCUMENT);
    EXPECT_EQ(ReplaceAll("G1", "G2"), 2);
    EXPECT_EQ(inside, 0);
    EXPECT_EQ(Text(), "G2 G2");
}

TEST_F(Search, ReplaceAllIsOneChangeReportAndOneUndoStep) {
    Load("G1 X1\nG1 X2\r\nG10\rG1 X3\n");
    PutGapAt(9);
    Send(SCI_SETSEL, 2, 3);
    Send(SCI_SETSEARCHFLAGS, kWord);
    Send(SCI_TARGETWHOLEDOCUMENT);
    EXPECT_EQ(ReplaceAll("g1", "G01\n"), 3);
    const std::string after = "G01\n X1\nG01\n X2\r\nG10\rG01\n X3\n";
    EXPECT_EQ(Text(), after);
    EXPECT_EQ(Send(SCI_GETTARGETSTART), 0);
    EXPECT_EQ(Send(SCI_GETTARGETEND), static_cast<LRESULT>(after.size()));
    const auto reports = Seen(SCN_MODIFIED);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].n.modificationType,
              SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT | SC_PERFORMED_USER);
    EXPECT_EQ(reports[0].n.linesAdded, 3);
    EXPECT_EQ(reports[0].text, after); // the text stood complete when the host heard of it
    EXPECT_EQ(reports[0].lines, 8);
    EXPECT_EQ(Send(SCI_GETANCHOR), 4); // the selection keeps its place among the replacements
    EXPECT_EQ(Send(SCI_GETCURRENTPOS), 5);

    m_seen.clear();
    EXPECT_EQ(Send(SCI_UNDO), 1);
    EXPECT_EQ(Text(), "G1 X1\nG1 X2\r\nG10\rG1 X3\n");
    EXPECT_EQ(Send(SCI_GETLINECOUNT), 5);
    EXPECT_EQ(Send(SCI_GETANCHOR), 2); // the selection from before the replace
    EXPECT_EQ(Send(SCI_GETCURRENTPOS), 3);
    EXPECT_EQ(Send(SCI_GETMODIFY), 0);
    ASSERT_EQ(Seen(SCN_MODIFIED).size(), 1u);
    EXPECT_EQ(Seen(SCN_MODIFIED)[0].n.modificationType,
              SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT | SC_PERFORMED_UNDO);
    EXPECT_EQ(Send(SCI_REDO), 1);
    EXPECT_EQ(Text(), after);
    EXPECT_EQ(Send(SCI_GETLINECOUNT), 8);

    Send(SCI_TARGETWHOLEDOCUMENT);
    EXPECT_EQ(ReplaceAll("", "x"), -2);
    EXPECT_EQ(ReplaceAll("Z", "x"), 0);
    Send(SCI_SETSEARCHFLAGS, kRe);
    EXPECT_EQ(ReplaceAll("(", "x"), -2);
    EXPECT_EQ(Text(), after);
}

TEST_F(Search, ReplaceAllWithGroupsAndEmptyMatches) {
    Load("X1 Y2\nX3 Y4\n");
    Send(SCI_SETSEARCHFLAGS, kRe);
    Send(SCI_TARGETWHOLEDOCUMENT);
    EXPECT_EQ(ReplaceAll("X(\\d) Y(\\d)", "Y\\2 X\\1"), 2);
    EXPECT_EQ(Text(), "Y2 X1\nY4 X3\n");
    Send(SCI_TARGETWHOLEDOCUMENT);
    EXPECT_EQ(ReplaceAll("^", "N "), 3); // every line start, the empty last line too
    EXPECT_EQ(Text(), "N Y2 X1\nN Y4 X3\nN ");
    Send(SCI_UNDO);
    Send(SCI_UNDO);
    EXPECT_EQ(Text(), "X1 Y2\nX3 Y4\n");
}

TEST_F(Search, ReplaceAllInsideATargetLeavesTheRestAndCoversTheResult) {
    Load("G1 G1 G1 G1");
    Send(SCI_SETTARGETSTART, 3);
    Send(SCI_SETTARGETEND, 8);
    EXPECT_EQ(ReplaceAll("G1", "G100"), 2);
    EXPECT_EQ(Text(), "G1 G100 G100 G1");
    EXPECT_EQ(Send(SCI_GETTARGETSTART), 3);
    EXPECT_EQ(Send(SCI_GETTARGETEND), 12);
}

// Replace all, undo and redo against a plain model of the text, on random programs with the
// gap anywhere.
TEST_F(Search, RandomReplaceAllUndoRedoAgreesWithAPlainModel) {
    const unsigned seed =
        vardel::test::RandomSeed("Search.RandomReplaceAllUndoRedoAgreesWithAPlainModel");
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const std::vector<std::string> pieces = {"G1", "g1", " ", "X", "\n", "\r\n", "\r", "1", "G"};
    const std::vector<std::string> replacements = {"", "G01", "\n", "Q", "G1G1"};
    for (int round = 0; round < 30; ++round) {
        std::string text;
        for (int i = pick(60); i > 0; --i)
            text += pieces[static_cast<std::size_t>(pick(static_cast<int>(pieces.size())))];
        Load(text);
        PutGapAt(pick(static_cast<int>(text.size()) + 1));
        std::vector<std::string> history = {text};
        for (int step = 0; step < 4; ++step) {
            const std::string& pattern = pieces[static_cast<std::size_t>(pick(4))];
            const std::string& with =
                replacements[static_cast<std::size_t>(pick(static_cast<int>(replacements.size())))];
            const bool matchCase = pick(2) == 1;
            // The model: every non-overlapping match from the left.
            long count = 0;
            const std::string& cur = history.back();
            const std::string model = vardel::test::ModelReplaceAll(
                cur, pattern, with,
                matchCase ? vardel::test::MatchCase::Yes : vardel::test::MatchCase::No, 0,
                cur.size(), &count);
            Send(SCI_SETSEARCHFLAGS, matchCase ? kCase : 0);
            Send(SCI_TARGETWHOLEDOCUMENT);
            ASSERT_EQ(ReplaceAll(pattern, with), count);
            ASSERT_EQ(Text(), model);
            if (count > 0)
                history.push_back(model);
        }
        for (std::size_t k = history.size() - 1; k > 0; --k) {
            ASSERT_EQ(Send(SCI_UNDO), 1);
            ASSERT_EQ(Text(), history[k - 1]);
        }
        for (std::size_t k = 1; k < history.size(); ++k) {
            ASSERT_EQ(Send(SCI_REDO), 1);
            ASSERT_EQ(Text(), history[k]);
        }
        // The line count follows: the index agrees with a recount.
        ASSERT_EQ(Send(SCI_GETLINECOUNT),
                  static_cast<LRESULT>(vardel::test::ModelLineStarts(history.back()).size()));
    }
}

TEST_F(Search, BeginAndEndUndoActionGroupEditsIntoOneStep) {
    Load("G1 G1");
    Send(SCI_BEGINUNDOACTION);
    Send(SCI_SETTARGETSTART, 0);
    Send(SCI_SETTARGETEND, 2);
    SendText(SCI_REPLACETARGET, static_cast<WPARAM>(-1), "G0");
    Send(SCI_SETTARGETSTART, 3);
    Send(SCI_SETTARGETEND, 5);
    SendText(SCI_REPLACETARGET, static_cast<WPARAM>(-1), "G2");
    Send(SCI_ENDUNDOACTION);
    EXPECT_EQ(Text(), "G0 G2");
    Send(SCI_UNDO);
    EXPECT_EQ(Text(), "G1 G1");
    EXPECT_EQ(Send(SCI_CANUNDO), 0);
}

} // namespace
