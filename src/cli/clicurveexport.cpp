/*
 * Exports one model's curve as text: it picks the stored model, recomputes it, settles the power,
 * gathers the baffle edges when asked, and passes the text to writeOutput. pp::g_C must be set
 * beforehand, as the recomputation and the edges both use it. Each refusal returns before
 * writeOutput is reached.
 */
#include "cli/clicurveexport.h"

#include "cli/clicommon.h"
#include "cli/clioutput.h"

#include "engine/curves.h"
#include "engine/modelstate.h"

#include <QCommandLineParser>
#include <QDateTime>

namespace cli {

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
    // The list stays empty unless the baffle was asked for, so only inside this branch does empty
    // mean an error.
    if (request.onBaffle) {
        baffle = diffraction::forModel(modelstate::recomputed(stored[index], pp::g_C), pp::g_C);
        if (baffle.isEmpty())
            return fail(model.name, QStringLiteral("the model has no box to stand on its baffle"));
    }
    const QString text =
        curveexport::fileText(request.kind, model, watts, QDateTime::currentDateTimeUtc(), baffle);
    // Empty text is the only sign that the model lacks the curve, so the reason is chosen from the
    // requested kind.
    if (text.isEmpty()) {
        return fail(model.name, request.kind == curveexport::Kind::Frd
                                    ? QStringLiteral("the model has no SPL response to export")
                                    : QStringLiteral("the model has no impedance to export"));
    }
    return writeOutput(parser, text.toUtf8(), true);
}

} // namespace cli
