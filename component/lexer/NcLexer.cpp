#include "lexer/NcLexer.h"

#include "lexer/NcKeywords.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace vardel::lex {
namespace {

// What the next byte continues (NcLexState::mode).
enum class Mode : std::uint8_t {
    Normal,    // a token starts here
    Run,       // `run` more bytes of `style`, decided when the token started
    Delimited, // inside a comment or string closed by the byte in `valueStyle`; `run` bytes of
               // it are known to be neither the closer nor a line end
    ToLineEnd, // `style` to the line end: % lines and ; comments
    Number,    // digits, one decimal point, an EX exponent; `run` counts exponent marker bytes
    BadNumber, // a second decimal point and what follows it
    Name,      // the rest of a name too long to classify, in `style`
};

// What the next token is (NcLexState::context); blanks in between keep it.
enum class Context : std::uint8_t {
    None,
    Value,    // the value of an address word, in `valueStyle`: G01, X-.5, X=10, X#1, G 01
    Jump,     // a jump target or a label number
    NumberOf, // a number in `valueStyle`: DO 2, FN 18, TOOL CALL 5, /2, :1234
    Path,     // a program name or file path: PGM 11, PGM TNC:\DIR\PART.H, PGM ..\SUB.H
};

enum Flag : std::uint8_t {
    InBlock = 1,     // past the start of the block (anything but blanks, N words and "/")
    Operand = 2,     // an operator came last, so "(" opens an expression, not a comment
    AfterEquals = 4, // Value: the address had "=" (Siemens X=10)
    AfterSign = 8,   // Value: the value's sign is read
    Dot = 16,        // Number: the decimal point is read
    Exponent = 32,   // Number: the EX exponent is read
    Formula = 64,    // an assignment's "=" came and no address word since: % ^ | are operators
                     // of the conversational formulas (Q1 = 400 % 360, Q2 = 3^2, QS1 = QS2 || QS3)
};

constexpr std::size_t kAhead = NcLexer::kLookahead;

constexpr bool IsLineEnd(char c) {
    return c == '\n' || c == '\r';
}
constexpr bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}
constexpr bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
constexpr char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}
constexpr bool IsLetter(char c) {
    return Upper(c) >= 'A' && Upper(c) <= 'Z';
}
constexpr bool IsNameStart(char c) {
    return IsLetter(c) || c == '_';
}
constexpr bool IsNameChar(char c) {
    return IsNameStart(c) || IsDigit(c);
}
// What the conversational dialect's file names and paths hold: letters, digits, _ and -, the
// extension's dot, the drive's ':' and either directory separator (TNC:\DIR\PART-2.H).
constexpr bool IsPathChar(char c) {
    return IsNameChar(c) || c == '.' || c == '-' || c == ':' || c == '\\' || c == '/';
}
constexpr bool IsAxis(char upper) {
    // X Y Z A B C U V W, as bits from 'A' on: a test, not a search, on the hot path.
    constexpr std::uint32_t kAxes = (1u << ('X' - 'A')) | (1u << ('Y' - 'A')) |
                                    (1u << ('Z' - 'A')) | (1u << 0) | (1u << 1) | (1u << 2) |
                                    (1u << ('U' - 'A')) | (1u << ('V' - 'A')) | (1u << ('W' - 'A'));
    return upper >= 'A' && upper <= 'Z' && ((kAxes >> (upper - 'A')) & 1u) != 0;
}

// The style of an address letter (upper case) and of its value.
constexpr NcStyle LetterStyle(char upper) {
    switch (upper) {
    case 'G':
        return NcStyle::GCode;
    case 'M':
        return NcStyle::MCode;
    case 'I':
    case 'J':
    case 'K':
        return NcStyle::Arc;
    case 'R':
        return NcStyle::Radius;
    case 'F':
        return NcStyle::Feed;
    case 'S':
        return NcStyle::Speed;
    case 'T':
        return NcStyle::Tool;
    case 'D':
    case 'H':
        return NcStyle::Offset;
    case 'N':
        return NcStyle::Sequence;
    case 'O':
        return NcStyle::Program;
    default:
        return IsAxis(upper) ? NcStyle::AxisLetter : NcStyle::Address;
    }
}
constexpr NcStyle ValueStyle(char upper) {
    return IsAxis(upper) ? NcStyle::AxisValue : LetterStyle(upper);
}

