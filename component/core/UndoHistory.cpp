#include "core/UndoHistory.h"

#include "check/Verify.h"

#include <utility>

namespace vardel::doc {

void UndoHistory::BeginGroup(SelectionState before) {
    if (m_groupDepth++ == 0) {
        m_groupBefore = before;
        m_groupStepOpen = false;
    }
}

void UndoHistory::EndGroup(SelectionState after) {
    if (m_groupDepth == 0 || --m_groupDepth > 0)
        return;
    if (m_groupStepOpen)
        m_steps.back().after = after;
    m_groupStepOpen = false;
}

UndoHistory::Step& UndoHistory::StepForChange(SelectionState before, SelectionState after) {
    if (m_groupDepth > 0 && m_groupStepOpen)
        return m_steps.back();
    DropRedo();
    m_steps.push_back(Step{{}, m_groupDepth > 0 ? m_groupBefore : before, after});
    m_current = m_steps.size();
    m_groupStepOpen = m_groupDepth > 0;
    return m_steps.back();
}

void UndoHistory::DropRedo() {
    if (m_current == m_steps.size())
        return;
    if (m_savePoint > static_cast<std::ptrdiff_t>(m_current))
        m_savePoint = kUnreachable;
    m_steps.erase(m_steps.begin() + static_cast<std::ptrdiff_t>(m_current), m_steps.end());
}

void UndoHistory::RecordInsert(Pos pos, Pos length, UndoMerge merge) {
    const SelectionState after{pos + length, pos + length};
    if (merge == UndoMerge::CoalesceTyping && m_coalescing && pos == m_coalesceEnd) {
        // Continues the typing that ends the last step.
        Step& step = m_steps.back();
        step.actions.back().length += length;
        step.after = after;
        m_coalesceEnd = pos + length;
        m_groupStepOpen = m_groupDepth > 0;
        return;
    }
    Step& step = StepForChange({pos, pos}, after);
    step.actions.push_back(Action{ChangeKind::Insert, pos, length, {}});
    step.after = after;
    m_coalescing = merge == UndoMerge::CoalesceTyping;
    m_coalesceEnd = pos + length;
}

void UndoHistory::RecordDelete(Pos pos, std::string text) {
    const auto length = static_cast<Pos>(text.size());
    Step& step = StepForChange({pos, pos + length}, {pos, pos});
    step.actions.push_back(Action{ChangeKind::Delete, pos, length, std::move(text)});
    step.after = {pos, pos};
    m_coalescing = false;
}

void UndoHistory::RecordBatch(Pos pos, std::shared_ptr<const EditBatch> batch) {
    using D = EditBatch::Direction;
    const Pos removed = batch->SourceLength(D::Forward);
    const Pos inserted = batch->ResultLength(D::Forward);
    Step& step = StepForChange({pos, pos + removed}, {pos, pos + inserted});
    step.actions.push_back(Action{ChangeKind::Replace, pos, removed, {}, std::move(batch)});
    step.after = {pos, pos + inserted};
    m_coalescing = false;
}

void UndoHistory::ChangedWithoutRecording() {
    m_steps.clear();
    m_current = 0;
    m_savePoint = kUnreachable;
    m_inFlight = kNone;
    Seal();
}

void UndoHistory::BreakCoalescing() {
    m_coalescing = false;
}

void UndoHistory::Seal() {
    m_coalescing = false;
    m_groupStepOpen = false;
}

UndoHistory::Step& UndoHistory::StepBack() {
    Seal();
    m_inFlight = --m_current;
    return m_steps[m_current];
}

UndoHistory::Step& UndoHistory::StepForward() {
    Seal();
    m_inFlight = m_current++;
    return m_steps[m_inFlight];
}

void UndoHistory::Clear() {
    m_savePoint = AtSavePoint() ? 0 : kUnreachable;
    m_steps.clear();
    m_steps.shrink_to_fit();
    m_current = 0;
    Seal();
}

void UndoHistory::SetSavePoint() {
    m_savePoint = static_cast<std::ptrdiff_t>(m_current);
    Seal();
}

void UndoHistory::CheckInvariants() const {
    VARDEL_VERIFY_MSG(m_current <= m_steps.size(), "undo position past the steps");
    VARDEL_VERIFY_MSG(m_savePoint >= kUnreachable &&
                          m_savePoint <= static_cast<std::ptrdiff_t>(m_steps.size()),
                      "save point outside the history");
    VARDEL_VERIFY_MSG(m_groupDepth >= 0, "negative group depth");
    for (std::size_t i = 0; i < m_steps.size(); ++i) {
        const Step& step = m_steps[i];
        VARDEL_VERIFY_MSG(!step.actions.empty(), "empty step");
        for (const Action& action : step.actions) {
            if (action.kind == ChangeKind::Replace) {
                VARDEL_VERIFY_MSG(action.position >= 0 && action.batch && action.text.empty(),
                                  "replace action without its batch");
                continue;
            }
            VARDEL_VERIFY_MSG(action.position >= 0 && action.length > 0, "action with a bad range");
            const bool textKept = action.kind == ChangeKind::Delete || i >= m_current;
            if (i == m_inFlight)
                continue; // its texts change action by action
            VARDEL_VERIFY_MSG(textKept
                                  ? action.text.size() == static_cast<std::size_t>(action.length)
                                  : action.text.empty(),
                              "action text does not match its state");
        }
    }
    if (m_coalescing) {
        VARDEL_VERIFY_MSG(!m_steps.empty() && m_current == m_steps.size(),
                          "coalescing without a last step");
        const Action& last = m_steps.back().actions.back();
        VARDEL_VERIFY_MSG(last.kind == ChangeKind::Insert &&
                              last.position + last.length == m_coalesceEnd,
                          "coalescing does not continue the last insertion");
    }
    VARDEL_VERIFY_MSG(!m_groupStepOpen ||
                          (m_groupDepth != 0 && !m_steps.empty() && m_current == m_steps.size()),
                      "open group step outside a group");
}

} // namespace vardel::doc
