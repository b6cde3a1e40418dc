/*
 * Writes the finder's candidates as a JSON array or as CSV text. Both go through Row, which
 * decides what sizes apply to a candidate, so the formats agree on what is missing: NaN turns into
 * null in number() and into an empty field in csvNumber(). The rows must arrive sorted, since the
 * rank is just the position counted from 1. The driver's id and the flatness appear in the JSON
 * only.
 */
#include "cli/clifindoutput.h"

#include "cli/clicommon.h"

#include <QJsonObject>
#include <QStringList>

#include <cmath>

namespace cli {

namespace {

// A size that does not apply to the row's box type is missing, not 0.
double sizeOrNaN(bool applies, double v)
{
    // A value of 0 or less counts as missing even where the size applies: 45.2 stays 45.2, 0
    // becomes NaN.
    return applies && v > 0 ? v : std::nan("");
}

// Holds a reference to the candidate, so a Row must not outlive the list it was made from.
struct Row
{
    int rank;
    const finder::Candidate &cand;

    // An unsized candidate is neither vented nor bandpass here, which blanks its tunings and front
    // volume too.
    bool vented() const { return cand.sized && cand.encType == BoxModel::Vented; }
    bool bandpass() const { return cand.sized && cand.encType == BoxModel::Bandpass4; }
    double volume() const { return sizeOrNaN(cand.sized, cand.volumeL); }
    // Given for vented boxes only; a bandpass reports its front tuning and leaves this one
    // missing.
    double tuning() const { return sizeOrNaN(vented(), cand.fb); }
    double frontVolume() const { return sizeOrNaN(bandpass(), cand.volumeFront_L); }
    double frontTuning() const { return sizeOrNaN(bandpass(), cand.fbFront); }
    double f3() const { return sizeOrNaN(cand.sized, cand.f3); }
};

QString csvNumber(double v, int decimals)
{
    // QString::number writes a point whatever the locale, so a decimal mark cannot be taken for a
    // separator.
    return std::isfinite(v) ? QString::number(v, 'f', decimals) : QString();
}

// RFC 4180 quoting: a field with a comma, quote or line break is quoted, quotes doubled.
QString csvText(const QString &s)
{
    if (!s.contains(QLatin1Char(',')) && !s.contains(QLatin1Char('"')) &&
        !s.contains(QLatin1Char('\n')) && !s.contains(QLatin1Char('\r')))
        return s;
    QString q = s;
    // Doubling comes before the outer quotes are added, or those would be doubled as well.
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

} // namespace

QJsonArray finderJson(const QList<finder::Candidate> &rows, const finder::Constraints &c)
{
    QJsonArray out;
    int rank = 0;
    for (const finder::Candidate &cand : rows) {
        const Row r{++rank, cand};
        // maxSplFreqHz comes from the constraints, so it is the same in every row.
        out.append(QJsonObject{
            {QStringLiteral("rank"), r.rank},
            {QStringLiteral("driverId"), cand.driverId},
            {QStringLiteral("driver"), cand.driverName},
            {QStringLiteral("type"), finder::typeName(cand.encType)},
            {QStringLiteral("alignment"), cand.alignment},
            {QStringLiteral("volumeL"), number(r.volume())},
            {QStringLiteral("tuningHz"), number(r.tuning())},
            {QStringLiteral("frontVolumeL"), number(r.frontVolume())},
            {QStringLiteral("frontTuningHz"), number(r.frontTuning())},
            {QStringLiteral("f3Hz"), number(r.f3())},
            {QStringLiteral("maxSplDb"), number(cand.maxSplDb)},
            {QStringLiteral("maxSplFreqHz"), c.splFreq},
            {QStringLiteral("limit"), finder::limitName(cand.limit)},
            {QStringLiteral("rippleDb"), number(cand.rippleDb)},
            {QStringLiteral("flatnessDb"), number(cand.flatnessDb)},
            {QStringLiteral("warning"), cand.warning},
        });
    }
    return out;
}

QByteArray finderCsv(const QList<finder::Candidate> &rows, const finder::Constraints &c)
{
    // The names must keep the order of the fields below, as nothing else ties a column to its
    // value.
    QStringList lines{QStringLiteral("rank,driver,type,alignment,volume_l,tuning_hz,front_volume_l,"
                                     "front_tuning_hz,f3_hz,max_spl_db,max_spl_freq_hz,limit,"
                                     "ripple_db,warning")};
    int rank = 0;
    for (const finder::Candidate &cand : rows) {
        const Row r{++rank, cand};
        // The join applies to the inner list first, so each row is added as one string. The type
        // and limit names skip csvText and must therefore contain no comma, quote or line break.
        lines << QStringList{QString::number(r.rank),        csvText(cand.driverName),
                             finder::typeName(cand.encType), csvText(cand.alignment),
                             csvNumber(r.volume(), 2),       csvNumber(r.tuning(), 2),
                             csvNumber(r.frontVolume(), 2),  csvNumber(r.frontTuning(), 2),
                             csvNumber(r.f3(), 2),           csvNumber(cand.maxSplDb, 2),
                             QString::number(c.splFreq),     finder::limitName(cand.limit),
                             csvNumber(cand.rippleDb, 2),    csvText(cand.warning)}
                     .join(QLatin1Char(','));
    }
    // The last line is ended too; without candidates the result is the header line alone.
    return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

} // namespace cli
