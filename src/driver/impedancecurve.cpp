/*
 * Turns the text of an impedance export into a checked curve. parse() walks the bytes line by
 * line, skips blank lines, comments and leading titles, lets columns() cut the rest into tokens,
 * and hands these to Reader::add, which validates a point before appending it. The first bad line
 * ends the read with its number in the error. Tokens are views into the caller's text, not copies,
 * so they are valid only while that text lives.
 */
#include "driver/impedancecurve.h"

#include <QByteArrayView>

#include <charconv>
#include <cmath>

namespace impedancecurve {

namespace {

bool isBlank(char ch)
{
    // The carriage return counts as blank, so lines ending in CR LF lose it in trimmed(); the line
    // feed is already cut off by parse().
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\v' || ch == '\f';
}

QByteArrayView trimmed(QByteArrayView s)
{
    while (!s.isEmpty() && isBlank(s.front()))
        s = s.sliced(1);
    while (!s.isEmpty() && isBlank(s.back()))
        s.chop(1);
    return s;
}

bool isComment(QByteArrayView line)
{
    // Needs a non-empty line, which parse() ensures by testing for emptiness first.
    const char first = line.front();
    return first == '*' || first == '#' || first == ';' ||
           (line.size() > 1 && first == '/' && line[1] == '/');
}

// Splits at runs of the given separator characters; empty pieces are dropped.
QList<QByteArrayView> split(QByteArrayView line, QByteArrayView separators)
{
    QList<QByteArrayView> out;
    qsizetype start = 0;
    // Runs one step past the end so that the last piece is stored too; the size test must
    // therefore come before the access to line[i].
    for (qsizetype i = 0; i <= line.size(); ++i) {
        if (i < line.size() && !separators.contains(line[i]))
            continue;
        if (i > start)
            out.append(line.sliced(start, i - start));
        start = i + 1;
    }
    return out;
}

// A whole token as a C-locale number: optional sign, digits, fraction, exponent. "nan" and
// "inf" read too; the caller rejects them with their own message.
bool toNumber(QByteArrayView token, double &out)
{
    const char *first = token.data();
    const char *last = first + token.size();
    if (first != last && *first == '+') { // from_chars takes no plus sign
        ++first;
        // Without this test "+-5" would be read as -5 once the plus sign is skipped.
        if (first != last && (*first == '+' || *first == '-'))
            return false;
    }
    const auto [ptr, ec] = std::from_chars(first, last, out);
    // The whole token must be used up, so "12Hz" fails although it starts with a number. A value
    // outside the range of double fails through ec.
    return ec == std::errc() && ptr == last;
}

QString shown(QByteArrayView token)
{
    // Limits the quoted token to 24 bytes so that a long run of text cannot swamp the message.
    return QString::fromUtf8(token.first(std::min<qsizetype>(token.size(), 24)));
}

QString atLine(qsizetype line, const QString &what)
{
    return QStringLiteral("Line %1: %2").arg(line).arg(what);
}

// The columns of one data line. Whitespace and semicolons separate; a line without them is
// comma-separated. Commas stuck to a token ("20, 5.1") are separators too, while a comma
// inside one ("5,1") is a decimal comma, which the exports this reads do not use.
bool columns(QByteArrayView line, QList<QByteArrayView> &cols, QString &why)
{
    cols = split(line, " \t;");
    // "20,5.1,45" has no blank or semicolon and stays one piece, so it is split again at the
    // commas. "20, 5.1" already gives two pieces and only loses the trailing comma below.
    if (cols.size() == 1)
        cols = split(line, ",");
    QList<QByteArrayView> cleaned;
    for (QByteArrayView c : std::as_const(cols)) {
        while (!c.isEmpty() && c.front() == ',')
            c = c.sliced(1);
        while (!c.isEmpty() && c.back() == ',')
            c.chop(1);
        // A comma standing alone between blanks, as in "20 , 5.1", ends up empty and is no column.
        if (c.isEmpty())
            continue;
        if (c.contains(',')) {
            why = QStringLiteral("'%1' has a decimal comma; export with decimal points")
                      .arg(shown(c));
            return false;
        }
        cleaned.append(c);
    }
    cols = cleaned;
    return true;
}

// Collects the curve over successive add() calls. The lists stay equally long because add()
// appends only after every check has passed; phaseDeg is either empty or as long as the others.
struct Reader
{
    ImpedanceCurve curve;
    bool phaseKnown = false;
    QString error;

    bool fail(qsizetype line, const QString &what)
    {
        error = atLine(line, what);
        return false;
    }

