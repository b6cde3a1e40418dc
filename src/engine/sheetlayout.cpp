/*
 * Arranges panels on stock sheets strip by strip, one board thickness at a time. pack() turns each
 * usable panel into a Piece, groups and sorts the pieces, then feeds each group to its own Packer.
 * The Packers all append to one Plan, so each maps its own sheet numbers to positions in
 * plan.sheets. Pieces must arrive tallest first, since the piece that opens a strip fixes its
 * height.
 */
#include "engine/sheetlayout.h"

#include <algorithm>
#include <map>
#include <vector>

namespace sheetlayout {

namespace {

struct Piece
{
    int panel = -1;
    double w = 0.0;
    double h = 0.0;
    bool rotated = false;
};

struct Shelf
{
    int sheet = 0;
    double y = 0.0;
    double h = 0.0;
    double used = 0.0; // length taken along the strip, kerfs included
};

// Long side along the sheet's length when it fits so, otherwise the other way round.
bool orient(const cutlist::Panel &p, int index, double W, double H, Piece *out)
{
    const double lo = std::min(p.a_mm, p.b_mm);
    const double hi = std::max(p.a_mm, p.b_mm);
    const bool aIsLong = p.a_mm >= p.b_mm;
    // On a 2500 x 1250 sheet a panel with a = 300 and b = 500 lies 500 x 300; side a then runs
    // along y, so rotated is true.
    if (hi <= W && lo <= H) {
        *out = {index, hi, lo, !aIsLong};
        return true;
    }
    if (lo <= W && hi <= H) {
        *out = {index, lo, hi, aIsLong};
        return true;
    }
    return false;
}

class Packer
{
public:
    Packer(double thick, Plan &plan)
        : thick(thick)
        , plan(plan)
    {}

    void place(const Piece &p)
    {
        for (Shelf &s : shelves) {
            // With a kerf of 3 on a sheet 1250 long, two pieces 600 long start at 0 and 603; a
            // third would end at 1806 and has to go elsewhere.
            const double x = s.used > 0.0 ? s.used + plan.kerf_mm : 0.0;
            if (p.h <= s.h && x + p.w <= plan.sheetW_mm) {
                put(p, s, x);
                return;
            }
        }
        for (int i = 0; i < int(sheetTops.size()); ++i) {
            // A sheet listed here already holds a strip, so a kerf is due above its top one.
            const double y = sheetTops[i] + plan.kerf_mm;
            if (y + p.h <= plan.sheetH_mm) {
                newShelf(i, y, p);
                return;
            }
        }
        plan.sheets.append(Sheet{thick, {}});
        sheetIndex.push_back(plan.sheets.size() - 1);
        sheetTops.push_back(0.0);
        newShelf(int(sheetTops.size()) - 1, 0.0, p);
    }

private:
    void newShelf(int sheet, double y, const Piece &p)
    {
        shelves.push_back(Shelf{sheet, y, p.h, 0.0});
        sheetTops[sheet] = y + p.h;
        put(p, shelves.back(), 0.0);
    }
    void put(const Piece &p, Shelf &s, double x)
    {
        plan.sheets[sheetIndex[s.sheet]].parts.append(
            Placement{p.panel, x, s.y, p.w, p.h, p.rotated});
        s.used = x + p.w;
    }

    double thick;
    Plan &plan;
    std::vector<Shelf> shelves;
    std::vector<double> sheetTops; // top of the last strip of each sheet of this thickness
    std::vector<int> sheetIndex;   // where each of them is in plan.sheets
};

} // namespace

Plan pack(const QList<cutlist::Panel> &panels, double sheetW_mm, double sheetH_mm, double kerf_mm)
{
    Plan plan;
    plan.sheetW_mm = std::max(0.0, sheetW_mm);
    plan.sheetH_mm = std::max(0.0, sheetH_mm);
    plan.kerf_mm = std::max(0.0, kerf_mm);

    // Thickest boards first, each thickness on sheets of its own.
    std::map<double, std::vector<Piece>, std::greater<>> groups;
    for (int i = 0; i < panels.size(); ++i) {
        const cutlist::Panel &p = panels[i];
        // The negated tests skip NaN as well as zero and negative sides; such panels are not
        // reported in tooLarge.
        if (!(p.a_mm > 0.0) || !(p.b_mm > 0.0))
            continue;
        Piece piece;
        if (!orient(p, i, plan.sheetW_mm, plan.sheetH_mm, &piece)) {
            // Leaving here keeps the panel out of panelArea_mm2, so yield() counts placed panels
            // only.
            plan.tooLarge.append(i);
            continue;
        }
        groups[p.thick_mm].push_back(piece);
        plan.panelArea_mm2 += p.a_mm * p.b_mm;
    }
    for (auto &[thick, pieces] : groups) {
        // Equal pieces keep the cut list's order, which makes the layout repeatable.
        std::stable_sort(pieces.begin(), pieces.end(), [](const Piece &a, const Piece &b) {
            return a.h != b.h ? a.h > b.h : a.w > b.w;
        });
        Packer packer(thick, plan);
        for (const Piece &p : pieces)
            packer.place(p);
    }
    plan.sheetArea_mm2 = plan.sheets.size() * plan.sheetW_mm * plan.sheetH_mm;
    return plan;
}

} // namespace sheetlayout
