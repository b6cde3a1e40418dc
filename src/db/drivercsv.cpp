/*
 * Turns driver records into CSV text, with the column tables of drivercsvcolumns.h deciding which
 * fields are written and under which names. The header line, the list of keys and each record's
 * line walk those tables in the same order, with the identification columns, the notes and the
 * coil model placed by hand between them. Nothing checks the three against each other, so a column
 * added or moved in one must be added or moved in the others.
 */
#include "db/drivercsv.h"

#include "db/drivercsvcolumns.h"
#include "driver/coilmodel.h"

#include <QDate>

#include <cmath>

namespace drivercsv {

namespace {

// A value <= 0 (or not a number at all) means "missing" and is written as 0.
QString number(double v)
{
    // NaN fails every comparison, so the negated test catches it along with zero and negatives;
    // positive infinity is left to isfinite.
    if (!(v > 0) || !std::isfinite(v))
        return QStringLiteral("0");
    // Fifteen significant digits keep 0.1 as "0.1" rather than "0.10000000000000001", at the price
    // of a last-bit difference on reading back. Small values come out with an exponent, 0.00001 as
    // "1e-05", which the import accepts.
    return QString::number(v, 'g', 15);
}

// yyyy-MM-dd. Years of four digits, the usual case, are written directly (Qt's formatter is
// slow for thousands of rows); other valid dates go through it; an invalid date stays empty.
void appendDate(QString &out, const QDate &date)
{
    if (!date.isValid())
        return;
    const int y = date.year();
    if (y < 1000 || y > 9999) {
        out += date.toString(QStringLiteral("yyyy-MM-dd"));
        return;
    }
    const int m = date.month();
    const int d = date.day();
    // 2024-03-07 gives 2, 0, 2024 / 10 % 10 = 2, 4, then 03 and 07. A year above 9999 would push
    // the first character past '9', hence the range test before.
    const char text[] = {char('0' + y / 1000),
                         char('0' + y / 100 % 10),
                         char('0' + y / 10 % 10),
                         char('0' + y % 10),
                         '-',
                         char('0' + m / 10),
                         char('0' + m % 10),
                         '-',
                         char('0' + d / 10),
                         char('0' + d % 10)};
    // The array has no terminating zero, so its length must be passed.
    out += QLatin1StringView(text, sizeof text);
}

// The model's word; a number this build does not know (a newer build's model) as its digits,
// which an import reports as unreadable rather than taking for another model.
void appendCoilModel(QString &out, int model)
{
    // The check also guards the index into the word table.
    if (coilmodel::isKnownKind(model))
        out += QLatin1StringView(coilModelColumn.words[model]);
    else
        out += QString::number(model);
}

} // namespace

QString header()
{
    // Built once: every export writes it, and it never changes.
    static const QString text = [] {
        QString h = QStringLiteral("id,make,model,date,measured_by");
        const auto add = [&h](const char *name) {
            h += QLatin1Char(',');
            h += QLatin1StringView(name);
        };
        for (const NumericColumn &c : numericColumns())
            add(c.header);
        add("notes");
        for (const NumericColumn &c : trailingNumericColumns())
            add(c.header);
        for (const ChoiceColumn &c : choiceColumns())
            add(c.header);
        for (const OriginColumn &c : originColumns())
            add(c.header);
        add(coilModelColumn.header);
        for (const NumericColumn &c : coilNumericColumns())
            add(c.header);
        return h;
    }();
    return text;
}

// Import matches header cells against these keys and takes the longest as its limit for a cell
// that can name a column.
QStringList columnKeys()
{
    QStringList keys{QStringLiteral("id"), QStringLiteral("make"), QStringLiteral("model"),
                     QStringLiteral("date"), QStringLiteral("measured_by")};
    for (const NumericColumn &c : numericColumns())
        keys << QString::fromLatin1(c.key);
    keys << QStringLiteral("notes");
    for (const NumericColumn &c : trailingNumericColumns())
        keys << QString::fromLatin1(c.key);
    for (const ChoiceColumn &c : choiceColumns())
        keys << QString::fromLatin1(c.key);
    for (const OriginColumn &c : originColumns())
        keys << QString::fromLatin1(c.key);
    keys << QString::fromLatin1(coilModelColumn.key);
    for (const NumericColumn &c : coilNumericColumns())
        keys << QString::fromLatin1(c.key);
    return keys;
}

QString csvField(const QString &value)
{
    static const QString special = QStringLiteral(",\"\n\r");
    bool needsQuotes = false;
    for (const QChar c : value) {
        if (special.contains(c)) {
            needsQuotes = true;
            break;
        }
    }
    if (!needsQuotes)
        return value;
    QString quoted = value;
    // Inner quotes are doubled before the outer pair is added, or that pair would be doubled too:
    // 6" woofer becomes "6"" woofer".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString exportCsv(const QList<DriverRecord> &drivers)
{
    QString out;
    // A guess of 256 characters a line, the header included; longer text only makes the string
    // grow.
    out.reserve(256 * (drivers.size() + 1));
    out += header();
    out += QLatin1Char('\n');
    const QChar comma(QLatin1Char(','));
    for (const DriverRecord &r : drivers) {
        // Written for the reader of the file; import gives every record a new id of -1.
        out += QString::number(r.id);
        out += comma;
        out += csvField(r.make);
        out += comma;
        out += csvField(r.model);
        out += comma;
        appendDate(out, r.date_measured);
        out += comma;
        out += csvField(r.measured_by);
        for (const NumericColumn &c : numericColumns()) {
            out += comma;
            out += number(r.*c.field);
        }
        out += comma;
        out += csvField(r.notes);
        for (const NumericColumn &c : trailingNumericColumns()) {
            out += comma;
            out += number(r.*c.field);
        }
        for (const ChoiceColumn &c : choiceColumns()) {
            out += comma;
            const int state = c.get(r);
            // State 2 needs a third word; in a column without one it is written as the second, as
            // is any state other than 0 and 2, so the index stays within the table.
            out += QLatin1StringView(c.words[state == 2 && c.words[2] ? 2 : (state == 0 ? 0 : 1)]);
        }
        for (const OriginColumn &c : originColumns()) {
            out += comma;
            // Import refuses a set with unknown bits, so they are dropped here and the rest stays
            // readable.
            out += QString::number(r.*c.field & kKnownFieldBits);
        }
        out += comma;
        appendCoilModel(out, r.coil_model);
        for (const NumericColumn &c : coilNumericColumns()) {
            out += comma;
            out += number(r.*c.field);
        }
        out += QLatin1Char('\n');
    }
    return out;
}

} // namespace drivercsv
