#include "enclosure/curvefiles.h"

#include "enclosure/enclosuredocument.h"
#include "enclosure/projectfiles.h"
#include "engine/boxmodelio.h"
#include "engine/curves.h"
#include "engine/modelstate.h"
#include "engine/userfile.h"
#include "widgets/lastfolder.h"
#include "widgets/prompts.h"
#include "widgets/savepath.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

using curveexport::Kind;

QString curveFilter(Kind kind)
{
    return kind == Kind::Frd ? QStringLiteral("Frequency response (*.frd)")
                             : QStringLiteral("Impedance (*.zma)");
}

// "<stem> - <model name>.<suffix>" beside the chosen file, numbered " (2)", " (3)", … where two
// model names come out the same once made safe for a file name ("Sub α" and "Sub β" both
// give "Sub"), so that no file of the export replaces another. Names are compared without
// case, as some file systems do.
QString curveTarget(const QFileInfo &chosen, const QString &modelName, Kind kind,
                    QSet<QString> &taken)
{
    const QString base =
        chosen.completeBaseName() + QStringLiteral(" - ") + boxmodelio::sanitizeFilename(modelName);
    const QString suffix = QLatin1Char('.') + curveexport::suffix(kind);
    QString name = base + suffix;
    for (int n = 2; taken.contains(name.toCaseFolded()); ++n)
        name = base + QStringLiteral(" (%1)").arg(n) + suffix;
    taken.insert(name.toCaseFolded());
    return chosen.dir().filePath(name);
}

// The curves of these stored models at the plots' power, one file each: a single model at
// `path`, several beside it (curveTarget). On its baffle, a box stands free as the SPL plot
// shows it; a model without a box to build stays in half space, and its file says so. Models
// without such a curve are skipped (and said when none has one). Returns the files written; a
// failed write is reported and stops.
QStringList writeCurves(QWidget *parent, Kind kind, const QList<BoxModel> &stored,
                        const CurveFiles::Drive &drive, const QString &path)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QFileInfo first(path);
    QStringList targets;
    QList<QByteArray> texts;
    QSet<QString> taken;
    for (const BoxModel &s : stored) {
        const BoxModel m = effectiveModel(s);
        // The baffle is the stored model's: its box holds every driver of an isobaric pair.
        const QList<diffraction::Edges> baffle =
            drive.onBaffle && kind == Kind::Frd
                ? diffraction::forModel(modelstate::recomputed(s, pp::g_C), pp::g_C)
                : QList<diffraction::Edges>();
        const QString text = curveexport::fileText(
            kind, m, curves::modelPower(m, drive.power, drive.perDriver), now, baffle);
        if (text.isEmpty())
            continue;
        targets.append(stored.size() == 1 ? path : curveTarget(first, m.name, kind, taken));
        texts.append(text.toUtf8());
    }
    if (targets.isEmpty()) {
        prompts::information(parent, QStringLiteral("Nothing to export"),
                             kind == Kind::Frd
                                 ? QStringLiteral("No model has a response to export yet.")
                                 : QStringLiteral("No model has an impedance to export yet."));
        return {};
    }
    // The files beside the chosen one were not shown in the save dialog: ask before replacing.
    qsizetype existing = 0;
    for (const QString &t : std::as_const(targets))
        existing += t != path && QFileInfo::exists(t) ? 1 : 0;
    if (existing > 0 &&
        prompts::question(parent, QStringLiteral("Replace files?"),
                          QStringLiteral("%1 of the %2 files already exist(s) in that folder. "
                                         "Replace them?")
                              .arg(existing)
                              .arg(targets.size())) != QMessageBox::Yes)
        return {};
    QStringList written;
    for (qsizetype i = 0; i < targets.size(); ++i) {
        QString error;
        if (!userfile::writeAtomically(targets[i], texts[i], &error, true)) {
            prompts::critical(parent, QStringLiteral("Export error"), error);
            break;
        }
        written.append(targets[i]);
    }
    return written;
}

} // namespace

CurveFiles::CurveFiles(EnclosureDocument *document, ProjectFiles *projectFiles,
                       QWidget *parentForDialogs, QObject *parent)
    : QObject(parent)
    , doc(document)
    , files(projectFiles)
    , dialogParent(parentForDialogs)
{}

QStringList CurveFiles::exportCurves(Kind kind, bool everyVisible, const Drive &drive)
{
    QList<BoxModel> models;
    for (int i = 0; i < doc->count(); ++i) {
        const bool wanted = everyVisible ? doc->at(i).visible : i == doc->currentIndex();
        if (wanted)
            models.append(doc->at(i));
    }
    if (models.isEmpty()) {
        prompts::information(dialogParent, QStringLiteral("No model"),
                             everyVisible ? QStringLiteral("No model is visible on the plots.")
                                          : QStringLiteral("Select a model from the list first."));
        return {};
    }
    const QString stem = everyVisible ? files->projectFileBaseName()
                                      : boxmodelio::sanitizeFilename(models.first().name);
    const QString suffix = curveexport::suffix(kind);
    const QString path =
        withDefaultSuffix(prompts::saveFileName(dialogParent, QStringLiteral("Export Curves"),
                                                lastfolder::path(stem + QLatin1Char('.') + suffix),
                                                curveFilter(kind)),
                          suffix);
    if (path.isEmpty())
        return {};
    const QStringList written = writeCurves(dialogParent, kind, models, drive, path);
    // Every file written is named, so that none goes unnoticed.
    QStringList names;
    for (const QString &w : written)
        names.append(QFileInfo(w).fileName());
    if (!written.isEmpty())
        emit statusChanged(written.size() == 1 ? QStringLiteral("Exported: ") + names.first()
                                               : QStringLiteral("Exported %1 files: %2")
                                                     .arg(written.size())
                                                     .arg(names.join(QStringLiteral(", "))));
    return written;
}
