/*
 * Turns the text of an impedance export into a curve in Hz, ohm and degrees, or into one error
 * message. The text is walked once: comments and leading text lines go to Reader::header, and the
 * other lines are split and handed to Reader::point, which reads the columns, converts the units
 * and appends. The Reader carries what one line settles for the next: the titles, the separators,
 * the decimal mark and whether there is a phase. The first bad line ends the read, and
 * Reader::finish judges the curve as a whole once the last line is in.
 */
#include "driver/impedancecurve.h"

#include "driver/impedancecolumns.h"
#include "driver/impedancefields.h"
#include "driver/impedanceheadervalues.h"
#include "driver/impedancetext.h"

#include <cmath>
#include <numbers>

namespace impedancecurve {

namespace {

using impedancetext::shown;

// The text after a comment mark; false when the line is not a comment.
bool commentBody(QByteArrayView line, QByteArrayView &body)
{
    // front() needs a non-empty line; parse skips blank lines before it asks.
    const char first = line.front();
    if (first == '*' || first == '%' || first == '#' || first == ';') {
        body = line.sliced(1);
        return true;
    }
    // The size test comes first because a line may be a single '/', which has no second character
    // and is no comment.
    if (line.size() > 1 && first == '/' && line[1] == '/') {
        body = line.sliced(2);
        return true;
    }
    return false;
}

QString atLine(qsizetype line, const QString &what)
{
    return QStringLiteral("Line %1: %2").arg(line).arg(what);
}

// Where the line starting at `start` ends, and where the next one starts: "\n", "\r\n" and a
// lone "\r" all end a line.
qsizetype lineEnd(QByteArrayView all, qsizetype start, qsizetype &next)
{
    // The returned end excludes the line break, and `next` lands beyond it: "a\r\nb" from 0
    // returns 1 and sets next to 3. Treating "\r\n" as one break keeps the line numbers in
    // messages right.
    for (qsizetype i = start; i < all.size(); ++i) {
        if (all[i] == '\n') {
            next = i + 1;
            return i;
        }
        if (all[i] == '\r') {
            next = i + 1 < all.size() && all[i + 1] == '\n' ? i + 2 : i + 1;
            return i;
        }
    }
    next = all.size();
    return all.size();
}

// The state of one parse. The curve grows here and is moved into the result only by finish, so a
// read that fails part-way hands back no partial curve.
struct Reader
{
    ReadOptions options;
    ImpedanceCurve curve;
    impedancefields::State fields;
    impedancecolumns::Titles titles; // the last row of titles before the data
    qsizetype titlesLine = 0;
    bool phaseKnown = false;
    // The smallest magnitude in ohms, after any conversion from dB. It starts at infinity so that
    // the first point replaces it; finish uses it to judge a column titled only "dB", where a
    // single point at or below 1000 Ω is enough to accept the file.
    double minMag = HUGE_VAL;
    QString error;

    // Returns false so that a caller can record the error and leave in one statement.
    bool fail(qsizetype line, const QString &what)
    {
        error = atLine(line, what);
        return false;
    }

    // An explicit choice by the user beats the titles in both directions: Ohm switches off a dB
    // title just as DbOhm overrides an ohm title. convert and finish both ask here, so the layout
    // reports the unit that was applied.
    bool magnitudeInDb() const
    {
        if (options.magnitude != MagnitudeUnit::FromFile)
            return options.magnitude == MagnitudeUnit::DbOhm;
        return titles.recognised && titles.magnitudeDb;
    }

    // A comment, or a text line before the data: column titles and T/S figures.
    void header(QByteArrayView text, qsizetype lineNo)
    {
        // Figures are collected even from comments between or after the points, while titles are
        // taken only before the first point, so the units cannot change half-way through the data.
        impedanceheadervalues::collect(text, lineNo, curve.headerValues);
        if (!curve.freq.isEmpty())
            return;
        const impedancecolumns::Titles t = impedancecolumns::read(text);
        // A row that names another quantity is kept too, and a later row of titles replaces it. It
        // refuses the file only when a data line follows, in point.
        if (t.recognised || !t.notImpedance.isEmpty()) {
            titles = t;
            titlesLine = lineNo;
        }
    }

    // Reading a column can also fix the file's decimal mark in `fields`, so a column read here
    // influences how later ones are judged.
    bool value(qsizetype lineNo, QByteArrayView col, double &out)
    {
        QString why;
        if (!impedancefields::number(col, fields, out, why))
            return fail(lineNo, why);
        if (!std::isfinite(out))
            return fail(lineNo, QStringLiteral("'%1' is not a finite number").arg(shown(col)));
        return true;
    }

