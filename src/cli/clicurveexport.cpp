#include "cli/clicurveexport.h"

#include "cli/clicommon.h"
#include "cli/clioutput.h"

#include "engine/curves.h"
#include "engine/modelstate.h"

#include <QCommandLineParser>
#include <QDateTime>

namespace cli {

int chosenModel(const QCommandLineParser &parser, const QList<BoxModel> &stored)
{
    if (parser.isSet(QStringLiteral("model"))) {
        const QString given = parser.value(QStringLiteral("model"));
        bool ok = false;
        const int n = given.toInt(&ok);
        if (ok && n >= 0 && n < stored.size())
            return n;
        // One arg() call: the typed text may hold "%2" and must not be taken for a placeholder.
        fail(QStringLiteral("--model"), QStringLiteral("no model '%1' (the file holds %2 model(s))")
                                            .arg(given, QString::number(stored.size())));
        return -1;
    }
    QList<int> visible;
    for (int i = 0; i < stored.size(); ++i) {
        if (stored[i].visible)
            visible.append(i);
    }
    if (visible.size() == 1)
        return visible.first();
    fail(QStringLiteral("--model"),
         visible.isEmpty()
             ? QStringLiteral("the file has no visible model; choose one with --model N")
             : QStringLiteral("the file has %1 visible models; choose one with --model N")
                   .arg(visible.size()));
    return -1;
}

int exportCurve(const QCommandLineParser &parser, const QList<BoxModel> &stored,
                const ExportRequest &request)
{
    const int index = chooseModel(parser, stored);
    if (index < 0)
        return kExitError;
    const BoxModel model = effectiveModel(modelstate::recomputed(stored[index], pp::g_C));
    const double watts = curves::modelPower(model, request.power, request.perDriver);
    // The baffle is the stored model's: its box holds every driver of an isobaric pair.
    QList<diffraction::Edges> baffle;
    if (request.onBaffle) {
        baffle = diffraction::forModel(modelstate::recomputed(stored[index], pp::g_C), pp::g_C);
        if (baffle.isEmpty())
            return fail(model.name, QStringLiteral("the model has no box to stand on its baffle"));
    }
    const QString text =
        curveexport::fileText(request.kind, model, watts, QDateTime::currentDateTimeUtc(), baffle);
    if (text.isEmpty()) {
        return fail(model.name, request.kind == curveexport::Kind::Frd
                                    ? QStringLiteral("the model has no SPL response to export")
                                    : QStringLiteral("the model has no impedance to export"));
    }
    return writeOutput(parser, text.toUtf8(), true);
}

} // namespace cli
