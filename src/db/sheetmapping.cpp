/*
 * Decides which driver field and unit each sheet column holds, and saves and restores that
 * decision as text. Constant tables of fields, units and header names drive it all: a header is
 * split into name and unit, both are normalised and then looked up. The resulting field and unit
 * index pairs are what the import uses to convert cells. Field keys and unit positions are also
 * what the saved text contains, so changing either alters how earlier texts are read.
 */
#include "db/sheetmapping.h"

#include <QHash>

namespace sheetmapping {

namespace {

// In each unit table the first entry is the one assumed when a header names no unit, so a bare
// "Vas" means litres. The two numbers form the factor to the record's unit as a ratio, 1/1e3 for
// litres. Aliases must be spelled as normalise leaves them, or they never match. This single entry
// keeps index 0 valid for fields without a unit.
constexpr Unit noUnit[] = {{"", 1.0, 1.0, ""}};
constexpr Unit hertz[] = {{"Hz", 1.0, 1.0, "hz"}};
// The alias is a small omega because normalise lower-cases the capital one.
constexpr Unit ohms[] = {{"Ω", 1.0, 1.0, "ω|ohm|ohms"}};
// The inch is 0.0254 m and the foot 0.3048 m exactly.
constexpr Unit volumes[] = {
    {"L", 1.0, 1e3, "l|litre|litres|liter|liters|ltr|dm3"},
    {"cu ft", 0.3048 * 0.3048 * 0.3048, 1.0, "cuft|ft3|cubicfeet|cubicfoot|cf"},
    {"m³", 1.0, 1.0, "m3"},
    {"cu in", 0.0254 * 0.0254 * 0.0254, 1.0, "cuin|in3|cubicinches"},
};
// Kept in m^2: 133 cm^2 is 133 / 1e4 = 0.0133.
constexpr Unit areas[] = {
    {"cm²", 1.0, 1e4, "cm2|sqcm"},
    {"m²", 1.0, 1.0, "m2|sqm"},
    {"mm²", 1.0, 1e6, "mm2|sqmm"},
    {"sq in", 0.0254 * 0.0254, 1.0, "sqin|in2|squareinches"},
};
constexpr Unit diameters[] = {{"mm", 1.0, 1e3, "mm"},
                              {"cm", 1.0, 1e2, "cm"},
                              {"m", 1.0, 1.0, "m"},
                              {"in", 0.0254, 1.0, "in|inch|inches|\""}};
// Excursion is kept in millimetres.
constexpr Unit excursions[] = {
    {"mm", 1.0, 1.0, "mm"}, {"cm", 10.0, 1.0, "cm"}, {"in", 25.4, 1.0, "in|inch"}};
// Kept in henries: 0.5 mH is 0.0005 H.
constexpr Unit inductances[] = {
    {"mH", 1.0, 1e3, "mh"}, {"µH", 1.0, 1e6, "uh"}, {"H", 1.0, 1.0, "h"}};
// "T·m" and "Tm" both normalise to "tm"; "N/A" is newtons per ampere, the same unit.
constexpr Unit forceFactors[] = {{"T·m", 1.0, 1.0, "tm|n/a"}};
constexpr Unit masses[] = {{"g", 1.0, 1e3, "g|gr|grams"}, {"kg", 1.0, 1.0, "kg"}};
constexpr Unit compliances[] = {
    {"mm/N", 1.0, 1e3, "mm/n"}, {"µm/N", 1.0, 1e6, "um/n"}, {"m/N", 1.0, 1.0, "m/n"}};
constexpr Unit mechResistances[] = {{"kg/s", 1.0, 1.0, "kg/s|ns/m"}};
constexpr Unit levels[] = {{"dB", 1.0, 1.0, "db|dbspl|db/w/m|db/1w/1m|db1w1m"}};
constexpr Unit powers[] = {{"W", 1.0, 1.0, "w|watt|watts|wrms|rms"}};

using R = DriverRecord;
// A null member marks a column that is not numeric. Ignore must stay first, since info falls back
// to entry 0.
const FieldInfo fieldTable[] = {
    {Field::Ignore, "(ignore)", "-", nullptr, noUnit},
    {Field::Make, "Make", "make", nullptr, noUnit},
    {Field::Model, "Model", "model", nullptr, noUnit},
    {Field::MeasuredBy, "Measured by", "measured_by", nullptr, noUnit},
    {Field::Notes, "Notes", "notes", nullptr, noUnit},
    {Field::Fs, "fₛ", "fs", &R::fs, hertz},
    {Field::Re, "Rₑ", "re", &R::Re, ohms},
    {Field::Qts, "Qts", "qts", &R::Qts, noUnit},
    {Field::Qes, "Qes", "qes", &R::Qes, noUnit},
    {Field::Qms, "Qms", "qms", &R::Qms, noUnit},
    {Field::Vas, "Vas", "vas", &R::Vas, volumes},
    {Field::Sd, "Sd", "sd", &R::Sd, areas},
    {Field::Dd, "Diameter", "dd", &R::Dd, diameters},
    {Field::Xmax, "Xmax", "xmax", &R::Xmax, excursions},
    {Field::Xlim, "Xlim", "xlim", &R::Xlim, excursions},
    {Field::Le, "Lₑ", "le", &R::Le, inductances},
    {Field::BL, "BL", "bl", &R::BL, forceFactors},
    {Field::Mms, "Mms", "mms", &R::mms, masses},
    {Field::Cms, "Cms", "cms", &R::Cms, compliances},
    {Field::Rms, "Rms", "rms", &R::Rms, mechResistances},
    {Field::Spl, "SPL", "spl", &R::spl, levels},
    {Field::Pe, "Pe", "pe", &R::Pe, powers},
    {Field::Znom, "Znom", "znom", &R::Znom, ohms},
};

// Header names, normalised (see normalise), for each field.
const QHash<QString, Field> &nameTable()
{
    // Built once, on first use. A name listed under two fields would go to the one added last, so
    // each name should appear once.
    static const QHash<QString, Field> names = [] {
        QHash<QString, Field> h;
        const auto add = [&h](Field f, const char *list) {
            for (const QString &n : QString::fromUtf8(list).split(QLatin1Char('|')))
                h.insert(n, f);
        };
        add(Field::Make, "make|brand|manufacturer|vendor|maker");
        add(Field::Model, "model|name|modelname");
        add(Field::MeasuredBy, "measuredby|source");
        add(Field::Notes, "notes|note|comment|comments|remarks");
        add(Field::Fs, "fs|f0|fres|resonance|resonancefrequency|freeairresonance");
        add(Field::Re, "re|rdc|dcr|dcresistance|revc");
        add(Field::Qts, "qts|qt");
        add(Field::Qes, "qes|qe");
        add(Field::Qms, "qms|qm");
        add(Field::Vas, "vas");
        add(Field::Sd, "sd|area|conearea|pistonarea|effectivearea");
        add(Field::Dd, "dd|dia|diameter|effectivediameter");
        add(Field::Xmax, "xmax");
        add(Field::Xlim, "xlim|xmech");
        add(Field::Le, "le|lvc|lbm|inductance");
        add(Field::BL, "bl|forcefactor");
        add(Field::Mms, "mms|movingmass");
        add(Field::Cms, "cms|compliance");
        add(Field::Rms, "rms|mechanicalresistance");
        add(Field::Spl, "spl|sens|sensitivity|efficiency");
        add(Field::Pe, "pe|power|ratedpower|powerhandling|rmspower|nominalpower");
        add(Field::Znom, "z|zn|znom|impedance|nominalimpedance");
        return h;
    }();
    return names;
}

// Lower case without spaces, points, carets, dots and underscores; subscripts, superscripts
// and micro signs folded to plain letters, so "Fₛ", "F s" and "fs" read alike.
QString normalise(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        // Characters that are dropped or replaced continue with the next one; the rest are
        // lower-cased. "ft^3" becomes "ft3" and "cm²" becomes "cm2".
        switch (c.unicode()) {
        case u' ':
        case u'.':
        case u'^':
        case u'_':
        case u'·':
        case u'*':
        case u'-':
            continue;
        case u'ₛ':
            out += QLatin1Char('s');
            continue;
        case u'ₑ':
            out += QLatin1Char('e');
            continue;
        case u'²':
            out += QLatin1Char('2');
            continue;
        case u'³':
            out += QLatin1Char('3');
            continue;
        // The micro sign and the Greek letter mu look alike but are different characters, and
        // sheets may use either.
        case u'µ':
        case u'μ':
            out += QLatin1Char('u');
            continue;
        default:
            out += c.toLower();
        }
    }
    return out;
}

// Compares with whole aliases, not parts of them, and gives -1 for a unit the field does not know.
int unitIndex(const FieldInfo &f, QStringView unitText)
{
    const QString u = normalise(unitText);
    for (size_t i = 0; i < f.units.size(); ++i)
        if (QString::fromUtf8(f.units[i].aliases).split(QLatin1Char('|')).contains(u))
            return int(i);
    return -1;
}

// Both parts are views into the header text, so a Split must not outlive it.
struct Split
{
    QStringView name;
    QStringView unit;
};

// The ways a header may put the unit beside the name, most explicit first.
QList<Split> splits(QStringView h)
{
    QList<Split> out;
    const qsizetype open = h.indexOf(QLatin1Char('('));
    const qsizetype bracket = h.indexOf(QLatin1Char('['));
    // Whichever bracket opens first starts the unit. "Vas (cu ft)" gives "Vas" and "cu ft"; a
    // missing closing bracket leaves the rest of the header as the unit.
    const qsizetype at = open >= 0 && (bracket < 0 || open < bracket) ? open : bracket;
    // Above 0 rather than at least 0, so that the name is never empty; the underscore and space
    // splits do the same.
    if (at > 0) {
        QStringView unit = h.sliced(at + 1);
        const qsizetype close = unit.indexOf(QLatin1Char(h[at] == u'(' ? ')' : ']'));
        if (close >= 0)
            unit = unit.first(close);
        out.append({h.first(at).trimmed(), unit.trimmed()});
    }
    // "fs_hz" gives "fs" and "hz". "measured_by" is split too, but "measured" is no known name and
    // the whole header matches later.
    const qsizetype underscore = h.indexOf(QLatin1Char('_'));
    if (underscore > 0)
        out.append({h.first(underscore), h.sliced(underscore + 1)});
    // The last space is used so that names of several words stay whole: "Moving mass g" gives
    // "Moving mass" and "g".
    const qsizetype space = h.lastIndexOf(QLatin1Char(' '));
    if (space > 0)
        out.append({h.first(space).trimmed(), h.sliced(space + 1)});
    // The whole header as a name comes last, with no unit, which selects the field's first one.
    out.append({h, QStringView()});
    return out;
}

} // namespace

