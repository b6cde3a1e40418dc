#include "cli/cli.h"
#include "cli/clicommon.h"
#include "cli/climodels.h"

#include "widgets/theme.h"
#include "engine/metrics.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace cli {

namespace {

QJsonObject rowsJson(const ResultRowTexts &t)
{
    return {{QStringLiteral("alpha"), t.alpha}, {QStringLiteral("fc"), t.fc},
            {QStringLiteral("qtc"), t.qtc},     {QStringLiteral("f3"), t.f3},
            {QStringLiteral("eta0"), t.eta0},   {QStringLiteral("spl"), t.spl}};
}

QJsonObject resultsJson(const BoxModel &m)
{
    return {
        {QStringLiteral("name"), m.name},
        {QStringLiteral("encType"), encTypeName(m)},
        {QStringLiteral("alpha"), number(m.alpha)},
        {QStringLiteral("fc"), number(m.fc)},
        {QStringLiteral("qtc"), number(m.qtc)},
        {QStringLiteral("f3"), number(m.f3)},
        {QStringLiteral("eta0"), number(m.eta0)},
        {QStringLiteral("splRef"), number(m.splRef)},
        {QStringLiteral("bpFLow"), number(m.bpFLow)},
        {QStringLiteral("bpFHigh"), number(m.bpFHigh)},
        {QStringLiteral("bpRippleDb"), number(m.bpRippleDb)},
        {QStringLiteral("bpPeakSpl"), number(m.bpPeakSpl)},
        // The Q row's quality suffix is coloured as the page would show it in the user's theme.
        {QStringLiteral("rows"), rowsJson(resultRowTexts(m, Theme::instance()->textMuted()))},
    };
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
    for (BoxModel m : *models) {
        recalculate(m);
        out.append(resultsJson(m));
    }
    printJson(QJsonDocument(out));
    return kExitOk;
}

} // namespace cli
