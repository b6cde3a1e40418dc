#pragma once

// The BUILD tab's controls, grouped as the tab lays them out.

class NoScrollIntSpinBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class WheelWhenFocusedSpinBox;
class IsoBoxView;

namespace buildtabui {

struct SizeControls
{
    QComboBox *fit = nullptr;   // BoxDesign::Fit as item data
    QComboBox *ratio = nullptr; // BoxDesign::Ratio as item data
    QComboBox *outer = nullptr; // 1 outer, 0 inner as item data
    WheelWhenFocusedSpinBox *ratioW = nullptr;
    WheelWhenFocusedSpinBox *ratioH = nullptr;
    WheelWhenFocusedSpinBox *ratioD = nullptr;
    WheelWhenFocusedSpinBox *width = nullptr;
    WheelWhenFocusedSpinBox *height = nullptr;
    WheelWhenFocusedSpinBox *depth = nullptr;
};

struct WallControls
{
    WheelWhenFocusedSpinBox *baffle = nullptr;
    QCheckBox *doubled = nullptr;
    WheelWhenFocusedSpinBox *back = nullptr;
    WheelWhenFocusedSpinBox *side = nullptr;
    WheelWhenFocusedSpinBox *topBottom = nullptr;
    WheelWhenFocusedSpinBox *divider = nullptr;
    QComboBox *braces = nullptr; // BoxDesign::Braces as item data
    NoScrollIntSpinBox *braceCount = nullptr;
    WheelWhenFocusedSpinBox *braceWidth = nullptr;
    WheelWhenFocusedSpinBox *braceThick = nullptr;
    WheelWhenFocusedSpinBox *bracePercent = nullptr;
    WheelWhenFocusedSpinBox *displacement = nullptr;
    WheelWhenFocusedSpinBox *cutout = nullptr;
};

struct PlanControls
{
    QComboBox *joint = nullptr; // BoxDesign::Joint as item data
    WheelWhenFocusedSpinBox *sheetW = nullptr;
    WheelWhenFocusedSpinBox *sheetH = nullptr;
    WheelWhenFocusedSpinBox *kerf = nullptr;
    WheelWhenFocusedSpinBox *driverX = nullptr;
    WheelWhenFocusedSpinBox *driverY = nullptr;
    WheelWhenFocusedSpinBox *bandTop = nullptr;
    WheelWhenFocusedSpinBox *distance = nullptr;
};

struct Readouts
{
    QLabel *sizes = nullptr;      // outer and inner sizes
    QLabel *volumes = nullptr;    // gross and net side by side, what lies between
    QLabel *resonances = nullptr; // the box's modes and the ports' pipe resonances
    QLabel *hints = nullptr;
    QLabel *problem = nullptr; // why the box cannot be built
    QLabel *sheets = nullptr;  // how many stock sheets, how much of them used
    QTableWidget *cutList = nullptr;
    IsoBoxView *view = nullptr; // the box in isometric projection
    QPushButton *svg = nullptr;
    QPushButton *dxf = nullptr;
};

} // namespace buildtabui
