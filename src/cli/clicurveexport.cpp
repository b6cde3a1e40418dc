#include "cli/clicurveexport.h"

#include "cli/clicommon.h"

#include "engine/curves.h"
#include "engine/modelstate.h"
#include "engine/userfile.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QFileInfo>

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
    const int index = chosenModel(parser, stored);
    if (index < 0)
        return kExitError;
    const BoxModel model = effectiveModel(modelstate::recomputed(stored[index], pp::g_C));
    const double watts = curves::modelPower(model, request.power, request.perDriver);
    const QString text =
        curveexport::fileText(request.kind, model, watts, QDateTime::currentDateTimeUtc());
    if (text.isEmpty()) {
        return fail(model.name, request.kind == curveexport::Kind::Frd
                                    ? QStringLiteral("the model has no SPL response to export")
                                    : QStringLiteral("the model has no impedance to export"));
    }
    if (!parser.isSet(QStringLiteral("o"))) {
        printText(text);
        return kExitOk;
    }
    const QString out = parser.value(QStringLiteral("o"));
    // The curve written over the model file it came from would lose the models.
    const QFileInfo target(out);
    if (target.exists() && target.canonicalFilePath() ==
                               QFileInfo(parser.positionalArguments().value(0)).canonicalFilePath())
        return fail(out, QStringLiteral("would replace the file it was read from; choose another "
                                        "file"));
    QString error;
    if (!userfile::writeAtomically(out, text.toUtf8(), &error, true))
        return fail(out, error);
    return kExitOk;
}

} // namespace cli
