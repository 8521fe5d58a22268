// Seeded random edits, undo and redo against a plain std::string model and a model of the undo
// history (one state per step, typing joined as the document joins it). The seed is printed;
// VARDEL_SEED=<n> replays one.
#include "ModelCheck.h"
#include "support/RandomSeed.h"

#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace vardel::doc::testing {
namespace {

// Drives a Document through a random mix of edits, undo, redo and mode switches, and keeps a
// parallel history of whole strings beside it. Runner picks a step, predicts whether the call
// succeeds, applies the result to its own states and then compares text, lines and history flags.
// ChangeChecker listens to the same document meanwhile and checks each report against the size it
// saw before. The flavour decides which line breaks dominate the generated text.
enum class Flavour { LfHeavy, CrHeavy, CrLfHeavy, Mixed };

// Checks every reported change against the line count and length it saw before.
class ChangeChecker final : public DocumentObserver {
public:
    explicit ChangeChecker(const Document& doc)
        : m_doc(doc), m_lines(doc.LineCount()), m_length(doc.Length()) {}
    void OnTextChanged(const Change& c) override {
        // Two kinds are enough here because Runner applies no batch; a Replace carries a removed
        // and an inserted length and would not fit this sum.
        const Pos sign = c.kind == ChangeKind::Insert ? 1 : -1;
        EXPECT_EQ(m_doc.Length(), m_length + sign * c.length);
        EXPECT_EQ(m_doc.LineCount(), m_lines + c.linesAdded);
        // An insertion may add no line, such as "\n" put right after a lone "\r", but it cannot
        // lose one. A deletion without any break in it can still lose a line: taking "b" out of
        // "\rb\n" joins the two into one CRLF.
        EXPECT_EQ(c.kind == ChangeKind::Insert ? c.linesAdded >= 0 : c.linesAdded <= 0, true);
        m_length = m_doc.Length();
        m_lines = m_doc.LineCount();
    }
    void OnSavePointChanged(bool atSavePoint) override {
        EXPECT_EQ(atSavePoint, !m_doc.IsModified());
    }

private:
    const Document& m_doc;
    Pos m_lines;
    Pos m_length;
};

// The model is m_states with m_at as the current state: undo is one index down, redo one up.
// m_saved is the index of the saved state, or -1 when no state in the list is the saved one.
class Runner {
public:
    Runner(unsigned seed, Flavour flavour, Pos maxChunk)
        : m_rng(seed), m_flavour(flavour), m_maxChunk(maxChunk), m_checker(m_doc) {
        m_doc.AddObserver(&m_checker);
    }
    // The document holds a pointer to the checker, so it is taken off before the members are
    // destroyed.
    ~Runner() { m_doc.RemoveObserver(&m_checker); }

    void Run(int operations) {
        // A failed ASSERT only leaves the function it is in, so the loop itself has to look for
        // fatal failures to stop after the first bad step.
        for (int i = 0; i < operations && !::testing::Test::HasFatalFailure(); ++i) {
            Step();
            // Above 2000 bytes only a sample of lines and positions is probed, to keep 1500 rounds
            // affordable; the whole text is still compared.
            ExpectMatchesModel(m_doc, Model(), Model().size() > 2000 ? 150 : 0);
            ASSERT_EQ(m_doc.IsModified(), m_saved != static_cast<long>(m_at)) << "op " << i;
            // Read-only hides undo and redo without discarding the history: both are expected back
            // once it is switched off.
            ASSERT_EQ(m_doc.CanUndo(), !m_readOnly && m_at > 0) << "op " << i;
            ASSERT_EQ(m_doc.CanRedo(), !m_readOnly && m_at + 1 < m_states.size()) << "op " << i;
        }
    }

private:
    const std::string& Model() const { return m_states[m_at]; }
    // Both ends are included. The distribution's algorithm is left to the standard library, so a
    // seed replays the same run only with the same library.
    Pos Uniform(Pos lo, Pos hi) { return std::uniform_int_distribution<Pos>(lo, hi)(m_rng); }

