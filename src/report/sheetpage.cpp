/*
 * Draws cut sheets to scale through a QPainter, one sheet to a page. The outer loop asks for a
 * page and then draws the heading, the scale bar and the sheet below them; the scale is chosen
 * first, since the bar, the caption and the sheet's position depend on it. Lengths come in three
 * kinds, device units, millimetres on paper and millimetres of board, and the two factors passed
 * along convert the latter two into the first.
 */
#include "report/sheetpage.h"

#include "engine/cutplanexport.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace sheetpage {

namespace {

constexpr double kMmPerInch = 25.4;
// Two text lines of 6 mm end at 12 mm and the scale bar lies at 2.9 x 6 = 17.4 mm, which leaves
// 4.6 mm above the sheet. Changing the line height means checking this sum.
constexpr double kCaptionMm = 22.0; // above the sheet: caption, scale bar
const QColor kSheet(0xf4, 0xef, 0xe6);
const QColor kPanel(0xe2, 0xc9, 0x9a);
const QColor kCut(0xb3, 0x26, 0x1e);

QString mm(double v)
{
    // Drops a zero decimal: 18 and 18.04 both give "18", while 18.5 stays "18.5".
    QString s = QString::number(v, 'f', 1);
    if (s.endsWith(QLatin1String(".0")))
        s.chop(2);
    return s;
}

QFont sizedFont(double points, bool bold = false)
{
    QFont f;
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// The panel's name and size in its middle, smaller where the panel is narrow.
void label(QPainter &p, const QRectF &r, const cutlist::Panel &panel)
{
    const QString name = cutplanexport::panelName(panel);
    const QString size = QStringLiteral("%1 × %2").arg(mm(panel.a_mm), mm(panel.b_mm));
    QFont f = sizedFont(6.5);
    // Measured for the painter's own device, since a point size covers more units on a printer
    // than on a screen.
    const QFontMetricsF fm(f, p.device());
    const double need = std::max(fm.horizontalAdvance(name), fm.horizontalAdvance(size)) + 4;
    // Shrinks in proportion down to 3.5 points: a need of 130 in a width of 100 gives 5.0, but a
    // need of 200 would give 3.25 and is held at 3.5.
    if (need > r.width())
        f.setPointSizeF(std::max(3.5, 6.5 * r.width() / need));
    p.setFont(f);
    p.setPen(Qt::black);
    const QRectF top(r.left(), r.center().y() - QFontMetricsF(f, p.device()).height(), r.width(),
                     QFontMetricsF(f, p.device()).height());
    p.drawText(top, Qt::AlignCenter, name);
    p.drawText(top.translated(0, top.height()), Qt::AlignCenter, size);
}

// A bar of 500 mm of the drawing, to check the print's scale with a rule.
void scaleBar(QPainter &p, const QPointF &left, double unitsPerMm, double unitsPerPageMm)
{
    constexpr double kLength = 500.0;
    const QPointF right = left + QPointF(kLength * unitsPerMm, 0);
    const double tick = 1.5 * unitsPerPageMm;
    p.setPen(QPen(Qt::black, 0.3 * unitsPerPageMm));
    p.drawLine(left, right);
    p.drawLine(left, left - QPointF(0, tick));
    p.drawLine(right, right - QPointF(0, tick));
    p.setFont(sizedFont(7));
    p.drawText(QRectF(right.x() + tick, right.y() - 2 * tick, 40 * unitsPerPageMm, 3 * tick),
               Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("%1 mm").arg(kLength));
}

} // namespace

int scaleFor(const sheetlayout::Plan &plan, const QSizeF &room_mm)
{
    // The first scale that fits wins, so the order of kScales matters. If none fits, the last
    // entry is used and the sheet overruns the room.
    for (int n : kScales) {
        if (plan.sheetW_mm / n <= room_mm.width() && plan.sheetH_mm / n <= room_mm.height())
            return n;
    }
    return kScales[std::size(kScales) - 1];
}

void paintSheet(QPainter &p, const boxbuild::Build &b, int index, const QPointF &bottomLeft,
                double unitsPerMm)
{
    const sheetlayout::Plan &plan = b.plan;
    // Sheet millimetres, y up from the sheet's lower-left corner, to device units.
    auto at = [&](cutplanexport::SheetPoint s) {
        return bottomLeft + QPointF(s.x * unitsPerMm, -s.y * unitsPerMm);
    };
    // y is flipped, so the high y of the board gives the rectangle's top edge and its height stays
    // positive.
    auto box = [&](cutplanexport::SheetPoint lo, cutplanexport::SheetPoint hi) {
        return QRectF(at({lo.x, hi.y}), at({hi.x, lo.y}));
    };
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double line = std::max(0.5, unitsPerMm * 2.0);
    p.setPen(QPen(QColor(0x55, 0x55, 0x55), line));
    p.setBrush(kSheet);
    p.drawRect(box({0, 0}, {plan.sheetW_mm, plan.sheetH_mm}));
    for (const sheetlayout::Placement &placed : plan.sheets[index].parts) {
        const cutlist::Panel &panel = b.cuts.panels[placed.panel];
        QRectF panelRect;
        for (const cutplanexport::Outline &o : cutplanexport::outlines(placed, panel)) {
            const bool cut = o.kind != cutplanexport::Outline::Panel;
            p.setPen(QPen(cut ? kCut : Qt::black, line));
            p.setBrush(cut ? QColor(Qt::white) : kPanel);
            if (o.kind == cutplanexport::Outline::RoundCut) {
                // For a round cut, lo is the centre, not a corner.
                const double r = o.diameter() / 2.0;
                p.drawEllipse(at(o.lo), r * unitsPerMm, r * unitsPerMm);
            } else {
                p.drawRect(box(o.lo, o.hi));
            }
            if (!cut)
                panelRect = box(o.lo, o.hi);
        }
        label(p, panelRect, panel);
    }
    p.restore();
}

void paintSheetPage(QPainter &p, const boxbuild::Build &b, int model, int index, const QRectF &page,
                    double dpi)
{
    // At 300 dpi this is 300 / 25.4 = 11.81 units; at a scale of 1 : 10 a board millimetre then
    // takes 1.181.
    const double unitsPerPageMm = dpi / kMmPerInch;
    const QSizeF room(page.width() / unitsPerPageMm, page.height() / unitsPerPageMm - kCaptionMm);
    const int n = scaleFor(b.plan, room);
    const double unitsPerMm = unitsPerPageMm / n;
    const sheetlayout::Sheet &sheet = b.plan.sheets[index];
    p.save();
    p.setPen(Qt::black);
    p.setFont(sizedFont(10, true));
    const QString name = b.model.name.isEmpty() ? QStringLiteral("(unnamed)") : b.model.name;
    const double lineH = 6.0 * unitsPerPageMm;
    p.drawText(QRectF(page.left(), page.top(), page.width(), lineH),
               Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("M%1 %2: sheet %3 of %4")
                   .arg(QString::number(model + 1), name, QString::number(index + 1),
                        QString::number(b.plan.sheets.size())));
    p.setFont(sizedFont(8));
    p.drawText(
        QRectF(page.left(), page.top() + lineH, page.width(), lineH),
        Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("%1 mm board, %2 × %3 mm, kerf %4 mm; drawn at scale 1 : %5, sizes "
                       "in mm; red: holes to cut")
            .arg(mm(sheet.thick_mm), mm(b.plan.sheetW_mm), mm(b.plan.sheetH_mm), mm(b.plan.kerf_mm))
            .arg(n));
    scaleBar(p, QPointF(page.left(), page.top() + 2.9 * lineH), unitsPerMm, unitsPerPageMm);
    p.restore();
    // Page y runs downwards, so the sheet's lower edge is its drawn height below the caption
    // strip.
    const QPointF bottomLeft(page.left(), page.top() + kCaptionMm * unitsPerPageMm +
                                              b.plan.sheetH_mm * unitsPerMm);
    paintSheet(p, b, index, bottomLeft, unitsPerMm);
}

void paintSheetPages(QPainter &p, const QList<boxbuild::Build> &builds, const QRectF &page,
                     double dpi, const std::function<void()> &newPage)
{
    // m also counts the builds that are skipped, so the M number in a heading stays the model's
    // place in the list.
    for (int m = 0; m < builds.size(); ++m) {
        // An open baffle has no box, but its board and wings to cut.
        if (!builds[m].geometry.ok() && !builds[m].openBaffle())
            continue;
        for (int s = 0; s < builds[m].plan.sheets.size(); ++s) {
            // Called before the first sheet too, so the caller need not open a page for it.
            newPage();
            paintSheetPage(p, builds[m], m, s, page, dpi);
        }
    }
}

} // namespace sheetpage
