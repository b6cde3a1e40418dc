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

    // Asks where, then writes the curves at the plots' applied power (W) and per-driver
    // choice. Returns the files written; a failed write is reported and stops.
    QStringList exportCurves(curveexport::Kind kind, bool everyVisible, double power,
                             bool perDriver);

signals:
    // The files written, in plain text.
    void statusChanged(const QString &text);

private:
    EnclosureDocument *doc;
    ProjectFiles *files;
    QWidget *dialogParent;
};