    std::string RandomText(Pos length) {
        static const char* const pieces[] = {"\n", "\r", "\r\n", "G1 X", "0", "\0"};
        std::string out;
        while (static_cast<Pos>(out.size()) < length) {
            int pick = Uniform(0, 9);
            switch (m_flavour) {
            case Flavour::LfHeavy:
                // Ten equally likely picks are mapped to indexes into pieces: here 0 to 3 give
                // "\n", 4 to 7 "G1 X", 8 "0" and 9 the NUL byte.
                pick = pick < 4 ? 0 : pick < 8 ? 3 : pick == 8 ? 4 : 5;
                break;
            case Flavour::CrHeavy:
                pick = pick < 4 ? 1 : pick < 6 ? 0 : pick < 8 ? 3 : 4;
                break;
            case Flavour::CrLfHeavy:
                pick = pick < 4 ? 2 : pick < 5 ? 1 : pick < 6 ? 0 : 3;
                break;
            case Flavour::Mixed:
                pick = pick % 6;
                break;
            }
            // The NUL piece needs its length given, since measuring it as a C string would yield 0
            // and append nothing.
            out.append(pieces[pick], pick == 5 ? 1 : std::char_traits<char>::length(pieces[pick]));
        }
        // The last piece may overshoot. Cutting it can leave half a pair: length 1 with "\r\n"
        // drawn gives a lone "\r".
        out.resize(static_cast<std::size_t>(length));
        return out;
    }

    // A recorded change: a new model state, or the last one replaced when typing continues.
    void Recorded(std::string next, bool coalesces) {
        // A change made while collection is off leaves nothing to undo or redo and no way back to
        // the saved state, so the model shrinks to the new text alone.
        if (!m_collecting) {
            m_states = {std::move(next)};
            m_at = 0;
            m_saved = -1;
            m_typingEnd = -1;
            return;
        }
        // Joined typing replaces the current state, so one undo takes back the whole run. This
        // cannot overwrite the saved state, because setting a save point also ends the run.
        if (coalesces) {
            m_states[m_at] = std::move(next);
            return;
        }
        // A new change drops the states that redo could reach. With five states, m_at 2 and
        // m_saved 4, three states remain and the saved one is gone, so m_saved becomes -1.
        m_states.resize(m_at + 1);
        if (m_saved > static_cast<long>(m_at))
            m_saved = -1;
        m_states.push_back(std::move(next));
        ++m_at;
    }

