// Model, project and report files: the file actions of the left panel, their default file
// names, the PDF export and the FRD/ZMA curve export.

#include "enclosure/enclosurewidget.h"

#include "db/driverdb.h"
#include "driver/driverrecord.h"
#include "enclosure/documentloads.h"
#include "enclosure/enclosurewidget_parts.h"
#include "enclosure/plotarea.h"
#include "enclosure/recentfiles.h"
#include "engine/boxmodelio.h"
#include "engine/curveexport.h"
#include "engine/curves.h"
#include "engine/userfile.h"
#include "report/pdfreport.h"
#include "widgets/lastfolder.h"
#include "widgets/prompts.h"
#include "widgets/savepath.h"
#include "widgets/stylerole.h"
#include "widgets/theme.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

using namespace enclosureui;

namespace {

// Moves models, projects, the PDF report and curve files between the page and the disk. An action
// chooses a path through a prompt, lets the document or a writer do the work, and then either
// reports the error or puts a short note in the status label. Models and projects also enter the
// recent-files list, but only after the file was read or written successfully. Loading a project
// replaces the models, so its callers must pass maybeSaveChanges() first; loading a model only
// adds one. Curve export works on effective models and builds all texts before the first file is
// written.
const QString kModelFilter = QStringLiteral("Qarvel Model (*.tsbox)");
const QString kProjectFilter = QStringLiteral("Qarvel Project (*.tsproj)");

// A file from a newer build still loads; the user is told that some settings were dropped.
void warnIfNewerFormat(QWidget *parent, const boxmodelio::LoadResult &result)
{
    if (boxmodelio::isNewerFormat(result))
        prompts::warning(parent, boxmodelio::newerFormatTitle(),
                         boxmodelio::newerFormatText(result.version));
}

QPushButton *mkFileButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    stylerole::setRole(button, "tool");
    return button;
}

QString fileNameOnly(const QString &path)
{
    return QFileInfo(path).fileName();
}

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
    // completeBaseName() drops only the last suffix: choosing "box.v2.frd" for a model "Sub" gives
    // "box.v2 - Sub.frd".
    const QString base =
        chosen.completeBaseName() + QStringLiteral(" - ") + boxmodelio::sanitizeFilename(modelName);
    const QString suffix = QLatin1Char('.') + curveexport::suffix(kind);
    QString name = base + suffix;
    // Counting starts at 2 because the first file keeps the plain name. With "x - sub.frd" taken,
    // a second "Sub" becomes "x - Sub (2).frd": the number goes before the suffix, so the file
    // type stays recognisable.
    for (int n = 2; taken.contains(name.toCaseFolded()); ++n)
        name = base + QStringLiteral(" (%1)").arg(n) + suffix;
    // Stored in the same folded form the loop looks up; the returned name keeps its own case.
    taken.insert(name.toCaseFolded());
    return chosen.dir().filePath(name);
}

// The curves of these (effective) models at the plots' power, one file each: a single model at
// `path`, several beside it (curveTarget). Models without such a curve are skipped (and said when
// none has one). Returns the files written; a failed write is reported and stops.
QStringList writeCurves(QWidget *parent, Kind kind, const QList<BoxModel> &models, double power,
                        bool perDriver, const QString &path)
{
    // Read once, so that every file of one export is given the same time.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QFileInfo first(path);
    QStringList targets;
    QList<QByteArray> texts;
    QSet<QString> taken;
    // This pass only collects targets and texts. Nothing touches the disk until the user has
    // agreed to replace files, and the counts in that question cover exactly the files to be
    // written.
    for (const BoxModel &m : models) {
        const QString text =
            curveexport::fileText(kind, m, curves::modelPower(m, power, perDriver), now);
        // Skipped before either list grows: targets and texts are matched by index below and must
        // stay the same length.
        if (text.isEmpty())
            continue;
        // The number of models asked for decides, not the number that have a curve. If two are
        // passed and one is skipped, the other still gets its "stem - name" file and not the
        // chosen path.
        targets.append(models.size() == 1 ? path : curveTarget(first, m.name, kind, taken));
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
    // The chosen path is left out because the save dialog has dealt with it. A single model
    // therefore has a count of 0 and raises no second question.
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
        // Files written before a failure stay on disk and in the returned list, so the caller can
        // still name them.
        if (!userfile::writeAtomically(targets[i], texts[i], &error, true)) {
            prompts::critical(parent, QStringLiteral("Export error"), error);
            break;
        }
        written.append(targets[i]);
    }
    return written;
}

} // namespace

