/*
 * Picks driver figures out of one free-form text line and stores them in SI units. The line is cut
 * into words and assign signs, then scanned from left to right; where a figure may start, the scan
 * tries to read a known name, an optional unit in brackets, an optional sign, a number and an
 * optional unit. A figure that fits its quantity's units and range is added, and the scan goes on
 * behind it. Tokens and figures are views into the caller's line, so its bytes must stay in place
 * until the strings are copied at the end.
 */
#include "driver/impedanceheadervalues.h"

#include "driver/impedancetext.h"

#include <QVarLengthArray>

#include <cmath>
#include <span>

namespace impedanceheadervalues {

using impedancetext::equalsNoCase;

namespace {

struct Unit
{
    const char *text;
    double toSi;
};

// A quantity by the names exports give it, its units and the range a real loudspeaker driver
// stays within (SI). The first unit is the one taken when the file writes none.
struct Quantity
{
    const char *name;
    std::span<const char *const> aliases;
    // Must hold at least one entry, because figureAt() takes front() as the default unit.
    std::span<const Unit> units;
    // Both limits are inclusive and are compared after the conversion to SI.
    double min;
    double max;
};

// One foot is 0.3048 m, and 0.3048 cubed gives exactly this figure.
constexpr double kCubicFoot = 0.028316846592; // m³

constexpr const char *kReNames[] = {"re", "revc", "rdc"};
constexpr Unit kReUnits[] = {{"ohm", 1}, {"ohms", 1}, {"\xCE\xA9", 1}, {"\xE2\x84\xA6", 1}};
constexpr const char *kFsNames[] = {"fs"};
constexpr Unit kFsUnits[] = {{"hz", 1}, {"khz", 1000}};
constexpr const char *kQmsNames[] = {"qms"};
constexpr const char *kQesNames[] = {"qes"};
constexpr const char *kQtsNames[] = {"qts"};
constexpr Unit kRatioUnits[] = {{"", 1}, {"-", 1}};
constexpr const char *kVasNames[] = {"vas"};
constexpr Unit kVasUnits[] = {{"l", 1e-3},
                              {"liter", 1e-3},
                              {"liters", 1e-3},
                              {"litre", 1e-3},
                              {"litres", 1e-3},
                              {"ltr", 1e-3},
                              {"dm3", 1e-3},
                              {"dm\xC2\xB3", 1e-3},
                              {"dm^3", 1e-3},
                              {"m3", 1},
                              {"m\xC2\xB3", 1},
                              {"m^3", 1},
                              {"cm3", 1e-6},
                              {"cm\xC2\xB3", 1e-6},
                              {"cm^3", 1e-6},
                              {"cc", 1e-6},
                              {"ml", 1e-6},
                              {"ft3", kCubicFoot},
                              {"ft\xC2\xB3", kCubicFoot},
                              {"ft^3", kCubicFoot},
                              {"cuft", kCubicFoot},
                              {"cu.ft", kCubicFoot}};
constexpr const char *kMmsNames[] = {"mms"};
constexpr Unit kMmsUnits[] = {{"g", 1e-3},     {"gr", 1e-3}, {"gram", 1e-3},
                              {"grams", 1e-3}, {"kg", 1},    {"mg", 1e-6}};
constexpr const char *kCmsNames[] = {"cms"};
constexpr Unit kCmsUnits[] = {
    {"mm/n", 1e-3}, {"m/n", 1}, {"um/n", 1e-6}, {"\xC2\xB5m/n", 1e-6}, {"\xCE\xBCm/n", 1e-6}};
constexpr const char *kRmsNames[] = {"rms"};
constexpr Unit kRmsUnits[] = {
    {"kg/s", 1}, {"ns/m", 1}, {"n.s/m", 1}, {"n*s/m", 1}, {"n\xC2\xB7s/m", 1}};
constexpr const char *kBlNames[] = {"bl"};
constexpr Unit kBlUnits[] = {{"tm", 1},         {"t.m", 1}, {"t*m", 1},
                             {"t\xC2\xB7m", 1}, {"t-m", 1}, {"n/a", 1}};
constexpr const char *kLeNames[] = {"le"};
constexpr Unit kLeUnits[] = {
    {"mh", 1e-3}, {"h", 1}, {"uh", 1e-6}, {"\xC2\xB5h", 1e-6}, {"\xCE\xBCh", 1e-6}};
constexpr const char *kSdNames[] = {"sd"};
constexpr Unit kSdUnits[] = {{"cm2", 1e-4}, {"cm\xC2\xB2", 1e-4}, {"cm^2", 1e-4},
                             {"m2", 1},     {"m\xC2\xB2", 1},     {"m^2", 1},
                             {"mm2", 1e-6}, {"mm\xC2\xB2", 1e-6}, {"mm^2", 1e-6}};

// The first column is the name a value is stored under, whichever alias the line used. Limits are
// in SI: "fs 41.2 kHz" becomes 41200, exceeds 20000 and is dropped.
constexpr Quantity kQuantities[] = {
    {"Re", kReNames, kReUnits, 0.05, 1000},      {"fs", kFsNames, kFsUnits, 1, 20000},
    {"Qms", kQmsNames, kRatioUnits, 0.05, 1000}, {"Qes", kQesNames, kRatioUnits, 0.01, 1000},
    {"Qts", kQtsNames, kRatioUnits, 0.01, 1000}, {"Vas", kVasNames, kVasUnits, 1e-7, 100},
    {"mms", kMmsNames, kMmsUnits, 1e-5, 10},     {"Cms", kCmsNames, kCmsUnits, 1e-7, 1},
    {"Rms", kRmsNames, kRmsUnits, 1e-3, 1000},   {"BL", kBlNames, kBlUnits, 0.01, 1000},
    {"Le", kLeNames, kLeUnits, 1e-7, 1},         {"Sd", kSdNames, kSdUnits, 1e-5, 10},
};

// Compares the whole word with each alias, so a name inside a longer word does not count. The
// result points into the static table and needs no owner.
const Quantity *quantityNamed(QByteArrayView word)
{
    for (const Quantity &q : kQuantities) {
        for (const char *alias : q.aliases) {
            if (equalsNoCase(word, QByteArrayView(alias)))
                return &q;
        }
    }
    return nullptr;
}

// Null means that this quantity does not know the unit, which makes figureAt() refuse the figure.
const Unit *unitOf(const Quantity &q, QByteArrayView text)
{
    for (const Unit &u : q.units) {
        if (equalsNoCase(text, QByteArrayView(u.text)))
            return &u;
    }
    return nullptr;
}

// A word that is a unit of some quantity (or of a voltage, a current, a power, a time): after a
// figure, it is that figure's unit and must fit it.
bool isAnyUnit(QByteArrayView text)
{
    for (const Quantity &q : kQuantities) {
        if (!text.isEmpty() && unitOf(q, text))
            return true;
    }
    // These belong to no quantity in the table. Without them "Rms 1 V" would leave the V unread
    // and pass as 1 kg/s.
    return impedancetext::isOneOf(text, {"v", "mv", "a", "ma", "w", "s", "ms", "db", "%"});
}

struct Token
{
    QByteArrayView text;
    bool assign = false; // '=' or ':'
};

// An ASCII comparison also holds for bytes above 127, which may be negative as char; std::isdigit
// is undefined for those.
bool isDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

// Blanks, ';', '|' and commas that are not a decimal comma separate; '=' and ':' separate and
// are kept as tokens of their own.
QList<Token> tokens(QByteArrayView line)
{
    QList<Token> out;
    qsizetype start = 0;
    // Runs one step past the end, where a made-up blank closes the last word.
    for (qsizetype i = 0; i <= line.size(); ++i) {
        const char ch = i < line.size() ? line[i] : ' ';
        // In "5,7, Qms" the first comma stands between digits and stays in the number, while the
        // second is followed by a blank and separates.
        const bool decimalComma = ch == ',' && i > 0 && i + 1 < line.size() &&
                                  isDigit(line[i - 1]) && isDigit(line[i + 1]);
        const bool assign = ch == '=' || ch == ':';
        const bool sep = impedancetext::isBlank(ch) || ch == ';' || ch == '|' ||
                         (ch == ',' && !decimalComma) || assign;
        if (!sep)
            continue;
        // The word before a sign goes out first, so "Re=5.7" gives "Re", "=", "5.7". Empty words
        // are never added, and figureAt() relies on that when it calls front().
        if (i > start)
            out.append({line.sliced(start, i - start), false});
        if (assign)
            out.append({line.sliced(i, 1), true});
        start = i + 1;
    }
    return out;
}

// "41,2" with its decimal comma read as a point; the leading number and what follows it.
bool leadingValue(QByteArrayView token, double &value, QByteArrayView &rest)
{
    const qsizetype comma = token.indexOf(',');
    if (comma < 0)
        return impedancetext::leadingNumber(token, value, rest);
    // With a point or a second comma present, the comma could be a thousands separator, so the
    // token is refused rather than guessed at.
    if (token.contains('.') || token.count(',') > 1)
        return false;
    // The comma is replaced in a copy, as the token is only a view of the caller's text.
    QVarLengthArray<char, 64> buf(token.begin(), token.end());
    buf[comma] = '.';
    QByteArrayView tail;
    if (!impedancetext::leadingNumber(QByteArrayView(buf.data(), buf.size()), value, tail))
        return false;
    // The tail points into the local buffer, so only its length is used. "41,2Hz" leaves a tail of
    // two bytes, and the last two bytes of the token itself become the rest.
    rest = token.sliced(token.size() - tail.size());
    return true;
}

// "Vas[l]", "Fs(Hz)": the name and the unit written in brackets after it.
QByteArrayView bracketed(QByteArrayView token, QByteArrayView &name)
{
    qsizetype open = token.indexOf('(');
    if (open < 0)
        open = token.indexOf('[');
    name = open < 0 ? token : token.first(open);
    if (open < 0)
        return {};
    QByteArrayView inner = token.sliced(open + 1);
    while (!inner.isEmpty() && (inner.back() == ')' || inner.back() == ']'))
        inner.chop(1);
    return inner;
}

struct Figure
{
    const Quantity *q = nullptr;
    double value = 0;
    QByteArrayView number;
    QByteArrayView unit;
    qsizetype next = 0; // the token after the figure
};

// The figure starting at token i; false when there is none or it does not hold together.
bool figureAt(const QList<Token> &t, qsizetype i, Figure &f)
{
    if (t[i].assign)
        return false;
    QByteArrayView name;
    QByteArrayView unit = bracketed(t[i].text, name);
    f.q = quantityNamed(name);
    if (!f.q)
        return false;
    ++i;
    // The bracket may also be a word of its own, as in "Vas [l] 21.5".
    if (unit.isEmpty() && i < t.size() && !t[i].assign &&
        (t[i].text.front() == '(' || t[i].text.front() == '[')) {
        QByteArrayView ignored;
        unit = bracketed(t[i].text, ignored);
        ++i;
    }
    if (i < t.size() && t[i].assign)
        ++i;
    QByteArrayView rest;
    if (i >= t.size() || !leadingValue(t[i].text, f.value, rest))
        return false;
    f.number = t[i].text.first(t[i].text.size() - rest.size());
    ++i;
    if (!rest.isEmpty()) {
        // A unit written at the number, or in the word after it, replaces the one in brackets. The
        // next word is taken only if it is a known unit; in "Re 5.7 Qms 3.1" the word "Qms" stays
        // for the next figure.
        unit = rest;
    } else if (i < t.size() && !t[i].assign && isAnyUnit(t[i].text)) {
        unit = t[i].text;
        ++i;
    }
    f.next = i;
    // With no unit at all the first one applies: "Le 0.5" is read in mH and gives 0.0005 H.
    const Unit *u = unit.isEmpty() ? &f.q->units.front() : unitOf(*f.q, unit);
    if (!u)
        return false;
    f.unit = unit;
    f.value *= u->toSi;
    return std::isfinite(f.value) && f.value >= f.q->min && f.value <= f.q->max;
}

// Compares table names, not the words in the line: after "Revc 5.7" a later "Re 5.9" is ignored,
// as both are stored as "Re". The text keeps the number as written, with its decimal comma.
void add(const Figure &f, qsizetype lineNo, QList<HeaderValue> &values)
{
    const QLatin1String name(f.q->name);
    for (const HeaderValue &v : std::as_const(values)) {
        if (v.name == name)
            return;
    }
    HeaderValue v;
    v.name = name;
    v.value = f.value;
    v.unit = QString::fromUtf8(f.unit);
    v.text = QString::fromUtf8(f.number);
    if (!f.unit.isEmpty())
        v.text += QLatin1Char(' ') + v.unit;
    v.text.truncate(40);
    v.line = lineNo;
    values.append(v);
}

} // namespace

void collect(QByteArrayView line, qsizetype lineNo, QList<HeaderValue> &values)
{
    const QList<Token> t = tokens(line);
    // Stays true after a figure that was read, which lets several follow each other on one line.
    bool canStart = true;
    qsizetype i = 0;
    while (i < t.size()) {
        Figure f;
        if (canStart && figureAt(t, i, f)) {
            add(f, lineNo, values);
            i = f.next;
            continue;
        }
        // In "Voltage RMS: 1 V" the first word fails and bars "RMS"; the colon opens the way
        // again, but "1" is no name, so nothing is added.
        canStart = t[i].assign; // a label such as "Driver:" may lead the figures
        ++i;
    }
}

} // namespace impedanceheadervalues
