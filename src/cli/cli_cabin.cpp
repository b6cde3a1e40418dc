/*
 * Fits a cabin gain curve to a pair of sweep files and prints the result as JSON. Both files are
 * read completely before the fit runs, and the outcome of the fit then decides what is printed and
 * which exit status the command returns.
 */
#include "cli/cli.h"
#include "cli/clicommon.h"

#include "engine/cabingain.h"

#include <QCommandLineParser>
#include <QJsonDocument>
#include <QJsonObject>

namespace cli {

int runCabinFit(const QStringList &args)
{
    const QString command = QStringLiteral("cabin-fit");
    QCommandLineParser parser;
    if (!parseArguments(parser, command, args) ||
        !expectPositional(parser, command, 2, QStringLiteral("NEARFIELD.txt and LISTENING.txt")))
        return kExitError;

    // The order of the arguments carries meaning: texts[0] is the near-field sweep and texts[1]
    // the listening one, and they reach the fit in that order.
    QString texts[2];
    for (int i = 0; i < 2; ++i) {
        const QString path = parser.positionalArguments().at(i);
        QByteArray bytes;
        QString error;
        if (!readFile(path, bytes, &error))
            return fail(path, error);
        // Decoding does not fail on bytes that are not UTF-8, it substitutes replacement
        // characters, so judging the contents is left to the fit.
        texts[i] = QString::fromUtf8(bytes);
    }

    using cabingain::CabinOutcome;
    const cabingain::CabinFit fit = cabingain::fitFromSweepPair(texts[0], texts[1]);
    // Only Fitted leaves the switch and reaches the print at the end; the other outcomes return
    // from their case.
    switch (fit.outcome) {
    case CabinOutcome::Failed:
        return fail(command, fit.error.isEmpty()
                                 ? QStringLiteral("Fit failed — are these REW text exports with "
                                                  "data below 80 Hz?")
                                 : QStringLiteral("Fit failed — ") + fit.error);
    case CabinOutcome::Refused:
        // Readable files that describe no cabin: nothing on stdout that a script could take
        // for an environment, and a status of its own.
        fail(command, QStringLiteral("Fit refused — ") + fit.error);
        return kExitRefused;
    // This counts as a completed run: the status is kExitOk although `ok` is false, so a script
    // has to read `ok` or `outcome`. The fitted parameters f0, Q, gain and level are left out.
    case CabinOutcome::NoCabinGain:
        printJson(QJsonDocument(QJsonObject{
            {QStringLiteral("ok"), false},
            {QStringLiteral("outcome"), QStringLiteral("no cabin gain")},
            {QStringLiteral("lift"), number(fit.lift)},
            {QStringLiteral("rms"), number(fit.rms)},
            {QStringLiteral("message"), noCabinGainText(fit)},
        }));
        return kExitOk;
    case CabinOutcome::Fitted:
        break;
    }
    printJson(QJsonDocument(QJsonObject{
        {QStringLiteral("ok"), fit.ok},
        {QStringLiteral("outcome"), QStringLiteral("fitted")},
        {QStringLiteral("f0"), number(fit.f0)},
        {QStringLiteral("Q"), number(fit.Q)},
        {QStringLiteral("gain"), number(fit.gain)},
        {QStringLiteral("rms"), number(fit.rms)},
        {QStringLiteral("level"), number(fit.level)},
    }));
    return kExitOk;
}

} // namespace cli
