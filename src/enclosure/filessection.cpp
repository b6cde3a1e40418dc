/*
 * Builds a column of file buttons and turns a click or menu choice into a signal, without touching
 * a file itself. The constructor creates the buttons, wires them and lays them out; the curve
 * button has its own builder because it opens a menu instead of acting on a click. What changes
 * later is the Save button's tooltip, which setProjectPath rewrites.
 */
#include "enclosure/filessection.h"

#include "enclosure/enclosurewidget_parts.h"
#include "widgets/stylerole.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

using namespace enclosureui;

namespace {

// The parent owns the button; the "tool" role is set here so that the buttons made this way share
// one look.
QPushButton *mkFileButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    stylerole::setRole(button, "tool");
    return button;
}

} // namespace

FilesSection::FilesSection(QWidget *parent)
    : QWidget(parent)
{
    auto *filesHeader = mkHeader(QStringLiteral("FILES"), this);
    auto *saveModel = mkFileButton(QStringLiteral("Save Model  \u00b7  .tsbox"), this);
    auto *loadModel = mkFileButton(QStringLiteral("Load Model  \u00b7  .tsbox"), this);
    // Kept in a member, unlike its siblings, because setProjectPath needs it after construction.
    saveProject = mkFileButton(QStringLiteral("Save Project  \u00b7  .tsproj"), this);
    saveProject->setObjectName(QStringLiteral("encSaveProject"));
    auto *saveProjectAs = mkFileButton(QStringLiteral("As\u2026"), this);
    saveProjectAs->setObjectName(QStringLiteral("encSaveProjectAs"));
    saveProjectAs->setToolTip(QStringLiteral("Save the project in a new file (Ctrl+Shift+S)"));
    // Maximum keeps this button no wider than its size hint, so Save Project, with a stretch of 1
    // in the row below, takes the remaining width.
    saveProjectAs->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    auto *loadProject = mkFileButton(QStringLiteral("Load Project  \u00b7  .tsproj"), this);
    auto *exportPdf = mkFileButton(QStringLiteral("Export PDF  \u00b7  .pdf"), this);
    exportPdf->setToolTip(QStringLiteral("Export the current project as a PDF report"));

    connect(saveModel, &QPushButton::clicked, this, &FilesSection::saveModelRequested);
    connect(loadModel, &QPushButton::clicked, this, &FilesSection::loadModelRequested);
    connect(saveProject, &QPushButton::clicked, this, &FilesSection::saveProjectRequested);
    connect(saveProjectAs, &QPushButton::clicked, this, &FilesSection::saveProjectAsRequested);
    connect(loadProject, &QPushButton::clicked, this, &FilesSection::loadProjectRequested);
    connect(exportPdf, &QPushButton::clicked, this, &FilesSection::exportPdfRequested);

    // Created without a parent: addLayout below hands it to the column layout.
    auto *saveRow = new QHBoxLayout;
    saveRow->setSpacing(6);
    saveRow->addWidget(saveProject, 1);
    saveRow->addWidget(saveProjectAs);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(filesHeader);
    layout->addWidget(saveModel);
    layout->addWidget(loadModel);
    layout->addWidget(mkHorizontalRule(this));
    layout->addLayout(saveRow);
    layout->addWidget(loadProject);
    layout->addWidget(exportPdf);
    layout->addWidget(buildCurveExportButton());
    // Gives the Save button its tooltip for a project without a file; saveProject must exist by
    // now.
    setProjectPath(QString());
}

void FilesSection::setProjectPath(const QString &path)
{
    // The path goes into the text and is not stored, so the caller has to report a change of file
    // here.
    saveProject->setToolTip(
        path.isEmpty() ? QStringLiteral("Save the models as a project (Ctrl+S)")
                       : QStringLiteral("Save to %1 (Ctrl+S)").arg(QDir::toNativeSeparators(path)));
}

QWidget *FilesSection::buildCurveExportButton()
{
    using curveexport::Kind;
    auto *button = new QPushButton(QStringLiteral("Export FRD / ZMA"), this);
    button->setObjectName(QStringLiteral("encExportCurves"));
    stylerole::setRole(button, "tool");
    button->setToolTip(QStringLiteral("Export the modelled response (FRD) or impedance (ZMA), "
                                      "10 Hz to 20 kHz with phase, for a crossover tool"));
    // setMenu does not take ownership, so the button is made the menu's parent and deletes it.
    auto *menu = new QMenu(button);
    // Each entry fixes both signal arguments: the curve kind, and false for the current model or
    // true for every visible one.
    menu->addAction(QStringLiteral("Response of the current model (.frd)\u2026"), this,
                    [this] { emit exportCurvesRequested(Kind::Frd, false); });
    menu->addAction(QStringLiteral("Impedance of the current model (.zma)\u2026"), this,
                    [this] { emit exportCurvesRequested(Kind::Zma, false); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Responses of every visible model (.frd)\u2026"), this,
                    [this] { emit exportCurvesRequested(Kind::Frd, true); });
    menu->addAction(QStringLiteral("Impedances of every visible model (.zma)\u2026"), this,
                    [this] { emit exportCurvesRequested(Kind::Zma, true); });
    button->setMenu(menu);
    return button;
}
