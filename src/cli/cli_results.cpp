#include "cli/cli.h"
#include "cli/clicommon.h"
#include "cli/climodels.h"

#include "engine/linecircuit.h"
#include "engine/metrics.h"
#include "engine/modelstate.h"
#include "engine/openbaffle.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace cli {

namespace {

const QString kDash = QStringLiteral("\u2013");

// Fixed-point text with `decimals`, or a dash when the value is missing (not > 0).
QString fixedOrDash(double v, int decimals)
{
    // The comparison is false for zero, negative values and NaN, so each of them gives the dash.
    return v > 0 ? QString::number(v, 'f', decimals) : kDash;
}

// The Q row as plain text: the figure and, outside 0.5 … 1.1, the quality word.
QString qtcText(double qtc)
{
    // A Q of 0.45 classed as overdamped reads "0.450  overdamped", with two spaces. Only the
    // default case can give a dash, as the other two print the figure unchecked.
    switch (modelstate::qtcQuality(qtc)) {
    case modelstate::QtcQuality::Overdamped:
        return QString::number(qtc, 'f', 3) + QStringLiteral("  overdamped");
    case modelstate::QtcQuality::Underdamped:
        return QString::number(qtc, 'f', 3) + QStringLiteral("  underdamped");
    default:
        return fixedOrDash(qtc, 3);
    }
}

// The six result rows as the page shows them, in plain text.
QJsonObject rowsJson(const BoxModel &m)
{
    if (m.encType == BoxModel::Bandpass4 || m.encType == BoxModel::Bandpass6) {
        const QString passband =
            m.bpFLow > 0 && m.bpFHigh > 0
                ? QStringLiteral("%1 \u2013 %2")
                      .arg(QString::number(m.bpFLow, 'f', 1), QString::number(m.bpFHigh, 'f', 1))
                : kDash;
        return {{QStringLiteral("alpha"), kDash},
                {QStringLiteral("fc"), fixedOrDash(m.fc, 2)},
                {QStringLiteral("qtc"),
                 m.bpRippleDb > 0 ? fixedOrDash(m.bpRippleDb, 2) + QStringLiteral(" dB") : kDash},
                {QStringLiteral("f3"), passband},
                {QStringLiteral("eta0"), kDash},
                {QStringLiteral("spl"), fixedOrDash(m.bpPeakSpl, 2)}};
    }
    return {{QStringLiteral("alpha"), inFreeAir(m) ? kDash : fixedOrDash(m.alpha, 3)},
            {QStringLiteral("fc"), fixedOrDash(m.fc, 2)},
            {QStringLiteral("qtc"),
             m.encType == BoxModel::Vented || m.encType == BoxModel::PassiveRadiator
                 ? kDash
                 : qtcText(m.qtc)},
            {QStringLiteral("f3"), fixedOrDash(m.f3, 2)},
            {QStringLiteral("eta0"), fixedOrDash(m.eta0 * 100.0, 3)},
            {QStringLiteral("spl"), fixedOrDash(m.splRef, 2)}};
}

// An open baffle's dipole, heard on axis at its listening distance: the rear wave's mean path
// difference, the equalisation frequency c/(2·path) and the first peak in dB over the
// half-space level; null for every other type.
QJsonValue openBaffleJson(const BoxModel &m)
{
    if (m.encType != BoxModel::OpenBaffle)
        return QJsonValue(QJsonValue::Null);
    const openbaffle::Figures f = openbaffle::figures(m, pp::g_C);
    return QJsonObject{{QStringLiteral("frame"),
                        m.design.baffleFrame == BoxDesign::HFrame   ? QStringLiteral("H")
                        : m.design.baffleFrame == BoxDesign::UFrame ? QStringLiteral("U")
                                                                    : QStringLiteral("flat")},
                       {QStringLiteral("wingDepth_mm"), number(m.design.wingDepth_mm)},
                       {QStringLiteral("listenDistance_m"), number(m.design.listenDistance_m)},
                       {QStringLiteral("path_m"), number(f.path_m)},
                       {QStringLiteral("fEq"), number(f.equalisationHz)},
                       {QStringLiteral("dipolePeak"), number(f.peak.f)},
                       {QStringLiteral("dipolePeakDb"),
                        f.peak.f > 0 ? QJsonValue(f.peak.gainDb) : QJsonValue(QJsonValue::Null)}};
}

// What a builder lays a line or horn out by, and where it resonates: its first resonance (Hz),
// the path length along its axis (cm), the air inside it (L, chambers not included), its mouth's
// area (cm^2) and the pass-band level its f3 is measured from (dB SPL, 1 W / 1 m).
QJsonObject lineJson(const BoxModel &m)
{
    const LineFigures f = lineFigures(m);
    const double passBand = linePassBandDb(effectiveModel(m));
    return {{QStringLiteral("firstResonance_Hz"), number(f.firstResonance_Hz)},
            {QStringLiteral("pathLength_cm"), number(f.pathLength_cm)},
            {QStringLiteral("volume_L"), number(f.volume_L)},
            {QStringLiteral("mouthArea_cm2"), number(f.mouthArea_cm2)},
            {QStringLiteral("passBandSpl_dB"),
             std::isfinite(passBand) ? QJsonValue(passBand) : QJsonValue(QJsonValue::Null)}};
}

QJsonObject resultsKeys(const BoxModel &m)
{
    return {
        {QStringLiteral("name"), m.name},
        {QStringLiteral("encType"), encTypeName(m)},
        {QStringLiteral("alpha"), number(m.alpha)},
        {QStringLiteral("fc"), number(m.fc)},
        // A vented box's or radiator box's "fc" is its tuning; "fb" names it as such (null for
        // the boxes that have no tuning of that name).
        {QStringLiteral("fb"),
         m.encType == BoxModel::Vented || m.encType == BoxModel::PassiveRadiator
             ? number(m.fc)
             : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("qtc"), number(m.qtc)},
        {QStringLiteral("f3"), number(m.f3)},
        // The -3 dB point of the box behind its signal chain (the same as f3 without one).
        {QStringLiteral("f3System"), number(m.f3System)},
        {QStringLiteral("eta0"), number(m.eta0)},
        {QStringLiteral("splRef"), number(m.splRef)},
        {QStringLiteral("bpFLow"), number(m.bpFLow)},
        {QStringLiteral("bpFHigh"), number(m.bpFHigh)},
        {QStringLiteral("bpRippleDb"), number(m.bpRippleDb)},
        {QStringLiteral("bpPeakSpl"), number(m.bpPeakSpl)},
        {QStringLiteral("openBaffle"), openBaffleJson(m)},
        {QStringLiteral("rows"), rowsJson(m)},
    };
}

QJsonObject resultsJson(const BoxModel &m)
{
    QJsonObject o = resultsKeys(m);
    // Only lines and horns carry the block, so that every other box's output stays as it was.
    if (isLineType(m.encType))
        o.insert(QStringLiteral("line"), lineJson(m));
    return o;
}

} // namespace

int runResults(const QStringList &args)
{
    const QString command = QStringLiteral("results");
    QCommandLineParser parser;
    parser.addOption(speedOfSoundOption());
    if (!parseArguments(parser, command, args) ||
        !expectPositional(parser, command, 1, QStringLiteral("FILE")) || !applySpeedOfSound(parser))
        return kExitError;

    const std::optional<QList<BoxModel>> models = loadModels(parser.positionalArguments().at(0));
    if (!models)
        return kExitError;

    QJsonArray out;
    // The figures come from recomputed(), not straight from the loaded model, so they follow the
    // speed of sound in use for this run.
    for (const BoxModel &m : *models)
        out.append(resultsJson(modelstate::recomputed(m, pp::g_C)));
    printJson(QJsonDocument(out));
    return kExitOk;
}

} // namespace cli