    void Step() {
        // This refers into m_states, which is why each branch builds its next text in full before
        // Recorded changes the vector.
        const std::string& model = Model();
        const auto length = static_cast<Pos>(model.size());
        const int what = Uniform(0, 99);
        if (what < 30) { // insertion, sometimes typing that continues the last one
            const bool typing = what < 12;
            const Pos pos = typing && m_typingEnd >= 0 && m_typingEnd <= length && Uniform(0, 3)
                                ? m_typingEnd
                                : Uniform(0, length);
            const std::string text = RandomText(typing ? Uniform(1, 3) : Uniform(1, m_maxChunk));
            const bool ok =
                m_doc.InsertText(pos, text.data(), static_cast<Pos>(text.size()),
                                 typing ? UndoMerge::CoalesceTyping : UndoMerge::Separate);
            ASSERT_EQ(ok, !m_readOnly);
            if (!ok)
                return;
            std::string next = model;
            next.insert(static_cast<std::size_t>(pos), text);
            // The start must be exactly where the last typing ended; a random position that
            // happens to hit it counts too. An m_typingEnd of -1 never equals a position.
            const bool coalesces = typing && m_typingEnd == pos;
            Recorded(std::move(next), coalesces);
            m_typingEnd = typing && m_collecting ? pos + static_cast<Pos>(text.size()) : -1;
        } else if (what < 50) { // deletion
            const Pos pos = Uniform(0, length);
            // Two deletions in three are capped at 3 bytes, and none reaches past the end of the
            // text. A length of 0 succeeds but records no step and leaves the typing run open.
            const Pos len = Uniform(0, std::min(length - pos, Uniform(0, 2) ? 3 : m_maxChunk));
            const bool ok = m_doc.DeleteRange(pos, len);
            ASSERT_EQ(ok, !m_readOnly);
            if (!ok || len == 0)
                return;
            std::string next = model;
            next.erase(static_cast<std::size_t>(pos), static_cast<std::size_t>(len));
            Recorded(std::move(next), false);
            m_typingEnd = -1;
        } else if (what < 63) {
            SelectionState sel;
            ASSERT_EQ(m_doc.Undo(&sel), !m_readOnly && m_at > 0);
            if (!m_readOnly && m_at > 0) {
                --m_at;
                m_typingEnd = -1;
            }
        } else if (what < 73) {
            SelectionState sel;
            const bool can = !m_readOnly && m_at + 1 < m_states.size();
            ASSERT_EQ(m_doc.Redo(&sel), can);
            if (can) {
                ++m_at;
                m_typingEnd = -1;
            }
        } else if (what < 78) { // a group of two changes is one step
            if (m_readOnly || length < 2)
                return;
            m_doc.BeginUndoGroup({0, 0});
            ASSERT_TRUE(m_doc.DeleteRange(0, 1));
            // The deletion has already shortened the text by one, so length - 1 is its end: "ab"
            // becomes "b", then "b\r".
            ASSERT_TRUE(m_doc.InsertText(length - 1, "\r", 1));
            m_doc.EndUndoGroup({0, 0});
            std::string next = model.substr(1) + "\r";
            Recorded(std::move(next), false);
            m_typingEnd = -1;
        } else if (what < 82) {
            m_doc.SetSavePoint();
            m_saved = static_cast<long>(m_at);
            m_typingEnd = -1;
        } else if (what < 84) {
            m_doc.BreakUndoCoalescing();
            m_typingEnd = -1;
        } else if (what < 86) {
            m_doc.EmptyUndoBuffer();
            const std::string keep = model;
            // Has to be worked out before m_at is reset. If the current text is the saved one it
            // stays so as state 0; otherwise the saved state is lost.
            m_saved = m_saved == static_cast<long>(m_at) ? 0 : -1;
            m_states = {keep};
            m_at = 0;
            m_typingEnd = -1;
        } else if (what < 89) {
            // Switching alone keeps the steps recorded so far; they go with the next change made
            // while collection is off.
            m_collecting = !m_collecting;
            m_doc.SetUndoCollection(m_collecting);
            m_typingEnd = -1;
        } else if (what < 92) {
            m_readOnly = !m_readOnly;
            m_doc.SetReadOnly(m_readOnly);
        } else if (what < 95) {
            // Markers are neither a step nor a break in typing, so the model is left alone.
            m_doc.MarkerAdd(Uniform(0, m_doc.LineCount() - 1), Uniform(0, 31));
        } else if (what < 96) {
            const bool ok = m_doc.ClearAll();
            ASSERT_EQ(ok, !m_readOnly);
            // Clearing an already empty document succeeds but adds no step.
            if (ok && length > 0) {
                Recorded(std::string(), false);
                m_typingEnd = -1;
            }
        } else { // a large insertion: several index blocks at once
            if (m_readOnly)
                return;
            const std::string text = RandomText(Uniform(4000, 12000));
            const Pos pos = Uniform(0, length);
            ASSERT_TRUE(m_doc.InsertText(pos, text.data(), static_cast<Pos>(text.size())));
            std::string next = model;
            next.insert(static_cast<std::size_t>(pos), text);
            Recorded(std::move(next), false);
            m_typingEnd = -1;
        }
    }

    std::mt19937 m_rng;
    Flavour m_flavour;
    Pos m_maxChunk;
    // Declared before m_checker, whose constructor reads the line count and length from it.
    Document m_doc;
    ChangeChecker m_checker;
    std::vector<std::string> m_states{std::string()};
    std::size_t m_at = 0;
    long m_saved = 0;
    Pos m_typingEnd = -1; // where coalescable typing may continue; -1: it may not
    bool m_collecting = true;
    bool m_readOnly = false;
};

struct Flavoured {
    const char* name;
    Flavour flavour;
    Pos maxChunk;
};

TEST(RandomEdits, AgainstStringModel) {
    const Flavoured runs[] = {{"LF", Flavour::LfHeavy, 40},
                              {"CR", Flavour::CrHeavy, 40},
                              {"CRLF", Flavour::CrLfHeavy, 40},
                              {"mixed, long chunks", Flavour::Mixed, 3000}};
    const unsigned seed = vardel::test::RandomSeed("random edits");
    for (const Flavoured& run : runs) {
        SCOPED_TRACE(std::string(run.name) + ", seed " + std::to_string(seed));
        Runner runner(seed, run.flavour, run.maxChunk);
        runner.Run(1500);
        // Fatal failures inside Run count here as well, so the remaining flavours are skipped
        // after one.
        if (HasFatalFailure())
            return;
    }
}

} // namespace
} // namespace vardel::doc::testing
