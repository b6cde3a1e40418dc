#pragma once

#include "engine/bafflelayout.h"

#include <QList>

// How much wood a hole leaves to the edges of the board it is cut in. A rim narrower than the
// wall that meets that edge (a box's side, top or bottom behind its front; a board's own
// thickness) cuts into that wall or breaks out when the hole is sawn.
namespace holeclearance {

enum class Edge { Left, Right, Bottom, Top };

// A board of w × h mm seen from the front, its holes measured from its bottom-left corner, and
// the least wood each edge wants between it and any hole.
struct Board
{
    double w_mm = 0.0, h_mm = 0.0;
    double left_mm = 0.0, right_mm = 0.0, bottom_mm = 0.0, top_mm = 0.0;
};

// A hole that comes closer to an edge than the edge wants: the edge it is tightest against, the
// wood left there (negative when the hole runs over the edge) and what the edge wants.
struct Tight
{
    int hole = -1; // index into the holes given
    Edge edge = Edge::Left;
    double wood_mm = 0.0;
    double need_mm = 0.0;
};

// Every hole short of its edges, in the order given, each at its tightest edge (the one with the
// largest shortfall).
QList<Tight> tight(const QList<bafflelayout::Hole> &holes, const Board &board);

} // namespace holeclearance
