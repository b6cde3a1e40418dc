#include "db/drivercsv.h"

#include "db/drivercsvcolumns.h"
#include "db/drivercsvstream.h"
#include "db/importnumber.h"
#include "driver/paramcheck.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <span>
#include <utility>

namespace drivercsv {

namespace {

// Where each key sits in the rows, from the header (case and surrounding spaces ignored):
// later duplicates win, -1 when absent. Only cells as long as a key can name one; they are
// kept as views (valid until the reader's next row, so every key is mapped first) and
// compared in place rather than copied, trimmed and lower-cased into a table.
class HeaderMap
{
public:
    explicit HeaderMap(const QList<QStringView> &headerRow)
    {
        for (qsizetype i = 0; i < headerRow.size(); ++i) {
            const QStringView name = headerRow[i].trimmed();
            if (name.size() >= kShortestKey && name.size() <= longestKey())
                names.append({name, int(i)});
        }
    }
    int index(const char *key) const
    {
        const QLatin1StringView wanted(key);
        for (qsizetype i = names.size() - 1; i >= 0; --i) {
            const QStringView name = names[i].first;
            if (name.size() == wanted.size() && name.compare(wanted, Qt::CaseInsensitive) == 0)
                return names[i].second;
        }
        return -1;
    }

private:
    static constexpr qsizetype kShortestKey = 2; // "re", "fs", …
    static qsizetype longestKey()
    {
        static const qsizetype longest = [] {
            qsizetype n = 0;
            for (const QString &key : columnKeys())
                n = std::max(n, key.size());
            return n;
        }();
        return longest;
    }
    QList<std::pair<QStringView, int>> names;
};

QStringView cell(const QList<QStringView> &row, int index)
{
    return index >= 0 && index < row.size() ? row[index] : QStringView();
}

int digitsAt(QStringView t, int from, int count)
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

// Qt's date parser accepts a few looser forms of yyyy-MM-dd (one-digit months, a signed year);
// all of them are made of digits, signs, dashes and spaces only.
bool mayBeLooseDate(QStringView t)
{
    if (t.isEmpty())
        return false;
    for (const QChar ch : t) {
        const char16_t c = ch.unicode();
        if (!((c >= u'0' && c <= u'9') || c == u'-' || c == u'+' || c == u' '))
            return false;
    }
    return true;
}

// A date of the form yyyy-MM-dd. The common all-digit form is read directly (Qt's format
// parser is slow for thousands of rows); other text that may still be a date goes through
// that parser.
QDate parseDate(QStringView t)
{
    if (t.size() == 10 && t[4] == QLatin1Char('-') && t[7] == QLatin1Char('-')) {
        const int y = digitsAt(t, 0, 4);
        const int m = digitsAt(t, 5, 2);
        const int d = digitsAt(t, 8, 2);
        if (y >= 0 && m >= 0 && d >= 0)
            return QDate(y, m, d); // invalid for impossible dates such as 2021-02-30
    }
    if (!mayBeLooseDate(t))
        return {};
    return QDate::fromString(t.toString(), QStringLiteral("yyyy-MM-dd"));
}

// A number in C-locale notation (point decimal separator, exponent allowed). Plain decimal
// text, the usual case, is converted directly; anything else (signs, letters, odd forms) goes
// through QString::toDouble, which decides. Values that are not finite are not numbers.
bool parseNumber(QStringView v, double &x)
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

ImportResult failed(const QString &error)
{
    ImportResult out;
    out.error = error;
    return out;
}

struct RowIndices
{
    int make, model, measuredBy, notes, date;
    QList<int> numbers;  // in numericColumns() order
    QList<int> trailing; // in trailingNumericColumns() order
    QList<int> choices;  // in choiceColumns() order
    QList<int> origins;  // in originColumns() order
    int coilModel;       // column of coilModelColumn
    QList<int> coil;     // in coilNumericColumns() order
};

// Reads one data row (r = its parsed row index) into out; a row with neither make nor model
// is skipped without an issue.
// A text equal to the previous driver's takes that driver's copy: makes, measurers and notes
// repeat from row to row, and a shared string costs no memory of its own.
QString shared(QStringView text, const ImportResult &out, QString DriverRecord::*field)
{
    if (!out.drivers.isEmpty()) {
        const QString &previous = out.drivers.constLast().*field;
        if (previous == text)
            return previous;
    }
    return text.toString();
}

void readNumbers(const QList<QStringView> &row, int r, std::span<const NumericColumn> columns,
                 const QList<int> &indices, DriverRecord &d, ImportResult &out)
{
    for (size_t i = 0; i < columns.size(); ++i) {
        const QStringView v = cell(row, indices[qsizetype(i)]).trimmed();
        if (v.isEmpty())
            continue;
        // "nan" and "inf" would parse but carry no value; they are unreadable like text, and so
        // is a negative or absurdly large value that no driver has.
        double x = 0;
        if (parseNumber(v, x) && paramcheck::acceptsRecordValue(columns[i].field, x)) {
            d.*columns[i].field = x;
        } else {
            out.addIssue({r, QString::fromLatin1(columns[i].key), importnumber::shortened(v)});
        }
    }
}

// The state named by the cell: one of the column's words (any case), or its number; -1 for
// anything else.
int choiceOf(QStringView v, const ChoiceColumn &c)
{
    for (int i = 0; i < int(std::size(c.words)); ++i) {
        if (!c.words[i])
            continue;
        if (v.compare(QLatin1StringView(c.words[i]), Qt::CaseInsensitive) == 0 ||
            v == QString::number(i))
            return i;
    }
    return -1;
}

void readChoices(const QList<QStringView> &row, int r, const QList<int> &indices, DriverRecord &d,
                 ImportResult &out)
{
    const auto columns = choiceColumns();
    for (size_t i = 0; i < columns.size(); ++i) {
        const QStringView v = cell(row, indices[qsizetype(i)]).trimmed();
        if (v.isEmpty())
            continue;
        const int state = choiceOf(v, columns[i]);
        if (state >= 0)
            columns[i].set(d, state);
        else
            out.addIssue({r, QString::fromLatin1(columns[i].key), importnumber::shortened(v)});
    }
}

// A bit set names only known fields, and no value is both calculated and typed: a set that
// breaks either is unreadable and left empty (the value is then shown without an origin).
void readOrigins(const QList<QStringView> &row, int r, const QList<int> &indices, DriverRecord &d,
                 ImportResult &out)
{
    const auto columns = originColumns();
    for (size_t i = 0; i < columns.size(); ++i) {
        const QStringView v = cell(row, indices[qsizetype(i)]).trimmed();
        if (v.isEmpty())
            continue;
        bool ok = false;
        const quint64 bits = v.toULongLong(&ok);
        quint64 others = 0;
        for (size_t k = 0; k < i; ++k)
            others |= d.*columns[k].field;
        if (ok && (bits & ~kKnownFieldBits) == 0 && (bits & others) == 0)
            d.*columns[i].field = bits;
        else
            out.addIssue({r, QString::fromLatin1(columns[i].key), importnumber::shortened(v)});
    }
}

// The coil model's word (any case) or number; anything else is unreadable, and the coil is
// then the plain inductance the file's Le, fLe and KLe describe.
void readCoilModel(const QList<QStringView> &row, int r, int index, DriverRecord &d,
                   ImportResult &out)
{
    const QStringView v = cell(row, index).trimmed();
    if (v.isEmpty())
        return;
    for (int k = 0; k < int(std::size(coilModelColumn.words)); ++k) {
        if (v.compare(QLatin1StringView(coilModelColumn.words[k]), Qt::CaseInsensitive) == 0 ||
            v == QString::number(k)) {
            d.coil_model = k;
            return;
        }
    }
    out.addIssue({r, QString::fromLatin1(coilModelColumn.key), importnumber::shortened(v)});
}

void readRow(const QList<QStringView> &row, int r, const RowIndices &ix, ImportResult &out)
{
    DriverRecord d;
    // A file gives its drivers' test voltage, series resistor and date, or they have none: a
    // datasheet was never on this bench, and the day of the import is not when it was measured.
    d.v_meas = 0;
    d.r_series = 0;
    d.make = shared(cell(row, ix.make).trimmed(), out, &DriverRecord::make);
    d.model = shared(cell(row, ix.model).trimmed(), out, &DriverRecord::model);
    if (d.make.isEmpty() && d.model.isEmpty())
        return;
    d.measured_by = shared(cell(row, ix.measuredBy).trimmed(), out, &DriverRecord::measured_by);
    d.notes = shared(cell(row, ix.notes), out, &DriverRecord::notes);

    const QStringView t = cell(row, ix.date).trimmed();
    d.date_measured = parseDate(t);
    if (!d.date_measured.isValid() && !t.isEmpty())
        out.addIssue({r, QStringLiteral("date"), t.toString()});

    readNumbers(row, r, numericColumns(), ix.numbers, d, out);
    readNumbers(row, r, trailingNumericColumns(), ix.trailing, d, out);
    readChoices(row, r, ix.choices, d, out);
    readOrigins(row, r, ix.origins, d, out);
    readCoilModel(row, r, ix.coilModel, d, out);
    readNumbers(row, r, coilNumericColumns(), ix.coil, d, out);
    out.drivers.append(d);
}

} // namespace

namespace {

// Make, model, measurer and notes are names and remarks, never this long; a longer cell is a
// damaged or hostile file and is refused rather than carried into every list and report.
const char *overlongTextColumn(const QList<QStringView> &row, const RowIndices &ix)
{
    const std::pair<int, const char *> texts[] = {{ix.make, "make"},
                                                  {ix.model, "model"},
                                                  {ix.measuredBy, "measured_by"},
                                                  {ix.notes, "notes"}};
    for (const auto &[index, key] : texts) {
        if (cell(row, index).size() > kMaxTextLength)
            return key;
    }
    return nullptr;
}

// How many rows are read between two reports of progress.
constexpr int kRowsPerProgressStep = 512;

} // namespace

namespace {

RowIndices indicesOf(const HeaderMap &map)
{
    RowIndices ix{map.index("make"),
                  map.index("model"),
                  map.index("measured_by"),
                  map.index("notes"),
                  map.index("date"),
                  {},
                  {},
                  {},
                  {},
                  map.index(coilModelColumn.key),
                  {}};
    ix.numbers.reserve(qsizetype(numericColumns().size()));
    for (const NumericColumn &c : numericColumns())
        ix.numbers.append(map.index(c.key));
    for (const NumericColumn &c : trailingNumericColumns())
        ix.trailing.append(map.index(c.key));
    for (const ChoiceColumn &c : choiceColumns())
        ix.choices.append(map.index(c.key));
    for (const OriginColumn &c : originColumns())
        ix.origins.append(map.index(c.key));
    for (const NumericColumn &c : coilNumericColumns())
        ix.coil.append(map.index(c.key));
    return ix;
}

// The rows of `rows` (a RowReader over text or a RowStream over a file's bytes) as records.
// `lines` is the number of line feeds plus one and `length` the size of the input: together
// they bound the number of rows, so the list is sized once.
template <class Rows>
ImportResult importRows(Rows &rows, qsizetype lines, qsizetype length, const Progress &progress)
{
    ImportResult out;
    QList<QStringView> row;
    row.reserve(64); // an exported row has 49 fields
    if (!rows.next(row)) {
        out.error = QStringLiteral("File is empty.");
        return out;
    }

    const HeaderMap map(row);
    for (const char *key : {"make", "model", "re", "fs", "qts"}) {
        if (map.index(key) < 0) {
            out.error = QStringLiteral("Column '%1' not found in CSV header.\n"
                                       "Expected format matches Qarvel Export CSV.")
                            .arg(QLatin1StringView(key));
            return out;
        }
    }
    const RowIndices ix = indicesOf(map);

    // Rows become records as they are read, so memory follows the drivers, not the parsed
    // text of every cell. The list is sized once from the line count, an upper bound on the
    // rows: growing it by doubling would hold up to three times the records at the last step.
    // A real row takes some 40 characters or more; the bound keeps a file of nothing but line
    // breaks from reserving for rows that will never come.
    out.drivers.reserve(std::min(lines, length / 32 + 1));
    for (int r = 1; rows.next(row); ++r) {
        if (const char *key = overlongTextColumn(row, ix)) {
            return failed(QStringLiteral("Row %1: the %2 is longer than %3 characters; nothing "
                                         "was imported.")
                              .arg(QString::number(r), QLatin1StringView(key),
                                   QString::number(kMaxTextLength)));
        }
        readRow(row, r, ix, out);
        if (progress && r % kRowsPerProgressStep == 0 && !progress(rows.position(), length)) {
            ImportResult cancelled = failed(QStringLiteral("Import cancelled."));
            cancelled.cancelled = true;
            return cancelled;
        }
    }
    out.success = true;
    out.flagged = importcheck::flagDrivers(out.drivers);
    return out;
}

} // namespace

ImportResult importCsv(const QString &text, const Progress &progress)
{
    RowReader reader(text);
    const qsizetype lines = std::count(text.cbegin(), text.cend(), QLatin1Char('\n')) + 1;
    return importRows(reader, lines, text.size(), progress);
}

ImportResult importCsvBytes(const QByteArray &bytes, const Progress &progress)
{
    RowStream stream(bytes);
    const qsizetype lines = bytes.count('\n') + 1;
    return importRows(stream, lines, bytes.size(), progress);
}

} // namespace drivercsv
