#pragma once

#include "enclosure/history.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class FilesSection;
class ModelListPanel;
class QAction;
class QLabel;
class QMenu;
class QPushButton;

// The enclosure page's left panel: the model list, Undo and Redo, "Find drivers…", the FILES
// section, the recent-files menu, and under them the status line (what a file action did, or
// that the driver store cannot be read) and the plausibility warnings of the current driver.
// Every text shown comes from the user's names and files: plain text, never markup.
class LeftPanel : public QWidget
{
    Q_OBJECT
public:
    LeftPanel(QAction *undo, QAction *redo, QWidget *parent = nullptr);

    ModelListPanel *modelList() const { return models; }
    FilesSection *files() const { return filesSection; }
    QMenu *recentMenu() const { return recent; }
    void showRecentMenu();
    // Fills the recent-files menu, newest first.
    void showRecentFiles(const QList<History::RecentEntry> &entries);

    // A file action's outcome, as a success.
    void showFileStatus(const QString &text);
    // Why the driver store cannot be read; empty once it can, which clears that message only.
    void showStoreProblem(const QString &problem);
    void showWarnings(const QStringList &warnings);

signals:
    void findDriversRequested();
    void recentFileChosen(const QString &path);

private:
    QWidget *buildHistoryRow(QAction *undo, QAction *redo);
    QWidget *buildFinderButton();
    QPushButton *buildRecentButton();

    ModelListPanel *models = nullptr;
    FilesSection *filesSection = nullptr;
    QPushButton *recentButton = nullptr;
    QMenu *recent = nullptr;
    QLabel *errorLabel = nullptr;
    QLabel *warningLabel = nullptr;
};
