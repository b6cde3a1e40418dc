/*
 * Holds what the drawings share: a panel's display name and its outlines on the sheet. outlines()
 * maps each hole from the panel's own plane through onSheet(), so the quarter turn of a rotated
 * placement is handled in one place.
 */
#include "engine/cutplanexport.h"

#include <algorithm>

namespace cutplanexport {

QString panelName(const cutlist::Panel &p)
{
    using cutlist::Role;
    // Indices count from 0 and the numbered names from 1: brace index 2 reads "Brace 3".
    switch (p.role) {
    case Role::Baffle:
        return p.index == 0 ? QStringLiteral("Baffle")
                            : QStringLiteral("Baffle (layer %1)").arg(p.index + 1);
    case Role::Back:
        return QStringLiteral("Back");
    case Role::Side:
        return p.index == 0 ? QStringLiteral("Left side") : QStringLiteral("Right side");
    case Role::TopBottom:
        return p.index == 0 ? QStringLiteral("Bottom") : QStringLiteral("Top");
    case Role::Divider:
        return QStringLiteral("Divider");
    case Role::Brace:
        return QStringLiteral("Brace %1").arg(p.index + 1);
    case Role::SlotWall:
        return QStringLiteral("Port %1 wall %2").arg(p.port + 1).arg(p.index + 1);
    case Role::Wing:
        return p.index == 0 ? QStringLiteral("Left wing") : QStringLiteral("Right wing");
    }
    return QString();
}

// Turned, a 600 × 300 panel placed at (0, 0) takes its point a = 100, b = 50 to x = 300 - 50 =
// 250, y = 100.
SheetPoint onSheet(const sheetlayout::Placement &at, const cutlist::Panel &p, double a, double b)
{
    // Turned a quarter anticlockwise: side a runs up the sheet, side b along it from the right.
    if (at.rotated)
        return {at.x + (p.b_mm - b), at.y + a};
    return {at.x + a, at.y + b};
}

QList<Outline> outlines(const sheetlayout::Placement &at, const cutlist::Panel &p)
{
    // The panel goes first because the SVG paints in list order and its fill would hide holes
    // drawn earlier.
    QList<Outline> out{{Outline::Panel, {at.x, at.y}, {at.x + at.w, at.y + at.h}}};
    for (const bafflelayout::Hole &h : p.holes) {
        if (h.round) {
            const SheetPoint c = onSheet(at, p, h.x_mm, h.y_mm);
            const double r = h.w_mm / 2.0;
            out.append({Outline::RoundCut, c, {c.x + r, c.y + r}});
            continue;
        }
        const SheetPoint a = onSheet(at, p, h.x_mm - h.w_mm / 2.0, h.y_mm - h.h_mm / 2.0);
        const SheetPoint b = onSheet(at, p, h.x_mm + h.w_mm / 2.0, h.y_mm + h.h_mm / 2.0);
        // On a turned panel the corner with the lowest a and b lands at the lower right, so the
        // corners are sorted again.
        out.append({Outline::RectCut,
                    {std::min(a.x, b.x), std::min(a.y, b.y)},
                    {std::max(a.x, b.x), std::max(a.y, b.y)}});
    }
    return out;
}

} // namespace cutplanexport
