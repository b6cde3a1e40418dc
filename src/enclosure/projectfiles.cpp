/*
 * Runs the file commands of the enclosure page: it asks the user for paths, lets the document do
 * the reading and writing, and reports the outcome. The save and load commands share one pattern:
 * a cancelled dialog ends quietly, a failure shows the error text, and only a success enters the
 * recent files and emits a status message. Loading a model adds to the page, while loading a
 * project replaces what is there, so the project route goes through maybeSaveChanges first. The
 * boolean results tell callers whether they may go on.
 */
#include "enclosure/projectfiles.h"

#include "db/driverdb.h"
#include "driver/driverrecord.h"
#include "enclosure/documentloads.h"
#include "enclosure/enclosuredocument.h"
#include "enclosure/modelactions.h"
#include "enclosure/recentfiles.h"
#include "engine/boxmodelio.h"
#include "report/pdfreport.h"
#include "widgets/lastfolder.h"
#include "widgets/prompts.h"
#include "widgets/savepath.h"
#include "widgets/theme.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kModelFilter = QStringLiteral("Qarvel Model (*.tsbox)");
const QString kProjectFilter = QStringLiteral("Qarvel Project (*.tsproj)");

// A file from a newer build still loads; the user is told that some settings were dropped.
void warnIfNewerFormat(QWidget *parent, const boxmodelio::LoadResult &result)
{
    if (boxmodelio::isNewerFormat(result))
        prompts::warning(parent, boxmodelio::newerFormatTitle(),
                         boxmodelio::newerFormatText(result.version));
}

QString fileNameOnly(const QString &path)
{
    return QFileInfo(path).fileName();
}

} // namespace

ProjectFiles::ProjectFiles(DriverDatabase *db, EnclosureDocument *document,
                           ModelActions *modelActions, QWidget *parentForDialogs, QObject *parent)
    : QObject(parent)
    , database(db)
    , doc(document)
    , actions(modelActions)
    , dialogParent(parentForDialogs)
{}

// The naming rule lives in boxmodelio; this only supplies the lookup from driver id to make.
// Without an open database each lookup gives an empty make, so a name can still be asked for.
QString ProjectFiles::projectFileBaseName() const
{
    DriverDatabase *db = database;
    return boxmodelio::deriveProjectFileBaseName(doc->models(), [db](int driverId) {
        if (!db || !db->isOpen())
            return QString();
        return db->loadDriver(driverId).make;
    });
}

void ProjectFiles::saveModel()
{
    if (!doc->hasCurrent()) {
        prompts::information(dialogParent, QStringLiteral("No model selected"),
                             QStringLiteral("Select a model from the list first."));
        return;
    }
    const int index = doc->currentIndex();
    // The model's name is free text, so it is made fit for a file name before it is proposed in
    // the last used folder.
    const QString start = lastfolder::path(boxmodelio::sanitizeFilename(doc->at(index).name) +
                                           QStringLiteral(".tsbox"));
    const QString path = withDefaultSuffix(
        prompts::saveFileName(dialogParent, QStringLiteral("Save Model"), start, kModelFilter),
        QStringLiteral("tsbox"));
    if (path.isEmpty())
        return;
    QString error;
    if (!doc->saveModel(index, path, &error)) {
        prompts::critical(dialogParent, QStringLiteral("Save error"), error);
        return;
    }
    recentfiles::remember(path);
    emit statusChanged(QStringLiteral("Saved: ") + fileNameOnly(path));
}

void ProjectFiles::loadModel()
{
    const QString path = prompts::openFileName(dialogParent, QStringLiteral("Load Model"),
                                               lastfolder::folder(), kModelFilter);
    if (!path.isEmpty())
        loadModelFrom(path);
}

// Whether one more model may be added is settled before the file is read. Unsaved changes need no
// question here, because the models already on the page stay.
void ProjectFiles::loadModelFrom(const QString &path)
{
    if (!actions->mayAddModels(1))
        return;
    // The stored colour may clash with a model already on the page: the palette decides.
    const boxmodelio::LoadResult result =
        documentloads::loadModel(*doc, path, actions->nextColor());
    if (!result.ok) {
        prompts::critical(dialogParent, QStringLiteral("Load error"), result.error);
        return;
    }
    // Reached only after a successful load, so the warning about a newer format comes on top of a
    // model that is already on the page. The status line below takes the first model, so a
    // successful result has to hold at least one.
    warnIfNewerFormat(dialogParent, result);
    recentfiles::remember(path);
    emit statusChanged(QStringLiteral("Loaded: ") + result.models.first().name);
}

bool ProjectFiles::saveProject()
{
    return saveInteractively(SaveTarget::ProjectFile);
}

bool ProjectFiles::saveProjectAs()
{
    return saveInteractively(SaveTarget::AskForFile);
}