std::span<const FieldInfo> fields()
{
    return fieldTable;
}

const FieldInfo &info(Field field)
{
    for (const FieldInfo &f : fieldTable)
        if (f.field == field)
            return f;
    return fieldTable[0];
}

// Takes the first split whose name is known and whose unit fits that field. "DC Resistance" fails
// as "DC" with a unit but matches as a whole.
ColumnMapping guessColumn(const QString &header)
{
    const QString h = header.trimmed();
    for (const Split &s : splits(h)) {
        const Field f = nameTable().value(normalise(s.name), Field::Ignore);
        if (f == Field::Ignore)
            continue;
        if (s.unit.isEmpty())
            return {f, 0};
        // An unknown unit moves on to the next split instead of assuming the default: "Fs (rpm)"
        // matches in no form, so the column is not read in a wrong unit.
        const int unit = unitIndex(info(f), s.unit);
        if (unit >= 0)
            return {f, unit};
    }
    return {};
}

// Ignored columns keep their entry, because the import pairs mapping and cells by position. Two
// headers may get the same field; mappingProblem reports that.
QList<ColumnMapping> guessColumns(const QStringList &header)
{
    QList<ColumnMapping> out;
    out.reserve(header.size());
    for (const QString &h : header)
        out.append(guessColumn(h));
    return out;
}