    // One data line; false with the error set when it is unusable.
    bool add(qsizetype lineNo, const QList<QByteArrayView> &cols)
    {
        if (cols.size() < 2)
            return fail(lineNo, QStringLiteral("needs a frequency and a magnitude"));
        double v[3] = {0, 0, 0};
        // Columns after the third are not even parsed, so text there does no harm.
        const qsizetype n = std::min<qsizetype>(cols.size(), 3);
        for (qsizetype i = 0; i < n; ++i) {
            if (!toNumber(cols[i], v[i]))
                return fail(lineNo, QStringLiteral("'%1' is not a number").arg(shown(cols[i])));
            if (!std::isfinite(v[i]))
                return fail(lineNo,
                            QStringLiteral("'%1' is not a finite number").arg(shown(cols[i])));
        }
        const bool withPhase = n == 3;
        // The first data line decides whether the curve has a phase. Later lines are compared with
        // hasPhase(), which works because that first point has been stored by then.
        if (!phaseKnown) {
            phaseKnown = true;
            if (withPhase)
                curve.phaseDeg.reserve(curve.freq.capacity());
        } else if (withPhase != curve.hasPhase()) {
            return fail(lineNo, withPhase
                                    ? QStringLiteral("has a phase column the first point lacks")
                                    : QStringLiteral("has no phase column"));
        }
        if (!(v[0] > 0))
            return fail(lineNo, QStringLiteral("frequency must be above 0 Hz"));
        if (!(v[1] > 0))
            return fail(lineNo, QStringLiteral("magnitude must be above 0 Ω"));
        // A repeated frequency fails as well as a falling one, which keeps the list strictly
        // rising.
        if (!curve.freq.isEmpty() && !(v[0] > curve.freq.back()))
            return fail(lineNo, QStringLiteral("frequency %1 Hz does not rise above the previous "
                                               "%2 Hz; frequencies must be ascending")
                                    .arg(v[0])
                                    .arg(curve.freq.back()));
        // Tested before appending, so the point that would exceed the limit is refused and the
        // curve never grows past it.
        if (curve.freq.size() >= kMaxPoints)
            return fail(lineNo, QStringLiteral("more than %1 points").arg(kMaxPoints));
        curve.freq.append(v[0]);
        curve.mag.append(v[1]);
        if (withPhase)
            curve.phaseDeg.append(v[2]);
        return true;
    }
};

} // namespace

ImpedanceReadResult parse(const QByteArray &text)
{
    ImpedanceReadResult result;
    Reader reader;
    QByteArrayView all(text);
    // Left in place, the mark would stick to the first token; a first line of data would then not
    // read as a number and would be skipped as a title.
    if (all.startsWith("\xEF\xBB\xBF")) // UTF-8 byte order mark
        all = all.sliced(3);

    qsizetype lineNo = 0;
    qsizetype start = 0;
    while (start < all.size()) {
        qsizetype end = all.indexOf('\n', start);
        // The last line may lack a line feed.
        if (end < 0)
            end = all.size();
        const QByteArrayView line = trimmed(all.sliced(start, end - start));
        // Both counters move on before any skip below, so the loop advances and error messages
        // count blank and comment lines too.
        start = end + 1;
        ++lineNo;
        if (line.isEmpty() || isComment(line))
            continue;
        QList<QByteArrayView> cols;
        QString why;
        if (!columns(line, cols, why)) {
            result.error = atLine(lineNo, why);
            return result;
        }
        // Only needed to call toNumber; the value is read again in add(). Once a point is stored,
        // a line starting with text is an error instead of a title.
        double ignored = 0;
        // Column titles ("Freq(Hz) Ohms Deg") may precede the data without a comment mark.
        if (reader.curve.freq.isEmpty() && !cols.isEmpty() && !toNumber(cols[0], ignored))
            continue;
        if (!reader.add(lineNo, cols)) {
            result.error = reader.error;
            return result;
        }
    }

    // Reached only when no line failed. The curve is moved into the result last, so a failed read
    // returns an empty curve with its error.
    const qsizetype n = reader.curve.size();
    if (n == 0) {
        result.error = QStringLiteral("No data lines found (expected \"frequency magnitude "
                                      "[phase]\" per line).");
        return result;
    }
    if (n < kMinPoints) {
        result.error =
            QStringLiteral("Only %1 point(s); a fit needs at least %2.").arg(n).arg(kMinPoints);
        return result;
    }
    result.ok = true;
    result.curve = std::move(reader.curve);
    return result;
}

} // namespace impedancecurve
