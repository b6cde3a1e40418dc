#include "driver/impedancecolumns.h"

#include "driver/impedancetext.h"

#include <QList>

namespace impedancecolumns {

using impedancetext::isOneOf;

namespace {

// What a column holds, from the words of its title, in order of precedence: a word naming
// another quantity decides over the words of an impedance, the phase over the frequency over
// the magnitude ("Impedance Phase" is a phase). A level (a sound pressure, a voltage or a
// current) and the real and imaginary parts of Z are told apart so the file can be refused.
enum class Role { Level, Parts, Other, Phase, Frequency, Magnitude, Unknown };

bool isDbWord(QByteArrayView w)
{
    return isOneOf(w, {"db", "dbohm", "dbohms", "db\xCE\xA9", "db\xE2\x84\xA6"});
}
bool isOhmWord(QByteArrayView w)
{
    return isOneOf(w, {"ohm", "ohms", "\xCE\xA9", "\xE2\x84\xA6", "dbohm", "dbohms", "db\xCE\xA9",
                       "db\xE2\x84\xA6"});
}
bool isFrequencyUnit(QByteArrayView w)
{
    return isOneOf(w, {"hz", "khz"});
}
bool isPhaseUnit(QByteArrayView w)
{
    return isOneOf(w, {"deg", "degree", "degrees", "\xC2\xB0", "\xC2\xBA", "\xB0", "rad", "rads",
                       "radian", "radians"});
}
bool isUnit(QByteArrayView w)
{
    return isFrequencyUnit(w) || isOhmWord(w) || isDbWord(w) || isPhaseUnit(w);
}

Role wordRole(QByteArrayView w)
{
    if (isOneOf(w, {"spl", "dbspl", "dbv", "dbu", "dbfs", "dbm", "dbr", "v", "volt", "volts",
                    "voltage", "mv", "current", "amp", "amps", "ma", "pa", "gain", "level"}))
        return Role::Level;
    if (isOneOf(w, {"real", "imag", "imaginary", "resistance", "reactance", "r", "x"}))
        return Role::Parts;
    if (isOneOf(w, {"coherence", "coh", "thd", "distortion", "time", "delay"}))
        return Role::Other;
    if (isPhaseUnit(w) ||
        isOneOf(w, {"phase", "phi", "ph", "angle", "arg", "\xCF\x86", "\xCF\x95"}))
        return Role::Phase;
    if (isFrequencyUnit(w) || isOneOf(w, {"f", "freq", "frequency", "frequencies"}))
        return Role::Frequency;
    if (isOhmWord(w) || isDbWord(w) ||
        isOneOf(w, {"z", "mag", "magnitude", "impedance", "imp", "abs", "modulus"}))
        return Role::Magnitude;
    return Role::Unknown;
}

bool isDigits(QByteArrayView w)
{
    for (char ch : w) {
        if (ch < '0' || ch > '9')
            return false;
    }
    return true;
}

constexpr qsizetype kMaxWords = 12;

// One column's title, summed up word by word so that joining two titles costs nothing more.
struct Column
{
    QList<QByteArrayView> words;
    QByteArrayView text;
    Role best = Role::Unknown; // of the words other than "re" and "im"
    bool reIm = false;         // "Re(Z)", or the reference of a level: "dB re 1 Ω"
    bool db = false;
    bool known = true;    // every word a title word, or a count as in "dB re 1 Ω"
    bool allUnits = true; // every word a unit

    Role role() const { return reIm && !db ? std::min(best, Role::Parts) : best; }
    bool onlyUnits() const { return allUnits && !words.isEmpty(); }

    // False once the title cannot be one: a word that names nothing, or more words than any
    // title has.
    bool take(QByteArrayView w)
    {
        if (words.size() >= kMaxWords) {
            known = false;
            return false;
        }
        words.append(w);
        allUnits = allUnits && isUnit(w);
        db = db || isDbWord(w);
        if (isOneOf(w, {"re", "im"})) {
            reIm = true;
            return true;
        }
        const Role r = wordRole(w);
        if (r == Role::Unknown)
            known = known && isDigits(w);
        else
            best = std::min(best, r);
        return known;
    }

