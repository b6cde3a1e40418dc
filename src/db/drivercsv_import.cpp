#include "db/drivercsv.h"

#include "db/drivercsvcolumns.h"

#include <QHash>

#include <charconv>
#include <cmath>

namespace drivercsv {

namespace {

// Collects fields and rows while parseCsv walks the text.
class RowBuilder
{
public:
    QList<QStringList> rows;
    QString field;
    QStringList row;

    void endField()
    {
        row.append(field);
        field.clear();
    }
    // A row that is one blank field (an empty or white-space line) is no row.
    void endRow()
    {
        endField();
        if (!(row.size() == 1 && row.first().trimmed().isEmpty()))
            rows.append(row);
        row.clear();
    }
};

bool isSpecialOutsideQuotes(QChar c, QChar separator)
{
    return c == QLatin1Char('"') || c == separator || c == QLatin1Char('\n') ||
           c == QLatin1Char('\r');
}

} // namespace

QList<QStringList> parseCsv(const QString &text, QChar separator)
{
    RowBuilder b;
    const QChar *c = text.constData();
    const QChar *const end = c + text.size();
    if (c != end && *c == QChar(0xFEFF)) // byte-order mark left by a text reader
        ++c;
    bool inQuotes = false;
    while (c != end) {
        // Plain characters are copied in runs up to the next character that matters.
        const QChar *run = c;
        if (inQuotes) {
            while (c != end && *c != QLatin1Char('"'))
                ++c;
        } else {
            while (c != end && !isSpecialOutsideQuotes(*c, separator))
                ++c;
        }
        if (c != run)
            b.field.append(run, c - run);
        if (c == end)
            break;

        const QChar ch = *c;
        if (inQuotes) {
            if (c + 1 == end)
                break; // a closing quote as the last character ends the input
            if (c[1] == QLatin1Char('"')) {
                b.field.append(ch);
                c += 2;
                continue;
            }
            // A closing quote: the next character is read as outside quotes.
            inQuotes = false;
        } else if (ch == QLatin1Char('"')) {
            inQuotes = true;
        } else if (ch == separator) {
            b.endField();
        } else if (ch == QLatin1Char('\n')) {
            b.endRow();
        } else { // carriage return, alone or before a line feed
            b.endRow();
            if (c + 1 != end && c[1] == QLatin1Char('\n'))
                ++c;
        }
        ++c;
    }
    if (!b.field.isEmpty() || !b.row.isEmpty())
        b.endRow();
    return b.rows;
}

namespace {

// Where each key sits in the rows, from the header: later duplicates win, -1 when absent.
class HeaderMap
{
public:
    explicit HeaderMap(const QStringList &headerRow)
    {
        for (qsizetype i = 0; i < headerRow.size(); ++i)
            columns.insert(headerRow[i].trimmed().toLower(), int(i));
    }
    int index(const char *key) const { return columns.value(QLatin1StringView(key), -1); }

private:
    QHash<QString, int> columns;
};

QString cell(const QStringList &row, int index)
{
    return index >= 0 && index < row.size() ? row[index] : QString();
}

int digitsAt(const QString &t, int from, int count)
{
    int v = 0;
    for (int i = from; i < from + count; ++i) {
        const char16_t c = t[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

// A date of the form yyyy-MM-dd. The common all-digit form is read directly (Qt's format
// parser is slow for thousands of rows); anything else goes through that parser.
QDate parseDate(const QString &t)
{
    if (t.size() == 10 && t[4] == QLatin1Char('-') && t[7] == QLatin1Char('-')) {
        const int y = digitsAt(t, 0, 4);
        const int m = digitsAt(t, 5, 2);
        const int d = digitsAt(t, 8, 2);
        if (y >= 0 && m >= 0 && d >= 0)
            return QDate(y, m, d); // invalid for impossible dates such as 2021-02-30
    }
    return QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
}

// A number in C-locale notation (point decimal separator, exponent allowed). Plain decimal
// text, the usual case, is converted directly; anything else (signs, letters, odd forms) goes
// through QString::toDouble, which decides. Values that are not finite are not numbers.
bool parseNumber(const QString &v, double &x)
{
    char buf[64];
    const qsizetype n = v.size();
    bool plain = n > 0 && n < qsizetype(sizeof buf);
    for (qsizetype i = 0; plain && i < n; ++i) {
        const char16_t c = v[i].unicode();
        plain = (c >= u'0' && c <= u'9') || c == u'.' || c == u'e' || c == u'E' || c == u'-';
        buf[i] = char(c);
    }
    if (plain) {
        const auto [end, ec] = std::from_chars(buf, buf + n, x);
        if (ec == std::errc() && end == buf + n)
            return std::isfinite(x);
    }
    bool ok = false;
    x = v.toDouble(&ok);
    return ok && std::isfinite(x);
}

struct RowIndices
{
    int make, model, measuredBy, notes, date;
    QList<int> numbers; // in numericColumns() order
};

// Reads one data row (r = its parsed row index) into out; a row with neither make nor model
// is skipped without an issue.
void readRow(const QStringList &row, int r, const RowIndices &ix, ImportResult &out)
{
    DriverRecord d;
    d.make = cell(row, ix.make).trimmed();
    d.model = cell(row, ix.model).trimmed();
    if (d.make.isEmpty() && d.model.isEmpty())
        return;
    d.measured_by = cell(row, ix.measuredBy).trimmed();
    d.notes = cell(row, ix.notes);

    const QString t = cell(row, ix.date).trimmed();
    d.date_measured = parseDate(t);
    if (!d.date_measured.isValid()) {
        if (!t.isEmpty())
            out.issues.append({r, QStringLiteral("date"), t});
        d.date_measured = QDate::currentDate();
    }

    const auto columns = numericColumns();
    for (size_t i = 0; i < columns.size(); ++i) {
        const QString v = cell(row, ix.numbers[qsizetype(i)]).trimmed();
        if (v.isEmpty())
            continue;
        // "nan" and "inf" would parse but carry no value; they are unreadable like text.
        double x = 0;
        if (parseNumber(v, x)) {
            d.*columns[i].field = x;
        } else {
            out.issues.append({r, QString::fromLatin1(columns[i].key), v});
        }
    }
    out.drivers.append(d);
}

} // namespace

ImportResult importCsv(const QString &text)
{
    ImportResult out;
    const QList<QStringList> rows = parseCsv(text);
    if (rows.isEmpty()) {
        out.error = QStringLiteral("File is empty.");
        return out;
    }

    const HeaderMap map(rows.first());
    for (const char *key : {"make", "model", "re", "fs", "qts"}) {
        if (map.index(key) < 0) {
            out.error = QStringLiteral("Column '%1' not found in CSV header.\n"
                                       "Expected format matches Qarvel Export CSV.")
                            .arg(QLatin1StringView(key));
            return out;
        }
    }
    out.success = true;

    RowIndices ix{map.index("make"),  map.index("model"), map.index("measured_by"),
                  map.index("notes"), map.index("date"),  {}};
    for (const NumericColumn &c : numericColumns())
        ix.numbers.append(map.index(c.key));

    out.drivers.reserve(rows.size() - 1);
    for (qsizetype r = 1; r < rows.size(); ++r)
        readRow(rows[r], int(r), ix, out);
    out.flagged = importcheck::flagDrivers(out.drivers);
    return out;
}

} // namespace drivercsv