// Returns an empty string for a usable mapping. Ignore may repeat, but any other field may not,
// since a later column would overwrite the earlier one's value in the record.
QString mappingProblem(const SheetMapping &mapping)
{
    bool named = false;
    bool numeric = false;
    QList<Field> seen;
    for (const ColumnMapping &c : mapping.columns) {
        if (c.field == Field::Ignore)
            continue;
        if (seen.contains(c.field))
            return QStringLiteral("%1 is chosen for more than one column.")
                .arg(QString::fromUtf8(info(c.field).label));
        seen.append(c.field);
        named = named || c.field == Field::Make || c.field == Field::Model;
        numeric = numeric || info(c.field).member != nullptr;
    }
    if (!named)
        return QStringLiteral("Choose the column that holds the make or the model.");
    if (!numeric)
        return QStringLiteral("Choose at least one parameter column.");
    return QString();
}

// Columns are written in sheet order as key and unit index: a comma-separated sheet with make, fs
// in Hz and Vas in cubic feet gives "sep=44;dc=0;make:0;fs:0;vas:1". The separator is written as
// its character code because a semicolon would clash with the one joining the parts.
QString toText(const SheetMapping &mapping)
{
    QStringList parts{QStringLiteral("sep=%1").arg(mapping.separator.unicode()),
                      QStringLiteral("dc=%1").arg(mapping.decimalComma ? 1 : 0)};
    for (const ColumnMapping &c : mapping.columns) {
        const FieldInfo &f = info(c.field);
        parts.append(QString::fromLatin1(f.key) + QLatin1Char(':') + QString::number(c.unit));
    }
    return parts.join(QLatin1Char(';'));
}

