#include "engine/cutplanexport.h"

namespace cutplanexport {

QString panelName(const cutlist::Panel &p)
{
    using cutlist::Role;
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
    }
    return QString();
}

SheetPoint onSheet(const sheetlayout::Placement &at, const cutlist::Panel &p, double a, double b)
{
    // Turned a quarter anticlockwise: side a runs up the sheet, side b along it from the right.
    if (at.rotated)
        return {at.x + (p.b_mm - b), at.y + a};
    return {at.x + a, at.y + b};
}

} // namespace cutplanexport
