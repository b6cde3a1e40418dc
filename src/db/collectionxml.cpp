#include "db/collectionxml.h"

#include "db/importcheck.h"
#include "db/importnumber.h"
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

void readSpeaker(const QXmlStreamAttributes &attributes, int row, drivercsv::ImportResult &out)
{
    DriverRecord d;
    // A collection holds datasheet values: no test voltage, no series resistor, no date.
    d.v_meas = 0;
    d.r_series = 0;
    QString voiceCoils;
    for (const QXmlStreamAttribute &attr : attributes) {
        const QStringView name = attr.name();
        const QStringView value = attr.value().trimmed();
        if (name == u"vendor") {
            d.make = value.toString();
        } else if (name == u"model") {
            d.model = value.toString();
        } else if (name == u"vc") {
            voiceCoils = value.toString();
        } else if (const Attribute *a = findAttribute(name)) {
            double x = 0;
            if (value.isEmpty())
                continue; // present but empty: missing, like an absent attribute
            if (readValue(value, *a, x) && paramcheck::acceptsRecordValue(a->field, x / a->divisor))
                d.*a->field = x / a->divisor;
            else
                out.issues.append({row, name.toString().toLower(), importnumber::shortened(value)});
        }
        // Other attributes carry nothing the record keeps.
    }
    // Neither name: nothing to file it under, skipped as the CSV import skips such rows.
    if (d.make.isEmpty() && d.model.isEmpty())
        return;
    // The record has no place for a coil count; only a driver with more than one coil says so.
    if (!voiceCoils.isEmpty() && voiceCoils != QLatin1String("1"))
        d.notes = QStringLiteral("Voice coils: %1").arg(importnumber::shortened(voiceCoils));
    out.drivers.append(d);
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
    qsizetype i = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < bytes.size() &&
           (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\n' || bytes[i] == '\r'))
        ++i;
    return i < bytes.size() && bytes[i] == '<';
}

drivercsv::ImportResult readCollection(const QByteArray &bytes)
{
    QXmlStreamReader xml(bytes);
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
            readSpeaker(xml.attributes(), row, out);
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