// Accepts only a text made for the same number of columns, plus the two leading parts. The result
// is built in m and assigned at the end, so a refused text leaves mapping unchanged. Repeated
// fields are not checked here; that is left to mappingProblem.
bool fromText(const QString &text, int columnCount, SheetMapping &mapping)
{
    const QStringList parts = text.split(QLatin1Char(';'));
    if (parts.size() != columnCount + 2 || !parts[0].startsWith(QLatin1String("sep=")) ||
        !parts[1].startsWith(QLatin1String("dc=")))
        return false;
    bool ok = false;
    const uint sep = parts[0].mid(4).toUInt(&ok);
    if (!ok || (sep != ',' && sep != ';' && sep != '\t'))
        return false;
    SheetMapping m;
    m.separator = QChar(char16_t(sep));
    m.decimalComma = parts[1] == QLatin1String("dc=1");
    for (qsizetype i = 2; i < parts.size(); ++i) {
        const QString key = parts[i].section(QLatin1Char(':'), 0, 0);
        // Everything after the first colon must be one integer, so a missing colon or a second one
        // makes toInt fail.
        const int unit = parts[i].section(QLatin1Char(':'), 1).toInt(&ok);
        const FieldInfo *found = nullptr;
        for (const FieldInfo &f : fieldTable)
            if (key == QLatin1String(f.key))
                found = &f;
        // The import indexes the unit table without a check of its own, so an index outside this
        // field's units has to be refused here.
        if (!ok || !found || unit < 0 || size_t(unit) >= found->units.size())
            return false;
        m.columns.append({found->field, unit});
    }
    mapping = m;
    return true;
}

} // namespace sheetmapping
