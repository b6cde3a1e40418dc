/*
 * Settles two questions for an export command: which stored model it takes and where the bytes go.
 * Both functions report a problem through fail, but chooseModel then answers -1 while writeOutput
 * hands back fail's own result as the exit status.
 */
#include "cli/clioutput.h"

#include "cli/clicommon.h"

#include "engine/userfile.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include <cstdio>

namespace cli {

int chooseModel(const QCommandLineParser &parser, const QList<BoxModel> &stored)
{
    if (parser.isSet(QStringLiteral("model"))) {
        const QString given = parser.value(QStringLiteral("model"));
        bool ok = false;
        const int n = given.toInt(&ok);
        // Text that is not a number leaves ok false and shares the message for an index out of
        // range. With 3 models, 0 to 2 pass.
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
    // The result is the index in stored, not the rank among the visible ones: with models 0 and 1
    // hidden and 2 shown, it is 2.
    if (visible.size() == 1)
        return visible.first();
    fail(QStringLiteral("--model"),
         visible.isEmpty()
             ? QStringLiteral("the file has no visible model; choose one with --model N")
             : QStringLiteral("the file has %1 visible models; choose one with --model N")
                   .arg(visible.size()));
    return -1;
}

int writeOutput(const QCommandLineParser &parser, const QByteArray &bytes, bool text)
{
    if (!parser.isSet(QStringLiteral("o"))) {
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        std::fflush(stdout);
        return kExitOk;
    }
    const QString out = parser.value(QStringLiteral("o"));
    const QFileInfo target(out);
    // Canonical paths see through links and relative spellings. A path that does not exist has an
    // empty one, so exists() keeps a new target from matching an input that cannot be resolved.
    if (target.exists() && target.canonicalFilePath() ==
                               QFileInfo(parser.positionalArguments().value(0)).canonicalFilePath())
        return fail(out, QStringLiteral("would replace the file it was read from; choose another "
                                        "file"));
    QString error;
    if (!userfile::writeAtomically(out, bytes, &error, text))
        return fail(out, error);
    return kExitOk;
}

} // namespace cli
