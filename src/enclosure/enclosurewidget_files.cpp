// Model, project and report files: the four file actions of the left panel, their default file
// names and the PDF export.

#include "enclosure/enclosurewidget.h"

#include "widgets/numericinputs.h"
#include "widgets/prompts.h"
#include "widgets/savepath.h"
#include "widgets/theme.h"
#include "db/driverdb.h"
#include "driver/driverrecord.h"
#include "engine/boxmodelio.h"
#include "report/pdfreport.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QRadioButton>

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
    errorLabel->setStyleSheet(
        QStringLiteral("color:#A3E635; font-family:'IBM Plex Mono',monospace; font-size:8pt;"));
    // The text carries model and file names as the user typed them: never markup.
    errorLabel->setTextFormat(Qt::PlainText);
    errorLabel->setText(text);
}

QString EnclosureWidget::projectFileBaseName() const
{
    DriverDatabase *db = database;
    return boxmodelio::deriveProjectFileBaseName(models, [db](int driverId) {
        if (!db || !db->isOpen())
            return QString();
        return db->loadDriver(driverId).make;
    });
}

void EnclosureWidget::onSaveModel()
{
    if (currentIndex < 0 || currentIndex >= models.size()) {
        prompts::information(this, QStringLiteral("No model selected"),
                             QStringLiteral("Select a model from the list first."));
        return;
    }
    const BoxModel model = models[currentIndex];
    const QString start = QDir::homePath() + QLatin1Char('/') +
                          boxmodelio::sanitizeFilename(model.name) + QStringLiteral(".tsbox");
    const QString path = withDefaultSuffix(
        prompts::saveFileName(this, QStringLiteral("Save Model"), start, kModelFilter),
        QStringLiteral("tsbox"));
    if (path.isEmpty())
        return;
    QString error;
    if (!boxmodelio::saveTsbox(path, model, &error)) {
        prompts::critical(this, QStringLiteral("Save error"), error);
        return;
    }
    showFileStatus(QStringLiteral("Saved: ") + fileNameOnly(path));
}

void EnclosureWidget::onLoadModel()
{
    const QString path =
        prompts::openFileName(this, QStringLiteral("Load Model"), QDir::homePath(), kModelFilter);
    if (path.isEmpty())
        return;
    const boxmodelio::LoadResult result = boxmodelio::loadTsboxFile(path);
    if (!result.ok || result.models.isEmpty()) {
        prompts::critical(this, QStringLiteral("Load error"), result.error);
        return;
    }
    warnIfNewerFormat(this, result);

    // The stored colour may clash with a model already on the page: the palette decides.
    BoxModel model = result.models.first();
    model.color = nextColor();
    models.append(model);
    currentIndex = int(models.size()) - 1;
    recalculate(currentIndex);
    updateModelList();
    loadModelIntoFields(currentIndex);
    updatePlot();
    showFileStatus(QStringLiteral("Loaded: ") + model.name);
}

void EnclosureWidget::onSaveProject()
{
    if (models.isEmpty()) {
        prompts::information(this, QStringLiteral("No models"),
                             QStringLiteral("Add at least one model before saving a project."));
        return;
    }
    const QString start =
        QDir::homePath() + QLatin1Char('/') + projectFileBaseName() + QStringLiteral(".tsproj");
    const QString path = withDefaultSuffix(
        prompts::saveFileName(this, QStringLiteral("Save Project"), start, kProjectFilter),
        QStringLiteral("tsproj"));
    if (path.isEmpty())
        return;
    QString error;
    if (!boxmodelio::saveTsproj(path, models, &error)) {
        prompts::critical(this, QStringLiteral("Save error"), error);
        return;
    }
    showFileStatus(QStringLiteral("Project saved: ") + fileNameOnly(path));
}

void EnclosureWidget::onLoadProject()
{
    const QString path = prompts::openFileName(this, QStringLiteral("Load Project"),
                                               QDir::homePath(), kProjectFilter);
    if (path.isEmpty())
        return;
    const boxmodelio::LoadResult result = boxmodelio::loadTsprojFile(path);
    if (!result.ok) {
        prompts::critical(this, QStringLiteral("Load error"), result.error);
        return;
    }
    // Every model is recomputed and drawn on six plots; a file with thousands of them would
    // keep the page busy for minutes. Such a file is refused and the page keeps its models.
    if (result.models.size() > kMaxProjectModels) {
        prompts::critical(this, QStringLiteral("Load error"),
                          QStringLiteral("The project holds %1 models; at most %2 can be opened.")
                              .arg(result.models.size())
                              .arg(kMaxProjectModels));
        return;
    }
    warnIfNewerFormat(this, result);

    // Models saved without a colour take the palette entry of their position, so a project
    // looks the same every time it is opened.
    QList<BoxModel> loaded = result.models;
    const QList<QColor> palette = Theme::instance()->curvePalette();
    for (int i = 0; i < loaded.size(); ++i) {
        if (loaded[i].color.isValid())
            continue;
        loaded[i].color =
            palette.isEmpty() ? QColor(QStringLiteral("#D97706")) : palette.at(i % palette.size());
    }
    models = loaded;
    currentIndex = models.isEmpty() ? -1 : 0;
    recalculateAll();
    updateModelList();
    if (currentIndex == 0)
        loadModelIntoFields(0);
    else
        clearFields();
    updatePlot();
    showFileStatus(QStringLiteral("Project loaded: ") + fileNameOnly(path));
}

void EnclosureWidget::onExportPdf()
{
    if (models.isEmpty()) {
        prompts::information(
            this, QStringLiteral("No models"),
            QStringLiteral("Add at least one model before exporting a PDF report."));
        return;
    }
    PdfReportOptions options;
    options.baseName = projectFileBaseName();
    for (int i = 0; i < models.size(); ++i)
        options.preselected.append(i);
    options.appliedPower = powerSpins.first()->value();
    options.perDriver = perDriverRadios.first()->isChecked();
    PdfReport::exportToFile(this, models, options, database);
}
