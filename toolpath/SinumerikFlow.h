// Sinumerik programs' own flow, as text: a label at a block's start ("MARKE1:", two letters or
// underscores first), the jumps GOTOB (back), GOTOF (forward), GOTO (forward, then back) and
// GOTOC (as GOTO, without an error when the target is missing) to a label or a block number,
// conditions in Sinumerik's operators (== <> < > <= >=, AND, OR, R parameters), and the rule that
// takes a program for a Sinumerik one (InterpreterOptions::Dialect::Detect), under which G70 and
// G71 (G700, G710) are inch and metric.
#pragma once

#include "toolpath/ProgramReader.h"
#include "toolpath/Variables.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vardel::toolpath {

class SinumerikFlow {
public:
    static constexpr std::size_t kScanBytes = 64 * 1024;
    static constexpr std::uint32_t kScanLines = 2000;

    // A label at text[pos] (a block's start): its name in upper case and the position past the
    // colon.
    static bool Label(std::string_view text, std::size_t pos, std::string& name,
                      std::size_t& after);

    enum class Jump : std::uint8_t { Back, Forward, Either, EitherQuiet }; // GOTOB F, GOTO, GOTOC
    // A jump at text[pos]: its kind and target (a label's name in upper case, or "N20"); `pos`
    // moves past it.
    static bool Goto(std::string_view text, std::size_t& pos, Jump& kind, std::string& target);

    // The condition text[pos, end) in Sinumerik's operators; false when it does not evaluate.
    static bool Condition(std::string_view text, const Variables& vars, double& value);

    // True when the beginning (kScanBytes, kScanLines) shows a Sinumerik program: a label, a
    // GOTOB / GOTOF / GOTOC, MCALL, a CYCLEn( call, an R parameter set (R1=), PROC or DEF. A
    // plain-language program (BEGIN PGM) never is one. `scannedEnd`: one past the last byte read.
    static bool IsSinumerikProgram(ProgramReader& reader, std::size_t& scannedEnd);
};

} // namespace vardel::toolpath
