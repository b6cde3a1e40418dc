/*
 * Imports drivers from a delimited text table whose columns are matched to record fields by a
 * mapping. detectFormat guesses the separator and decimal sign, guessMapping builds a mapping from
 * that format and the header, and importSheet streams the rows through it into records. An
 * unreadable number costs only its own cell and is listed as an issue, whereas a bad mapping, an
 * overlong text or a cancel gives a result without drivers. isNativeCsv tells whether a file can
 * skip the mapping.
 */
#include "db/sheetimport.h"

#include "db/drivercsvstream.h"
#include "db/importcheck.h"
#include "db/importnumber.h"
#include "db/importtext.h"
#include "driver/paramcheck.h"

#include <QRegularExpression>

namespace sheetimport {

namespace {

// Rows looked at to tell decimal commas from points.
constexpr int kSampledRows = 50;
// Rows read between two reports of progress.
constexpr int kRowsPerProgressStep = 512;

// How often c separates fields of the line, quoted text not counted.
int countOutsideQuotes(const QString &line, QChar c)
{
    // A doubled quote inside quoted text flips the state twice and so leaves it unchanged.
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

// The first line of the text as it stands in the file, quotes and all.
QString headerLine(const QByteArray &bytes)
{
    // UTF-8 is cut at the first line break before decoding, so a large file is not decoded for its
    // header. The other encodings are decoded whole, because there a CR or LF byte may be half of
    // another character.
    const importtext::Encoding e = importtext::detect(bytes);
    QString text;
    if (e == importtext::Encoding::Utf8) {
        // CR and LF bytes are never part of a longer UTF-8 character.
        qsizetype end = 0;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        text = QString::fromUtf8(bytes.first(end));
    } else {
        text = importtext::decode(bytes);
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const qsizetype end = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    if (end >= 0)
        text.truncate(end);
    return text;
}

// Votes over the data cells, skipping the header: "3,5" counts for the comma and "3.5" for the
// point, while "12" and "1.234,5" match neither pattern. A tie, or no votes, means a decimal
// point.
bool usesDecimalComma(const QList<QStringList> &rows)
{
    static const QRegularExpression comma(QStringLiteral("^[-+]?\\d*,\\d+$"));
    static const QRegularExpression point(QStringLiteral("^[-+]?\\d*\\.\\d+$"));
    int commas = 0;
    int points = 0;
    for (qsizetype r = 1; r < rows.size(); ++r) {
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

// Starts from a fresh result, so drivers and issues gathered before the refusal are not passed on.
drivercsv::ImportResult refused(const QString &error)
{
    drivercsv::ImportResult out;
    out.error = error;
    return out;
}

} // namespace

SheetFormat detectFormat(const QByteArray &bytes)
{
    const QString header = headerLine(bytes);
    SheetFormat f;
    int best = 0;
    for (QChar c : {QLatin1Char('\t'), QLatin1Char(';'), QLatin1Char(',')}) {
        const int n = countOutsideQuotes(header, c);
        // Only a strictly higher count wins, so a tie goes to the earlier candidate: tab, then
        // semicolon, then comma. "make;model;fs, Hz" has two semicolons against one comma and is
        // split at semicolons.
        if (n > best) {
            best = n;
            f.separator = c;
        }
    }
    // In a comma-separated file an unquoted comma ends the cell, so decimal commas are only looked
    // for with the other separators.
    if (f.separator != QLatin1Char(','))
        f.decimalComma = usesDecimalComma(firstRows(bytes, f.separator, kSampledRows));
    return f;
}

bool isNativeCsv(const QByteArray &bytes)
{
    const QList<QStringList> rows = firstRows(bytes, QLatin1Char(','), 0);
    if (rows.isEmpty())
        return true; // nothing to map: the CSV reader reports the empty file
    QStringList keys;
    for (const QString &h : rows.first())
        keys.append(h.trimmed().toLower());
    // These five columns are enough, whatever else the header holds. Without all five, each
    // non-empty heading must be a native key; "Brand;Model" read with commas is one unknown
    // heading and gives false.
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

QList<QStringList> firstRows(const QByteArray &bytes, QChar separator, int dataRows)
{
    QList<QStringList> rows;
    drivercsv::RowStream stream(bytes, separator);
    QStringList row;
    // The header comes on top of dataRows: 0 reads the header alone and 50 reads up to 51 rows.
    while (rows.size() <= dataRows && stream.next(row))
        rows.append(row);
    return rows;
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

namespace {

// Reads one data row (r = its row index, the header being 0) into out through the mapping.
// False, with the column, when a text cell is longer than any name or note.
bool readRow(const QList<QStringView> &row, int r, const sheetmapping::SheetMapping &mapping,
             const QStringList &header, drivercsv::ImportResult &out, qsizetype &overlong)
{
    using sheetmapping::Field;
    DriverRecord d;
    // A spreadsheet of datasheet values has no test setup and no date of measurement.
    d.v_meas = 0;
    d.r_series = 0;
    // Rows may be shorter or longer than the mapping; unmatched cells are left out and unmatched
    // fields keep their initial value.
    const qsizetype n = std::min(row.size(), mapping.columns.size());
    for (qsizetype c = 0; c < n; ++c) {
        const sheetmapping::ColumnMapping &m = mapping.columns[c];
        if (m.field == Field::Ignore)
            continue;
        const QStringView cell = row[c].trimmed();
        QString *text = nullptr;
        switch (m.field) {
        case Field::Make:
            text = &d.make;
            break;
        case Field::Model:
            text = &d.model;
            break;
        case Field::MeasuredBy:
            text = &d.measured_by;
            break;
        case Field::Notes:
            text = &d.notes;
            break;
        default:
            break;
        }
        if (text) {
            // Checked only for columns mapped to a text field; an ignored column may hold text of
            // any length. The column index goes back so that importSheet can name it in the
            // refusal.
            if (cell.size() > drivercsv::kMaxTextLength) {
                overlong = c;
                return false;
            }
            *text = cell.toString();
            continue;
        }
        if (cell.isEmpty())
            continue; // missing, as in the program's own CSV
        const sheetmapping::FieldInfo &f = sheetmapping::info(m.field);
        double x = 0;
        const bool read = importnumber::read(cell, mapping.decimalComma, x);
        // Converted before the check, because acceptsRecordValue judges the value in the record's
        // unit. When the cell was unreadable, x means nothing and read keeps it from being used.
        x = f.units[size_t(m.unit)].toRecord(x);
        if (read && paramcheck::acceptsRecordValue(f.member, x))
            d.*f.member = x;
        else
            out.addIssue({r, header.value(c).trimmed(), importnumber::shortened(cell)});
    }
    // A row with neither make nor model, such as a blank or totals line, adds no driver, though
    // issues found in it stay listed. Row numbers and positions in out.drivers therefore drift
    // apart: if row 3 is dropped, row 4 becomes drivers[2].
    if (!d.make.isEmpty() || !d.model.isEmpty())
        out.drivers.append(d);
    return true;
}

} // namespace

drivercsv::ImportResult importSheet(const QByteArray &bytes,
                                    const sheetmapping::SheetMapping &mapping,
                                    const drivercsv::Progress &progress)
{
    // Checked before any row is read, since readRow relies on the mapping for its fields and
    // units.
    const QString problem = sheetmapping::mappingProblem(mapping);
    if (!problem.isEmpty())
        return refused(problem);
    drivercsv::ImportResult out;
    drivercsv::RowStream stream(bytes, mapping.separator);
    QStringList header;
    // Takes the header off the stream, so that the loop starts at the first data row with r = 1.
    stream.next(header);
    QList<QStringView> row;
    for (int r = 1; stream.next(row); ++r) {
        qsizetype overlong = -1;
        if (!readRow(row, r, mapping, header, out, overlong)) {
            return refused(QStringLiteral("Row %1: the text in column '%2' is longer than %3 "
                                          "characters; nothing was imported.")
                               .arg(QString::number(r),
                                    importnumber::shortened(header.value(overlong).trimmed()),
                                    QString::number(drivercsv::kMaxTextLength)));
        }
        // Asked after rows 512, 1024 and so on; a file with fewer data rows never reports progress
        // and cannot be cancelled here. A false answer drops all rows read so far.
        if (progress && r % kRowsPerProgressStep == 0 &&
            !progress(stream.position(), stream.size())) {
            drivercsv::ImportResult cancelled = refused(QStringLiteral("Import cancelled."));
            cancelled.cancelled = true;
            return cancelled;
        }
    }
    out.success = true;
    // Done once the list is complete, because each flagged entry refers to its driver by position
    // in out.drivers.
    out.flagged = importcheck::flagDrivers(out.drivers);
    return out;
}

} // namespace sheetimport
