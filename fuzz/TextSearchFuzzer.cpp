// Searches any pattern with any flags in any text with the buffer's gap anywhere. Literal
// searches are checked against a plain scan, every match against the searched range; then
// every match is replaced as one batch, which must leave the document's invariants whole and
// undo back to the text exactly.
#include "FuzzSupport.h"

#include "core/Document.h"
#include "core/EditBatch.h"
#include "core/TextSearch.h"
#include "support/TextModels.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

using namespace vardel::doc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 6)
        return 0;
    const std::uint8_t flags = data[0];
    const std::size_t patternLength = std::min<std::size_t>(data[1] & 63, size - 6);
    const SearchOptions options{(flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0};
    const std::string pattern(reinterpret_cast<const char*>(data) + 6, patternLength);
    const std::string text(reinterpret_cast<const char*>(data) + 6 + patternLength,
                           size - 6 - patternLength);
    const auto length = static_cast<Pos>(text.size());
    const Pos gap = data[2] % (length + 1);
    const Pos from = data[3] % (length + 1);
    const Pos to = from + data[4] % (length - from + 1);

    Document doc;
    doc.SetUndoCollection(false);
    doc.InsertText(0, text.data(), length);
    doc.InsertText(gap, "#", 1);
    doc.DeleteRange(gap, 1);
    doc.SetUndoCollection(true);

    TextSearch search(pattern, options);
    if (!options.regex)
        VARDEL_VERIFY(search.Valid() == !pattern.empty());
    if (!search.Valid())
        return 0;
    const TextSearch::Match f = search.Forward(doc, from, to);
    const TextSearch::Match b = search.Backward(doc, from, to);
    for (const TextSearch::Match& m : {f, b})
        VARDEL_VERIFY(!m.Found() || (m.start >= from && m.start <= m.end && m.end <= to));
    if (!options.regex) {
        Pos first = -1, last = -1;
        for (Pos at = from; at + static_cast<Pos>(pattern.size()) <= to; ++at)
            if (vardel::test::ModelLiteralMatchAt(text, pattern, static_cast<std::size_t>(at),
                                                  options.matchCase ? vardel::test::MatchCase::Yes
                                                                    : vardel::test::MatchCase::No,
                                                  options.wholeWord)) {
                if (first < 0)
                    first = at;
                last = at;
            }
        VARDEL_VERIFY(f.start == first);
        VARDEL_VERIFY(b.start == last);
    }

    const std::string replacement = (flags & 8) != 0 ? "\\0<\\1>\n" : "";
    auto batch = std::make_shared<EditBatch>();
    Pos first = -1;
    if (search.CollectAll(doc, from, to, replacement, *batch, &first) != TextSearch::Status::Ok ||
        batch->Empty())
        return 0;
    VARDEL_VERIFY(doc.ApplyBatch(first, batch));
    doc.CheckInvariants();
    VARDEL_VERIFY(doc.Undo(nullptr));
    doc.CheckInvariants();
    VARDEL_VERIFY(doc.Text(0, doc.Length()) == text);
    VARDEL_VERIFY(doc.Redo(nullptr));
    doc.CheckInvariants();
    return 0;
}
