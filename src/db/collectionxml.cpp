#include "db/collectionxml.h"

#include "db/collectionscan.h"
#include "db/importcheck.h"
#include "db/importnumber.h"
#include "db/importtext.h"
#include "driver/paramcheck.h"

#include <QFileInfo>
#include <QXmlStreamAttributes>
#include <QXmlStreamReader>

namespace collectionxml {

namespace {

// One numeric attribute: the record field it fills, the divisor from the file's unit to the
// record's (a division keeps 2.25 mm/N at exactly 0.00225 m/N, where a product with 1e-3 would
// not), and the unit texts that may follow the number ('|'-separated, lower case).
struct Attribute
{
    const char *name;
    double DriverRecord::*field;
    double divisor;
    const char *units;
};

constexpr Attribute attributeTable[] = {
    {"fs", &DriverRecord::fs, 1.0, "hz"},
    {"qts", &DriverRecord::Qts, 1.0, ""},
    {"qes", &DriverRecord::Qes, 1.0, ""},
    {"qms", &DriverRecord::Qms, 1.0, ""},
    {"vas", &DriverRecord::Vas, 1000.0, "l"}, // litres -> m^3
    {"sd", &DriverRecord::Sd, 1.0, "m2|m²"},  // m^2
    {"dia", &DriverRecord::Dd, 1.0, "m"},     // m
    {"re", &DriverRecord::Re, 1.0, "ohm|ω"},
    {"z", &DriverRecord::Znom, 1.0, "ohm|ω"},
    {"xmax", &DriverRecord::Xmax, 1.0, "mm"}, // mm, as the record keeps it
    {"pe", &DriverRecord::Pe, 1.0, "w"},
    {"spl", &DriverRecord::spl, 1.0, "db"},
    {"bl", &DriverRecord::BL, 1.0, "n/a|tm|t·m|t*m"}, // N/A is T*m
    {"le", &DriverRecord::Le, 1000.0, "mh"},          // mH -> H
    {"mms", &DriverRecord::mms, 1000.0, "g"},         // g -> kg
    {"cms", &DriverRecord::Cms, 1000.0, "mm/n"},      // mm/N -> m/N
    {"rms", &DriverRecord::Rms, 1.0, "kg/s|ns/m|n·s/m"},
};

const Attribute *findAttribute(QStringView name)
{
    for (const Attribute &a : attributeTable)
        if (name.compare(QLatin1StringView(a.name), Qt::CaseInsensitive) == 0)
            return &a;
    return nullptr;
}

bool unitAccepted(QStringView unit, const char *units)
{
    const QString u = unit.toString().toLower();
    const QStringList accepted = QString::fromUtf8(units).split(QLatin1Char('|'));
    return accepted.contains(u);
}

// "5.82", "5.82 N/A": the number, and the unit after it when there is one.
bool readValue(QStringView text, const Attribute &a, double &x)
{
    const qsizetype space = text.indexOf(QLatin1Char(' '));
    if (space < 0)
        return importnumber::read(text, false, x);
    const QStringView unit = text.sliced(space + 1).trimmed();
    return unitAccepted(unit, a.units) && importnumber::read(text.first(space), false, x);
}

// Lengths a diameter may be given in, in metres. The inch is 0.0254 m exactly.
struct Length
{
    const char *unit;
    double metres;
};
constexpr Length diameterUnits[] = {{"m", 1.0}, {"mm", 1e-3}, {"cm", 1e-2}, {"in", 0.0254}};

// Driver sizes, in millimetres, that a number without a unit may be when it cannot be metres.
constexpr double kSmallestDiameterMm = 10;
constexpr double kLargestDiameterMm = 800;

// The diameter in metres: "0.165", "165 mm", "16.5 cm", "6.5 in", or a plain number that is
// too large for metres but a driver's size in millimetres (files written by hand often give
// "165" for a 165 mm cone).
bool readDiameter(QStringView text, double &metres)
{
    double x = 0;
    const qsizetype space = text.indexOf(QLatin1Char(' '));
    if (space >= 0) {
        const QStringView unit = text.sliced(space + 1).trimmed();
        if (!importnumber::read(text.first(space), false, x))
            return false;
        for (const Length &l : diameterUnits) {
            if (unit.compare(QLatin1StringView(l.unit), Qt::CaseInsensitive) == 0) {
                metres = x * l.metres;
                return paramcheck::acceptsRecordValue(&DriverRecord::Dd, metres);
            }
        }
        return false;
    }
    if (!importnumber::read(text, false, x))
        return false;
    if (paramcheck::acceptsRecordValue(&DriverRecord::Dd, x)) {
        metres = x;
        return true;
    }
    if (x >= kSmallestDiameterMm && x <= kLargestDiameterMm) {
        metres = x / 1000.0;
        return true;
    }
    return false;
}

// A number attribute into the record, in the record's unit; false when it cannot be read.
bool readNumber(QStringView value, const Attribute &a, DriverRecord &d)
{
    double x = 0;
    if (a.field == &DriverRecord::Dd) {
        if (!readDiameter(value, x))
            return false;
        d.Dd = x;
        return true;
    }
    if (!readValue(value, a, x) || !paramcheck::acceptsRecordValue(a.field, x / a.divisor))
        return false;
    d.*a.field = x / a.divisor;
    return true;
}

// Reads one <speaker>; false, naming the attribute, when its vendor or model is longer than
// any name the program keeps.
bool readSpeaker(const QXmlStreamAttributes &attributes, int row, drivercsv::ImportResult &out,
                 QString &overlong)
{
    DriverRecord d;
    // A collection holds datasheet values: no test voltage, no series resistor, no date.
    d.v_meas = 0;
    d.r_series = 0;
    QString voiceCoils;
    for (const QXmlStreamAttribute &attr : attributes) {
        const QStringView name = attr.name();
        const QStringView value = attr.value().trimmed();
        if (name == u"vendor" || name == u"model") {
            if (value.size() > drivercsv::kMaxTextLength) {
                overlong = name.toString();
                return false;
            }
            (name == u"vendor" ? d.make : d.model) = value.toString();
        } else if (name == u"vc") {
            voiceCoils = importnumber::shortened(value);
        } else if (const Attribute *a = findAttribute(name)) {
            if (value.isEmpty())
                continue; // present but empty: missing, like an absent attribute
            if (!readNumber(value, *a, d))
                out.addIssue({row, name.toString().toLower(), importnumber::shortened(value)});
        }
        // Other attributes carry nothing the record keeps.
    }
    // Neither name: nothing to file it under, skipped as the CSV import skips such rows.
    if (d.make.isEmpty() && d.model.isEmpty())
        return true;
    // A driver of two coils is marked as one. A collection does not say whether its re, bl and
    // le are one coil's or the pair's as wired, nor how the pair is wired: they are kept as the
    // driver's figures, as before, and the note keeps the count as the file gave it.
    if (!voiceCoils.isEmpty() && voiceCoils != QLatin1String("1"))
        d.notes = QStringLiteral("Voice coils: %1").arg(importnumber::shortened(voiceCoils));
    d.is_dvc = voiceCoils == QLatin1String("2");
    out.drivers.append(d);
    return true;
}

drivercsv::ImportResult refused(const QString &error)
{
    drivercsv::ImportResult out;
    out.error = error;
    return out;
}

QString position(const QXmlStreamReader &xml)
{
    return QStringLiteral("line %1, column %2").arg(xml.lineNumber()).arg(xml.columnNumber());
}

} // namespace

bool looksLikeXml(const QByteArray &bytes)
{
    // XML allows only these four characters of white space before the first tag.
    constexpr qsizetype kLookedAt = 4096;
    const QString text = importtext::head(bytes, kLookedAt);
    qsizetype i = text.startsWith(QChar(0xFEFF)) ? 1 : 0;
    while (i < text.size() &&
           (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r'))
        ++i;
    return i < text.size() && text[i] == u'<';
}

namespace {

// The line of an offset into the text, for a message.
template <class Text> qsizetype lineAt(const Text &text, qsizetype offset)
{
    qsizetype line = 1;
    for (qsizetype i = 0; i < offset; ++i)
        line += text[i] == '\n' ? 1 : 0;
    return line;
}

drivercsv::ImportResult crowded(qsizetype line)
{
    return refused(QStringLiteral("The collection could not be read: an element on line %1 has "
                                  "more than %2 attributes. Nothing was imported.")
                       .arg(line)
                       .arg(kMaxAttributes));
}

drivercsv::ImportResult readDocument(QXmlStreamReader &xml);

} // namespace

drivercsv::ImportResult readCollection(const QByteArray &bytes)
{
    // UTF-16 and UTF-32 are decoded here, so that the attributes can be counted in characters;
    // other encodings keep ASCII's tag characters and are counted in bytes, and the XML reader
    // decodes them as their declaration says.
    if (importtext::detect(bytes) != importtext::Encoding::Utf8) {
        const QString text = importtext::decode(bytes);
        const qsizetype at = collectionscan::firstCrowdedTag(text, kMaxAttributes);
        if (at >= 0)
            return crowded(lineAt(text, at));
        QXmlStreamReader xml(text);
        return readDocument(xml);
    }
    const qsizetype at = collectionscan::firstCrowdedTag(bytes, kMaxAttributes);
    if (at >= 0)
        return crowded(lineAt(bytes, at));
    QXmlStreamReader xml(bytes);
    return readDocument(xml);
}

namespace {

drivercsv::ImportResult readDocument(QXmlStreamReader &xml)
{
    if (!xml.readNextStartElement()) {
        return refused(
            QStringLiteral("The file is not a driver collection: %1 (%2).")
                .arg(xml.hasError() ? xml.errorString() : QStringLiteral("no XML element"),
                     position(xml)));
    }
    if (xml.name() != u"speakers") {
        return refused(QStringLiteral("The file is not a driver collection: its first element "
                                      "is <%1>, not <speakers>.")
                           .arg(importnumber::shortened(xml.name())));
    }

    drivercsv::ImportResult out;
    int row = 0;
    while (xml.readNextStartElement()) {
        if (xml.name() == u"speaker") {
            if (++row > kMaxSpeakers) {
                return refused(QStringLiteral("The collection holds more than %1 speakers; "
                                              "nothing was read.")
                                   .arg(kMaxSpeakers));
            }
            QString overlong;
            if (!readSpeaker(xml.attributes(), row, out, overlong)) {
                return refused(QStringLiteral("Speaker %1: the %2 is longer than %3 characters; "
                                              "nothing was imported.")
                                   .arg(QString::number(row), overlong,
                                        QString::number(drivercsv::kMaxTextLength)));
            }
        }
        xml.skipCurrentElement();
    }
    // A damaged file is refused whole: a half-read collection would silently miss drivers.
    if (xml.hasError()) {
        return refused(QStringLiteral("The collection could not be read: %1 (%2). Nothing was "
                                      "imported.")
                           .arg(xml.errorString(), position(xml)));
    }
    out.success = true;
    out.flagged = importcheck::flagDrivers(out.drivers);
    return out;
}

} // namespace

QString installedCollection(const QStringList &dataDirs)
{
    for (const QString &dir : dataDirs) {
        const QString path = dir + QStringLiteral("/qspeakers/qspeakers_db.xml");
        if (QFileInfo(path).isFile())
            return path;
    }
    return QString();
}

} // namespace collectionxml
