#include "toolpath/ProfileGuess.h"

#include "toolpath/DialectDetector.h"
#include "toolpath/LatheDetector.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace vardel::toolpath {

namespace {

std::string LowerExtension(std::string_view name) {
    const std::size_t slash = name.find_last_of("/\\");
    if (slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return {};
    std::string ext(name.substr(dot + 1));
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

// A plain-language program opens with BEGIN PGM (after a block number).
bool IsPlainLanguage(ProgramReader& reader) {
    std::size_t offset = 0;
    for (int n = 0; n < 20 && offset < reader.Size() && offset < ProfileGuess::kScanBytes; ++n) {
        const ProgramReader::Line line = reader.Read(offset);
        if (line.text.find("BEGIN PGM") != std::string_view::npos)
            return true;
        offset = line.next;
    }
    return false;
}

} // namespace

machine::BuiltinMachine ProfileGuess::Guess(std::string_view fileName, NcSource& source) {
    using machine::BuiltinMachine;
    ProgramReader reader(source);
    std::size_t scanned = 0;
    const std::string ext = LowerExtension(fileName);
    if (ext == "h" || IsPlainLanguage(reader))
        return BuiltinMachine::HeidenhainMill;
    const bool lathe = LatheDetector::IsLatheProgram(reader, scanned);
    if (ext == "ngc" || DialectDetector::IsLinuxCncProgram(reader, scanned))
        return lathe ? BuiltinMachine::LinuxCncLathe : BuiltinMachine::LinuxCncMill;
    if (lathe)
        return BuiltinMachine::FanucLathe;
    if (ext == "mpf" || ext == "spf")
        return BuiltinMachine::SinumerikMill;
    if (ext == "gcode" || ext == "gc")
        return BuiltinMachine::GrblRouter;
    return BuiltinMachine::FanucMill;
}

} // namespace vardel::toolpath