// Walks the text from a state, byte by byte or run by run. With kStyled it writes the style of
// every byte it passes to `out`; without, it only follows the state, which is what a jump far
// into a long line needs: the same decisions, none of the writes, and runs whose styles are
// decided (comments, ; and % lines, looked-ahead words) passed over at once.
template <bool kStyled> class Styler {
public:
    Styler(std::span<const char> text, NcLexState state, unsigned char* out, std::size_t end)
        : m_text(text), m_out(out), m_end(end), m_s(state) {}

    NcLexState Style() {
        while (m_pos < m_end) {
            char c = m_text[m_pos];
            if (IsLineEnd(c)) {
                Put(NcStyle::Whitespace);
                m_s = NcLexState{};
                continue;
            }
            if (m_s.mode == static_cast<std::uint8_t>(Mode::Normal)) { // the common case first
                Token(c);
                continue;
            }
            switch (static_cast<Mode>(m_s.mode)) {
            case Mode::Run:
                FillRun();
                break;
            case Mode::Delimited:
                m_s.run ? FillRun() : Rescan();
                break;
            case Mode::ToLineEnd:
                FillToLineEnd();
                break;
            case Mode::Number:
                NumberByte(c);
                break;
            case Mode::BadNumber:
                if (IsDigit(c) || c == '.')
                    Put(NcStyle::Unknown);
                else
                    m_s.mode = static_cast<std::uint8_t>(Mode::Normal);
                break;
            case Mode::Name:
                if (IsNameChar(c))
                    Put(static_cast<NcStyle>(m_s.style));
                else
                    m_s.mode = static_cast<std::uint8_t>(Mode::Normal);
                break;
            default: // StyleChunk lets no other mode in
                m_s.mode = static_cast<std::uint8_t>(Mode::Normal);
                break;
            }
        }
        return m_s;
    }

private:
    // The byte at `p`, or a line end past the text. Look-ahead from a token starting at `from`
    // never reads at or beyond from + kAhead, so chunked and whole styling agree.
    char At(std::size_t p) const { return p < m_text.size() ? m_text[p] : '\n'; }
    char Ahead(std::size_t from, std::size_t offset) const {
        return offset < kAhead ? At(from + offset) : '\n';
    }

    void Put(NcStyle style) {
        if constexpr (kStyled)
            m_out[m_pos] = static_cast<unsigned char>(style);
        ++m_pos;
    }
    void Set(Mode mode) { m_s.mode = static_cast<std::uint8_t>(mode); }
    void StartRun(NcStyle style, std::size_t length) {
        Set(Mode::Run);
        m_s.style = static_cast<std::uint8_t>(style);
        m_s.run = static_cast<std::uint16_t>(length);
    }
    void FillRun() {
        std::size_t n = std::min<std::size_t>(m_s.run, m_end - m_pos);
        if constexpr (kStyled)
            std::memset(m_out + m_pos, m_s.style, n);
        m_pos += n;
        m_s.run = static_cast<std::uint16_t>(m_s.run - n);
        if (m_s.run == 0 && static_cast<Mode>(m_s.mode) == Mode::Run)
            Set(Mode::Normal);
    }
    void FillToLineEnd() {
        std::size_t end = m_end;
        if (const void* lf = std::memchr(m_text.data() + m_pos, '\n', end - m_pos))
            end = static_cast<std::size_t>(static_cast<const char*>(lf) - m_text.data());
        if (const void* cr = std::memchr(m_text.data() + m_pos, '\r', end - m_pos))
            end = static_cast<std::size_t>(static_cast<const char*>(cr) - m_text.data());
        if constexpr (kStyled)
            std::memset(m_out + m_pos, m_s.style, end - m_pos);
        m_pos = end;
    }

    Context CurrentContext() const { return static_cast<Context>(m_s.context); }
    void SetContext(Context context, NcStyle style) {
        m_s.context = static_cast<std::uint8_t>(context);
        m_s.valueStyle = static_cast<std::uint8_t>(style);
        m_s.flags &= ~(AfterEquals | AfterSign);
    }
    void ClearContext() { SetContext(Context::None, NcStyle::Whitespace); }
    void SetFlag(Flag flag, bool on) { m_s.flags = on ? (m_s.flags | flag) : (m_s.flags & ~flag); }
    bool Has(Flag flag) const { return (m_s.flags & flag) != 0; }

    // An operator: clears what was expected and expects an operand.
    void Operator() {
        Put(NcStyle::Operator);
        ClearContext();
        SetFlag(Operand, true);
        SetFlag(InBlock, true);
    }

    // A comment or string opening at m_pos, closed by `closer` within the line.
    void OpenDelimited(char closer, NcStyle style) {
        m_s.valueStyle = static_cast<std::uint8_t>(closer);
        m_s.style = static_cast<std::uint8_t>(style);
        ScanDelimited(1);
    }
    void Rescan() { ScanDelimited(0); }
    // Looks for the closer or the line end from m_pos + first on, up to kAhead bytes from m_pos.
    void ScanDelimited(std::size_t first) {
        const char closer = static_cast<char>(m_s.valueStyle);
        const std::size_t limit = std::min(kAhead, m_text.size() - m_pos);
        // The nearest of the closer, LF and CR: three scans of memchr's speed, each within
        // what the one before left.
        const char* const from = m_text.data() + m_pos;
        std::size_t found = limit;
        for (const char target : {closer, '\n', '\r'}) {
            if (first >= found)
                break;
            if (const void* hit = std::memchr(from + first, target, found - first))
                found = static_cast<std::size_t>(static_cast<const char*>(hit) - from);
        }
        if (found < limit) {
            if (from[found] == closer)
                StartRun(static_cast<NcStyle>(m_s.style), found + 1);
            else
                StartRun(NcStyle::Unclosed, found);
            return;
        }
        if (limit < kAhead) { // the text, and so the line, ends first
            StartRun(NcStyle::Unclosed, limit);
            return;
        }
        // Neither within kAhead: the first half is surely inside. Stepping by half keeps an
        // unclosed tail at least kAhead / 2 long, so that it shows.
        Set(Mode::Delimited);
        m_s.run = static_cast<std::uint16_t>(kAhead / 2);
    }

    void Token(char c) {
        if (IsBlank(c)) {
            do
                Put(NcStyle::Whitespace);
            while (m_pos < m_end && IsBlank(m_text[m_pos]));
            return;
        }
        const bool atStart = !Has(InBlock);
        if (CurrentContext() == Context::Path && IsPathChar(c)) {
            Path();
            return;
        }
        // Numbers and words first: none of the marks below is a digit, a letter, '.' or '_'.
        if (IsDigit(c) || c == '.') {
            StartNumber(c, atStart);
            if (m_s.mode == static_cast<std::uint8_t>(Mode::Number))
                NumberByte(c); // what the next turn of the loop would do
            return;
        }
        if (IsNameStart(c)) {
            Word(c, atStart);
            return;
        }
        if (atStart && c == '\xEF' && At(m_pos + 1) == '\xBB' && At(m_pos + 2) == '\xBF') {
            StartRun(NcStyle::Whitespace, 3); // a UTF-8 byte order mark before the program
            return;
        }
        switch (c) {
        case '%':
            if (atStart) {
                Set(Mode::ToLineEnd);
                m_s.style = static_cast<std::uint8_t>(NcStyle::Block);
            } else {
                FormulaOperator();
            }
            return;
        case '^':
        case '|':
            FormulaOperator();
            return;
        case '/':
            if (atStart) { // block delete, maybe with its level: /2
                Put(NcStyle::Block);
                SetContext(Context::NumberOf, NcStyle::Block);
            } else {
                Operator();
            }
            return;
        case ';':
            Set(Mode::ToLineEnd);
            m_s.style = static_cast<std::uint8_t>(NcStyle::Comment);
            return;
        case '(':
            if (Has(Operand) || m_s.parens > 0 ||
                (CurrentContext() == Context::Value && Has(AfterEquals))) {
                m_s.parens = static_cast<std::uint8_t>(std::min(m_s.parens + 1, 255));
                Operator();
            } else {
                ClearContext();
                OpenDelimited(')', NcStyle::Comment);
            }
            return;
        case ')':
            Close(m_s.parens);
            return;
        case '[':
            m_s.brackets = static_cast<std::uint8_t>(std::min(m_s.brackets + 1, 255));
            Operator();
            return;
        case ']':
            Close(m_s.brackets);
            return;
        case '"':
        case '\'':
            ClearContext();
            SetFlag(Operand, false);
            SetFlag(InBlock, true);
            OpenDelimited(c, NcStyle::String);
            return;
        case '#':
            Hash();
            return;
        case '$':
            Put(NcStyle::Variable);
            Set(Mode::Name);
            m_s.style = static_cast<std::uint8_t>(NcStyle::Variable);
            EndOperand();
            return;
        case '+':
        case '-':
            if (CurrentContext() == Context::Value && !Has(AfterSign)) {
                Put(static_cast<NcStyle>(m_s.valueStyle));
                SetFlag(AfterSign, true);
                SetFlag(InBlock, true);
            } else {
                Operator();
            }
            return;
        case '=':
            if (CurrentContext() == Context::Value && !Has(AfterEquals) && !Has(AfterSign) &&
                At(m_pos + 1) != '=') {
                Put(NcStyle::Operator);
                SetFlag(AfterEquals, true);
                SetFlag(InBlock, true);
            } else {
                Operator();
                SetFlag(Formula, true);
            }
            return;
        case ':':
            if (atStart && IsDigit(At(m_pos + 1))) { // :1234, a program number
                Put(NcStyle::Program);
                SetContext(Context::NumberOf, NcStyle::Program);
                SetFlag(InBlock, true);
            } else {
                Operator();
            }
            return;
        case '*':
            if (atStart) { // "* - ROUGHING": a structure line of the conversational dialect
                Set(Mode::ToLineEnd);
                m_s.style = static_cast<std::uint8_t>(NcStyle::Comment);
            } else {
                Operator();
            }
            return;
        case '<':
        case '>':
        case ',':
        case '~':
            Operator();
            return;
        default:
            Unknown();
            return;
        }
    }

    void Unknown() {
        Put(NcStyle::Unknown);
        EndOperand();
    }

    // % ^ |: operators inside a formula, stray marks anywhere else.
    void FormulaOperator() { Has(Formula) ? Operator() : Unknown(); }

    // An operator, a bracket or a function came before, or an assignment's "=": a number here
    // is a term of an expression.
    bool InExpression() const {
        return Has(Operand) || Has(Formula) || m_s.brackets > 0 || m_s.parens > 0;
    }

    // A program name or path from m_pos on, in the Program style. One longer than the look-ahead
    // is passed in halves, the context kept, so that each half's end is decided alike however the
    // line is cut into chunks.
    void Path() {
        std::size_t length = 0;
        while (IsPathChar(Ahead(m_pos, length)))
            ++length;
        SetFlag(InBlock, true);
        if (length + 1 >= kAhead) {
            SetContext(Context::Path, NcStyle::Program);
            StartRun(NcStyle::Program, kAhead / 2);
            return;
        }
        EndOperand();
        StartRun(NcStyle::Program, length);
    }

    // After an operand: nothing is expected any more.
    void EndOperand() {
        ClearContext();
        SetFlag(Operand, false);
        SetFlag(InBlock, true);
    }

    void Close(std::uint8_t& depth) {
        if (depth > 0) {
            --depth;
            Put(NcStyle::Operator);
        } else {
            Put(NcStyle::Unknown);
        }
        EndOperand();
    }

    void StartNumber(char c, bool atStart) {
        NcStyle style = NcStyle::Text;
        bool keepsStart = false;
        switch (CurrentContext()) {
        case Context::Value:
        case Context::NumberOf:
            style = static_cast<NcStyle>(m_s.valueStyle);
            keepsStart = style == NcStyle::Sequence || style == NcStyle::Block;
            break;
        case Context::Jump: { // GOTO10, LBL 1, PGM 0TREF: the whole target
            std::size_t length = 0;
            while (IsNameChar(Ahead(m_pos, length)))
                ++length;
            length = std::max<std::size_t>(length, 1); // GOTO .5: the one byte
            EndOperand();
            if (length + 1 >= kAhead) {
                Set(Mode::Name);
                m_s.style = static_cast<std::uint8_t>(NcStyle::Program);
            } else {
                StartRun(NcStyle::Program, length);
            }
            return;
        }
        case Context::None:
            if (atStart && IsDigit(c) && IsBlockNumber()) {
                style = NcStyle::Sequence;
                keepsStart = true;
            } else if (InExpression()) { // #1=#2+1, [1.5], CYCLE81(10,2), Q1 = INT Q2 + 0.5
                style = NcStyle::Operator;
            }
            break;
        case Context::Path: // Token() takes every byte a path holds
            break;
        }
        EndOperand();
        SetFlag(InBlock, !keepsStart);
        Set(Mode::Number);
        m_s.style = static_cast<std::uint8_t>(style);
        m_s.run = 0;
        m_s.flags &= ~(Dot | Exponent);
    }

    // Digits at the start of a block, then a blank: a block number of the conversational
    // dialect ("2 BEGIN PGM 11 MM").
    bool IsBlockNumber() const {
        std::size_t j = 0;
        while (IsDigit(Ahead(m_pos, j)))
            ++j;
        return IsBlank(Ahead(m_pos, j));
    }

    [[gnu::always_inline]] void NumberByte(char c) {
        const auto style = static_cast<NcStyle>(m_s.style);
        if (m_s.run > 0) { // the E, X and sign of an exponent
            Put(style);
            --m_s.run;
            return;
        }
        if (IsDigit(c)) {
            do
                Put(style);
            while (m_pos < m_end && IsDigit(m_text[m_pos]));
            return;
        }
        if (c == '.') {
            if (Has(Dot) || Has(Exponent)) {
                Set(Mode::BadNumber);
            } else {
                SetFlag(Dot, true);
                Put(style);
            }
            return;
        }
        if ((c == 'E' || c == 'e') && !Has(Exponent) && Upper(At(m_pos + 1)) == 'X') {
            // 30.4EX-4: the Siemens exponent
            char d = At(m_pos + 2);
            std::size_t marker = (d == '+' || d == '-') ? 3 : 2;
            if (IsDigit(At(m_pos + marker))) {
                SetFlag(Exponent, true);
                m_s.run = static_cast<std::uint16_t>(marker);
                return;
            }
        }
        Set(Mode::Normal);
    }

    // #100, #<name>, #[expr], ##1, #_NAME.
    void Hash() {
        const char n = At(m_pos + 1);
        EndOperand();
        if (IsDigit(n)) {
            Put(NcStyle::Variable);
            Set(Mode::Number);
            m_s.style = static_cast<std::uint8_t>(NcStyle::Variable);
            m_s.run = 0;
            m_s.flags &= ~(Dot | Exponent);
        } else if (n == '<') {
            std::size_t close = Find('>', 2);
            StartRun(close ? NcStyle::Variable : NcStyle::Unknown, close ? close + 1 : 2);
        } else if (n == '#' || n == '[') {
            Put(NcStyle::Variable);
        } else if (IsNameStart(n)) {
            Put(NcStyle::Variable);
            Set(Mode::Name);
            m_s.style = static_cast<std::uint8_t>(NcStyle::Variable);
        } else {
            Put(NcStyle::Unknown);
        }
    }

    // The offset of `wanted` from m_pos, looking from `first` on within the line and the
    // look-ahead; 0 when it is not there.
    std::size_t Find(char wanted, std::size_t first) const {
        for (std::size_t j = first; j < kAhead; ++j) {
            char c = Ahead(m_pos, j);
            if (c == wanted)
                return j;
            if (IsLineEnd(c))
                return 0;
        }
        return 0;
    }

    bool AllDigits(std::size_t from, std::size_t to) const {
        for (std::size_t p = from; p < to; ++p) {
            if (!IsDigit(At(p)))
                return false;
        }
        return from < to;
    }

    // Every address word passes here: inlined, so that the common case costs no call.
    [[gnu::always_inline]] void AddressLetter(char upper, bool atStart) {
        SetFlag(Formula, false); // an NC word ends a formula (R1=5 G1 X10)
        Put(LetterStyle(upper));
        SetContext(Context::Value, ValueStyle(upper));
        if (upper == 'N' && atStart) // N10 LABEL: is still the block's start
            SetFlag(InBlock, false);
    }

    // A letter or underscore: an address word, a keyword, a name.
    void Word(char c, bool atStart) {
        const std::size_t p = m_pos;
        const char upper = Upper(c);
        if (c != '_' && !IsNameStart(At(p + 1)) && upper != 'R' && upper != 'Q' && upper != 'O' &&
            At(p + 1) != ':' && CurrentContext() != Context::Jump) {
            // The common case, an address letter before its value (X12.5, G 01, F.5), needs
            // no look-ahead.
            EndOperand();
            AddressLetter(upper, atStart);
            return;
        }
        std::size_t letters = 0; // letters and underscores
        while (IsNameStart(Ahead(p, letters)))
            ++letters;
        std::size_t length = letters; // with the digits and letters after them
        while (IsNameChar(Ahead(p, length)))
            ++length;

        const Context context = CurrentContext();
        const auto contextStyle = static_cast<NcStyle>(m_s.valueStyle);
        // The value of X=..., X+...: a name stands for the number (X=R1, X+Q10, Y=ABS(..)).
        const bool operand =
            Has(Operand) || (context == Context::Value && (Has(AfterEquals) || Has(AfterSign)));
        EndOperand();

        if (length + 1 >= kAhead) { // too long to classify: a plain name
            Set(Mode::Name);
            m_s.style = static_cast<std::uint8_t>(context == Context::Jump ? NcStyle::Program
                                                                           : NcStyle::Text);
            return;
        }
        if (context == Context::Jump) { // GOTO LBL1, GOTOF _END, LBL 1
            if (length == letters &&
                NcKeywords::Lookup(std::string_view(&m_text[p], letters)) == NcKeywordKind::Jump) {
                StartRun(NcStyle::Keyword, letters); // GOTO LBL 5: the label's number follows
                SetContext(Context::Jump, NcStyle::Program);
                return;
            }
            StartRun(NcStyle::Program, length);
            return;
        }
        if (Ahead(p, length) == ':' &&
            (Ahead(p, length + 1) == '\\' || Ahead(p, length + 1) == '/')) {
            Path(); // a path from a drive wherever a file is named: SEL TABLE TNC:\ZERO.D
            return;
        }
        const char after = At(p + length);
        std::size_t blanks = length;
        while (IsBlank(Ahead(p, blanks)))
            ++blanks;
        const bool assigned = Ahead(p, blanks) == '=' && Ahead(p, blanks + 1) != '=';

        if (letters == 1 && c != '_') {
            const char letter = Upper(c);
            if (letter == 'O' && At(p + 1) == '<') { // o<name>, an RS274NGC o-word
                std::size_t close = Find('>', 2);
                StartRun(close ? NcStyle::Program : NcStyle::Unknown, close ? close + 1 : 2);
                return;
            }
            if (letter == 'O' && IsDigit(At(p + 1))) { // O1234, o100, O7997A: all of it
                StartRun(NcStyle::Program, length);
                return;
            }
            if ((letter == 'R' || letter == 'Q') && AllDigits(p + 1, p + length) &&
                (operand || assigned)) { // R1=..., Q12 = Q12 - Q1: parameters
                StartRun(NcStyle::Variable, length);
                return;
            }
            AddressLetter(letter, atStart);
            return;
        }

        const NcKeywordKind kind = NcKeywords::Lookup(std::string_view(&m_text[p], letters));
        // PROC SUB1(...): a name that begins with a plain keyword; GOTO10( and END1( stay the
        // keyword with its number before a comment.
        const bool namedCall = kind == NcKeywordKind::Plain && length > letters && after == '(';
        if (kind != NcKeywordKind::NotKeyword && !namedCall) {
            StartRun(NcStyle::Keyword, letters);
            switch (kind) {
            case NcKeywordKind::Operand:
            case NcKeywordKind::Function:
                SetFlag(Operand, true);
                break;
            case NcKeywordKind::Jump:
                SetContext(Context::Jump, NcStyle::Program);
                break;
            case NcKeywordKind::Path:
                SetContext(Context::Path, NcStyle::Program);
                break;
            case NcKeywordKind::Numbered:
                SetContext(Context::NumberOf, NcStyle::Keyword);
                break;
            case NcKeywordKind::Tool:
                SetContext(Context::NumberOf, NcStyle::Tool);
                break;
            case NcKeywordKind::Pass:
                if (context == Context::NumberOf && contextStyle == NcStyle::Tool)
                    SetContext(Context::NumberOf, NcStyle::Tool);
                break;
            default:
                break;
            }
            if (At(p + letters) == '(') // SET(1,0,0), GOTO("L"<<I): arguments follow
                SetFlag(Operand, true);
            return;
        }
        // CYCLE81(...), SETAL(66021); where an operand is wanted also with blanks before the
        // "(": Q1 = STRLEN ( SRC_QS1 ), which no dialect would take for a comment there.
        if (after == '(' || (operand && Ahead(p, blanks) == '(')) {
            StartRun(NcStyle::Keyword, length);
            SetFlag(Operand, true);
            return;
        }
        if (letters == 2 && upper == 'Q' && (operand || assigned) && AllDigits(p + 2, p + length)) {
            const char sort = Upper(At(p + 1)); // QL1 QR1 QS1: local, remanent, string parameters
            if (sort == 'L' || sort == 'R' || sort == 'S') {
                StartRun(NcStyle::Variable, length);
                return;
            }
        }
        if (letters == 2 && length == 2 && upper == 'R' &&
            (Upper(At(p + 1)) == 'L' || Upper(At(p + 1)) == 'R')) {
            StartRun(NcStyle::Radius, 2); // RL, RR: radius compensation, as R0
            return;
        }
        if (letters == 2 && length == 2 && upper == 'I' && IsAxis(Upper(At(p + 1))) &&
            (IsDigit(after) || after == '.' || after == '+' || after == '-')) {
            StartRun(NcStyle::AxisLetter, 2); // IX-2: an incremental axis
            SetContext(Context::Value, NcStyle::AxisValue);
            return;
        }
        if (atStart && after == ':') { // LABEL:
            StartRun(NcStyle::Program, length + 1);
            return;
        }
        if (c == '_' || assigned || after == '[') { // _VAR, VAR = 1, ARRAY[2]
            StartRun(NcStyle::Variable, length);
            return;
        }
        if (!operand) {
            const char next = At(p + letters + 1);
            const bool signedValue = length == letters && (after == '+' || after == '-') &&
                                     (IsDigit(next) || next == '.');
            if (signedValue || AllDigits(p + letters, p + length)) { // DL+0.1, DIST25.0
                StartRun(NcStyle::Address, letters);
                SetContext(Context::Value, NcStyle::Address);
                return;
            }
        }
        StartRun(NcStyle::Text, length);
    }

    std::span<const char> m_text;
    unsigned char* m_out; // kStyled: the style of byte i goes to m_out[i]
    std::size_t m_end;    // where the walk stops (at most m_text.size())
    NcLexState m_s;
    std::size_t m_pos = 0;
};

} // namespace

namespace {
NcLexState Checked(NcLexState state) {
    if (state.mode > static_cast<std::uint8_t>(Mode::Name) || state.style >= kNcStyleCount ||
        state.valueStyle >= 128 || state.context > static_cast<std::uint8_t>(Context::Path))
        return NcLexState{}; // no state this lexer hands out: start as at a line start
    return state;
}
} // namespace

NcLexState NcLexer::StyleChunk(std::span<const char> text, NcLexState state,
                               std::span<unsigned char> styles) {
    const std::size_t end = std::min(styles.size(), text.size());
    return Styler<true>(text, Checked(state), styles.data(), end).Style();
}

NcLexState NcLexer::Advance(std::span<const char> text, NcLexState state, std::size_t length) {
    const std::size_t end = std::min(length, text.size());
    return Styler<false>(text, Checked(state), nullptr, end).Style();
}

void NcLexer::StyleText(std::span<const char> text, std::span<unsigned char> styles) {
    StyleChunk(text, NcLexState{}, styles);
}

} // namespace vardel::lex