// Shared path of Save and Save As. It returns true only after the document has been written; no
// models, a cancelled dialog and a write error all give false, and maybeSaveChanges relies on
// that.
bool ProjectFiles::saveInteractively(SaveTarget target)
{
    if (doc->count() == 0) {
        prompts::information(dialogParent, QStringLiteral("No models"),
                             QStringLiteral("Add at least one model before saving a project."));
        return false;
    }
    // Save goes to the project's own file while its folder is still there; Save As, a new
    // project or a file whose folder has gone ask where to save.
    QString path = doc->projectPath();
    // The test is on the folder, not the file: a project file that was deleted is simply written
    // again if its folder still exists.
    if (target == SaveTarget::AskForFile || path.isEmpty() ||
        !QFileInfo(path).absoluteDir().exists()) {
        // Save As starts from the current project file when its folder exists. Otherwise the
        // proposal is the last used folder with a name made from the drivers' makes.
        const QString start =
            !path.isEmpty() && QFileInfo(path).absoluteDir().exists()
                ? path
                : lastfolder::path(projectFileBaseName() + QStringLiteral(".tsproj"));
        path = withDefaultSuffix(prompts::saveFileName(dialogParent, QStringLiteral("Save Project"),
                                                       start, kProjectFilter),
                                 QStringLiteral("tsproj"));
    }
    if (path.isEmpty())
        return false;
    QString error;
    if (!doc->saveProject(path, &error)) {
        prompts::critical(dialogParent, QStringLiteral("Save error"), error);
        return false;
    }
    recentfiles::remember(path);
    emit statusChanged(QStringLiteral("Project saved: ") + fileNameOnly(path));
    return true;
}

// An unmodified document passes without a question.
bool ProjectFiles::maybeSaveChanges()
{
    if (!doc->isModified())
        return true;
    const auto answer = prompts::question(
        dialogParent, QStringLiteral("Unsaved changes"),
        QStringLiteral("Save changes to the project?"),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    // Choosing Save is not enough to go on: if the file dialog is then cancelled or writing fails,
    // the result is false and the caller must leave the models alone. Discard gives true, Cancel
    // false.
    if (answer == QMessageBox::Save)
        return saveProject();
    return answer == QMessageBox::Discard;
}

void ProjectFiles::loadProject()
{
    // Loading replaces every model: unsaved ones are saved or given up first, by the user.
    if (!maybeSaveChanges())
        return;
    const QString path = prompts::openFileName(dialogParent, QStringLiteral("Load Project"),
                                               lastfolder::folder(), kProjectFilter);
    if (!path.isEmpty())
        loadProjectFrom(path);
}

// Asks nothing about unsaved models, so a caller has to run maybeSaveChanges first, as loadProject
// and openRecent do.
void ProjectFiles::loadProjectFrom(const QString &path)
{
    // Models saved without a colour take the palette entry of their position, so a project
    // looks the same every time it is opened.
    const QList<QColor> palette = Theme::instance()->curvePalette();
    const boxmodelio::LoadResult result =
        documentloads::loadProject(*doc, path, [&palette](int position) {
            // Positions beyond the palette wrap around: with six colours, position 7 takes entry
            // 1. The test for an empty palette also prevents a remainder by zero. The palette is
            // captured by reference, so the function may be called only while this load runs.
            return palette.isEmpty() ? QColor(QStringLiteral("#D97706"))
                                     : palette.at(position % palette.size());
        });
    if (!result.ok) {
        // A refused file leaves the page's models as they were.
        prompts::critical(dialogParent, QStringLiteral("Load error"), result.error);
        return;
    }
    warnIfNewerFormat(dialogParent, result);
    recentfiles::remember(path);
    emit statusChanged(QStringLiteral("Project loaded: ") + fileNameOnly(path));
}

// A missing file is dealt with before anything else, so the user is not asked to save changes for
// a project that cannot be opened.
void ProjectFiles::openRecent(const QString &path)
{
    if (!QFileInfo::exists(path)) {
        recentfiles::forget(path);
        emit statusChanged(QStringLiteral("Not found, removed from recent files: ") +
                           fileNameOnly(path));
        return;
    }
    // The suffix alone decides, in upper or lower case; a path with any other ending is treated as
    // a project.
    if (path.endsWith(QStringLiteral(".tsbox"), Qt::CaseInsensitive)) {
        loadModelFrom(path);
        return;
    }
    if (maybeSaveChanges())
        loadProjectFrom(path);
}

void ProjectFiles::exportPdf(double power, bool perDriver, bool onBaffle)
{
    if (doc->count() == 0) {
        prompts::information(
            dialogParent, QStringLiteral("No models"),
            QStringLiteral("Add at least one model before exporting a PDF report."));
        return;
    }
    PdfReportOptions options;
    options.baseName = projectFileBaseName();
    // All models start out selected for the report; with three models the list is 0, 1, 2.
    for (int i = 0; i < doc->count(); ++i)
        options.preselected.append(i);
    options.appliedPower = power;
    options.perDriver = perDriver;
    options.onBaffle = onBaffle;
    PdfReport::exportToFile(dialogParent, doc->models(), options, database);
}
