#include "machine/ProfileFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace vardel::machine {

namespace {

constexpr std::string_view kVersionKey = "vardel-machine-profile";

// ---- the keys -------------------------------------------------------------------------------

// A length, rate or time the file holds as one number; `signed_` allows it below zero.
struct NumberKey {
    std::string_view key;
    double& (*field)(MachineProfile&);
    bool signed_;
};

#define VARDEL_FIELD(expr) [](MachineProfile& p) -> double& { return expr; }
const NumberKey kNumbers[] = {
    {"x-rapid", VARDEL_FIELD(p.axes[0].rapid), false},
    {"x-acceleration", VARDEL_FIELD(p.axes[0].acceleration), false},
    {"y-rapid", VARDEL_FIELD(p.axes[1].rapid), false},
    {"y-acceleration", VARDEL_FIELD(p.axes[1].acceleration), false},
    {"z-rapid", VARDEL_FIELD(p.axes[2].rapid), false},
    {"z-acceleration", VARDEL_FIELD(p.axes[2].acceleration), false},
    {"max-feed", VARDEL_FIELD(p.maxFeed), false},
    {"junction-deviation", VARDEL_FIELD(p.junctionDeviation), false},
    {"tool-change-time", VARDEL_FIELD(p.toolChangeTime), false},
    {"spindle-start-time", VARDEL_FIELD(p.spindleStartTime), false},
    {"peck-clearance", VARDEL_FIELD(p.peckClearance), false},
    {"arc-tolerance", VARDEL_FIELD(p.arcTolerance), false},
    {"lathe-rough-depth", VARDEL_FIELD(p.lathe.roughDepth), false},
    {"lathe-rough-retract", VARDEL_FIELD(p.lathe.roughRetract), false},
    {"lathe-pattern-relief-x", VARDEL_FIELD(p.lathe.patternReliefX), true},
    {"lathe-pattern-relief-z", VARDEL_FIELD(p.lathe.patternReliefZ), true},
    {"lathe-peck-return", VARDEL_FIELD(p.lathe.peckReturn), false},
    {"lathe-thread-angle", VARDEL_FIELD(p.lathe.threadAngle), false},
    {"lathe-thread-min-cut", VARDEL_FIELD(p.lathe.threadMinCut), false},
    {"lathe-thread-allowance", VARDEL_FIELD(p.lathe.threadAllowance), false},
};
#undef VARDEL_FIELD

struct WholeKey {
    std::string_view key;
    int& (*field)(MachineProfile&);
};
const WholeKey kWholes[] = {
    {"lathe-pattern-divisions", [](MachineProfile& p) -> int& { return p.lathe.patternDivisions; }},
    {"lathe-thread-finishing", [](MachineProfile& p) -> int& { return p.lathe.threadFinishing; }},
};

constexpr std::string_view kControls[] = {"fanuc", "haas",       "linuxcnc",
                                          "grbl",  "heidenhain", "sinumerik"};
constexpr std::string_view kKinds[] = {"mill", "lathe", "router", "laser"};
constexpr std::string_view kDwellUnits[] = {"s", "ms"};
constexpr std::string_view kRetracts[] = {"initial", "r"};
constexpr std::string_view kYesNo[] = {"no", "yes"};
constexpr std::string_view kSeverities[] = {"off", "note", "warning", "error"};
constexpr std::string_view kAxes[] = {"x", "y", "z"};
constexpr std::string_view kChecks[kCheckKinds] = {
    "unknown-code",
    "no-decimal-point",
    "no-feed",
    "spindle-stopped",
    "no-tool",
    "tool-change-without-t",
    "compensation-without-d",
    "length-offset-mismatch",
    "rapid-below-safe-z",
    "beyond-travel",
    "flow-not-closed",
    "no-program-end",
    "modal-left-on",
    "duplicate-target",
};

// ---- writing --------------------------------------------------------------------------------

void Number(std::string& out, double v) {
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v == 0 ? 0.0 : v);
    out.append(buffer, r.ptr);
}

void Key(std::string& out, std::string_view key) {
    out.append(key);
    out.append(" = ");
}

void Text(std::string& out, const std::string& text) {
    for (char c : text)
        out.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? ' ' : c);
}

void Codes(std::string& out, std::string_view key, const std::vector<int>& codes) {
    Key(out, key);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (i)
            out.push_back(' ');
        out.append(std::to_string(codes[i] / 10));
        if (codes[i] % 10)
            out.append(".").append(std::to_string(codes[i] % 10));
    }
    out.push_back('\n');
}

