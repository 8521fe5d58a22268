// Styling is line-local and resumable: a line styled whole, a line styled in chunks from the
// states the lexer hands back, and a line styled inside a text of many lines all agree; and the
// state-only walk (Advance) reaches the states the styled walk reaches.
#include "StyleNotation.h"

#include "lexer/NcLexer.h"
#include "support/RandomSeed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace vardel::lex::testing {
namespace {

constexpr std::size_t kAhead = NcLexer::kLookahead;

std::vector<unsigned char> Whole(std::string_view text) {
    std::vector<unsigned char> styles(text.size());
    NcLexer::StyleText(text, styles);
    return styles;
}

// Styles `line` chunk by chunk, ending the chunks at `cuts`, each call seeing exactly the
// look-ahead the lexer asks for and no more.
std::vector<unsigned char> InChunks(std::string_view line, std::vector<std::size_t> cuts) {
    std::vector<unsigned char> styles(line.size(), 0xFF);
    cuts.push_back(line.size());
    std::sort(cuts.begin(), cuts.end());
    NcLexState state;
    std::size_t from = 0;
    for (std::size_t to : cuts) {
        if (to <= from)
            continue;
        std::string_view text = line.substr(from, std::min(line.size(), to + kAhead) - from);
        state = NcLexer::StyleChunk(text, state, std::span(styles).subspan(from, to - from));
        from = to;
    }
    return styles;
}

// Pieces of NC text, the long ones around the look-ahead's length where a lexer that looked
// further than it may would show it.
std::string RandomPiece(std::mt19937& rng) {
    static const std::vector<std::string> kPieces = {
        "G01",
        "G 1",
        "g43.4",
        "X-.5",
        "Y+2.",
        "Z30.4EX-4",
        "F1200.",
        "S8000",
        "M03",
        "T0101",
        "N10",
        "O1234",
        "o<sub>",
        "o100",
        ":0100",
        "#100",
        "#<_x>",
        "#[#1+2]",
        "##1",
        "R1=",
        "Q12 = Q1",
        "IX-Q1",
        "DIST25.0",
        "DL+0.1",
        "IF",
        "[",
        "]",
        "(",
        ")",
        "EQ0",
        "GOTO10",
        "DO2",
        "END2",
        "GOTOF LBL1",
        "LABEL:",
        "CYCLE81(",
        "ABS(",
        "SIN[",
        "TOOL CALL 1",
        "BEGIN PGM 0TREF MM",
        "FN 18:",
        "\"str\"",
        "'B1'",
        "$AC_TIME",
        "_VAR",
        ";c",
        "%",
        "/",
        "/2",
        "=",
        "==",
        "+",
        "-",
        "*",
        "<<",
        ",",
        "~",
        ".",
        "1.2.3",
        "@",
        "\xB5\xB6",
        "\x81\x30",
        " ",
        " ",
        " ",
        "  ",
        "\t",
        "(c)",
        "(M03 X1)",
        "#<",
        "o<",
        "CALL PGM ",
        "TNC:\\D\\P-1.H",
        "..\\",
        "Q1 = INT (",
        "QL2",
        "^",
        "||",
        "% 3",
    };
    std::uniform_int_distribution<int> kind(0, 9);
    switch (kind(rng)) {
    case 0: { // a comment, closed or not, of a length near the look-ahead
        std::uniform_int_distribution<std::size_t> len(kAhead - 4, kAhead + 4);
        std::string s = "(" + std::string(len(rng), 'c');
        if (rng() % 2)
            s += ')';
        return s;
    }
    case 1: { // a name of such a length, maybe an assignment or a label
        std::uniform_int_distribution<std::size_t> len(kAhead - 4, kAhead + 2);
        std::string s(len(rng), 'A');
        const char* tails[] = {"", "=1", ":", "(", "[1]", "  =2", "12"};
        return s + tails[rng() % 7];
    }
    case 2: { // a long number
        std::uniform_int_distribution<std::size_t> len(1, kAhead + 8);
        return "X" + std::string(len(rng), '7') + ".5";
    }
    case 3: { // a path of a length near the look-ahead, maybe after PGM
        std::uniform_int_distribution<std::size_t> len(kAhead - 8, 2 * kAhead + 4);
        return (rng() % 2 ? "PGM " : " TNC:\\") + std::string(len(rng), rng() % 2 ? 'p' : '\\');
    }
    case 4: { // any bytes but line ends
        std::string s(rng() % 6 + 1, ' ');
        for (char& c : s) {
            c = static_cast<char>(rng() % 256);
            if (c == '\n' || c == '\r')
                c = ' ';
        }
        return s;
    }
    default:
        return kPieces[rng() % kPieces.size()];
    }
}

std::string RandomLine(std::mt19937& rng, std::size_t pieces) {
    std::string line;
    for (std::size_t i = 0; i < pieces; ++i)
        line += RandomPiece(rng);
    return line;
}

TEST(NcLexerChunks, EverySingleCutOfShortLinesAgrees) {
    const std::vector<std::string> lines = {
        "IF[#1005EQ0]GOTO0003 (jump)",
        "WHILE[#1LT10]DO2",
        "N10G0G54X-10Y.20Z30.4EX-4B0T100S400.0M3H12",
        "o<probe_x> call [1] [#<_depth>] ; probe",
        "MCALL CYCLE81(10,0,2,-5,,1)",
        "MARKE1: G0 X=R1 Y=ABS($AA_IM[X])",
        "FN9: IF +Q18 EQU -10 GOTO LBL1",
        "L IX-Q1 R0 FMAX M3",
        "G1 X1.2.3 (unclosed",
        "MSG(\"unclosed",
        "% O1234",
        "/2 N10 #<_x> = [#<_x> * 2 + SIN[30]]",
    };
    for (const std::string& line : lines) {
        const auto whole = Whole(line);
        for (std::size_t cut = 0; cut <= line.size(); ++cut)
            ASSERT_EQ(Notation(InChunks(line, {cut})), Notation(whole))
                << "line: " << line << "\ncut at " << cut;
    }
}

TEST(NcLexerChunks, EveryCutOfTokensAsLongAsTheLookAheadAgrees) {
    // Where a token's look-ahead just reaches, or just misses, what decides its style.
    std::vector<std::string> lines;
    for (std::size_t n = kAhead - 6; n <= kAhead + 2; ++n) {
        const std::string name(n, 'A');
        for (const char* tail : {"=1", "  =2", ":", "(1)", "[1]", "12 X1"})
            lines.push_back("G1 " + name + tail);
        lines.push_back("#<" + std::string(n - 3, 'n') + "> X1");
        lines.push_back("o<" + std::string(n - 3, 'n') + "> sub");
        lines.push_back("(" + std::string(n - 2, 'c') + ") X1");
        lines.push_back("MSG(\"" + std::string(n - 2, 's') + "\")");
        lines.push_back(std::string(n - 1, '7') + " BEGIN");
        lines.push_back("GOTO " + std::string(n, '1') + " X1");
        lines.push_back("CALL PGM " + std::string(n, 'p') + " X1");
        lines.push_back("SEL TABLE TNC:\\" + std::string(n - 5, 'p') + ".D X1");
    }
    for (const std::string& line : lines) {
        const auto whole = Whole(line);
        for (std::size_t cut = 0; cut <= line.size(); ++cut)
            ASSERT_EQ(Notation(InChunks(line, {cut})), Notation(whole))
                << "line: " << line << "\ncut at " << cut;
    }
}

TEST(NcLexerChunks, RandomSplitsOfRandomLinesAgree) {
    const std::uint32_t seed =
        vardel::test::RandomSeed("NcLexerChunks.RandomSplitsOfRandomLinesAgree");
    std::mt19937 rng(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    for (int round = 0; round < 400; ++round) {
        const std::string line = RandomLine(rng, rng() % 40 + 1);
        const auto whole = Whole(line);
        std::vector<std::size_t> cuts(rng() % 12 + 1);
        for (std::size_t& cut : cuts)
            cut = line.empty() ? 0 : rng() % line.size();
        const auto chunked = InChunks(line, cuts);
        ASSERT_EQ(Notation(chunked), Notation(whole)) << "line: " << line;
    }
}

TEST(NcLexerChunks, AWindowOfAHugeLineStyledFromACheckpoint) {
    // One 4 MiB line of CAM output: a view keeps states at checkpoints and styles a window.
    std::string line;
    for (int i = 0; line.size() < (4u << 20); ++i)
        line += "G1X" + std::to_string(i % 997) + ".25Y-" + std::to_string(i % 89) + "F1200. ";
    const auto whole = Whole(line);
    std::vector<NcLexState> checkpoints;
    constexpr std::size_t kEvery = 64 * 1024;
    std::vector<unsigned char> styles(line.size());
    NcLexState state;
    for (std::size_t at = 0; at < line.size(); at += kEvery) {
        checkpoints.push_back(state);
        std::size_t n = std::min(kEvery, line.size() - at);
        std::string_view text(line.data() + at, std::min(line.size(), at + n + kAhead) - at);
        state = NcLexer::StyleChunk(text, state, std::span(styles).subspan(at, n));
    }
    ASSERT_EQ(styles, whole);

    const std::size_t windowStart = 3 * kEvery + 12345, windowLength = 200;
    const std::size_t checkpoint = windowStart / kEvery;
    std::vector<unsigned char> window(windowStart + windowLength - checkpoint * kEvery);
    std::string_view text(line.data() + checkpoint * kEvery, window.size() + kAhead);
    NcLexer::StyleChunk(text, checkpoints[checkpoint], window);
    EXPECT_TRUE(std::equal(window.end() - windowLength, window.end(), whole.begin() + windowStart));
}

TEST(NcLexerChunks, LongCommentsAndStrings) {
    const std::string closed = "G0 (" + std::string(5 * kAhead, 'c') + ") X1";
    EXPECT_EQ(StyleOf(closed), "GG " + std::string(5 * kAhead + 2, 'c') + " Xx");

    // Unclosed: all of a short one, and a visible tail of a long one, whatever its length.
    for (std::size_t length = 1; length < 4 * kAhead; length += 5) {
        for (const char* opener : {"(", "\""}) {
            const std::string open = "G0 " + std::string(opener) + std::string(length, 'c');
            const std::string styles = StyleOf(open);
            const std::size_t unclosed = styles.size() - styles.find('!');
            ASSERT_EQ(styles.find_first_not_of('!', styles.find('!')), std::string::npos)
                << "the tail runs to the line end";
            if (length < kAhead - 1) {
                ASSERT_EQ(unclosed, length + 1) << "all of it";
            } else {
                ASSERT_GE(unclosed, kAhead / 2) << length;
                ASSERT_LE(unclosed, kAhead) << length;
                const char inside = *opener == '(' ? 'c' : 's';
                ASSERT_EQ(styles.find_first_not_of(inside, 3), styles.size() - unclosed);
            }
        }
    }
}

TEST(NcLexerChunks, LongPaths) {
    // A path is a program name wherever the look-ahead ends inside it, after PGM and from a drive.
    for (std::size_t length = 1; length < 4 * kAhead; length += 7) {
        const std::string path(length, 'p');
        EXPECT_EQ(StyleOf("CALL PGM " + path + " ;c"),
                  "kkkk kkk " + std::string(length, 'O') + " cc");
        EXPECT_EQ(StyleOf("SEL TABLE TNC:\\" + path + " X1"),
                  "kkk ..... " + std::string(length + 5, 'O') + " Xx");
    }
}

TEST(NcLexerChunks, AStateTheLexerNeverMadeStartsALine) {
    const std::string line = "G1 X1 (c)";
    for (NcLexState junk : {NcLexState{.mode = 200}, NcLexState{.mode = 1, .style = 99, .run = 4},
                            NcLexState{.valueStyle = 250}, NcLexState{.context = 77}}) {
        std::vector<unsigned char> styles(line.size());
        NcLexer::StyleChunk(line, junk, styles);
        EXPECT_EQ(Notation(styles), StyleOf(line));
    }
}

TEST(NcLexerChunks, LinesAreStyledOnTheirOwn) {
    // Whatever a line leaves open (a comment, brackets, a string, an address waiting for its
    // value, a keyword waiting for its number) ends at the line end, LF, CR LF or CR.
    const std::vector<std::string> lines = {
        "G1 X10 (open",
        "#1=[[2",
        "MSG(\"open",
        "G",
        "GOTO",
        "DO",
        "N10 ",
        "/",
        "(a",
        "X=(",
        "%",
        "; c",
        "L IX-",
        "TOOL CALL",
        "AAAA" + std::string(kAhead, 'A'),
        "#<",
    };
    const std::string next = "G01 X1 (ok) #<_x> = 2";
    for (const std::string& first : lines) {
        for (const char* end : {"\n", "\r\n", "\r"}) {
            const std::string text = first + end + next;
            const auto styles = Whole(text);
            const std::string tail = Notation(std::span(styles).last(next.size()));
            EXPECT_EQ(tail, StyleOf(next)) << "after: " << first;
            EXPECT_EQ(Notation(std::span(styles).first(first.size())), StyleOf(first));
            for (std::size_t i = first.size(); i < text.size() - next.size(); ++i)
                EXPECT_EQ(styles[i], 0) << "a line end is whitespace";
        }
    }
}

// The state the styled walk reaches after the first `n` bytes of `text`.
NcLexState StyledState(std::string_view text, std::size_t n, NcLexState from = {}) {
    std::vector<unsigned char> styles(n);
    return NcLexer::StyleChunk(text, from, styles);
}

// Walks `text` state-only from the styled state at each of `cuts` to each later one and checks
// that it lands on the styled state there, and that styling on from there gives the same styles
// as styling the whole.
void ExpectAdvanceAgrees(std::string_view text, const std::vector<std::size_t>& cuts) {
    const auto whole = Whole(text);
    for (std::size_t a : cuts) {
        const NcLexState at = StyledState(text, a);
        for (std::size_t b : cuts) {
            if (b < a)
                continue;
            const std::string_view rest = text.substr(a);
            ASSERT_EQ(NcLexer::Advance(rest, at, b - a), StyledState(text, b))
                << "text: " << text << "\nfrom " << a << " to " << b;
        }
        std::vector<unsigned char> styles(text.size() - a);
        NcLexer::StyleChunk(text.substr(a), NcLexer::Advance(text, NcLexState{}, a), styles);
        ASSERT_TRUE(std::equal(styles.begin(), styles.end(), whole.begin() + a))
            << "text: " << text << "\nstyled on from " << a;
    }
}

std::vector<std::size_t> EveryCut(std::string_view text) {
    std::vector<std::size_t> cuts(text.size() + 1);
    for (std::size_t i = 0; i < cuts.size(); ++i)
        cuts[i] = i;
    return cuts;
}

TEST(NcLexerAdvance, FollowsTheStyledWalkThroughTrickyLines) {
    const std::string longName(kAhead + 3, 'A');
    const std::vector<std::string> lines = {
        "IF[#1005EQ0]GOTO0003 (jump)",
        "WHILE[#1LT10]DO2",
        "N10G0G54X-10Y.20Z30.4EX-4B0T100S400.0M3H12",
        "o<probe_x> call [1] [#<_depth>] ; probe",
        "MCALL CYCLE81(10,0,2,-5,,1)",
        "\xEF\xBB\xBF%_N_PART_MPF",
        "G1 X1 (closed) Y2 (open",
        "G1 \"a string\" 'and' \"open",
        "; a comment (with) [brackets] to the end",
        "2 BEGIN PGM 11 MM\r\n3 TOOL CALL 5 Z S2000\n* - ROUGH\rL X+10 FMAX",
        "#1=[[2*(3+#<_x>)] GOTOF LBL1 LABEL: R1=R2+Q3 1.2.3 @",
        "X" + std::string(kAhead + 5, '7') + ".5 Y1",
        longName + "=1 " + longName + ":",
        "G0 (" + std::string(3 * kAhead + 7, 'c') + ") X1",
        "G0 (" + std::string(3 * kAhead + 7, 'c'),
        "%\nG1\n;x\n(\n",
        "CALL PGM TNC:\\" + std::string(3 * kAhead + 7, 'p') + ".H ;c",
        "Q1 = INT ( ( Q2 / Q3 ) + 0.5 ) Q4 = 400 % 360 ^ 2 G1 X1 % 2",
    };
    for (const std::string& line : lines)
        ExpectAdvanceAgrees(line, EveryCut(line));
}

TEST(NcLexerAdvance, FollowsTheStyledWalkThroughRandomLines) {
    const std::uint32_t seed =
        vardel::test::RandomSeed("NcLexerAdvance.FollowsTheStyledWalkThroughRandomLines");
    std::mt19937 rng(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    for (int round = 0; round < 300; ++round) {
        std::string text = RandomLine(rng, rng() % 40 + 1);
        if (rng() % 4 == 0) // now and then several lines
            text += (rng() % 2 ? "\n" : "\r\n") + RandomLine(rng, rng() % 10 + 1);
        std::vector<std::size_t> cuts(rng() % 8 + 2);
        for (std::size_t& cut : cuts)
            cut = rng() % (text.size() + 1);
        cuts.push_back(0);
        cuts.push_back(text.size());
        ExpectAdvanceAgrees(text, cuts);
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

} // namespace
} // namespace vardel::lex::testing
