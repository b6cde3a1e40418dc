/*
 * Measures the wood between each hole and the four board edges, and reports the edge with the
 * largest shortfall.
 */
#include "engine/holeclearance.h"

namespace holeclearance {

QList<Tight> tight(const QList<bafflelayout::Hole> &holes, const Board &board)
{
    // A hole touching the wall's inner face exactly (a slot laid along it) is not short.
    constexpr double kTolerance_mm = 1e-6;
    QList<Tight> out;
    for (int i = 0; i < holes.size(); ++i) {
        const bafflelayout::Hole &h = holes[i];
        const double halfW = h.w_mm / 2.0;
        // A round hole takes its diameter from w_mm; h_mm is ignored.
        const double halfH = (h.round ? h.w_mm : h.h_mm) / 2.0;
        const struct
        {
            Edge edge;
            double wood, need;
        } edges[] = {
            {Edge::Left, h.x_mm - halfW, board.left_mm},
            {Edge::Right, board.w_mm - (h.x_mm + halfW), board.right_mm},
            {Edge::Bottom, h.y_mm - halfH, board.bottom_mm},
            {Edge::Top, board.h_mm - (h.y_mm + halfH), board.top_mm},
        };
        Tight worst;
        // Starting at the tolerance makes one comparison both filter and maximum. A 100 mm hole
        // centred at x = 60 leaves 10 mm; if 18 is needed, the shortfall is 8. Equal shortfalls
        // keep the earlier edge.
        double shortfall = kTolerance_mm;
        for (const auto &e : edges) {
            if (e.need - e.wood > shortfall) {
                shortfall = e.need - e.wood;
                worst = Tight{i, e.edge, e.wood, e.need};
            }
        }
        if (worst.hole >= 0)
            out.append(worst);
    }
    return out;
}

} // namespace holeclearance
