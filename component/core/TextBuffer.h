// The document's bytes in a gap buffer: the text before the gap, free space, the text after it.
// Insertions and deletions move the gap to where they happen; reading never moves it, so
// reading costs nothing but the bytes read. Storage grows with a few percent of slack and is
// given back when the text shrinks to a quarter of it.
//
// Positions are checked by the caller (Document); here they are preconditions.
#pragma once

#include "core/Document.h"
#include "memory/HugePageBuffer.h"

#include <cstddef>
#include <span>

namespace vardel::doc {

class TextBuffer {
public:
    struct Segments {
        std::span<const char> first;
        std::span<const char> second;
    };

    Pos Length() const { return static_cast<Pos>(m_bytes.capacity() - m_gapLength); }
    char CharAt(Pos pos) const {
        const auto i = static_cast<std::size_t>(pos);
        return m_bytes.data()[i < m_gapStart ? i : i + m_gapLength];
    }
    // The byte at pos as 0..255, or LineEnds::kNoByte at or past the end.
    int ByteAt(Pos pos) const;
    // The bytes [start, start + length) as at most two spans, without moving the gap.
    Segments Range(Pos start, Pos length) const;
    void Copy(Pos start, Pos length, char* out) const;

    // False when the storage cannot grow; nothing changes then. `text` may point into this
    // buffer. Into an empty buffer, the text offered by a memory::PagesOffer moves in with its
    // pages instead of being copied.
    bool Insert(Pos pos, const char* text, Pos length);
    void Erase(Pos pos, Pos length);

    // The bytes [start, start + length) in one run, moving the gap out of them when it lies
    // inside: to whichever end of the run moves fewer bytes (a memmove of those bytes, never a
    // copy of the text). Valid until the next change.
    std::span<const char> Contiguous(Pos start, Pos length);

    // An in-place rewrite of [pos, pos + removed) into new bytes, for many small replacements
    // in one sweep (EditBatch). BeginRewrite moves the gap to pos, with at least `headroom`
    // bytes of it, and takes the removed bytes into the gap: the text reads as if they were
    // deleted, while they stay at RewriteSource() until written over. The new bytes are
    // written from RewriteTarget() on, never past the source bytes not yet read (the caller
    // keeps its written bytes within read bytes + headroom); EndRewrite makes the first
    // `inserted` of them text. False (nothing changes) when the storage cannot grow.
    bool BeginRewrite(Pos pos, Pos removed, std::size_t headroom);
    const char* RewriteSource() const { return m_bytes.data() + m_gapStart + m_rewriteHeadroom; }
    char* RewriteTarget() { return m_bytes.data() + m_gapStart; }
    void EndRewrite(Pos inserted);

    void CheckInvariants() const;

private:
    void MoveGap(std::size_t pos);
    // New storage of at least `needed` bytes plus slack with the gap at `gapAt`.
    bool Reallocate(std::size_t needed, std::size_t gapAt);
    // New storage holding just the text, with the gap after it.
    bool Refill(const char* text, std::size_t length);

    memory::HugePageBuffer m_bytes; // the text and the gap within its whole capacity
    std::size_t m_gapStart = 0;
    std::size_t m_gapLength = 0;
    std::size_t m_rewriteHeadroom = 0; // gap bytes before the source of a rewrite
};

} // namespace vardel::doc
