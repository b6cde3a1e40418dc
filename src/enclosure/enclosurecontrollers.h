#pragma once

#include <QObject>

class AlignmentActions;
class CurveFiles;
class DriverBinding;
class DriverDatabase;
class EnclosureDocument;
class FinderLink;
class History;
class ModelActions;
class ProjectFiles;
class QWidget;

// The enclosure document with the controllers that change it, made for one another: the model
// list's actions, the driver binding, the alignments, the finder, the files and curve files, and
// the history. The page's views wire to these; tests drive them without the page. Dialogs and
// messages take `dialogParent` (null: none) as their parent.
class EnclosureControllers : public QObject
{
    Q_OBJECT
public:
    EnclosureControllers(DriverDatabase *database, QWidget *dialogParent,
                         QObject *parent = nullptr);

    EnclosureDocument *document() const { return doc; }
    ModelActions *models() const { return modelActions; }
    DriverBinding *drivers() const { return driverBinding; }
    AlignmentActions *alignment() const { return alignmentActions; }
    FinderLink *finder() const { return finderLink; }
    ProjectFiles *files() const { return projectFiles; }
    CurveFiles *curves() const { return curveFiles; }
    History *history() const { return editHistory; }

private:
    EnclosureDocument *doc;
    ModelActions *modelActions;
    DriverBinding *driverBinding;
    AlignmentActions *alignmentActions;
    FinderLink *finderLink;
    ProjectFiles *projectFiles;
    CurveFiles *curveFiles;
    History *editHistory;
};
