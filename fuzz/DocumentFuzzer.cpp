// Drives the document with operations decoded from the input and checks it after each one
// against a plain std::string and a model of the undo history (one text per step, typing
// joined as the document joins it), and against its own invariants.
#include "FuzzSupport.h"

#include "core/Document.h"
#include "core/MarkerTable.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace vardel::doc;

namespace {

// The model's own loops need no coverage feedback; leaving them out keeps runs fast.
#define VARDEL_NO_COVERAGE __attribute__((no_sanitize("coverage")))

using Input = vardel::fuzz::InputReader;

VARDEL_NO_COVERAGE std::vector<Pos> LineStarts(const std::string& text) {
    std::vector<Pos> starts{0};
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
            starts.push_back(static_cast<Pos>(i + 1));
    return starts;
}

struct Model {
    std::vector<std::string> states{std::string()};
    std::size_t at = 0;
    long saved = 0;
    Pos typingEnd = -1;
    bool collecting = true;
    bool readOnly = false;

    const std::string& Text() const { return states[at]; }
    void Recorded(std::string next, bool coalesces) {
        typingEnd = -1;
        if (!collecting) {
            states = {std::move(next)};
            at = 0;
            saved = -1;
        } else if (coalesces) {
            states[at] = std::move(next);
        } else {
            states.resize(at + 1);
            if (saved > static_cast<long>(at))
                saved = -1;
            states.push_back(std::move(next));
            ++at;
        }
    }
};

// The cheap part after every operation; everything (O(n)) when `full`.
void Check(const Document& doc, const Model& model, bool full) {
    const std::string& text = model.Text();
    VARDEL_VERIFY_MSG(doc.Length() == static_cast<Pos>(text.size()), "length %d, model %zu",
                      doc.Length(), text.size());
    VARDEL_VERIFY(doc.IsModified() == (model.saved != static_cast<long>(model.at)));
    if (!full)
        return;
    doc.CheckInvariants();
    VARDEL_VERIFY(doc.Text(0, doc.Length()) == text);
    const std::vector<Pos> starts = LineStarts(text);
    VARDEL_VERIFY_MSG(doc.LineCount() == static_cast<Pos>(starts.size()),
                      "line count %d, model %zu", doc.LineCount(), starts.size());
    // Every line of a short text, 48 spread over a long one (a lookup scans up to a block).
    const std::size_t stride = std::max<std::size_t>(1, starts.size() / 48);
    for (std::size_t line = 0; line < starts.size(); line += stride) {
        VARDEL_VERIFY_MSG(doc.LineStart(static_cast<Pos>(line)) == starts[line],
                          "line %zu starts at %d", line, doc.LineStart(static_cast<Pos>(line)));
        VARDEL_VERIFY_MSG(doc.LineFromPosition(starts[line]) == static_cast<Pos>(line), "line %zu",
                          line);
        const Pos next =
            line + 1 < starts.size() ? starts[line + 1] : static_cast<Pos>(text.size());
        VARDEL_VERIFY_MSG(next <= starts[line] ||
                              doc.LineFromPosition(next - 1) == static_cast<Pos>(line),
                          "the last byte of line %zu", line);
    }
    VARDEL_VERIFY(doc.CanUndo() == (!model.readOnly && model.at > 0));
    VARDEL_VERIFY(doc.CanRedo() == (!model.readOnly && model.at + 1 < model.states.size()));
}

VARDEL_NO_COVERAGE std::string MakeText(Input& in, bool allowLong) {
    static const char alphabet[] = {'\r', '\n', 'G', '0', ' ', '\0', '\r', '\n'};
    const std::uint8_t n = in.Byte();
    if (n >= 0xF0 && allowLong) { // a long run: crosses index blocks
        std::string s(300 + (n - 0xF0) * 150u, ' ');
        const std::uint8_t pattern = in.Byte();
        for (std::size_t i = 0; i < s.size(); ++i)
            s[i] = alphabet[((pattern >> (i % 6)) ^ (i % 7 == 0 ? 1 : 0)) % 8];
        return s;
    }
    std::string s(n % 12, ' ');
    for (char& c : s)
        c = alphabet[in.Byte() % 8];
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    Document doc;
    Model model;
    for (int ops = 0; !in.Empty() && ops < 64; ++ops) {
        const std::string& text = model.Text();
        const auto length = static_cast<Pos>(text.size());
        const std::uint8_t op = in.Byte() % 12;
        switch (op) {
        case 0:
        case 1: { // insertion; op 1 is typing
            const bool typing = op == 1;
            const Pos pos =
                static_cast<Pos>(in.U16LittleEndian() % (length + 2)) - (in.Byte() == 0xFF ? 1 : 0);
            const std::string s = MakeText(in, length < 8192);
            const bool ok =
                doc.InsertText(pos, s.data(), static_cast<Pos>(s.size()),
                               typing ? UndoMerge::CoalesceTyping : UndoMerge::Separate);
            const bool valid = !model.readOnly && pos >= 0 && pos <= length;
            VARDEL_VERIFY_MSG(ok == valid, "insertion at %d accepted or refused wrongly", pos);
            if (ok && !s.empty()) {
                std::string next = text;
                next.insert(static_cast<std::size_t>(pos), s);
                const bool coalesces = typing && model.collecting && model.typingEnd == pos;
                model.Recorded(std::move(next), coalesces);
                if (typing && model.collecting)
                    model.typingEnd = pos + static_cast<Pos>(s.size());
            }
            break;
        }
        case 2: { // deletion
            const Pos pos = static_cast<Pos>(in.U16LittleEndian() % (length + 2));
            const Pos len = static_cast<Pos>(in.U16LittleEndian() % 2000) - 1;
            const bool ok = doc.DeleteRange(pos, len);
            const bool valid = !model.readOnly && len >= 0 && pos + len <= length;
            VARDEL_VERIFY_MSG(ok == valid, "deletion of %d at %d accepted or refused wrongly", len,
                              pos);
            if (ok && len > 0) {
                std::string next = text;
                next.erase(static_cast<std::size_t>(pos), static_cast<std::size_t>(len));
                model.Recorded(std::move(next), false);
            }
            break;
        }
        case 3:
        case 4: {
            const bool can = !model.readOnly && model.at > 0;
            VARDEL_VERIFY(doc.Undo(nullptr) == can);
            if (can) {
                --model.at;
                model.typingEnd = -1;
            }
            break;
        }
        case 5: {
            const bool can = !model.readOnly && model.at + 1 < model.states.size();
            VARDEL_VERIFY(doc.Redo(nullptr) == can);
            if (can) {
                ++model.at;
                model.typingEnd = -1;
            }
            break;
        }
        case 6:
            doc.SetSavePoint();
            model.saved = static_cast<long>(model.at);
            model.typingEnd = -1;
            break;
        case 7:
            if (in.Byte() & 1) {
                doc.BreakUndoCoalescing();
            } else {
                doc.EmptyUndoBuffer();
                model.saved = model.saved == static_cast<long>(model.at) ? 0 : -1;
                model.states = {std::string(text)};
                model.at = 0;
            }
            model.typingEnd = -1;
            break;
        case 8:
            model.collecting = !model.collecting;
            doc.SetUndoCollection(model.collecting);
            model.typingEnd = -1;
            break;
        case 9:
            model.readOnly = !model.readOnly;
            doc.SetReadOnly(model.readOnly);
            break;
        case 10: { // a group: delete at the start, insert at the end
            if (model.readOnly || length < 1)
                break;
            const std::string s = MakeText(in, length < 8192);
            doc.BeginUndoGroup({});
            VARDEL_VERIFY(doc.DeleteRange(0, 1) &&
                          doc.InsertText(length - 1, s.data(), static_cast<Pos>(s.size())));
            doc.EndUndoGroup({});
            model.Recorded(text.substr(1) + s, false);
            break;
        }
        case 11: {
            const Pos line = static_cast<Pos>(in.Byte()) - 1;
            const int number = in.Byte() % 34 - 1;
            const int handle = doc.MarkerAdd(line, number);
            const bool valid = line >= 0 && line < doc.LineCount() && number >= 0 &&
                               number < MarkerTable::kMarkerNumbers;
            VARDEL_VERIFY_MSG((handle >= 0) == valid, "marker %d on line %d", number, line);
            break;
        }
        }
        Check(doc, model, model.Text().size() <= 64 || in.Empty());
    }
    return 0;
}
