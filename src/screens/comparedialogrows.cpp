/*
 * One table of rows drives the whole comparison: each row holds its label, unit, decimals,
 * direction and a getter that already converts to the displayed unit. Header text, cell text,
 * ranking and CSV all read from it, so nothing after the getter may scale a value again. A value
 * that is not above 0 counts as missing in all of them. The order of the table is the order on
 * screen and in the CSV.
 */
#include "screens/comparedialogrows.h"

#include "db/drivercsv.h"

#include <QStringList>

#include <cmath>

namespace comparerows {

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. The getters are plain function pointers, which is why the lambdas capture nothing.
const QList<Row> &rows()
{
    // Vas, mms, Cms, Sd and Le are stored in SI units and shown in the units people read off
    // datasheets (L, g, mm/N, cm², mH).
    static const QList<Row> table = {
        {QStringLiteral("fs"), QStringLiteral("Hz"), 1, -1,
         [](const DriverRecord &r) { return r.fs; }},
        {QStringLiteral("Rₑ"), QStringLiteral("Ω"), 2, 0,
         [](const DriverRecord &r) { return r.Re; }},
        {QStringLiteral("Qms"), QString(), 3, 0, [](const DriverRecord &r) { return r.Qms; }},
        {QStringLiteral("Qes"), QString(), 3, 0, [](const DriverRecord &r) { return r.Qes; }},
        {QStringLiteral("Qts"), QString(), 3, 0, [](const DriverRecord &r) { return r.Qts; }},
        {QStringLiteral("Vas"), QStringLiteral("L"), 2, 0,
         [](const DriverRecord &r) { return r.Vas * 1000.0; }},
        {QStringLiteral("mms"), QStringLiteral("g"), 2, 0,
         [](const DriverRecord &r) { return r.mms * 1000.0; }},
        {QStringLiteral("Cms"), QStringLiteral("mm/N"), 3, 0,
         [](const DriverRecord &r) { return r.Cms * 1000.0; }},
        {QStringLiteral("Rms"), QStringLiteral("kg/s"), 3, 0,
         [](const DriverRecord &r) { return r.Rms; }},
        {QStringLiteral("BL"), QStringLiteral("Tm"), 2, +1,
         [](const DriverRecord &r) { return r.BL; }},
        {QStringLiteral("Sd"), QStringLiteral("cm²"), 1, 0,
         [](const DriverRecord &r) { return r.Sd * 10000.0; }},
        {QStringLiteral("Lₑ"), QStringLiteral("mH"), 3, -1,
         [](const DriverRecord &r) { return r.Le * 1000.0; }},
        {QStringLiteral("Znom"), QStringLiteral("Ω"), 0, 0,
         [](const DriverRecord &r) { return r.Znom; }},
        {QStringLiteral("Xmax"), QStringLiteral("mm"), 1, +1,
         [](const DriverRecord &r) { return r.Xmax; }},
        {QStringLiteral("Xlim"), QStringLiteral("mm"), 1, +1,
         [](const DriverRecord &r) { return r.Xlim; }},
        {QStringLiteral("Pe"), QStringLiteral("W"), 0, +1,
         [](const DriverRecord &r) { return r.Pe; }},
        {QStringLiteral("SPL"), QStringLiteral("dB"), 1, +1,
         [](const DriverRecord &r) { return r.spl; }},
    };
    return table;
}

QString headerText(const Row &row)
{
    // Both texts are filled in by one call, so a percent sign in a label could not be taken for a
    // place marker.
    return row.unit.isEmpty() ? row.label : QStringLiteral("%1 (%2)").arg(row.label, row.unit);
}

QString cellText(const Row &row, double value)
{
    // NaN fails this test too and shows the dash. A small positive value does not: 0.04 at one
    // decimal reads "0.0".
    return value > 0 ? QString::number(value, 'f', row.decimals) : QStringLiteral("–");
}

QList<int> bestColumns(const Row &row, const QList<double> &values)
{
    if (row.better == 0)
        return {};
    // Compared as shown: two values that read the same are equally good.
    const double scale = std::pow(10.0, row.decimals);
    // At one decimal, 28.04 and 27.96 both become 280 and so tie.
    const auto shown = [scale](double v) { return std::round(v * scale); };
    // A column index, -1 until a value that is present has been found.
    int best = -1;
    for (int i = 0; i < values.size(); ++i) {
        const double v = values[i];
        // Written as a negation so that NaN is skipped along with zero and negative values.
        if (!(v > 0))
            continue;
        // Only a strictly better value replaces the best, so the first of equals stays. For fs
        // values 31.2, missing, 28.04, 27.96, best ends at column 2.
        if (best < 0 ||
            (row.better < 0 ? shown(v) < shown(values[best]) : shown(v) > shown(values[best])))
            best = i;
    }
    // Collects the ties, columns 2 and 3 in that example. With no value present, best is still -1
    // and the loop never reads values[best].
    QList<int> out;
    for (int i = 0; best >= 0 && i < values.size(); ++i) {
        // The test for > 0 is needed again: a best of 0.04 rounds to 0 at one decimal, and a
        // missing 0 would otherwise tie with it.
        if (values[i] > 0 && shown(values[i]) == shown(values[best]))
            out.append(i);
    }
    return out;
}

QString csvText(const QList<DriverRecord> &drivers)
{
    // Make and model are typed by the user and may hold commas or quotes; every field goes
    // through the CSV quoting rule so each stays one cell.
    QString out = QStringLiteral("Parameter");
    for (const DriverRecord &d : drivers)
        out += QLatin1Char(',') + drivercsv::csvField(d.make + QLatin1Char(' ') + d.model);
    out += QLatin1Char('\n');
    for (const Row &row : rows()) {
        out += drivercsv::csvField(headerText(row));
        // The comma is written even when the value is missing, which keeps later values under
        // their own driver: "fs (Hz),,28.0" when the first of two has none. The numbers use a
        // decimal point whatever the locale, so they need no quoting.
        for (const DriverRecord &d : drivers) {
            const double v = row.value(d);
            out += QLatin1Char(',');
            if (v > 0)
                out += QString::number(v, 'f', row.decimals);
        }
        out += QLatin1Char('\n');
    }
    return out;
}

} // namespace comparerows
