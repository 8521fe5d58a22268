#include "toolpath/DialectDetector.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace vardel::toolpath {

namespace {
constexpr std::string_view kKeywords[] = {"sub",    "endsub", "call",      "return", "if",
                                          "elseif", "else",   "endif",     "while",  "endwhile",
                                          "do",     "repeat", "endrepeat", "break",  "continue"};
} // namespace

bool DialectDetector::IsLinuxCncProgram(ProgramReader& reader, std::size_t& scannedEnd) {
    std::size_t offset = 0;
    std::string id, keyword;
    for (std::uint32_t lines = 0;
         offset < reader.Size() && offset < kScanBytes && lines < kScanLines; ++lines) {
        const ProgramReader::Line l = reader.Read(offset);
        offset = l.next;
        std::size_t after;
        // A named parameter outside a comment is enough; one inside a comment is rare.
        if (l.text.find("#<") != std::string_view::npos ||
            (ProgramReader::OWord(l.text, id, keyword, after) &&
             std::find(std::begin(kKeywords), std::end(kKeywords), keyword) !=
                 std::end(kKeywords))) {
            scannedEnd = offset;
            return true;
        }
    }
    scannedEnd = offset;
    return false;
}

} // namespace vardel::toolpath
