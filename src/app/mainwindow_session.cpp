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
#include <QUndoStack>

void MainWindow::buildSessionGuards()
{
    EnclosureDocument *doc = enclosurePage->document();
    recovery = new SessionRecovery(doc, this);
    setWindowModified(doc->isModified());
    connect(doc, &EnclosureDocument::modifiedChanged, this, &QWidget::setWindowModified);
    connect(doc, &EnclosureDocument::projectPathChanged, this, &MainWindow::updateWindowTitle);
    updateWindowTitle();
}

// The title names the project being edited, with the unsaved mark beside its name.
void MainWindow::updateWindowTitle()
{
    const QString path = enclosurePage->document()->projectPath();
    if (path.isEmpty())
        setWindowTitle(QStringLiteral("Qarvel – Thiele/Small Parameter Manager[*]"));
    else
        setWindowTitle(QFileInfo(path).fileName() + QStringLiteral("[*] – Qarvel"));
}

void MainWindow::offerSessionRecovery()
{
    const QDateTime since = SessionRecovery::pendingSince();
    if (!since.isValid())
        return;
    const auto answer =
        prompts::question(this, QStringLiteral("Restore session"),
                          QStringLiteral("Restore the unsaved enclosure session from %1?")
                              .arg(QLocale().toString(since, QLocale::ShortFormat)),
                          QMessageBox::Yes | QMessageBox::Discard, QMessageBox::Yes,
                          {{QMessageBox::Yes, QStringLiteral("Restore")}});
    if (answer != QMessageBox::Yes) {
        recovery->discard();
        return;
    }
    EnclosureDocument *doc = enclosurePage->document();
    const QList<QColor> palette = Theme::instance()->curvePalette();
    const boxmodelio::LoadResult result =
        doc->readProject(SessionRecovery::filePath(), [&palette](int position) {
            return palette.isEmpty() ? QColor(QStringLiteral("#D97706"))
                                     : palette.at(position % palette.size());
        });
    if (!result.ok) {
        // The file stays where it is, so nothing is lost by a failed read.
        recovery->keepFileOnExit();
        prompts::critical(this, QStringLiteral("Load error"),
                          QStringLiteral("The unsaved session could not be read:\n") +
                              result.error + QStringLiteral("\n\n") + SessionRecovery::filePath());
        return;
    }
    doc->resetModels(result.models, result.models.isEmpty() ? -1 : 0);
    // The project they belonged to, if any, is where Save writes them again.
    doc->setProjectPath(SessionRecovery::pendingProjectPath());
    // A fresh history, and the models count as unsaved: no project file holds them.
    doc->clearHistory(true);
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

bool MainWindow::mayReplaceDatasheet()
{
    // A page never built holds nothing.
    if (!datasheetPage || !datasheetPage->hasUnsavedWork())
        return true;
    return prompts::question(
               this, QStringLiteral("Unsaved driver"),
               QStringLiteral("The datasheet page holds a driver that is not saved.\n"
                              "Replace it? (No keeps it on the page and drops the new one.)"),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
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
