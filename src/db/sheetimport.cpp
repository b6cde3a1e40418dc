#include "db/sheetimport.h"

#include "db/drivercsvcolumns.h"
#include "db/importcheck.h"
#include "db/importnumber.h"
#include "driver/paramcheck.h"

#include <QRegularExpression>

namespace sheetimport {

namespace {

QStringView firstLine(const QString &text)
{
    QStringView view(text);
    if (view.startsWith(QChar(0xFEFF)))
        view = view.sliced(1);
    const qsizetype end = view.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    return end < 0 ? view : view.first(end);
}

// How often c separates fields of the line, quoted text not counted.
int countOutsideQuotes(QStringView line, QChar c)
{
    int n = 0;
    bool quoted = false;
    for (QChar ch : line) {
        if (ch == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && ch == c)
            ++n;
    }
    return n;
}

bool usesDecimalComma(const QList<QStringList> &rows)
{
    static const QRegularExpression comma(QStringLiteral("^[-+]?\\d*,\\d+$"));
    static const QRegularExpression point(QStringLiteral("^[-+]?\\d*\\.\\d+$"));
    int commas = 0;
    int points = 0;
    constexpr qsizetype kSampledRows = 50;
    for (qsizetype r = 1; r < rows.size() && r <= kSampledRows; ++r) {
        for (const QString &cell : rows[r]) {
            const QString t = cell.trimmed();
            if (comma.match(t).hasMatch())
                ++commas;
            else if (point.match(t).hasMatch())
                ++points;
        }
    }
    return commas > points;
}

bool isNativeKey(const QString &key)
{
    static const QStringList keys = drivercsv::columnKeys();
    return keys.contains(key);
}

} // namespace

SheetFormat detectFormat(const QString &text)
{
    const QStringView header = firstLine(text);
    SheetFormat f;
    int best = 0;
    for (QChar c : {QLatin1Char('\t'), QLatin1Char(';'), QLatin1Char(',')}) {
        const int n = countOutsideQuotes(header, c);
        if (n > best) {
            best = n;
            f.separator = c;
        }
    }
    if (f.separator != QLatin1Char(','))
        f.decimalComma = usesDecimalComma(drivercsv::parseCsv(text, f.separator));
    return f;
}

bool isNativeCsv(const QString &text)
{
    const QList<QStringList> rows = drivercsv::parseCsv(firstLine(text).toString());
    if (rows.isEmpty())
        return true; // nothing to map: the CSV reader reports the empty file
    QStringList keys;
    for (const QString &h : rows.first())
        keys.append(h.trimmed().toLower());
    bool required = true;
    for (const char *key : {"make", "model", "re", "fs", "qts"})
        required = required && keys.contains(QLatin1String(key));
    if (required)
        return true;
    for (const QString &k : std::as_const(keys))
        if (!k.isEmpty() && !isNativeKey(k))
            return false;
    return true;
}

sheetmapping::SheetMapping guessMapping(const QList<QStringList> &rows, const SheetFormat &format)
{
    sheetmapping::SheetMapping m;
    m.separator = format.separator;
    m.decimalComma = format.decimalComma;
    if (!rows.isEmpty())
        m.columns = sheetmapping::guessColumns(rows.first());
    return m;
}

drivercsv::ImportResult importSheet(const QList<QStringList> &rows,
                                    const sheetmapping::SheetMapping &mapping)
{
    using sheetmapping::Field;
    drivercsv::ImportResult out;
    out.error = sheetmapping::mappingProblem(mapping);
    if (!out.error.isEmpty())
        return out;
    out.success = true;
    const QStringList header = rows.isEmpty() ? QStringList() : rows.first();
    for (qsizetype r = 1; r < rows.size(); ++r) {
        const QStringList &row = rows[r];
        DriverRecord d;
        // A spreadsheet of datasheet values has no test setup and no date of measurement.
        d.v_meas = 0;
        d.r_series = 0;
        const qsizetype n = std::min(row.size(), mapping.columns.size());
        for (qsizetype c = 0; c < n; ++c) {
            const sheetmapping::ColumnMapping &m = mapping.columns[c];
            const QString cell = row[c].trimmed();
            switch (m.field) {
            case Field::Ignore:
                break;
            case Field::Make:
                d.make = cell;
                break;
            case Field::Model:
                d.model = cell;
                break;
            case Field::MeasuredBy:
                d.measured_by = cell;
                break;
            case Field::Notes:
                d.notes = cell;
                break;
            default: {
                if (cell.isEmpty())
                    break; // missing, as in the program's own CSV
                const sheetmapping::FieldInfo &f = sheetmapping::info(m.field);
                double x = 0;
                const bool read = importnumber::read(cell, mapping.decimalComma, x);
                x = f.units[size_t(m.unit)].toRecord(x);
                if (read && paramcheck::acceptsRecordValue(f.member, x))
                    d.*f.member = x;
                else
                    out.issues.append(
                        {int(r), header.value(c).trimmed(), importnumber::shortened(cell)});
            }
            }
        }
        if (d.make.isEmpty() && d.model.isEmpty())
            continue;
        out.drivers.append(d);
    }
    out.flagged = importcheck::flagDrivers(out.drivers);
    return out;
}

} // namespace sheetimport