template <class Enum, std::size_t N>
void Word(std::string& out, std::string_view key, Enum value, const std::string_view (&words)[N]) {
    Key(out, key);
    const auto i = static_cast<std::size_t>(value);
    out.append(i < N ? words[i] : words[0]); // an enum holds none beyond its words
    out.push_back('\n');
}

void Numbers(std::string& out, std::string_view key, std::initializer_list<double> values) {
    Key(out, key);
    bool first = true;
    for (double v : values) {
        if (!first)
            out.push_back(' ');
        first = false;
        Number(out, v);
    }
    out.push_back('\n');
}

} // namespace

std::string ProfileFile::Write(const MachineProfile& p) {
    std::string out = "# Vardel\n";
    Key(out, kVersionKey);
    out.append(std::to_string(kVersion)).append("\n");
    Key(out, "name");
    Text(out, p.name);
    out.push_back('\n');
    Word(out, "control", p.control, kControls);
    Word(out, "kind", p.kind, kKinds);
    Codes(out, "g-codes", p.gCodes);
    Codes(out, "m-codes", p.mCodes);
    for (std::size_t i = 0; i < 3; ++i)
        Numbers(out, std::string(kAxes[i]) + "-travel", {p.axes[i].min, p.axes[i].max});
    MachineProfile copy = p;
    for (const NumberKey& k : kNumbers)
        Numbers(out, k.key, {k.field(copy)});
    for (const WholeKey& k : kWholes) {
        Key(out, k.key);
        out.append(std::to_string(k.field(copy))).append("\n");
    }
    if (p.safeZKnown)
        Numbers(out, "safe-z", {p.safeZ});
    Word(out, "dwell-unit", p.dwellUnit, kDwellUnits);
    Word(out, "retract", p.retract, kRetracts);
    Word(out, "needs-decimal-point", static_cast<int>(p.needsDecimalPoint), kYesNo);
    Key(out, "max-block-number");
    out.append(std::to_string(p.maxBlockNumber)).append("\n");
    for (std::size_t i = 0; i < p.workOffsets.size(); ++i) {
        const WorkOffset& w = p.workOffsets[i];
        if (w.known)
            Numbers(out, "g5" + std::to_string(4 + i), {w.origin[0], w.origin[1], w.origin[2]});
    }
    for (const ToolEntry& t : p.tools) {
        Key(out, "tool");
        out.append(std::to_string(t.number)).push_back(' ');
        Number(out, t.diameter);
        out.push_back(' ');
        Number(out, t.length);
        if (!t.comment.empty())
            Text(out.append(" "), t.comment);
        out.push_back('\n');
    }
    for (std::size_t i = 0; i < kCheckKinds; ++i)
        Word(out, "check-" + std::string(kChecks[i]), p.checks[i], kSeverities);
    return out;
}

// ---- reading --------------------------------------------------------------------------------

namespace {

bool IsUtf8(std::string_view s) {
    const auto* b = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned c = b[i];
        std::size_t len;
        unsigned lo = 0x80, hi = 0xbf;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xc2 && c <= 0xdf) {
            len = 2;
        } else if (c >= 0xe0 && c <= 0xef) {
            len = 3;
            lo = c == 0xe0 ? 0xa0 : 0x80; // no overlong form
            hi = c == 0xed ? 0x9f : 0xbf; // no surrogate
        } else if (c >= 0xf0 && c <= 0xf4) {
            len = 4;
            lo = c == 0xf0 ? 0x90 : 0x80;
            hi = c == 0xf4 ? 0x8f : 0xbf; // at most U+10FFFF
        } else {
            return false;
        }
        if (n - i < len || b[i + 1] < lo || b[i + 1] > hi)
            return false;
        for (std::size_t k = 2; k < len; ++k)
            if (b[i + k] < 0x80 || b[i + k] > 0xbf)
                return false;
        i += len;
    }
    return true;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Splits at blanks.
std::vector<std::string_view> Fields(std::string_view s) {
    std::vector<std::string_view> out;
    for (s = Trim(s); !s.empty(); s = Trim(s)) {
        const std::size_t end = std::min(s.find(' '), s.find('\t'));
        out.push_back(s.substr(0, end));
        s.remove_prefix(end == std::string_view::npos ? s.size() : end);
    }
    return out;
}

