// The undo history: a list of steps, each a list of changes, and the undo position between
// them. Steps before the position can be undone, the ones from it on redone; recording a new
// step drops the redo steps.
//
// An insertion keeps no copy of its text while it is in the document: the text is taken from
// the document when the step is undone and dropped again when it is redone. A deletion keeps
// the text it removed.
//
// The save point is an undo position (or none, kUnreachable, once the history that led to it
// is gone); the document is unmodified exactly when the undo position is the save point.
#pragma once

#include "core/Document.h"
#include "core/EditBatch.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace vardel::doc {

class UndoHistory {
public:
    struct Action {
        ChangeKind kind;
        Pos position;
        Pos length;
        std::string text; // deletions always; insertions only while undone
        std::shared_ptr<const EditBatch> batch = {}; // Replace: the edits, both ways
    };
    struct Step {
        std::vector<Action> actions;
        SelectionState before;
        SelectionState after;
    };
    static constexpr std::ptrdiff_t kUnreachable = -1;
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    // --- Recording ---------------------------------------------------------------------
    void BeginGroup(SelectionState before);
    void EndGroup(SelectionState after);
    int GroupDepth() const { return m_groupDepth; }
    void RecordInsert(Pos pos, Pos length, UndoMerge merge);
    void RecordDelete(Pos pos, std::string text);
    // A batch applied at pos (ChangeKind::Replace): its own step unless a group is open.
    void RecordBatch(Pos pos, std::shared_ptr<const EditBatch> batch);
    // A change that was not recorded: the history no longer describes the text, so it goes,
    // and the save point with it.
    void ChangedWithoutRecording();
    void BreakCoalescing();

    // --- Undo and redo -----------------------------------------------------------------
    bool CanUndo() const { return m_current > 0; }
    bool CanRedo() const { return m_current < m_steps.size(); }
    // Moves the undo position back (forward) over one step and answers it, for the caller to
    // apply. The step stays owned by the history.
    Step& StepBack();
    Step& StepForward();
    // The step answered last has been applied in full (its texts are consistent again).
    void StepDone() { m_inFlight = kNone; }
    void Clear();

    // --- Save point --------------------------------------------------------------------
    void SetSavePoint();
    bool AtSavePoint() const { return m_savePoint == static_cast<std::ptrdiff_t>(m_current); }

    void CheckInvariants() const;

private:
    // The step the next recorded change goes into: a new one, or the open one of a group.
    Step& StepForChange(SelectionState before, SelectionState after);
    void DropRedo();
    // Ends coalescing and closes the group's step: what follows starts a new step.
    void Seal();

    std::vector<Step> m_steps;
    std::size_t m_current = 0;
    std::ptrdiff_t m_savePoint = 0;
    int m_groupDepth = 0;
    SelectionState m_groupBefore;
    bool m_groupStepOpen = false;   // the last step takes the open group's changes
    bool m_coalescing = false;      // the last step ends in typing that may continue
    Pos m_coalesceEnd = 0;          // where that typing ended
    std::size_t m_inFlight = kNone; // the step being undone or redone
};

} // namespace vardel::doc
