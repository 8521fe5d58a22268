// The host's searching and replacing: a target range, search flags, a search inside the target
// and replacements of the target or of every match in it (include/EditComponent.h,
// SCI_SETTARGETSTART..SCI_ENDUNDOACTION). The searching itself is the core's TextSearch; this
// keeps the state between messages and turns replacements into edits of the document.
//
// The target is kept as the host set it or as the last search or replacement left it; it does
// not follow other edits, and every use clamps it into the document. Replacements refuse
// while the document is read-only or a notification is out (Editor::Blocked()).
#pragma once

#include "core/Document.h"
#include "core/TextSearch.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>

struct Sci_RangeEdit; // include/EditComponent.h

namespace vardel::editor {

class Editor;

class TargetSearch {
public:
    static constexpr doc::Pos kNotFound = -1;
    static constexpr doc::Pos kInvalid = -2; // an empty pattern, or one the engine refused

    explicit TargetSearch(Editor& editor) : m_editor(editor) {}

    void SetTargetStart(doc::Pos pos) { m_start = pos; }
    void SetTargetEnd(doc::Pos pos) { m_end = pos; }
    doc::Pos TargetStart() const { return m_start; }
    doc::Pos TargetEnd() const { return m_end; }
    void TargetWholeDocument();
    void SetFlags(int flags) { m_flags = flags; }
    int Flags() const { return m_flags; }

    // From the target's start towards its end (backwards when start > end): the match's start,
    // kNotFound or kInvalid. A match becomes the target; its groups are kept for ReplaceRE.
    doc::Pos Search(std::string_view pattern);

    enum class Groups { Literal, Expand }; // whether \0..\9 in the text stand for groups
    // Replaces the target (one undo step); the target then covers the new text. Answers the
    // new text's length, or -1 when refused.
    doc::Pos Replace(std::string_view text, Groups groups);
    // Every match in the target replaced as one change and one undo step; the target then
    // covers the replaced range. Answers the count, kInvalid, or -1 when refused.
    doc::Pos ReplaceAll(std::string_view pattern, std::string_view replacement);

    // Many ranges replaced as one change and one undo step (SCI_REPLACERANGES): the edits as
    // Sci_RangeEdit records, their inserted texts one after another. Answers the count, or -1
    // when refused (an edit out of order, overlapping or outside the document).
    doc::Pos ReplaceRanges(const Sci_RangeEdit* edits, doc::Pos count, const char* inserted,
                           doc::Pos insertedLength);

private:
    // Applies the batch at `first` as one undo step, the selection kept among its edits.
    bool ApplyKeepingSelection(doc::Pos first, const std::shared_ptr<doc::EditBatch>& batch);
    doc::SearchOptions Options() const;
    // The search for this pattern with the current flags: the last one again when they are the
    // same, so that a find-next does not compile (and JIT-compile) its expression anew.
    doc::TextSearch& SearchFor(std::string_view pattern);
    bool CanEdit() const;

    Editor& m_editor;
    doc::Pos m_start = 0;
    doc::Pos m_end = 0;
    int m_flags = 0;
    std::array<doc::TextSearch::Match, doc::TextSearch::kGroups> m_groups{};
    std::unique_ptr<doc::TextSearch> m_last;
    std::string m_lastPattern;
    int m_lastFlags = 0;
};

} // namespace vardel::editor
