// The editing component's per-line decoding: any bytes (a line of them repeated into a long
// one now and then, so that windows of a long line are judged apart) give character boundaries
// that the plain model gives, decoding each line from its start; every step lands on a
// boundary inside its line, forward and back agree, and an edit is heard by the cache.
#include "FuzzSupport.h"

#include "core/Document.h"
#include "editor/LineEncodings.h"
#include "support/LineEncodingModel.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <string>
#include <vector>

using vardel::doc::Pos;
using vardel::editor::CharDecoder;
using vardel::editor::Encoding;
using vardel::editor::LineEncodings;

namespace {

// Whether a window of the line holds kMaxResync bytes with no byte that can only stand
// alone: there, stepping back may resynchronise elsewhere than the line's start.
bool HasLongRunWithoutSync(const std::string& text, Pos start, Pos end) {
    Pos run = 0;
    for (Pos i = start; i < end; ++i) {
        run = CharDecoder::IsSyncByte(static_cast<unsigned char>(text[static_cast<std::size_t>(i)]))
                  ? 0
                  : run + 1;
        if (run >= LineEncodings::kMaxResync - 8)
            return true;
    }
    return false;
}

// Positions of a line to check: all of a short line; of a longer one those near its ends and
// the edges of its windows, and `extra` picked by the input (each step may decode up to
// kMaxResync bytes, so checking every position of a long line would be slow).
std::vector<Pos> Probes(Pos start, Pos end, const std::vector<std::uint16_t>& extra) {
    std::vector<Pos> probes;
    const Pos n = end - start;
    if (n <= 300) {
        for (Pos pos = start; pos <= end; ++pos)
            probes.push_back(pos);
        return probes;
    }
    for (Pos off = 0; off <= n; off += LineEncodings::kWindow)
        for (Pos d = -4; d <= 4; ++d)
            if (off + d >= 0 && off + d <= n)
                probes.push_back(start + off + d);
    for (Pos d = 0; d <= 4; ++d)
        probes.push_back(end - d);
    for (std::uint16_t e : extra)
        probes.push_back(start + e % (n + 1));
    return probes;
}

void Check(vardel::doc::Document& d, LineEncodings& enc, const std::vector<std::uint16_t>& extra) {
    const std::string text = d.Text(0, d.Length());
    for (Pos line = 0; line < d.LineCount(); ++line) {
        const Pos start = d.LineStart(line);
        const Pos end = d.LineEndPosition(line);
        const std::vector<Pos> b = vardel::test::ModelCharBoundaries(text, start, end);
        const bool exact = !HasLongRunWithoutSync(text, start, end);
        for (Pos pos : Probes(start, end, extra)) {
            // b[k] <= pos < b[k + 1]
            const std::size_t k =
                static_cast<std::size_t>(std::upper_bound(b.begin(), b.end(), pos) - b.begin() - 1);
            const Pos s = enc.CharStart(d, pos);
            const Pos before = pos > start ? enc.CharBefore(d, pos) : start;
            VARDEL_VERIFY(s >= start && s <= pos);
            VARDEL_VERIFY(before >= start && before <= std::max(start, pos - 1));
            if (exact) {
                VARDEL_VERIFY(s == b[k]);
                VARDEL_VERIFY(pos == start || before == (pos == b[k] ? b[k - 1] : b[k]));
            }
            if (pos == s && pos < end) {
                const Pos after = enc.CharAfter(d, pos);
                VARDEL_VERIFY(after > pos && after <= end && after <= pos + 4);
                if (exact)
                    VARDEL_VERIFY(after == b[k + 1]);
                VARDEL_VERIFY(enc.CharBefore(d, after) == pos || !exact);
            }
        }
        VARDEL_VERIFY(enc.CharAfter(d, end) == end);
    }
    enc.CheckInvariants();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const int repeat = in.ConsumeIntegralInRange(1, 10);
    std::vector<std::uint16_t> extra;
    for (int i = 0; i < 16; ++i)
        extra.push_back(in.ConsumeIntegral<std::uint16_t>());
    const std::string edit = in.ConsumeBytesAsString(in.ConsumeIntegralInRange<std::size_t>(0, 8));
    const std::string piece = in.ConsumeRemainingBytesAsString();
    std::string text;
    // Now and then a line of the piece repeated, its line ends taken out, just longer than one
    // window, so that it is judged window by window (checking one costs as much as many short
    // inputs).
    if (repeat == 10 && !piece.empty()) {
        std::string flat = piece;
        for (char& c : flat)
            c = c == '\n' || c == '\r' ? ' ' : c;
        const auto length = static_cast<std::size_t>(LineEncodings::kWindow) + 2 * piece.size();
        while (text.size() < length)
            text += flat;
    } else {
        text = piece;
    }
    vardel::doc::Document d;
    LineEncodings enc;
    vardel::test::EncodingsObserver observed(d, enc);
    if (!d.InsertText(0, text.data(), static_cast<Pos>(text.size())))
        return 0;
    Check(d, enc, extra);
    // An edit in the middle: the decisions of the lines it touched are made afresh.
    if (!edit.empty()) {
        VARDEL_VERIFY(d.InsertText(d.Length() / 2, edit.data(), static_cast<Pos>(edit.size())));
        Check(d, enc, extra);
    }
    return 0;
}
