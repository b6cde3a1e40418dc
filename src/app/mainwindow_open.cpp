// Files given on the command line, or handed over by a later start, each opened where it
// belongs: projects and models on the enclosure page, impedance curves in the fit, driver lists
// in the driver import.

#include "app/mainwindow.h"

#include "app/singleinstance.h"
#include "screens/impedancefitdialog.h"
#include "widgets/prompts.h"

#include <QFileInfo>
#include <QStackedWidget>

#include <algorithm>

namespace {

enum class FileKind { Project, Model, ImpedanceCurve, DriverList, Unknown };

FileKind kindOf(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("tsproj"))
        return FileKind::Project;
    if (suffix == QLatin1String("tsbox"))
        return FileKind::Model;
    if (suffix == QLatin1String("zma"))
        return FileKind::ImpedanceCurve;
    if (suffix == QLatin1String("csv"))
        return FileKind::DriverList;
    return FileKind::Unknown;
}

QString shown(const QString &path)
{
    return QFileInfo(path).fileName();
}

} // namespace

void MainWindow::acceptHandedFiles(SingleInstance *instance)
{
    connect(instance, &SingleInstance::filesReceived, this, [this](const QStringList &paths) {
        bringToFront();
        openFiles(paths);
    });
}

void MainWindow::bringToFront()
{
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

// A project replaces the page's models and comes first, so that models given with it join it.
// The page holds one project, the fit one curve and the import one list at a time: the first of
// each is opened, the others are named in the one message that lists what was not opened.
void MainWindow::openFiles(const QStringList &paths)
{
    QStringList ordered = paths;
    std::stable_sort(ordered.begin(), ordered.end(), [](const QString &a, const QString &b) {
        return int(kindOf(a)) < int(kindOf(b));
    });
    QStringList problems;
    QString opened[int(FileKind::Unknown)];
    for (const QString &path : ordered) {
        const QFileInfo info(path);
        const FileKind kind = kindOf(path);
        if (!info.exists()) {
            problems << QStringLiteral("%1: no such file.").arg(path);
            continue;
        }
        if (!info.isFile()) {
            problems << QStringLiteral("%1: not a file.").arg(path);
            continue;
        }
        if (kind == FileKind::Unknown) {
            problems << QStringLiteral("%1: not a kind of file Qarvel opens.").arg(shown(path));
            continue;
        }
        QString &first = opened[int(kind)];
        if (!first.isEmpty() && kind != FileKind::Model) {
            problems << QStringLiteral("%1: not opened, %2 was opened in its place (one at a "
                                       "time).")
                            .arg(shown(path), shown(first));
            continue;
        }
        first = path;
        openFile(path);
    }
    if (problems.isEmpty())
        return;
    problems << QString()
             << QStringLiteral("Qarvel opens projects (.tsproj), models (.tsbox), impedance "
                               "curves (.zma) and driver lists (.csv).");
    prompts::warning(this, QStringLiteral("Open files"), problems.join(QLatin1Char('\n')));
}

void MainWindow::openFile(const QString &path)
{
    switch (kindOf(path)) {
    case FileKind::Project:
    case FileKind::Model:
        // The page's own way of opening a file by name: a project after asking about unsaved
        // models, a model added to the others; a file that cannot be read is said there.
        refreshDriverChoice();
        stack->setCurrentIndex(EnclosurePage);
        enclosurePage->openRecentFile(path);
        return;
    case FileKind::ImpedanceCurve:
        openImpedanceFit()->setFreeCurvePath(path);
        return;
    case FileKind::DriverList:
        showDatabase();
        listPage->importFile(path);
        return;
    case FileKind::Unknown:
        return;
    }
}
