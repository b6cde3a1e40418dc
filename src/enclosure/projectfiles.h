#pragma once

#include <QObject>
#include <QString>

class DriverDatabase;
class EnclosureDocument;
class ModelActions;
class QWidget;

// Model and project files of the enclosure page and its PDF report: saving to the project's own
// file (asking only for a new project or one whose folder has gone), Save As, loading as undoable
// steps, the question before unsaved models are replaced, the recent files and the default file
// names from the makes of the bound drivers. File dialogs and messages go through the prompts
// seam; what was done is said through statusChanged, in plain text.
class ProjectFiles : public QObject
{
    Q_OBJECT
public:
    ProjectFiles(DriverDatabase *database, EnclosureDocument *doc, ModelActions *actions,
                 QWidget *dialogParent, QObject *parent = nullptr);

    // Default project and report file stem from the makes of the bound drivers.
    QString projectFileBaseName() const;

    void saveModel();
    void loadModel();
    void loadModelFrom(const QString &path);
    // Saves to the project's own file; asks for one only for a new project. True when saved.
    bool saveProject();
    bool saveProjectAs();
    // Before anything replaces or drops the models: when they are unsaved, asks "Save changes
    // to the project?" (Save / Discard / Cancel). True when the caller may go on (saved, or the
    // user gave them up), false to keep everything as it is.
    bool maybeSaveChanges();
    // Asks for a project file (after maybeSaveChanges) and loads it.
    void loadProject();
    void loadProjectFrom(const QString &path);
    // A file of the recent-files list: a project (after maybeSaveChanges) or a model. A file
    // that is gone leaves the list with a short status message.
    void openRecent(const QString &path);
    // The PDF report of every model at the plots' applied power (W) and per-driver choice.
    void exportPdf(double power, bool perDriver, bool onBaffle = false);

signals:
    // What was saved, loaded or exported, with model and file names as typed: never markup.
    void statusChanged(const QString &text);

private:
    enum class SaveTarget { ProjectFile, AskForFile };
    bool saveInteractively(SaveTarget target);

    DriverDatabase *database;
    EnclosureDocument *doc;
    ModelActions *actions;
    QWidget *dialogParent;
};
