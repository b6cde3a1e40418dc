#pragma once

#include "engine/curveexport.h"

#include <QWidget>

class QPushButton;

// The FILES section of the enclosure page's left panel: save and load a model, save a project to
// its own file or to a new one, load a project, the PDF report and the menu of FRD/ZMA curve
// files. Each button asks; the page's controllers act.
class FilesSection : public QWidget
{
    Q_OBJECT
public:
    explicit FilesSection(QWidget *parent = nullptr);

    // The Save button names the file it writes to (empty: a new project).
    void setProjectPath(const QString &path);

signals:
    void saveModelRequested();
    void loadModelRequested();
    void saveProjectRequested();
    void saveProjectAsRequested();
    void loadProjectRequested();
    void exportPdfRequested();
    // The current model's curve, or those of every visible model.
    void exportCurvesRequested(curveexport::Kind kind, bool everyVisible);

private:
    QWidget *buildCurveExportButton();

    QPushButton *saveProject = nullptr;
};