class Parser {
public:
    Parser(MachineProfile& p) : m_p(p) {}

    std::optional<ProfileFault> Line(std::string_view key, std::string_view value);

private:
    std::optional<ProfileFault> Double(std::string_view s, double& out, bool signed_) const;
    std::optional<ProfileFault> Doubles(std::string_view s, double* out, std::size_t n) const;
    std::optional<ProfileFault> Unsigned(std::string_view s, std::uint64_t& out) const;
    std::optional<ProfileFault> CodeList(std::string_view s, std::vector<int>& out) const;
    std::optional<ProfileFault> Tool(std::string_view s);
    template <class Enum, std::size_t N>
    std::optional<ProfileFault> Choice(std::string_view s, Enum& out,
                                       const std::string_view (&words)[N]) const {
        for (std::size_t i = 0; i < N; ++i)
            if (s == words[i]) {
                out = static_cast<Enum>(i);
                return std::nullopt;
            }
        return ProfileFault::BadWord;
    }
    std::optional<ProfileFault> Table(std::string_view key, std::string_view value);

    MachineProfile& m_p;
};

std::optional<ProfileFault> Parser::Double(std::string_view s, double& out, bool signed_) const {
    double v = 0;
    const char* first = s.data();
    if (s.size() > 1 && s.front() == '+' && s[1] != '-')
        ++first;
    const auto r = std::from_chars(first, s.data() + s.size(), v);
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v))
        return ProfileFault::BadNumber;
    if (!signed_ && v < 0)
        return ProfileFault::OutOfRange;
    out = v == 0 ? 0.0 : v; // -0 reads as 0, as it is written
    return std::nullopt;
}

std::optional<ProfileFault> Parser::Doubles(std::string_view s, double* out, std::size_t n) const {
    const auto fields = Fields(s);
    if (fields.size() != n)
        return ProfileFault::BadNumber;
    for (std::size_t i = 0; i < n; ++i)
        if (auto f = Double(fields[i], out[i], true))
            return f;
    return std::nullopt;
}

std::optional<ProfileFault> Parser::Unsigned(std::string_view s, std::uint64_t& out) const {
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size())
        return ProfileFault::BadNumber;
    return std::nullopt;
}

std::optional<ProfileFault> Parser::CodeList(std::string_view s, std::vector<int>& out) const {
    std::vector<int> codes;
    for (std::string_view f : Fields(s)) {
        const std::size_t dot = f.find('.');
        std::uint64_t whole = 0, tenth = 0;
        if (auto e = Unsigned(f.substr(0, dot), whole))
            return e;
        if (dot != std::string_view::npos) {
            if (f.size() != dot + 2 || Unsigned(f.substr(dot + 1), tenth))
                return ProfileFault::BadNumber;
        }
        if (whole > 9999)
            return ProfileFault::OutOfRange;
        const int code = static_cast<int>(whole * 10 + tenth);
        if (!codes.empty() && code <= codes.back())
            return ProfileFault::NotAscending;
        codes.push_back(code);
    }
    out = std::move(codes);
    return std::nullopt;
}

std::optional<ProfileFault> Parser::Tool(std::string_view s) {
    // T diameter length [comment...]
    std::string_view rest = Trim(s);
    std::string_view f[3];
    for (auto& field : f) {
        const std::size_t end = std::min(rest.find(' '), rest.find('\t'));
        field = rest.substr(0, end);
        rest = Trim(end == std::string_view::npos ? std::string_view{} : rest.substr(end));
    }
    std::uint64_t number = 0;
    ToolEntry t;
    if (auto e = Unsigned(f[0], number))
        return e;
    if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        return ProfileFault::OutOfRange;
    t.number = static_cast<std::int32_t>(number);
    if (auto e = Double(f[1], t.diameter, false))
        return e;
    if (auto e = Double(f[2], t.length, true))
        return e;
    t.comment = std::string(rest);
    if (!m_p.tools.empty() && t.number <= m_p.tools.back().number)
        return ProfileFault::NotAscending;
    m_p.tools.push_back(std::move(t));
    return std::nullopt;
}

