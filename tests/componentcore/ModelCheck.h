// What the document tests compare against: a plain std::string and its lines found by a
// straightforward scan (support/TextModels.h).
#pragma once

#include "core/Document.h"
#include "support/TextModels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vardel::doc::testing {

// Text, length, line count, every line start and line end, the line of every position (or of
// `probes` positions spread over a long text), and the internal invariants.
inline void ExpectMatchesModel(const Document& doc, const std::string& model, int probes = 0) {
    doc.CheckInvariants();
    ASSERT_EQ(doc.Length(), static_cast<Pos>(model.size()));
    ASSERT_EQ(doc.Text(0, doc.Length()), model);
    std::vector<Pos> starts;
    for (const std::size_t start : vardel::test::ModelLineStarts(model))
        starts.push_back(static_cast<Pos>(start));
    ASSERT_EQ(doc.LineCount(), static_cast<Pos>(starts.size()));
    const auto lines = static_cast<Pos>(starts.size());
    const Pos lineStep = probes > 0 ? std::max<Pos>(1, lines / probes) : 1;
    for (Pos line = 0; line < lines; line += lineStep) {
        ASSERT_EQ(doc.LineStart(line), starts[line]) << "line " << line;
        const Pos next = line + 1 < lines ? starts[line + 1] : static_cast<Pos>(model.size());
        Pos end = next;
        if (line + 1 < lines) {
            end = next - 1;
            if (model[end] == '\n' && end > starts[line] && model[end - 1] == '\r')
                --end;
        }
        ASSERT_EQ(doc.LineEndPosition(line), end) << "line " << line;
    }
    const Pos posStep = probes > 0 ? std::max<Pos>(1, static_cast<Pos>(model.size()) / probes) : 1;
    Pos line = 0;
    for (Pos pos = 0; pos <= static_cast<Pos>(model.size()); pos += posStep) {
        while (line + 1 < lines && starts[line + 1] <= pos)
            ++line;
        ASSERT_EQ(doc.LineFromPosition(pos), line) << "position " << pos;
    }
}

} // namespace vardel::doc::testing