    bool point(qsizetype lineNo, const impedancefields::Split &line);
    bool convert(qsizetype lineNo, double &f, double &z, double &phase, bool withPhase);
    bool append(qsizetype lineNo, double f, double z, double phase, bool withPhase);
    void finish(ImpedanceReadResult &result);
};

// One data line; false with the error set when it is unusable.
bool Reader::point(qsizetype lineNo, const impedancefields::Split &line)
{
    // The message names the row of titles, since that row and not this data line is the cause.
    if (!titles.notImpedance.isEmpty())
        return fail(titlesLine, titles.notImpedance);
    QString why;
    if (!impedancefields::admit(line, fields, why))
        return fail(lineNo, why);
    // Without recognised titles the order is frequency, magnitude, phase, and columns after those
    // are not read.
    const int magCol = titles.recognised ? titles.magnitude : 1;
    const int phaseCol = titles.recognised ? titles.phase : 2;
    const QList<QByteArrayView> &cols = line.cols;
    if (cols.size() <= magCol)
        return fail(lineNo, QStringLiteral("needs a frequency and a magnitude"));
    // A line too short to reach the phase column counts as having no phase; whether that agrees
    // with the first point is checked below.
    const bool withPhase = phaseCol >= 0 && phaseCol < cols.size();
    double f = 0, z = 0, phase = 0;
    // The columns left to right, so that the first fault named is the leftmost.
    const int first = std::min(magCol, withPhase ? phaseCol : magCol);
    // With the phase in column 1 and the magnitude in column 2, first is 1 and second is 2, so `a`
    // refers to phase and `b` to z. Without a phase both indices equal magCol and the second read
    // is skipped.
    const int second = std::max(magCol, withPhase ? phaseCol : magCol);
    double &a = first == magCol ? z : phase;
    double &b = second == magCol ? z : phase;
    if (!value(lineNo, cols[0], f) || !value(lineNo, cols[first], a) ||
        (second != first && !value(lineNo, cols[second], b)))
        return false;
    // The first point decides whether the curve has a phase. hasPhase() cannot tell yet, because
    // phaseDeg is still empty; from the second point on it can, since a first point that failed
    // would have ended the read.
    if (!phaseKnown) {
        phaseKnown = true;
        if (withPhase)
            curve.phaseDeg.reserve(curve.freq.capacity());
    } else if (withPhase != curve.hasPhase()) {
        return fail(lineNo, withPhase ? QStringLiteral("has a phase column the first point lacks")
                                      : QStringLiteral("has no phase column"));
    }
    // convert changes the three values in place, so it has to run before append, which compares
    // and stores Hz, ohm and degrees.
    return convert(lineNo, f, z, phase, withPhase) && append(lineNo, f, z, phase, withPhase);
}

// The file's units to Hz, ohm and degrees.
bool Reader::convert(qsizetype lineNo, double &f, double &z, double &phase, bool withPhase)
{
    if (!(f > 0))
        return fail(lineNo, QStringLiteral("frequency must be above 0 Hz"));
    // With a scale of 1000, 0.02 in the file becomes 20 Hz.
    f *= titles.recognised ? titles.freqScale : 1;
    if (!std::isfinite(f)) // 1e308 kHz
        return fail(lineNo, QStringLiteral("the frequency in kHz is beyond any number of Hz"));
    if (magnitudeInDb()) {
        const double dB = z;
        // 20 dBΩ gives 10 Ω. A very low level can underflow to 0 and a very high one overflow to
        // infinity, hence the test after the power. The limit below applies to the converted
        // value, so levels above 120 dBΩ are refused as well.
        z = std::pow(10.0, dB / 20); // dB re 1 Ω
        if (!(z > 0) || !std::isfinite(z))
            return fail(lineNo, QStringLiteral("%1 dBΩ is not a usable magnitude").arg(dB));
    } else if (!(z > 0)) {
        return fail(lineNo, QStringLiteral("magnitude must be above 0 Ω (a file in dBΩ needs "
                                           "a column title saying dB, or the dBΩ choice)"));
    }
    // No loudspeaker, nor a jig with one, reads megaohms: such a point is another quantity
    // or a broken export, and fitting it would hand back a "driver" of absurd values.
    if (z > kMaxImpedanceOhm)
        return fail(lineNo, QStringLiteral("%1 Ω is beyond any loudspeaker's impedance (at most "
                                           "%2 Ω)")
                                .arg(z, 0, 'g', 3)
                                .arg(kMaxImpedanceOhm, 0, 'g', 3));
    // A phase in degrees passes through unchanged.
    if (withPhase && titles.recognised && titles.phaseRadians) {
        phase *= 180 / std::numbers::pi;
        if (!std::isfinite(phase)) // 1e308 rad
            return fail(lineNo, QStringLiteral("the phase in radians is beyond any number of "
                                               "degrees"));
    }
    return true;
}

// Compares frequencies already scaled to Hz; a repeated frequency is refused like a falling one.
// Both checks come before anything is stored.
bool Reader::append(qsizetype lineNo, double f, double z, double phase, bool withPhase)
{
    if (!curve.freq.isEmpty() && !(f > curve.freq.back()))
        return fail(lineNo, QStringLiteral("frequency %1 Hz does not rise above the previous "
                                           "%2 Hz; frequencies must be ascending")
                                .arg(f)
                                .arg(curve.freq.back()));
    if (curve.freq.size() >= kMaxPoints)
        return fail(lineNo, QStringLiteral("more than %1 points").arg(kMaxPoints));
    // The lists grow together, so one index means the same point in each; phaseDeg is either as
    // long as freq or empty.
    curve.freq.append(f);
    curve.mag.append(z);
    if (withPhase)
        curve.phaseDeg.append(phase);
    minMag = std::min(minMag, z);
    return true;
}

// The early returns leave result.ok false, and the curve and layout at their defaults.
void Reader::finish(ImpedanceReadResult &result)
{
    const qsizetype n = curve.size();
    if (n == 0) {
        result.error = QStringLiteral("No data lines found (expected \"frequency magnitude "
                                      "[phase]\" per line).");
        return;
    }
    if (n < kMinPoints) {
        result.error =
            QStringLiteral("Only %1 point(s); a fit needs at least %2.").arg(n).arg(kMinPoints);
        return;
    }
    // A column titled only "dB" may hold a sound-pressure or voltage level instead of dB re
    // 1 Ω; no loudspeaker stays above 1 kΩ (60 dBΩ) over a whole sweep.
    if (options.magnitude == MagnitudeUnit::FromFile && titles.magnitudeBareDb && minMag > 1000) {
        result.error = QStringLiteral("Line %1: the magnitude column says dB, and read as dB re "
                                      "1 Ω every point is above 1 kΩ; this looks like a level "
                                      "response, not an impedance curve.")
                           .arg(titlesLine);
        return;
    }
    result.ok = true;
    Layout &l = result.layout;
    l.separator = fields.separator;
    l.decimalComma = fields.mark == impedancefields::Mark::Comma;
    l.magnitude = magnitudeInDb() ? MagnitudeUnit::DbOhm : MagnitudeUnit::Ohm;
    l.columnTitles = titles.recognised;
    // Reported only when a phase was read: the titles may name radians while the data lines have
    // no such column.
    l.phaseInRadians = titles.recognised && titles.phaseRadians && curve.hasPhase();
    l.frequencyScale = titles.recognised ? titles.freqScale : 1;
    for (const HeaderValue &v : std::as_const(curve.headerValues))
        curve.header.append({v.name, v.text});
    // The move comes last because the layout and the header pairs above are still taken from
    // `curve`.
    result.curve = std::move(curve);
}

} // namespace

ImpedanceReadResult parse(const QByteArray &text)
{
    return parse(text, ReadOptions());
}

ImpedanceReadResult parse(const QByteArray &text, const ReadOptions &options)
{
    ImpedanceReadResult result;
    Reader reader;
    reader.options = options;
    QByteArrayView all(text);
    if (all.startsWith("\xEF\xBB\xBF")) // UTF-8 byte order mark
        all = all.sliced(3);

    qsizetype lineNo = 0;
    qsizetype start = 0;
    while (start < all.size()) {
        qsizetype next = 0;
        const qsizetype end = lineEnd(all, start, next);
        ++lineNo;
        // Measures the raw line without its break but with its blanks, before it is trimmed or
        // split.
        if (end - start > kMaxLineLength) {
            result.error = atLine(lineNo, QStringLiteral("longer than %1 characters; this is "
                                                         "not an impedance export")
                                              .arg(kMaxLineLength));
            return result;
        }
        const QByteArrayView line = impedancetext::trimmed(all.sliced(start, end - start));
        // Has to happen before the `continue` statements below; otherwise a blank or comment line
        // would be read again forever.
        start = next;
        if (line.isEmpty())
            continue;
        QByteArrayView body;
        if (commentBody(line, body)) {
            reader.header(body, lineNo);
            continue;
        }
        const impedancefields::Split split = impedancefields::split(line);
        // Column titles and T/S figures may precede the data without a comment mark.
        if (reader.curve.freq.isEmpty() && !split.cols.isEmpty() &&
            !impedancefields::looksNumeric(split.cols[0])) {
            // Once a point is stored, a line of text is no longer taken as a header: it goes to
            // point and is refused there.
            reader.header(line, lineNo);
            continue;
        }
        if (!reader.point(lineNo, split)) {
            result.error = reader.error;
            return result;
        }
    }
    reader.finish(result);
    return result;
}

} // namespace impedancecurve