std::optional<ProfileFault> Parser::Table(std::string_view key, std::string_view value) {
    for (const NumberKey& k : kNumbers)
        if (key == k.key)
            return Double(value, k.field(m_p), k.signed_);
    for (const WholeKey& k : kWholes)
        if (key == k.key) {
            std::uint64_t v = 0;
            if (auto e = Unsigned(value, v))
                return e;
            if (v > 1000)
                return ProfileFault::OutOfRange;
            k.field(m_p) = static_cast<int>(v);
            return std::nullopt;
        }
    for (std::size_t i = 0; i < 3; ++i)
        if (key.size() == 8 && key.substr(1) == "-travel" && key[0] == kAxes[i][0]) {
            double v[2];
            if (auto e = Doubles(value, v, 2))
                return e;
            if (v[0] > v[1])
                return ProfileFault::OutOfRange;
            m_p.axes[i].min = v[0];
            m_p.axes[i].max = v[1];
            return std::nullopt;
        }
    for (std::size_t i = 0; i < m_p.workOffsets.size(); ++i)
        if (key == "g5" + std::to_string(4 + i)) {
            WorkOffset& w = m_p.workOffsets[i];
            if (auto e = Doubles(value, w.origin, 3))
                return e;
            w.known = true;
            return std::nullopt;
        }
    for (std::size_t i = 0; i < kCheckKinds; ++i)
        if (key.starts_with("check-") && key.substr(6) == kChecks[i])
            return Choice(value, m_p.checks[i], kSeverities);
    return ProfileFault::UnknownKey;
}

std::optional<ProfileFault> Parser::Line(std::string_view key, std::string_view value) {
    if (key == "name") {
        m_p.name = std::string(value);
        return std::nullopt;
    }
    if (key == "control")
        return Choice(value, m_p.control, kControls);
    if (key == "kind")
        return Choice(value, m_p.kind, kKinds);
    if (key == "g-codes")
        return CodeList(value, m_p.gCodes);
    if (key == "m-codes")
        return CodeList(value, m_p.mCodes);
    if (key == "safe-z") {
        m_p.safeZKnown = true;
        return Double(value, m_p.safeZ, true);
    }
    if (key == "dwell-unit")
        return Choice(value, m_p.dwellUnit, kDwellUnits);
    if (key == "retract")
        return Choice(value, m_p.retract, kRetracts);
    if (key == "needs-decimal-point") {
        int yes = 0;
        auto e = Choice(value, yes, kYesNo);
        m_p.needsDecimalPoint = yes != 0;
        return e;
    }
    if (key == "max-block-number") {
        std::uint64_t v = 0;
        if (auto e = Unsigned(value, v))
            return e;
        if (v > std::numeric_limits<std::uint32_t>::max())
            return ProfileFault::OutOfRange;
        m_p.maxBlockNumber = static_cast<std::uint32_t>(v);
        return std::nullopt;
    }
    if (key == "tool")
        return Tool(value);
    return Table(key, value);
}

bool HasControlCharacter(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) {
        return (static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f;
    });
}

} // namespace

std::optional<ProfileError> ProfileFile::Read(std::string_view text, MachineProfile& out) {
    if (text.size() > kMaxBytes)
        return ProfileError{0, ProfileFault::TooLarge};
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    MachineProfile p;
    Parser parser(p);
    std::set<std::string, std::less<>> seen;
    bool versioned = false;
    std::uint32_t number = 0;
    while (!text.empty()) {
        ++number;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        auto fail = [&](ProfileFault f) { return ProfileError{number, f}; };
        if (!IsUtf8(line))
            return fail(ProfileFault::NotUtf8);
        if (HasControlCharacter(line))
            return fail(ProfileFault::ControlCharacter);
        line = Trim(line);
        if (line.empty() || line.front() == '#')
            continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos || eq == 0)
            return fail(ProfileFault::NotKeyValue);
        const std::string_view key = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
        if (!versioned) {
            std::uint64_t version = 0;
            const auto r = std::from_chars(value.data(), value.data() + value.size(), version);
            if (key != kVersionKey || value.empty() || r.ec != std::errc() ||
                r.ptr != value.data() + value.size())
                return fail(ProfileFault::NoVersion);
            if (version != static_cast<std::uint64_t>(kVersion))
                return fail(ProfileFault::UnknownVersion);
            versioned = true;
            continue;
        }
        if (key != "tool" && !seen.emplace(key).second)
            return fail(ProfileFault::DuplicateKey);
        if (auto f = parser.Line(key, value))
            return fail(*f);
    }
    if (!versioned)
        return ProfileError{number, ProfileFault::NoVersion};
    out = std::move(p);
    return std::nullopt;
}

} // namespace vardel::machine
