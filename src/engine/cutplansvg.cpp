/*
 * Draws a cut plan as an SVG page, with the title on top and the sheets below it from first to
 * last. svg() works out the page size and each sheet's top edge, then hands an SvgSheet to
 * drawPanel(), which draws the shapes from outlines() and labels them. SvgSheet takes sheet
 * coordinates and converts them to page coordinates as it writes, so its callers never flip y
 * themselves.
 */
#include "engine/cutplanexport.h"

#include <QTextStream>

#include <algorithm>

namespace cutplanexport {

namespace {

constexpr double kMargin = 40.0;   // mm around the drawing
constexpr double kCaption = 60.0;  // mm above each sheet for its caption
constexpr double kTextSize = 24.0; // mm: readable on a sheet printed at 1 : 10

QString num(double v)
{
    return QString::number(v, 'f', 2);
}

// A size as the workshop reads it: to a tenth of a millimetre, without a trailing ".0".
QString mm(double v)
{
    // Rounding comes before the trim: 599.96 becomes "600.0" and then "600", while 18.5 stays
    // "18.5".
    QString s = QString::number(v, 'f', 1);
    if (s.endsWith(QLatin1String(".0")))
        s.chop(2);
    return s;
}

class SvgSheet
{
public:
    SvgSheet(QTextStream &out, double top, double sheetH)
        : out(out)
        , top(top)
        , sheetH(sheetH)
    {}

    // Sheet coordinates have y up; the drawing's y runs down from the sheet's top edge.
    double x(double v) const { return kMargin + v; }
    // With the top edge at 160 and a sheet 1250 high, sheet y = 0 lands at 1410 and y = 1250 at
    // 160.
    double y(double v) const { return top + sheetH - v; }

    void rect(double x0, double y0, double x1, double y1, const char *cls)
    {
        // An SVG rect starts at its upper-left corner and needs a positive size, hence the smaller
        // x, the larger sheet y and the absolute differences.
        out << "<rect class=\"" << cls << "\" x=\"" << num(x(std::min(x0, x1))) << "\" y=\""
            << num(y(std::max(y0, y1))) << "\" width=\"" << num(std::abs(x1 - x0)) << "\" height=\""
            << num(std::abs(y1 - y0)) << "\"/>\n";
    }
    void circle(double cx, double cy, double d)
    {
        out << "<circle class=\"cut\" cx=\"" << num(x(cx)) << "\" cy=\"" << num(y(cy)) << "\" r=\""
            << num(d / 2.0) << "\"/>\n";
    }
    void text(double cx, double cy, const QString &s)
    {
        out << "<text x=\"" << num(x(cx)) << "\" y=\"" << num(y(cy)) << "\">" << s.toHtmlEscaped()
            << "</text>\n";
    }

private:
    QTextStream &out;
    double top;
    double sheetH;
};

void drawPanel(SvgSheet &s, const sheetlayout::Placement &at, const cutlist::Panel &p)
{
    // Later shapes paint over earlier ones: panel, then holes, then the labels, which stay
    // readable across a cut.
    for (const Outline &o : outlines(at, p)) {
        if (o.kind == Outline::RoundCut)
            s.circle(o.lo.x, o.lo.y, o.diameter());
        else
            s.rect(o.lo.x, o.lo.y, o.hi.x, o.hi.y, o.kind == Outline::Panel ? "panel" : "cut");
    }
    // These are the panel's own sides, not its extent on the sheet, so a turned panel keeps the
    // order a × b.
    const QString size = QStringLiteral("%1 × %2").arg(mm(p.a_mm), mm(p.b_mm));
    s.text(at.x + at.w / 2.0, at.y + at.h / 2.0 + kTextSize * 0.6, panelName(p));
    s.text(at.x + at.w / 2.0, at.y + at.h / 2.0 - kTextSize * 0.6, size);
}

} // namespace

QByteArray svg(const QString &title, const cutlist::CutList &cuts, const sheetlayout::Plan &plan)
{
    const double W = plan.sheetW_mm;
    const double H = plan.sheetH_mm;
    const int n = plan.sheets.size();
    const double pageW = W + 2.0 * kMargin;
    // One 1250 mm sheet gives 60 + 1310 + 0 + 80 = 1450: title strip, caption with sheet, no gap,
    // two margins. This must agree with the step in `top` below, or the last sheet runs off the
    // page.
    const double pageH =
        kCaption + n * (H + kCaption) + std::max(0, n - 1) * kSheetGap_mm + 2.0 * kMargin;
    QByteArray bytes;
    QTextStream out(&bytes);
    // The size in mm and the viewBox carry the same numbers, so one drawing unit is one millimetre
    // at full scale.
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << num(pageW) << "mm\" height=\""
        << num(pageH) << "mm\" viewBox=\"0 0 " << num(pageW) << ' ' << num(pageH) << "\">\n"
        << "<style>.sheet{fill:#f4efe6;stroke:#555;stroke-width:2}"
           ".panel{fill:#e2c99a;stroke:#222;stroke-width:2}"
           ".cut{fill:#fff;stroke:#b3261e;stroke-width:2}"
           "text{font-family:sans-serif;font-size:"
        << num(kTextSize) << "px;text-anchor:middle;fill:#222}</style>\n";
    out << "<text x=\"" << num(pageW / 2.0) << "\" y=\"" << num(kMargin + kTextSize) << "\">"
        << title.toHtmlEscaped() << "</text>\n";
    for (int i = 0; i < n; ++i) {
        const sheetlayout::Sheet &sheet = plan.sheets[i];
        // The first sheet starts at 40 + 60 + 60 = 160, below the title strip and its own caption;
        // with H = 1250 the next one is 1510 lower.
        const double top = kMargin + kCaption + i * (H + kCaption + kSheetGap_mm) + kCaption;
        SvgSheet s(out, top, H);
        // A y above H lies over the sheet's top edge, here 20 mm into the caption strip.
        s.text(W / 2.0, H + kCaption / 3.0,
               QStringLiteral("Sheet %1 of %2: %3 mm board, %4 × %5 mm, kerf %6 mm")
                   .arg(i + 1)
                   .arg(n)
                   .arg(mm(sheet.thick_mm), mm(W), mm(H), mm(plan.kerf_mm)));
        s.rect(0.0, 0.0, W, H, "sheet");
        for (const sheetlayout::Placement &at : sheet.parts)
            drawPanel(s, at, cuts.panels[at.panel]);
    }
    out << "</svg>\n";
    out.flush();
    return bytes;
}

} // namespace cutplanexport
