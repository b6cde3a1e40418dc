/*
 * Writes a PDF report of some or all models in a file. The options are checked first, then the
 * file is loaded, since the model numbers can only be checked against its count. The chosen models
 * are copied, given a colour if they have none, and passed with the options to
 * PdfReport::writeFile().
 */
#include "cli/cli.h"
#include "cli/clicommon.h"

#include "report/pdfreport.h"
#include "widgets/theme.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include <optional>

namespace cli {

namespace {

// "--models 0,2,5": zero-based model numbers, each once, all within the file.
std::optional<QList<int>> parseModelList(const QString &text, int modelCount, const QString &file)
{
    const QString option = QStringLiteral("--models");
    QList<int> indices;
    // Empty pieces are kept on purpose of the check below: "0,,2" or an empty list yields a piece
    // that is not a number and is refused. The order typed is the order returned, so "2,0" gives
    // model 2 first.
    for (const QString &part : text.split(QLatin1Char(','))) {
        bool ok = false;
        const int index = part.trimmed().toInt(&ok);
        if (!ok || index < 0) {
            fail(option, QStringLiteral("'%1' is not a model number").arg(part.trimmed()));
            return std::nullopt;
        }
        // The message relies on modelCount being at least 1, which runReport() ensures by refusing
        // an empty file first. With three models, index 3 is refused with "models 0 to 2".
        if (index >= modelCount) {
            // One arg() call: a file name holding "%2" must not be taken for a placeholder.
            fail(option, QStringLiteral("%1 has no model %2 (models 0 to %3)")
                             .arg(file, QString::number(index), QString::number(modelCount - 1)));
            return std::nullopt;
        }
        if (indices.contains(index)) {
            fail(option, QStringLiteral("model %1 is listed twice").arg(index));
            return std::nullopt;
        }
        indices.append(index);
    }
    return indices;
}

} // namespace

int runReport(const QStringList &args)
{
    const QString command = QStringLiteral("report");
    QCommandLineParser parser;
    parser.addOption(
        {QStringLiteral("o"), QStringLiteral("The PDF file to write."), QStringLiteral("OUT.pdf")});
    parser.addOption({QStringLiteral("power"), QStringLiteral("Power in W."), QStringLiteral("W")});
    parser.addOption({QStringLiteral("total"), QStringLiteral("Power is the total.")});
    parser.addOption({QStringLiteral("models"), QStringLiteral("Model numbers to include."),
                      QStringLiteral("LIST")});
    parser.addOption({QStringLiteral("no-plans"), QStringLiteral("Leave out the box plans.")});
    parser.addOption({QStringLiteral("on-baffle"),
                      QStringLiteral("Plot each box free standing on its own baffle.")});
    if (!parseArguments(parser, command, args) ||
        !expectPositional(parser, command, 1, QStringLiteral("FILE")))
        return kExitError;
    const QString out = parser.value(QStringLiteral("o"));
    // Catches both a missing -o and one given an empty value, since value() returns an empty
    // string for either.
    if (out.isEmpty())
        return fail(command, QStringLiteral("missing -o OUT.pdf (see qarvel-cli --help)"));

    PdfReportOptions options;
    // Without --power, appliedPower keeps the default set by PdfReportOptions.
    if (parser.isSet(QStringLiteral("power"))) {
        const QString text = parser.value(QStringLiteral("power"));
        const std::optional<double> p = parseNumber(text);
        if (!p || *p <= 0)
            return fail(QStringLiteral("--power"),
                        QStringLiteral("'%1' is not a positive power in W").arg(text));
        options.appliedPower = *p;
    }
    options.perDriver = !parser.isSet(QStringLiteral("total"));
    options.boxPlans = !parser.isSet(QStringLiteral("no-plans"));
    options.onBaffle = parser.isSet(QStringLiteral("on-baffle"));

    const QString path = parser.positionalArguments().at(0);
    // This command does not register speedOfSoundOption(), so the global is set here, before the
    // models are loaded and the report derives its results from them.
    pp::g_C = 344.0;
    const std::optional<QList<BoxModel>> models = loadModels(path);
    if (!models)
        return kExitError;
    if (models->isEmpty())
        return fail(path, QStringLiteral("the file holds no models"));

    QList<int> chosen;
    if (parser.isSet(QStringLiteral("models"))) {
        const std::optional<QList<int>> list =
            parseModelList(parser.value(QStringLiteral("models")), int(models->size()), path);
        if (!list)
            return kExitError;
        chosen = *list;
    } else {
        // Without --models the whole file is chosen; the visible flag is not consulted here.
        for (int i = 0; i < models->size(); ++i)
            chosen.append(i);
    }
    // Tests the selection and not the file, so a file with too many models can still be reported
    // by naming fewer with --models.
    if (chosen.size() > PdfReport::kMaxModels)
        return fail(path, PdfReport::tooManyModelsText(int(chosen.size())));

    // The report derives every model's results itself, as it does for the page's models.
    const QList<QColor> palette = Theme::instance()->curvePalette();
    QList<BoxModel> selected;
    // as_const keeps the range loop from detaching the Qt list, which would copy it if it were
    // shared.
    for (int index : std::as_const(chosen)) {
        // A copy, because the colour may be filled in below while the loaded list is const. The
        // palette wraps around by file index: with 8 entries, model 10 takes entry 2, whatever its
        // position in the selection.
        BoxModel m = models->at(index);
        // A model saved without a colour takes the palette entry of its place in the file, as
        // on the page, so the report's colours match the screen's.
        if (!m.color.isValid() && !palette.isEmpty())
            m.color = palette.at(index % palette.size());
        selected.append(m);
    }
    // Drops the folder and only the last suffix: "box.v2.json" gives "box.v2".
    options.baseName = QFileInfo(path).completeBaseName();

    QString error;
    if (!PdfReport::writeFile(out, selected, options, &error))
        return fail(out, error);
    return kExitOk;
}

} // namespace cli
