#include "cli/cli.h"
#include "cli/clicommon.h"

#include "engine/modelstate.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace cli {

namespace {

// A read-out row's text, or null for a row the panel hides.
QJsonValue shownText(bool visible, const QString &text)
{
    return visible ? QJsonValue(text) : QJsonValue(QJsonValue::Null);
}

QJsonValue sectionJson(const std::optional<modelstate::PortSection> &section)
{
    if (!section)
        return QJsonValue::Null;
    const portgeometry::PortGeometry &g = section->geometry;
    const QJsonObject texts{
        {QStringLiteral("area"), g.areaText},
        {QStringLiteral("surface"), g.surfaceText},
        {QStringLiteral("airVolume"), g.airVolumeText},
        {QStringLiteral("volumeInBox"), shownText(g.volumeInBoxVisible, g.volumeInBoxText)},
        {QStringLiteral("length"), g.lengthText},
        {QStringLiteral("perPort"), shownText(g.perPortVisible, g.perPortText)},
        {QStringLiteral("harmonic"), g.harmonicText},
    };
    return QJsonObject{
        {QStringLiteral("area_cm2"), number(g.area_m2 * 1e4)},
        {QStringLiteral("leff_m"), number(g.Leff_m)},
        {QStringLiteral("endCorrection_m"), number(g.endCorr_m)},
        {QStringLiteral("length_mm"), number(g.length_m * 1000.0)},
        {QStringLiteral("surface_cm2"), number(g.innerSurface_cm2)},
        {QStringLiteral("airVolume_L"), number(g.airVolume_L)},
        {QStringLiteral("volumeInBox_L"), number(g.volumeInBox_L)},
        {QStringLiteral("f2H_Hz"), number(g.f2H)},
        {QStringLiteral("insertDepth_mm"), number(g.insertDepth_mm)},
        {QStringLiteral("sliderPercent"), g.sliderPercent},
        {QStringLiteral("texts"), texts},
    };
}

} // namespace

int runPort(const QStringList &args)
{
    const QString command = QStringLiteral("port");
    QCommandLineParser parser;
    parser.addOption(speedOfSoundOption());
    if (!parseArguments(parser, command, args) ||
        !expectPositional(parser, command, 1, QStringLiteral("FILE")) || !applySpeedOfSound(parser))
        return kExitError;

    const std::optional<QList<BoxModel>> models = loadModels(parser.positionalArguments().at(0));
    if (!models)
        return kExitError;

    QJsonArray out;
    for (const BoxModel &m : *models) {
        const modelstate::ModelState state = modelstate::derive(m, pp::g_C);
        out.append(QJsonObject{
            {QStringLiteral("name"), m.name},
            {QStringLiteral("main"), sectionJson(state.mainPort)},
            {QStringLiteral("front"), sectionJson(state.frontPort)},
        });
    }
    printJson(QJsonDocument(out));
    return kExitOk;
}

} // namespace cli