    void join(const Column &next)
    {
        words += next.words;
        text = QByteArrayView(text.data(), next.text.end() - text.data());
        best = std::min(best, next.best);
        reIm = reIm || next.reIm;
        db = db || next.db;
        known = known && next.known && words.size() <= kMaxWords;
        allUnits = allUnits && next.allUnits;
    }
};

Column columnOf(QByteArrayView text)
{
    Column c;
    c.text = impedancetext::trimmed(text);
    qsizetype pos = 0;
    QByteArrayView w;
    while (impedancetext::nextWord(c.text, pos, w) && c.take(w)) {
    }
    return c;
}

// Titles separated by blanks: a bracketed unit ("Freq (Hz)") or a unit of the same quantity
// ("Mag dB") belongs to the title before it, and neighbours naming one quantity are one title
// ("Impedance Magnitude").
QList<Column> blankSeparated(const QList<QByteArrayView> &pieces)
{
    QList<Column> out;
    for (QByteArrayView piece : pieces) {
        Column c = columnOf(piece);
        const bool bracketed = piece.front() == '(' || piece.front() == '[';
        // "dB SPL": the unit first, then what it measures.
        const bool measured = !out.isEmpty() && out.back().onlyUnits() &&
                              (c.role() == Role::Level || c.role() == Role::Parts);
        if (!out.isEmpty() && (bracketed || measured ||
                               (c.role() != Role::Unknown && c.role() == out.back().role()))) {
            out.back().join(c);
        } else {
            out.append(c);
        }
        if (!out.back().known)
            break; // read() dismisses the line
    }
    return out;
}

// A row of titles has a few columns of a few words each; a line of many pieces is prose or
// data, dismissed before any work per piece.
constexpr qsizetype kMaxPieces = 48;

QList<Column> columnsOf(QByteArrayView line)
{
    for (char sep : {'\t', ';', ','}) {
        if (!line.contains(sep))
            continue;
        const QList<QByteArrayView> pieces = impedancetext::split(line, QByteArrayView(&sep, 1));
        QList<Column> out;
        if (pieces.size() > kMaxPieces)
            return out;
        for (QByteArrayView piece : pieces) {
            out.append(columnOf(piece));
            if (!out.back().known)
                break; // read() dismisses the line
        }
        return out;
    }
    const QList<QByteArrayView> pieces = impedancetext::split(line, " \t");
    return pieces.size() > kMaxPieces ? QList<Column>() : blankSeparated(pieces);
}

void readUnits(const QList<Column> &cols, Titles &t)
{
    for (QByteArrayView w : cols[0].words) {
        if (isOneOf(w, {"khz"}))
            t.freqScale = 1000;
    }
    bool ohm = false;
    for (QByteArrayView w : cols[t.magnitude].words) {
        t.magnitudeDb = t.magnitudeDb || isDbWord(w);
        ohm = ohm || isOhmWord(w);
    }
    t.magnitudeBareDb = t.magnitudeDb && !ohm;
    if (t.phase >= 0 && t.phase < cols.size()) {
        for (QByteArrayView w : cols[t.phase].words)
            t.phaseRadians = t.phaseRadians || isOneOf(w, {"rad", "rads", "radian", "radians"});
    }
}

} // namespace

Titles read(QByteArrayView line)
{
    Titles t;
    const QList<Column> cols = columnsOf(impedancetext::trimmed(line));
    if (cols.size() < 2 || cols.size() > 16 || cols[0].role() != Role::Frequency)
        return t;
    for (const Column &c : cols) {
        if (!c.known)
            return t; // prose, not a row of titles
    }
    const Role second = cols[1].role();
    if (second == Role::Level || second == Role::Parts) {
        t.notImpedance =
            second == Role::Level
                ? QStringLiteral("the columns are titled '%1': a level response, not an "
                                 "impedance curve")
                      .arg(impedancetext::shown(cols[1].text))
                : QStringLiteral("the columns hold the real and imaginary parts of the "
                                 "impedance; export its magnitude and phase");
        return t;
    }
    if (second == Role::Magnitude) {
        t.magnitude = 1;
        t.phase = 2;
        for (int i = 2; i < cols.size(); ++i) {
            if (cols[i].role() == Role::Phase) {
                t.phase = i;
                break;
            }
        }
        // A titled column after |Z| that is not a phase: the file has none.
        if (t.phase == 2 && cols.size() > 2 && cols[2].role() != Role::Phase)
            t.phase = -1;
    } else if (second == Role::Phase && cols.size() > 2 && cols[2].role() == Role::Magnitude) {
        t.phase = 1;
        t.magnitude = 2;
    } else {
        return t;
    }
    t.recognised = true;
    readUnits(cols, t);
    return t;
}

} // namespace impedancecolumns
