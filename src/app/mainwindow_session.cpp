// Keeping the user's work: the unsaved-changes mark in the title, the question before the
// window closes, and the recovery of an enclosure session that ended without a clean exit.

#include "app/mainwindow.h"

#include "enclosure/enclosuredocument.h"
#include "enclosure/sessionrecovery.h"
#include "widgets/prompts.h"
#include "widgets/theme.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QStatusBar>
#include <QUndoStack>

void MainWindow::buildSessionGuards()
{
    EnclosureDocument *doc = enclosurePage->document();
    recovery = new SessionRecovery(doc, this);
    setWindowModified(doc->isModified());
    connect(doc, &EnclosureDocument::modifiedChanged, this, &QWidget::setWindowModified);
    connect(doc, &EnclosureDocument::projectPathChanged, this, &MainWindow::updateWindowTitle);
    // A recovery file that cannot be written leaves the unsaved models unprotected: said once,
    // in the status bar and the title, until a later write succeeds.
    connect(recovery, &SessionRecovery::writeFailed, this, [this](const QString &error) {
        statusBar()->showMessage(
            QStringLiteral("The unsaved models cannot be protected against a crash: %1 "
                           "Trying again; save the project to keep them.")
                .arg(error));
        updateWindowTitle();
    });
    connect(recovery, &SessionRecovery::writeRecovered, this, [this] {
        statusBar()->showMessage(QStringLiteral("The unsaved models are protected again."), 5000);
        updateWindowTitle();
    });
    updateWindowTitle();
}

// The title names the project being edited, with the unsaved mark beside its name.
void MainWindow::updateWindowTitle()
{
    const QString path = enclosurePage->document()->projectPath();
    QString title = path.isEmpty() ? QStringLiteral("Qarvel – Thiele/Small Parameter Manager[*]")
                                   : QFileInfo(path).fileName() + QStringLiteral("[*] – Qarvel");
    if (recovery && recovery->isFailing())
        title += QStringLiteral(" (unsaved models not protected)");
    setWindowTitle(title);
}

// Sessions of windows that did not end are offered newest first; one restored ends the offer
// (the others wait for the next start), one given up is deleted. Sessions of windows that still
// run are theirs, and never offered.
void MainWindow::offerSessionRecovery()
{
    for (const SessionRecovery::Orphan &orphan : SessionRecovery::claimOrphans()) {
        const auto answer =
            prompts::question(this, QStringLiteral("Restore session"),
                              QStringLiteral("Restore the unsaved enclosure session from %1?")
                                  .arg(QLocale().toString(orphan.since, QLocale::ShortFormat)),
                              QMessageBox::Yes | QMessageBox::Discard, QMessageBox::Yes,
                              {{QMessageBox::Yes, QStringLiteral("Restore")}});
        if (answer != QMessageBox::Yes) {
            SessionRecovery::removeOrphan(orphan);
            continue;
        }
        restoreSession(orphan);
        return;
    }
}

void MainWindow::restoreSession(const SessionRecovery::Orphan &orphan)
{
    EnclosureDocument *doc = enclosurePage->document();
    const QList<QColor> palette = Theme::instance()->curvePalette();
    const boxmodelio::LoadResult result = doc->readProject(orphan.path, [&palette](int position) {
        return palette.isEmpty() ? QColor(QStringLiteral("#D97706"))
                                 : palette.at(position % palette.size());
    });
    if (!result.ok) {
        // The file stays where it is, so nothing is lost by a failed read.
        prompts::critical(this, QStringLiteral("Load error"),
                          QStringLiteral("The unsaved session could not be read:\n") +
                              result.error + QStringLiteral("\n\n") + orphan.path);
        return;
    }
    doc->resetModels(result.models, result.models.isEmpty() ? -1 : 0);
    // The project they belonged to, if any, is where Save writes them again.
    doc->setProjectPath(orphan.projectPath);
    // A fresh history, and the models count as unsaved: no project file holds them.
    doc->clearHistory(true);
    // They are this window's session now, written to its own recovery file at once.
    recovery->writeNow();
    SessionRecovery::removeOrphan(orphan);
    showEnclosureModel();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Unsaved models are saved, or given up by the user, before the window goes.
    if (!enclosurePage->maybeSaveChanges()) {
        event->ignore();
        return;
    }
    recovery->discard();
    saveWindowState();
    QMainWindow::closeEvent(event);
}

bool MainWindow::mayReplaceDatasheet(bool withNewReadings)
{
    // A page never built holds nothing.
    if (!datasheetPage || !datasheetPage->hasUnsavedWork())
        return true;
    const DriverRecord shown = datasheetPage->collectRecord();
    QString name = QStringLiteral("%1 %2").arg(shown.make, shown.model).trimmed();
    if (name.isEmpty())
        name = QStringLiteral("a driver without a name");
    const QString incoming = withNewReadings ? QStringLiteral("Use the new readings")
                                             : QStringLiteral("Open the stored driver");
    const QString text =
        QStringLiteral("The datasheet page holds %1, not saved.\n\n").arg(name) +
        (withNewReadings
             ? QStringLiteral("%1: the page shows the driver just measured; the unsaved one on "
                              "it is discarded.\nKeep the page: the unsaved driver stays on it; "
                              "the new readings are discarded.")
             : QStringLiteral("%1: the page shows the stored driver; the unsaved one on it is "
                              "discarded.\nKeep the page: the unsaved driver stays on it; the "
                              "stored driver stays in the database as it is."))
            .arg(incoming);
    return prompts::question(
               this, QStringLiteral("Unsaved driver"), text, QMessageBox::Yes | QMessageBox::No,
               withNewReadings ? QMessageBox::Yes : QMessageBox::No,
               {{QMessageBox::Yes, incoming},
                {QMessageBox::No, QStringLiteral("Keep the page")}}) == QMessageBox::Yes;
}

bool MainWindow::mayReplaceQuickForm()
{
    if (!quickPage || !quickPage->hasTypedValues())
        return true;
    return prompts::question(this, QStringLiteral("New measurement"),
                             QStringLiteral("The quick measurement form holds typed readings.\n"
                                            "Replace them with the stored driver?"),
                             QMessageBox::Yes | QMessageBox::No,
                             QMessageBox::No) == QMessageBox::Yes;
}
