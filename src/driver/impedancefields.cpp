/*
 * Cuts a data line into columns and reads them as numbers while holding the file to one decimal
 * mark. split looks at its own line alone; admit and number compare what they get with the State
 * shared by the whole file and add to it. admit has to run before number on each line, because
 * number refuses a decimal comma once the state says that commas separate columns.
 */
#include "driver/impedancefields.h"

#include "driver/impedancetext.h"

#include <QVarLengthArray>

namespace impedancefields {

using impedancetext::shown;

namespace {

// A column's text with its one decimal comma turned into a point, parsed as a C-locale number.
bool parseWithComma(QByteArrayView col, double &out)
{
    // Works on a copy because the view refers to the caller's bytes. Every comma is replaced, so
    // callers first make sure there is exactly one and no point; "1,234.5" would otherwise turn
    // into "1.234.5".
    QVarLengthArray<char, 64> buf(col.begin(), col.end());
    for (char &ch : buf) {
        if (ch == ',')
            ch = '.';
    }
    return impedancetext::toNumber(QByteArrayView(buf.data(), buf.size()), out);
}

// Digits with at most one leading sign; a sign alone or an empty column is not a number, and "5.0"
// does not count as whole.
bool isWholeNumber(QByteArrayView col)
{
    if (!col.isEmpty() && (col.front() == '-' || col.front() == '+'))
        col = col.sliced(1);
    if (col.isEmpty())
        return false;
    for (char ch : col) {
        if (ch < '0' || ch > '9')
            return false;
    }
    return true;
}

} // namespace

Split split(QByteArrayView line)
{
    Split out;
    out.separator = line.contains(';') ? ';' : ' ';
    out.cols = impedancetext::split(line, " \t;");
    // Commas split a line only when blanks and semicolons left it in one piece: "20,6.81" becomes
    // 20 and 6.81, whereas "20,5;6,81" keeps its inner commas for number to judge.
    if (out.cols.size() == 1 && line.contains(',')) {
        out.cols = impedancetext::split(line, ",");
        out.separator = ',';
        out.commasSeparate = true;
        return out;
    }
    QList<QByteArrayView> cleaned;
    cleaned.reserve(out.cols.size());
    // "20, 6.8" arrives here as "20," and "6.8"; the trailing comma is dropped and noted as a
    // separator. A column made of commas alone, as in "20 , 6.8", disappears.
    for (QByteArrayView c : std::as_const(out.cols)) {
        while (!c.isEmpty() && c.front() == ',') {
            c = c.sliced(1);
            out.commasSeparate = true;
        }
        while (!c.isEmpty() && c.back() == ',') {
            c.chop(1);
            out.commasSeparate = true;
        }
        if (!c.isEmpty())
            cleaned.append(c);
    }
    out.cols = cleaned;
    // A line that also has semicolons keeps ';' as its separator, though commasSeparate stays set.
    if (out.commasSeparate && out.separator == ' ')
        out.separator = ',';
    return out;
}

// Touches no State, so a caller can test a line before deciding that it is data.
bool looksNumeric(QByteArrayView col)
{
    double ignored = 0;
    if (col.count(',') == 1 && !col.contains('.'))
        return parseWithComma(col, ignored);
    return impedancetext::toNumber(col, ignored);
}

bool admit(const Split &line, State &state, QString &why)
{
    if (line.separator == ',') {
        if (state.mark == Mark::Comma) {
            why = QStringLiteral("commas separate the columns here, but earlier lines use "
                                 "decimal commas");
            return false;
        }
        // An even count of whole numbers could as well be half as many numbers written with
        // decimal commas and commas between them; no real export writes either.
        bool allWhole = line.cols.size() >= 4 && line.cols.size() % 2 == 0;
        // "20,5,6,81" is refused, but "20,6,0" passes with its odd count, and "20,6.8,30,7.1"
        // passes because a decimal point settles the question.
        for (qsizetype i = 0; allWhole && i < line.cols.size(); ++i)
            allWhole = isWholeNumber(line.cols[i]);
        if (allWhole) {
            why = QStringLiteral("'%1' reads as %2 whole numbers or as %3 numbers with decimal "
                                 "commas; separate the columns with tabs or semicolons")
                      .arg(shown(line.cols.front()) + QStringLiteral(",…"))
                      .arg(line.cols.size())
                      .arg(line.cols.size() / 2);
            return false;
        }
    }
    // Only the first admitted line sets the separator that is reported; later lines may use
    // another.
    if (!state.started) {
        state.started = true;
        state.separator = line.separator;
    }
    // Once set this stays set, so after a line "20, 6.8" a later "20,5;6,81" is refused in number.
    state.commasSeparate = state.commasSeparate || line.commasSeparate;
    return true;
}

bool number(QByteArrayView col, State &state, double &out, QString &why)
{
    const qsizetype commas = col.count(',');
    const bool point = col.contains('.');
    if (commas > 0) {
        if (point || commas > 1) {
            why =
                QStringLiteral("'%1' is not a number: it mixes commas and points").arg(shown(col));
            return false;
        }
        if (state.commasSeparate) {
            why = QStringLiteral("'%1' has a decimal comma, but commas separate the columns in "
                                 "this file")
                      .arg(shown(col));
            return false;
        }
        if (state.mark == Mark::Point) {
            why = QStringLiteral("'%1' has a decimal comma, but earlier numbers use decimal "
                                 "points")
                      .arg(shown(col));
            return false;
        }
        if (!parseWithComma(col, out)) {
            why = QStringLiteral("'%1' is not a number").arg(shown(col));
            return false;
        }
        // The mark is recorded only after the number has parsed. Whole numbers such as "20" leave
        // it alone and fit either convention.
        state.mark = Mark::Comma;
        return true;
    }
    if (!impedancetext::toNumber(col, out)) {
        why = QStringLiteral("'%1' is not a number").arg(shown(col));
        return false;
    }
    if (point) {
        if (state.mark == Mark::Comma) {
            why = QStringLiteral("'%1' has a decimal point, but earlier numbers use decimal "
                                 "commas")
                      .arg(shown(col));
            return false;
        }
        state.mark = Mark::Point;
    }
    return true;
}

} // namespace impedancefields
