#pragma once

class EnclosureControllers;
class LeftPanel;
class ModelListPanel;
class ParamTabs;
class PlotArea;
class QWidget;

// How the enclosure page's views reach its controllers: each request of a view connected to the
// controller that carries it out.
namespace pagewiring {

// The model list's requests, each one of the model actions.
void connectModelList(ModelListPanel *list, EnclosureControllers *ctl);
// The parameter tabs' edits and requests: edits stored as steps, the driver choice, the
// alignments and the sizing of ports and radiators.
void connectTabs(ParamTabs *tabs, EnclosureControllers *ctl);
// The left panel's file actions, the finder and the recent files, and the page's file keys
// (active while the focus is inside `page`). A report and curve files are drawn at the plots'
// applied power.
void connectFiles(LeftPanel *panel, EnclosureControllers *ctl, PlotArea *plots, QWidget *page);

} // namespace pagewiring