// The label is shared with the driver read error of refreshDriverList(), so role, status and text
// format are set again on each call. That method clears the label only when its text starts with
// its own error, which lets a file status survive a refresh of the drivers.
void EnclosureWidget::showFileStatus(const QString &text)
{
    stylerole::setRole(errorLabel, "caption");
    stylerole::setStatus(errorLabel, "ok");
    // The text carries model and file names as the user typed them: never markup.
    errorLabel->setTextFormat(Qt::PlainText);
    errorLabel->setText(text);
}

// The lambda looks up the make of a bound driver by id. Without an open database it gives an empty
// make, so the name must be derivable from models alone.
QString EnclosureWidget::projectFileBaseName() const
{
    DriverDatabase *db = database;
    return boxmodelio::deriveProjectFileBaseName(doc->models(), [db](qint64 driverId) {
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
    // Read once, so the proposed file name and the saved model belong to the same index.
    const int index = doc->currentIndex();
    const QString start = lastfolder::path(boxmodelio::sanitizeFilename(doc->at(index).name) +
                                           QStringLiteral(".tsbox"));
    const QString path = withDefaultSuffix(
        prompts::saveFileName(this, QStringLiteral("Save Model"), start, kModelFilter),
        QStringLiteral("tsbox"));
    // An empty path means the dialog was cancelled, which ends the action without a message. This
    // relies on withDefaultSuffix() leaving an empty name empty.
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
    const QString path = prompts::openFileName(this, QStringLiteral("Load Model"),
                                               lastfolder::folder(), kModelFilter);
    if (!path.isEmpty())
        loadModelFrom(path);
}

// Shared by the Load Model button and the recent files. The room check comes before the file is
// read, and mayAddModels() tells the user itself when the page is full.
void EnclosureWidget::loadModelFrom(const QString &path)
{
    if (!mayAddModels(1))
        return;
    // The stored colour may clash with a model already on the page: the palette decides.
    const boxmodelio::LoadResult result = documentloads::loadModel(*doc, path, nextColor());
    if (!result.ok) {
        prompts::critical(this, QStringLiteral("Load error"), result.error);
        return;
    }
    warnIfNewerFormat(this, result);
    recentfiles::remember(path);
    // first() needs a list that is not empty: this counts on a successful load bringing at least
    // one model.
    showFileStatus(QStringLiteral("Loaded: ") + result.models.first().name);
}

void EnclosureWidget::onSaveProject()
{
    saveProjectInteractively();
}

void EnclosureWidget::onSaveProjectAs()
{
    saveProjectInteractively(SaveTarget::AskForFile);
}

// True only when the project was written. A cancelled dialog, a failed write and an empty page all
// give false, and maybeSaveChanges() passes that on to keep the models from being replaced.
bool EnclosureWidget::saveProjectInteractively(SaveTarget target)
{
    if (doc->count() == 0) {
        prompts::information(this, QStringLiteral("No models"),
                             QStringLiteral("Add at least one model before saving a project."));
        return false;
    }
    // Save goes to the project's own file while its folder is still there; Save As, a new
    // project or a file whose folder has gone ask where to save.
    QString path = doc->projectPath();
    if (target == SaveTarget::AskForFile || path.isEmpty() ||
        !QFileInfo(path).absoluteDir().exists()) {
        // Save As starts from the present file. If the project's folder has gone, its old name is
        // not offered either: the start is the name derived from the drivers, in the last used
        // folder.
        const QString start =
            !path.isEmpty() && QFileInfo(path).absoluteDir().exists()
                ? path
                : lastfolder::path(projectFileBaseName() + QStringLiteral(".tsproj"));
        path = withDefaultSuffix(
            prompts::saveFileName(this, QStringLiteral("Save Project"), start, kProjectFilter),
            QStringLiteral("tsproj"));
    }
    // Only a cancelled dialog leads here, since a project saved straight to its own file has a
    // path already.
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
    // Choosing Save is not enough to go on: if the file dialog is then cancelled or the write
    // fails, the answer is false and the caller stops.
    if (answer == QMessageBox::Save)
        return saveProjectInteractively();
    // Discard only permits the caller to go on; it drops nothing itself. Any other answer counts
    // as Cancel.
    return answer == QMessageBox::Discard;
}

void EnclosureWidget::onLoadProject()
{
    // Loading replaces every model: unsaved ones are saved or given up first, by the user.
    if (!maybeSaveChanges())
        return;
    // Cancelling here leaves the models on the page, even after Discard, because they are replaced
    // only by the load itself.
    const QString path = prompts::openFileName(this, QStringLiteral("Load Project"),
                                               lastfolder::folder(), kProjectFilter);
    if (!path.isEmpty())
        loadProjectFrom(path);
}

// Does not ask about unsaved models. Both callers, onLoadProject() and openRecentFile(), do so
// first, and a new caller must do the same.
void EnclosureWidget::loadProjectFrom(const QString &path)
{
    // Models saved without a colour take the palette entry of their position, so a project
    // looks the same every time it is opened.
    const QList<QColor> palette = Theme::instance()->curvePalette();
    const boxmodelio::LoadResult result =
        documentloads::loadProject(*doc, path, [&palette](int position) {
            // Positions past the end of the palette start over: with 8 colours, position 9 takes
            // entry 1. The fixed colour covers an empty palette, where the remainder would be a
            // division by zero.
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
    // Checked before the unsaved-changes question, so that the user is not asked to save or give
    // up models for a file that cannot be opened.
    if (!QFileInfo::exists(path)) {
        recentfiles::forget(path);
        showFileStatus(QStringLiteral("Not found, removed from recent files: ") +
                       fileNameOnly(path));
        return;
    }
    // The suffix alone decides, in any case: "Sub.TSBOX" is loaded as a model and added to the
    // page without a question. Every other name is taken for a project.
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
    // Every model starts out selected for the report, hidden ones included: three models give the
    // indexes 0, 1 and 2.
    for (int i = 0; i < doc->count(); ++i)
        options.preselected.append(i);
    // Power and its per-driver reading come from the plot area, so the report starts from the
    // settings the plots use.
    options.appliedPower = plotArea->power();
    options.perDriver = plotArea->perDriver();
    // The models go in as stored, unlike the curve export, which converts each with
    // effectiveModel() first.
    PdfReport::exportToFile(this, doc->models(), options, database);
}

QWidget *EnclosureWidget::buildCurveExportButton(QWidget *panel)
{
    auto *button = new QPushButton(QStringLiteral("Export FRD / ZMA"), panel);
    button->setObjectName(QStringLiteral("encExportCurves"));
    stylerole::setRole(button, "tool");
    button->setToolTip(QStringLiteral("Export the modelled response (FRD) or impedance (ZMA), "
                                      "10 Hz to 20 kHz with phase, for a crossover tool"));
    // setMenu() does not take ownership of a menu; the button as parent is what deletes it.
    auto *menu = new QMenu(button);
    // One routine serves all four actions: it gathers the models, asks for a path, writes and
    // reports. The actions hold copies of it because this local is gone once the button is built,
    // so it may capture only what outlives this call.
    const auto exportCurves = [this](Kind kind, bool every) {
        QList<BoxModel> models;
        for (int i = 0; i < doc->count(); ++i) {
            // The current model is exported even when it is hidden on the plots; with `every`,
            // only visibility counts and the selection plays no part.
            const bool wanted = every ? doc->at(i).visible : i == doc->currentIndex();
            if (wanted)
                models.append(effectiveModel(doc->at(i)));
        }
        if (models.isEmpty()) {
            prompts::information(this, QStringLiteral("No model"),
                                 every ? QStringLiteral("No model is visible on the plots.")
                                       : QStringLiteral("Select a model from the list first."));
            return;
        }
        // For several models the name chosen here is only a stem: "Box.frd" leads to "Box -
        // Sub.frd" and so on beside it. A single model, also when it is the only visible one, is
        // written to the chosen name itself. first() is valid because an empty list has returned
        // above.
        const QString stem =
            every ? projectFileBaseName() : boxmodelio::sanitizeFilename(models.first().name);
        const QString suffix = curveexport::suffix(kind);
        const QString path = withDefaultSuffix(
            prompts::saveFileName(this, QStringLiteral("Export Curves"),
                                  lastfolder::path(stem + QLatin1Char('.') + suffix),
                                  curveFilter(kind)),
            suffix);
        if (path.isEmpty())
            return;
        const QStringList written =
            writeCurves(this, kind, models, plotArea->power(), plotArea->perDriver(), path);
        // Every file written is named, so that none goes unnoticed.
        QStringList names;
        for (const QString &w : written)
            names.append(fileNameOnly(w));
        // An empty list means that nothing was written and the user was told or declined, so the
        // old status stays. The names are inserted last, so a "%1" within a file name is not taken
        // for a placeholder.
        if (!written.isEmpty())
            showFileStatus(written.size() == 1 ? QStringLiteral("Exported: ") + names.first()
                                               : QStringLiteral("Exported %1 files: %2")
                                                     .arg(written.size())
                                                     .arg(names.join(QStringLiteral(", "))));
    };
    menu->addAction(QStringLiteral("Response of the current model (.frd)…"), this,
                    [exportCurves] { exportCurves(Kind::Frd, false); });
    menu->addAction(QStringLiteral("Impedance of the current model (.zma)…"), this,
                    [exportCurves] { exportCurves(Kind::Zma, false); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Responses of every visible model (.frd)…"), this,
                    [exportCurves] { exportCurves(Kind::Frd, true); });
    menu->addAction(QStringLiteral("Impedances of every visible model (.zma)…"), this,
                    [exportCurves] { exportCurves(Kind::Zma, true); });
    button->setMenu(menu);
    return button;
}

// The FILES section of the left panel: models, projects, the report and the curve files.
QWidget *EnclosureWidget::buildFilesSection(QWidget *panel)
{
    auto *section = new QWidget(panel);
    auto *filesHeader = mkHeader(QStringLiteral("FILES"), section);
    auto *saveModel = mkFileButton(QStringLiteral("Save Model  \u00b7  .tsbox"), section);
    auto *loadModel = mkFileButton(QStringLiteral("Load Model  \u00b7  .tsbox"), section);
    auto *saveProject = mkFileButton(QStringLiteral("Save Project  \u00b7  .tsproj"), section);
    saveProject->setObjectName(QStringLiteral("encSaveProject"));
    auto *saveProjectAs = mkFileButton(QStringLiteral("As\u2026"), section);
    saveProjectAs->setObjectName(QStringLiteral("encSaveProjectAs"));
    saveProjectAs->setToolTip(QStringLiteral("Save the project in a new file (Ctrl+Shift+S)"));
    // Maximum keeps this button no wider than its size hint, leaving the rest of the row to Save
    // Project, which has the stretch.
    saveProjectAs->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    auto *loadProject = mkFileButton(QStringLiteral("Load Project  \u00b7  .tsproj"), section);
    auto *exportPdf = mkFileButton(QStringLiteral("Export PDF  \u00b7  .pdf"), section);
    exportPdf->setToolTip(QStringLiteral("Export the current project as a PDF report"));

    connect(saveModel, &QPushButton::clicked, this, &EnclosureWidget::onSaveModel);
    connect(loadModel, &QPushButton::clicked, this, &EnclosureWidget::onLoadModel);
    connect(saveProject, &QPushButton::clicked, this, &EnclosureWidget::onSaveProject);
    connect(saveProjectAs, &QPushButton::clicked, this, &EnclosureWidget::onSaveProjectAs);
    connect(loadProject, &QPushButton::clicked, this, &EnclosureWidget::onLoadProject);
    connect(exportPdf, &QPushButton::clicked, this, &EnclosureWidget::onExportPdf);
    // The Save button names the file it writes to.
    const auto nameSaveTarget = [saveProject](const QString &path) {
        saveProject->setToolTip(
            path.isEmpty()
                ? QStringLiteral("Save the models as a project (Ctrl+S)")
                : QStringLiteral("Save to %1 (Ctrl+S)").arg(QDir::toNativeSeparators(path)));
    };
    // The signal reports only later changes, so the tooltip for the present path has to be set
    // once by hand.
    nameSaveTarget(doc->projectPath());
    // With the button as context the connection ends when the button is destroyed, so the lambda
    // cannot run on a dangling pointer.
    connect(doc, &EnclosureDocument::projectPathChanged, saveProject, nameSaveTarget);

    // Created without a parent; addLayout() below hands it to the section's layout, which then
    // owns it.
    auto *saveRow = new QHBoxLayout;
    saveRow->setSpacing(6);
    saveRow->addWidget(saveProject, 1);
    saveRow->addWidget(saveProjectAs);
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(filesHeader);
    layout->addWidget(saveModel);
    layout->addWidget(loadModel);
    layout->addWidget(mkHorizontalRule(section));
    layout->addLayout(saveRow);
    layout->addWidget(loadProject);
    layout->addWidget(exportPdf);
    layout->addWidget(buildCurveExportButton(section));
    return section;
}
