#include "db/drivercsv.h"

#include "db/drivercsvcolumns.h"

#include <cmath>

namespace drivercsv {

namespace {

// A value <= 0 (or not a number at all) means "missing" and is written as 0.
QString number(double v)
{
    if (!(v > 0) || !std::isfinite(v))
        return QStringLiteral("0");
    return QString::number(v, 'g', 15);
}

} // namespace

QString header()
{
    QString h = QStringLiteral("id,make,model,date,measured_by");
    for (const NumericColumn &c : numericColumns())
        h += QLatin1Char(',') + QLatin1StringView(c.header);
    h += QStringLiteral(",notes");
    for (const NumericColumn &c : trailingNumericColumns())
        h += QLatin1Char(',') + QLatin1StringView(c.header);
    for (const ChoiceColumn &c : choiceColumns())
        h += QLatin1Char(',') + QLatin1StringView(c.header);
    for (const OriginColumn &c : originColumns())
        h += QLatin1Char(',') + QLatin1StringView(c.header);
    return h;
}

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
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString exportCsv(const QList<DriverRecord> &drivers)
{
    QString out;
    out.reserve(256 * (drivers.size() + 1));
    out += header();
    out += QLatin1Char('\n');
    const QChar comma(QLatin1Char(','));
    for (const DriverRecord &r : drivers) {
        out += QString::number(r.id);
        out += comma;
        out += csvField(r.make);
        out += comma;
        out += csvField(r.model);
        out += comma;
        if (r.date_measured.isValid())
            out += r.date_measured.toString(QStringLiteral("yyyy-MM-dd"));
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
            out += QLatin1StringView(c.words[c.get(r) == 0 ? 0 : 1]);
        }
        for (const OriginColumn &c : originColumns()) {
            out += comma;
            out += QString::number(r.*c.field & kKnownFieldBits);
        }
        out += QLatin1Char('\n');
    }
    return out;
}

} // namespace drivercsv
