#include "toolpath/LatheDetector.h"

#include "toolpath/BlockParser.h"

namespace vardel::toolpath {

bool LatheDetector::IsLatheProgram(ProgramReader& reader, std::size_t& scannedEnd) {
    bool x = false, uw = false, turningCycle = false, g7 = false, g18 = false, g96 = false;
    Variables scratch; // assignments in the beginning must not reach the run
    std::size_t offset = 0;
    for (std::uint32_t lines = 0;
         offset < reader.Size() && offset < kScanBytes && lines < kScanLines; ++lines) {
        const ProgramReader::Line l = reader.Read(offset);
        offset = l.next;
        const std::size_t p = ProgramReader::BlockStart(l.text);
        if (p >= l.text.size() || l.text[p] == '%' || l.text[p] == '(' ||
            (l.text[p] >= '0' && l.text[p] <= '9'))
            continue; // plain language is a mill's
        Block b;
        BlockParser::Parse(l.text, p, scratch, b);
        if (b.Has('Y') || b.HasG(170) || b.HasG(190)) {
            scannedEnd = offset;
            return false;
        }
        x = x || b.Has('X');
        uw = uw || b.Has('U') || b.Has('W');
        for (int g : {700, 710, 720})
            turningCycle = turningCycle || (b.HasG(g) && b.Has('P') && b.Has('Q'));
        g7 = g7 || b.HasG(70);
        g18 = g18 || b.HasG(180);
        g96 = g96 || b.HasG(960);
    }
    scannedEnd = offset;
    return x && (uw || turningCycle || g7 || (g18 && g96));
}

} // namespace vardel::toolpath
