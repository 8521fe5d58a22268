#include "toolpath/LatheDetector.h"

#include "toolpath/BlockParser.h"

namespace vardel::toolpath {

bool LatheDetector::IsLatheProgram(ProgramReader& reader, std::size_t& scannedEnd) {
    bool radius;
    return IsLatheProgram(reader, scannedEnd, radius);
}

bool LatheDetector::IsLatheProgram(ProgramReader& reader, std::size_t& scannedEnd, bool& radius) {
    bool x = false, uw = false, turningCycle = false, g7 = false, g18 = false, g96 = false;
    bool linuxCncCycle = false;
    radius = false;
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
        // LinuxCNC's forms: the contour is o-word Q, from the start point X Z (G70's P is its
        // passes); its thread names the depths J and K.
        const bool startPoint = b.Has('X') && b.Has('Z');
        for (int g : {700, 710, 720})
            turningCycle = turningCycle || (b.HasG(g) && b.Has('P') && b.Has('Q') && !startPoint);
        for (int g : {700, 710, 711, 712, 720, 721, 722})
            linuxCncCycle = linuxCncCycle ||
                            (b.HasG(g) && b.Has('Q') && startPoint && (!b.Has('P') || g == 700));
        linuxCncCycle = linuxCncCycle || (b.HasG(760) && b.Has('J') && b.Has('K'));
        g7 = g7 || b.HasG(70);
        g18 = g18 || b.HasG(180);
        g96 = g96 || b.HasG(960);
    }
    scannedEnd = offset;
    const bool fanuc = uw || turningCycle || g7 || (g18 && g96);
    radius = !fanuc;
    return x && (fanuc || linuxCncCycle);
}

} // namespace vardel::toolpath
