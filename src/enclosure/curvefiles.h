#pragma once

#include "engine/curveexport.h"

#include <QObject>
#include <QString>
#include <QStringList>

class EnclosureDocument;
class ProjectFiles;
class QWidget;

// The FRD and ZMA curve files of the current model or of every visible model, for a crossover
// tool: one file per model, named after the model beside the chosen file when there are
// several, and nothing replaced without asking.
class CurveFiles : public QObject
{
    Q_OBJECT
public:
    CurveFiles(EnclosureDocument *doc, ProjectFiles *files, QWidget *dialogParent,
               QObject *parent = nullptr);

    // What the SPL plot shows: the applied power (W), whether it is per driver, and whether the
    // boxes stand free on their baffles or radiate into half space.
    struct Drive
    {
        double power = 1.0;
        bool perDriver = true;
        bool onBaffle = false;
    };

    // Asks where, then writes the curves as the plots show them. Returns the files written; a
    // failed write is reported and stops.
    QStringList exportCurves(curveexport::Kind kind, bool everyVisible, const Drive &drive);

signals:
    // The files written, in plain text.
    void statusChanged(const QString &text);

private:
    EnclosureDocument *doc;
    ProjectFiles *files;
    QWidget *dialogParent;
};
