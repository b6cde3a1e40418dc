// Model, project and report files: the file actions of the left panel, their default file
// names and the PDF export.

#include "enclosure/enclosurewidget.h"

#include "db/driverdb.h"
#include "driver/driverrecord.h"
#include "enclosure/plotarea.h"
#include "enclosure/recentfiles.h"
#include "engine/boxmodelio.h"
#include "report/pdfreport.h"
#include "widgets/prompts.h"
#include "widgets/savepath.h"
#include "widgets/stylerole.h"
#include "widgets/theme.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>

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

void EnclosureWidget::showFileStatus(const QString &text)
{
    stylerole::setRole(errorLabel, "caption");
    stylerole::setStatus(errorLabel, "ok");
    // The text carries model and file names as the user typed them: never markup.
    errorLabel->setTextFormat(Qt::PlainText);
    errorLabel->setText(text);
}

QString EnclosureWidget::projectFileBaseName() const
{
    DriverDatabase *db = database;
    return boxmodelio::deriveProjectFileBaseName(doc->models(), [db](int driverId) {
        if (!db || !db->isOpen())
            return QString();
        return db->loadDriver(driverId).make;
    });
}

void EnclosureWidget::onSaveModel()
{
    if (!doc->hasCurrent()) {
        prompts::information(this, QStringLiteral("No model selected"),
                             QStringLiteral("Select a model from the list first."));
        return;
    }
    const int index = doc->currentIndex();
    const QString start = QDir::homePath() + QLatin1Char('/') +
                          boxmodelio::sanitizeFilename(doc->at(index).name) +
                          QStringLiteral(".tsbox");
    const QString path = withDefaultSuffix(
        prompts::saveFileName(this, QStringLiteral("Save Model"), start, kModelFilter),
        QStringLiteral("tsbox"));
    if (path.isEmpty())
        return;
    QString error;
    if (!doc->saveModel(index, path, &error)) {
        prompts::critical(this, QStringLiteral("Save error"), error);
        return;
    }
    recentfiles::remember(path);
    showFileStatus(QStringLiteral("Saved: ") + fileNameOnly(path));
}

void EnclosureWidget::onLoadModel()
{
    const QString path =
        prompts::openFileName(this, QStringLiteral("Load Model"), QDir::homePath(), kModelFilter);
    if (!path.isEmpty())
        loadModelFrom(path);
}

void EnclosureWidget::loadModelFrom(const QString &path)
{
    // The stored colour may clash with a model already on the page: the palette decides.
    const boxmodelio::LoadResult result = doc->loadModel(path, nextColor());
    if (!result.ok) {
        prompts::critical(this, QStringLiteral("Load error"), result.error);
        return;
    }
    warnIfNewerFormat(this, result);
    recentfiles::remember(path);
    showFileStatus(QStringLiteral("Loaded: ") + result.models.first().name);
}

void EnclosureWidget::onSaveProject()
{
    saveProjectInteractively();
}

bool EnclosureWidget::saveProjectInteractively()
{
    if (doc->count() == 0) {
        prompts::information(this, QStringLiteral("No models"),
                             QStringLiteral("Add at least one model before saving a project."));
        return false;
    }
    const QString start =
        QDir::homePath() + QLatin1Char('/') + projectFileBaseName() + QStringLiteral(".tsproj");
    const QString path = withDefaultSuffix(
        prompts::saveFileName(this, QStringLiteral("Save Project"), start, kProjectFilter),
        QStringLiteral("tsproj"));
    if (path.isEmpty())
        return false;
    QString error;
    if (!doc->saveProject(path, &error)) {
        prompts::critical(this, QStringLiteral("Save error"), error);
        return false;
    }
    recentfiles::remember(path);
    showFileStatus(QStringLiteral("Project saved: ") + fileNameOnly(path));
    return true;
}

bool EnclosureWidget::maybeSaveChanges()
{
    if (!doc->isModified())
        return true;
    const auto answer = prompts::question(
        this, QStringLiteral("Unsaved changes"), QStringLiteral("Save changes to the project?"),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Save)
        return saveProjectInteractively();
    return answer == QMessageBox::Discard;
}

void EnclosureWidget::onLoadProject()
{
    // Loading replaces every model: unsaved ones are saved or given up first, by the user.
    if (!maybeSaveChanges())
        return;
    const QString path = prompts::openFileName(this, QStringLiteral("Load Project"),
                                               QDir::homePath(), kProjectFilter);
    if (!path.isEmpty())
        loadProjectFrom(path);
}

void EnclosureWidget::loadProjectFrom(const QString &path)
{
    // Models saved without a colour take the palette entry of their position, so a project
    // looks the same every time it is opened.
    const QList<QColor> palette = Theme::instance()->curvePalette();
    const boxmodelio::LoadResult result = doc->loadProject(path, [&palette](int position) {
        return palette.isEmpty() ? QColor(QStringLiteral("#D97706"))
                                 : palette.at(position % palette.size());
    });
    if (!result.ok) {
        // A refused file leaves the page's models as they were.
        prompts::critical(this, QStringLiteral("Load error"), result.error);
        return;
    }
    warnIfNewerFormat(this, result);
    recentfiles::remember(path);
    showFileStatus(QStringLiteral("Project loaded: ") + fileNameOnly(path));
}

void EnclosureWidget::openRecentFile(const QString &path)
{
    if (!QFileInfo::exists(path)) {
        recentfiles::forget(path);
        showFileStatus(QStringLiteral("Not found, removed from recent files: ") +
                       fileNameOnly(path));
        return;
    }
    if (path.endsWith(QStringLiteral(".tsbox"), Qt::CaseInsensitive)) {
        loadModelFrom(path);
        return;
    }
    if (maybeSaveChanges())
        loadProjectFrom(path);
}

void EnclosureWidget::onExportPdf()
{
    if (doc->count() == 0) {
        prompts::information(
            this, QStringLiteral("No models"),
            QStringLiteral("Add at least one model before exporting a PDF report."));
        return;
    }
    PdfReportOptions options;
    options.baseName = projectFileBaseName();
    for (int i = 0; i < doc->count(); ++i)
        options.preselected.append(i);
    options.appliedPower = plotArea->power();
    options.perDriver = plotArea->perDriver();
    PdfReport::exportToFile(this, doc->models(), options, database);
}
