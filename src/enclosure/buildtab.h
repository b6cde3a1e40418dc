#pragma once

#include "enclosure/buildtab_p.h"
#include "engine/boxbuild.h"

#include <QWidget>

#include <optional>

class EnclosureDocument;

// The BUILD tab: how the current model's box is built (sizes, walls, braces, the driver's
// displacement and cut-out, joints, stock sheets) and what comes of it — outer and inner sizes,
// gross beside net volume, the box's resonances against the driver's band, the hints, the box
// drawn to scale in isometric projection, the cut list, and the cut plan saved as SVG or DXF.
// It follows the document's current model by itself and writes every edit as one undoable step.
class BuildTab : public QWidget
{
    Q_OBJECT
public:
    explicit BuildTab(EnclosureDocument *doc, QWidget *parent = nullptr);

    // The build on show, empty without a current model.
    const std::optional<boxbuild::Build> &shownBuild() const { return shown; }

    // "Save cut plan…": asks for a file and writes the plan as SVG or DXF.
    void savePlan(bool dxf);

private:
    void buildUi();
    QWidget *buildSizeForm();
    QWidget *buildWallForm();
    QWidget *buildPlanForm();
    QWidget *buildReadouts();
    void connectControls();

    void refresh();
    void syncControls(const BoxModel &m);
    void onEdited();
    void showBuild();
    void showCutList();

    EnclosureDocument *doc;
    buildtabui::SizeControls size;
    buildtabui::WallControls walls;
    buildtabui::PlanControls plan;
    buildtabui::Readouts out;
    std::optional<boxbuild::Build> shown;
};
