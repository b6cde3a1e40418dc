#include "db/drivercsv.h"

#include <utility>

// Splitting CSV text into rows of fields: quotes, doubled quotes, separators and line breaks
// inside quotes, and blank rows skipped.

namespace drivercsv {

namespace {

bool isSpecialOutsideQuotes(QChar c, QChar separator)
{
    return c == QLatin1Char('"') || c == separator || c == QLatin1Char('\n') ||
           c == QLatin1Char('\r');
}

// A row that is one blank field (an empty or white-space line) is no row.
bool isBlankRow(const QList<QStringView> &row)
{
    return row.size() == 1 && row.first().trimmed().isEmpty();
}

// One field as it is read: a view of the text while its characters are one run of it, and a
// copy of its own once they are not (a doubled quote, text on both sides of a quoted part).
class FieldBuilder
{
public:
    explicit FieldBuilder(QStringList &store)
        : store(store)
    {}
    void append(const QChar *from, qsizetype n)
    {
        if (copy >= 0) {
            store[copy].append(from, n);
        } else if (length == 0) {
            start = from;
            length = n;
        } else if (start + length == from) {
            length += n;
        } else {
            QString own(start, length);
            own.append(from, n);
            store.append(std::move(own));
            copy = store.size() - 1;
        }
    }
    // The finished field, and a fresh start for the next one.
    QStringView take()
    {
        const QStringView field = copy >= 0 ? QStringView(store[copy]) : QStringView(start, length);
        start = nullptr;
        length = 0;
        copy = -1;
        return field;
    }

private:
    QStringList &store;
    const QChar *start = nullptr;
    qsizetype length = 0;
    qsizetype copy = -1;
};

} // namespace

RowReader::RowReader(QStringView text, QChar separator, bool fileStart)
    : separator(separator)
    , c(text.data())
    , begin(text.data())
    , end(text.data() + text.size())
{
    if (fileStart && c != end && *c == QChar(0xFEFF)) // byte-order mark left by a text reader
        ++c;
}

qsizetype RowReader::position() const
{
    return c - begin;
}

bool RowReader::next(QStringList &row)
{
    row.clear();
    if (!next(views))
        return false;
    row.reserve(views.size());
    for (const QStringView field : std::as_const(views))
        row.append(field.toString());
    return true;
}

bool RowReader::next(QList<QStringView> &row)
{
    while (c != end) {
        row.clear();
        unquoted.clear();
        readLine(row);
        if (!isBlankRow(row))
            return true;
    }
    row.clear();
    return false;
}

// Reads up to the end of one line outside quotes (or the end of the text) into row.
void RowReader::readLine(QList<QStringView> &row)
{
    FieldBuilder field(unquoted);
    bool inQuotes = false;
    while (c != end) {
        // Plain characters are taken in runs up to the next character that matters.
        const QChar *run = c;
        if (inQuotes) {
            while (c != end && *c != QLatin1Char('"'))
                ++c;
        } else {
            while (c != end && !isSpecialOutsideQuotes(*c, separator))
                ++c;
        }
        if (c != run)
            field.append(run, c - run);
        if (c == end)
            break;

        if (inQuotes) {
            if (c + 1 == end) {
                c = end; // a closing quote as the last character ends the input
                break;
            }
            if (c[1] == QLatin1Char('"')) {
                field.append(c, 1);
                c += 2;
                continue;
            }
            // A closing quote: the next character is read as outside quotes.
            inQuotes = false;
        } else if (*c == QLatin1Char('"')) {
            inQuotes = true;
        } else if (*c == separator) {
            row.append(field.take());
        } else { // line feed, or carriage return alone or before a line feed
            if (*c == QLatin1Char('\r') && c + 1 != end && c[1] == QLatin1Char('\n'))
                ++c;
            ++c;
            row.append(field.take());
            return;
        }
        ++c;
    }
    row.append(field.take());
}

QList<QStringList> parseCsv(const QString &text, QChar separator)
{
    QList<QStringList> rows;
    RowReader reader(text, separator);
    QStringList row;
    while (reader.next(row))
        rows.append(row);
    return rows;
}

} // namespace drivercsv
