// What a view of the path draws, and which move a click picks, without walking millions of
// moves one by one: boxes over the path's chunks in a tree (16 children a node) cull what is
// outside the view, a node that falls within one pixel is drawn as a dot, and when the moves
// left in view are more than a budget the visible chunks are walked with a stride, so a query
// costs about its budget whatever the program's size (the result says it was thinned).
// A node whose chunks all reach into the view and are all wider than a pixel is taken whole,
// as a range of chunks, without visiting its children: a fitted view of millions of moves, or
// a zoom into a part whose every chunk crosses it, costs a few nodes, not one visit per chunk.
//
// The view is a projection of the path's millimetres onto a plane (u, v), a rectangle of it, and
// the size of a pixel in millimetres. The pane keeps one PathView beside the interpreter, calls
// Update after each slice of the run, and asks Draw and Pick with the view it shows.
#pragma once

#include "toolpath/path/ToolPath.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vardel::toolpath {

// u = U . p, v = V . p
struct Projection {
    Vec3 u{1, 0, 0}, v{0, 1, 0};
    static Projection Top() { return {{1, 0, 0}, {0, 1, 0}}; }   // XY, from +Z
    static Projection Front() { return {{1, 0, 0}, {0, 0, 1}}; } // XZ, from -Y
    static Projection Side() { return {{0, 1, 0}, {0, 0, 1}}; }  // YZ, from +X
    static Projection Lathe() { return {{0, 0, 1}, {1, 0, 0}}; } // ZX: Z right, X up, from +Y
    static Projection Isometric();
};

struct ViewQuery {
    Projection projection;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0; // the rectangle in view (u0 < u1, v0 < v1)
    float pixel = 1;                      // millimetres a pixel
    std::uint32_t budget = 200000;        // moves to look at, at most (about)
};

// A straight piece to draw, in view coordinates; an arc comes as several.
struct Segment {
    float u0, v0, u1, v1;
    std::uint32_t move; // the path's move it belongs to (of a dot: the first move in it)
    MoveKind kind;      // Rapid, Feed, an arc kind, or Break (the pane draws it as a gap mark)
};

struct DrawList {
    std::vector<Segment> segments;
    bool thinned = false; // more moves were in view than the budget: every n-th was taken
};

class PathView {
public:
    // Brings the tree up to date with the path (after a slice, an edit's truncation).
    void Update(const ToolPath& path);
    // The same when the path's first `unchangedChunks` chunks are as they were at the last
    // Update (the path grew, or was cut within chunk `unchangedChunks`): only the nodes above
    // the others are made again, so that a slice or an edit near the end costs little.
    void Update(const ToolPath& path, std::size_t unchangedChunks);
    // The segments to draw in the view (dwells are left out).
    void Draw(const ToolPath& path, const ViewQuery& view, DrawList& out) const;
    // The move drawn nearest to (u, v) within `radius` millimetres, among those Draw would give
    // (its dots, and the moves it walks, each on its own and unjoined; a thinned view's strided
    // steps as drawn); at equal distance the later one. Costs about the budget's moves at most,
    // each rejected by its box unless it comes near.
    std::optional<std::uint32_t> Pick(const ToolPath& path, const ViewQuery& view, float u, float v,
                                      float radius) const;
    // The same from the segments the pane drew last: what a click lands on is what it sees,
    // and a thinned view of 256 MiB is answered in a fraction of a millisecond.
    static std::optional<std::uint32_t> PickDrawn(const DrawList& drawn, float u, float v,
                                                  float radius);

    // Chunks [first, last) of the path.
    struct ChunkRange {
        std::uint32_t first, last;
    };
    // The chunks a view walks, in path order, adjacent ranges merged; dots for nodes within a
    // pixel go to `dots` when given. Returns the nodes visited (for the tests of its cost).
    std::size_t Visible(const ToolPath& path, const ViewQuery& view,
                        std::vector<ChunkRange>& chunks, DrawList* dots) const;
    // The same by visiting every node down to the chunks, without taking any node whole: the
    // reference the tests hold Visible to.
    std::size_t VisibleOneByOne(const ToolPath& path, const ViewQuery& view,
                                std::vector<ChunkRange>& chunks, DrawList* dots) const;
    // Checks the tree's summaries against the path's chunks; an empty string when they hold.
    std::string Check(const ToolPath& path) const;

private:
    // A box seen in the view: its centre and how far it reaches each way.
    struct Rect {
        float cu, cv, eu, ev;
    };
    // What a node knows of the chunks under it.
    struct Node {
        Box box;      // around all of them
        Box core;     // within every one of them; empty unless all are non-empty
        Vec3 minHalf; // the least half-extent along each axis of any of them
        bool whole;   // all of them are non-empty
    };
    enum class Whole { Take, Descend };
    static Rect Project(const Box& box, const Projection& p);
    // Whether a node seen as `r`, neither outside the view nor within a pixel, may be taken
    // whole: each of its chunks reaches into the view and is wider than a pixel.
    static bool TakesWhole(const Node& node, const Rect& r, const ViewQuery& view, float viewSize);
    std::size_t Walk(const ToolPath& path, const ViewQuery& view, Whole whole,
                     std::vector<ChunkRange>& chunks, DrawList* dots) const;
    static std::uint32_t Stride(const ViewQuery& view, const std::vector<ChunkRange>& chunks);

    // m_levels[0]: one node per 16 chunks, m_levels[1] per 16 of those, ... up to a single node.
    std::vector<std::vector<Node>> m_levels;
};

} // namespace vardel::toolpath
