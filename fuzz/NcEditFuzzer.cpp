// libFuzzer target for the NC edits: any bytes, renumbered in each mode and edited by each
// small edit, never crash; edits stay in order inside the text; the same input read in windows
// of 3 bytes gives the same edits; a renumbering leaves no target it resolved naming no block
// (renumbered again with the same options, the result has no more missing targets).
#include "check/Verify.h"
#include "ncedit/BlockEdits.h"
#include "ncedit/Renumberer.h"

#include <cstdint>
#include <string>
#include <string_view>

using namespace vardel::ncedit;

namespace {

class ThreeByteSource final : public TextSource {
public:
    explicit ThreeByteSource(std::string_view bytes) : m_bytes(bytes) {}
    std::size_t Size() const override { return m_bytes.size(); }
    std::string_view Window(std::size_t position) override {
        if (position >= m_bytes.size())
            return {};
        m_scratch.assign(m_bytes.substr(position, 3));
        return m_scratch;
    }

private:
    std::string_view m_bytes;
    std::string m_scratch;
};

void CheckEdits(const EditList& edits, std::size_t size) {
    std::size_t end = 0;
    std::size_t inserted = 0;
    for (const EditList::Edit& e : edits.Edits()) {
        VARDEL_VERIFY(e.position >= end && e.position + e.removed <= size);
        end = e.position + e.removed;
        inserted += e.inserted;
    }
    VARDEL_VERIFY(inserted == edits.InsertedBytes().size());
}

bool Same(const EditList& a, const EditList& b) {
    if (a.Count() != b.Count() || a.InsertedBytes() != b.InsertedBytes())
        return false;
    for (std::size_t i = 0; i < a.Count(); ++i)
        if (a.Edits()[i].position != b.Edits()[i].position ||
            a.Edits()[i].removed != b.Edits()[i].removed)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    RenumberOptions o;
    o.mode = static_cast<RenumberMode>(data[0] % 3);
    o.undecided = (data[0] & 4) ? UndecidedTargets::KeepNumbers : UndecidedTargets::Stop;
    o.skipBlank = (data[0] & 8) != 0;
    o.width = (data[0] >> 4) % 6;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    StringSource whole(text);
    ThreeByteSource windows(text);
    const RenumberResult r = Renumber(whole, o);
    CheckEdits(r.edits, text.size());
    VARDEL_VERIFY(Same(r.edits, Renumber(windows, o).edits));
    if (r.status == RenumberStatus::Ready && o.mode != RenumberMode::Remove) {
        const std::string once = r.edits.AppliedTo(text);
        StringSource again(once);
        const RenumberResult second = Renumber(again, o);
        // A target that named no block may name one of the new numbers; none that named a
        // block may lose it.
        VARDEL_VERIFY(second.status != RenumberStatus::Ready ||
                      second.targetsMissing <= r.targetsMissing);
    }
    for (auto edit : {&ToggleBlockDelete, &RemoveSpaces, &InsertSpaces}) {
        const EditList e = edit(whole, LineRange{});
        CheckEdits(e, text.size());
        VARDEL_VERIFY(Same(e, edit(windows, LineRange{})));
    }
    return 0;
}
