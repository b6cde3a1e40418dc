/*
 * Writes a cut plan as one DXF drawing and returns its bytes. dxf() emits the header, then each
 * sheet's border and placed panels, taking the shapes from outlines() in sheet coordinates and
 * lifting them by the sheet's offset with shifted(). The order of the pair() calls is the file's
 * structure: a code 0 opens an entity or section, and the pairs after it belong to it until the
 * next code 0.
 */
#include "engine/cutplanexport.h"

#include <QTextStream>

#include <algorithm>

// DXF R12 (AC1009) as plain group-code pairs: a header naming the version and the drawing's
// extent, then LINE and CIRCLE entities on three layers (SHEET, PANEL, CUT). Units are
// millimetres; R12 carries no unit of its own, so a reader takes the numbers as drawn.

namespace cutplanexport {

namespace {

class DxfWriter
{
public:
    explicit DxfWriter(QTextStream &out)
        : out(out)
    {}

    void pair(int code, const QString &value) { out << code << '\n' << value << '\n'; }
    // Fixed notation with a decimal point in any locale, as a DXF reader expects.
    void pair(int code, double value) { pair(code, QString::number(value, 'f', 3)); }

    void line(const char *layer, SheetPoint a, SheetPoint b)
    {
        pair(0, QStringLiteral("LINE"));
        pair(8, QLatin1String(layer));
        point(10, a);
        point(11, b);
    }
    void rect(const char *layer, SheetPoint a, SheetPoint b)
    {
        // Sorting the corners lets any two opposite ones be passed; the four lines then run
        // anticlockwise, each starting where the last one ended.
        const SheetPoint lo{std::min(a.x, b.x), std::min(a.y, b.y)};
        const SheetPoint hi{std::max(a.x, b.x), std::max(a.y, b.y)};
        line(layer, lo, {hi.x, lo.y});
        line(layer, {hi.x, lo.y}, hi);
        line(layer, hi, {lo.x, hi.y});
        line(layer, {lo.x, hi.y}, lo);
    }
    void circle(const char *layer, SheetPoint c, double r)
    {
        pair(0, QStringLiteral("CIRCLE"));
        pair(8, QLatin1String(layer));
        point(10, c);
        pair(40, r);
    }

private:
    void point(int code, SheetPoint p)
    {
        // Code 10 gives 10, 20, 30 for x, y, z; a line's end, code 11, gives 11, 21, 31.
        pair(code, p.x);
        pair(code + 10, p.y);
        pair(code + 20, 0.0);
    }

    QTextStream &out;
};

SheetPoint shifted(SheetPoint p, double dy)
{
    return {p.x, p.y + dy};
}

void writePanel(DxfWriter &w, double dy, const sheetlayout::Placement &at, const cutlist::Panel &p)
{
    for (const Outline &o : outlines(at, p)) {
        if (o.kind == Outline::RoundCut)
            w.circle("CUT", shifted(o.lo, dy), o.diameter() / 2.0);
        else
            w.rect(o.kind == Outline::Panel ? "PANEL" : "CUT", shifted(o.lo, dy),
                   shifted(o.hi, dy));
    }
}

} // namespace

QByteArray dxf(const cutlist::CutList &cuts, const sheetlayout::Plan &plan)
{
    QByteArray bytes;
    QTextStream out(&bytes);
    DxfWriter w(out);
    // y runs up, so the first sheet lies at the bottom: 1250 mm sheets start at 0, 1450, 2900.
    const double pitch = plan.sheetH_mm + kSheetGap_mm;
    const int n = plan.sheets.size();
    w.pair(0, QStringLiteral("SECTION"));
    w.pair(2, QStringLiteral("HEADER"));
    w.pair(9, QStringLiteral("$ACADVER"));
    w.pair(1, QStringLiteral("AC1009"));
    w.pair(9, QStringLiteral("$EXTMIN"));
    w.pair(10, 0.0);
    w.pair(20, 0.0);
    w.pair(9, QStringLiteral("$EXTMAX"));
    w.pair(10, plan.sheetW_mm);
    // Two such sheets reach 1450 + 1250 = 2700. Without the test, an empty plan would give -200.
    w.pair(20, n > 0 ? (n - 1) * pitch + plan.sheetH_mm : 0.0);
    w.pair(0, QStringLiteral("ENDSEC"));
    w.pair(0, QStringLiteral("SECTION"));
    w.pair(2, QStringLiteral("ENTITIES"));
    for (int i = 0; i < n; ++i) {
        const double dy = i * pitch;
        w.rect("SHEET", {0.0, dy}, {plan.sheetW_mm, plan.sheetH_mm + dy});
        // A placement names its panel by index, so the plan must come from this same cut list.
        for (const sheetlayout::Placement &at : plan.sheets[i].parts)
            writePanel(w, dy, at, cuts.panels[at.panel]);
    }
    w.pair(0, QStringLiteral("ENDSEC"));
    w.pair(0, QStringLiteral("EOF"));
    // The stream buffers its text; unflushed, the end could be missing from the returned bytes.
    out.flush();
    return bytes;
}

} // namespace cutplanexport
