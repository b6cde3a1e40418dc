/*
 * Returns one fixed Qt style sheet, from the base look of every widget down to single named
 * widgets, with its colours left as tokens such as %ACCENT%. The text is not usable as it stands:
 * a caller has to replace the tokens with real colours before handing it to Qt. The tokens used
 * here are spelled like those in the table of Theme::globalStylesheet(), so a renamed or new token
 * has to agree with that table. Rules with a # selector depend on the object names given to
 * widgets elsewhere, such as driverTable or ResultValue, and stop matching when such a name
 * changes.
 */
#include "widgets/themestylesheet.h"

// Radio buttons and check boxes get indicators of their own: with every widget's background
// transparent, the style would draw their outlines in a transparent colour, and an unchecked box
// would not show at all.
//
// Font stacks: the Plex families when the system has them, then close relatives, then the
// generic family, so that a machine without them still gets a clean sans, serif or mono face.
QString themeStylesheetTemplate()
{
    // Order matters where selectors weigh the same, because the later rule wins. A pressed button
    // is usually hovered too, so :pressed follows :hover, and :default:hover outranks :default by
    // its second state. In the :focus rule the border shorthand comes before border-bottom, as it
    // would otherwise reset the 2px accent line. An indicator is 11px plus a 1px border on each
    // side, 13px in all, so the 6px radius stays just under half and gives a round radio button.
    // The CSS delimiter of the raw string lets the quoted font names stand unescaped.
    return QStringLiteral(R"CSS(
QWidget {
    font-family: "IBM Plex Sans", "Helvetica Neue", "Liberation Sans", sans-serif;
    font-size: 10pt;
    color: %TEXT_PRIMARY%;
    background: transparent;
}
QMainWindow, QDialog { background: %PAGE_BG%; }
QStackedWidget > QWidget, QSplitter, QScrollArea, QScrollArea > QWidget > QWidget {
    background: %PAGE_BG%;
}

QGroupBox {
    font-family: "IBM Plex Serif", "Liberation Serif", serif;
    font-size: 10.5pt;
    font-weight: 500;
    color: %TEXT_PRIMARY%;
    border: 1px solid %BORDER%;
    border-radius: 2px;
    margin-top: 18px;
    padding: 14px 10px 10px 10px;
    background: %PANEL_BG%;
}
QGroupBox::title {
    subcontrol-origin: margin;
    subcontrol-position: top left;
    left: 10px;
    padding: 0 8px;
    color: %ACCENT%;
    letter-spacing: 1px;
    text-transform: uppercase;
    font-family: "IBM Plex Sans", sans-serif;
    font-size: 8.5pt;
    font-weight: 600;
    background: %PAGE_BG%;
}
QGroupBox QLabel, QFormLayout QLabel { color: %TEXT_SECONDARY%; background: transparent; }

QDoubleSpinBox, QSpinBox, QLineEdit, QDateEdit, QTextEdit, QComboBox {
    border: 1px solid %BORDER%;
    border-bottom: 1px solid %BORDER_STRONG%;
    border-radius: 0;
    padding: 4px 8px;
    background: %INPUT_BG%;
    color: %TEXT_PRIMARY%;
    font-family: "IBM Plex Mono", "JetBrains Mono", "Fira Mono", monospace;
    font-size: 9.5pt;
    selection-background-color: %ACCENT%;
    selection-color: %TEXT_ON_ACCENT%;
}
QDoubleSpinBox::up-button, QDoubleSpinBox::down-button,
QSpinBox::up-button, QSpinBox::down-button {
    width: 0;
    border: none;
}
QDoubleSpinBox:focus, QSpinBox:focus, QLineEdit:focus, QDateEdit:focus, QTextEdit:focus,
QComboBox:focus {
    border: 1px solid %BORDER%;
    border-bottom: 2px solid %ACCENT%;
    background: %INPUT_BG_FOCUS%;
    outline: none;
}
QDoubleSpinBox:disabled, QSpinBox:disabled, QLineEdit:disabled, QComboBox:disabled {
    color: %TEXT_DISABLED%;
    background: %SUNKEN_BG%;
    border-bottom: 1px solid %BORDER%;
}
QDoubleSpinBox[readOnly="true"], QSpinBox[readOnly="true"], QLineEdit[readOnly="true"] {
    color: %TEXT_MUTED%;
    background: %SUNKEN_BG%;
}
QComboBox::drop-down { border: none; width: 18px; }
QComboBox::down-arrow {
    image: none;
    border-left: 4px solid transparent;
    border-right: 4px solid transparent;
    border-top: 5px solid %TEXT_MUTED%;
    margin-right: 6px;
}
QComboBox QAbstractItemView {
    background: %PANEL_BG%;
    color: %TEXT_PRIMARY%;
    border: 1px solid %BORDER_STRONG%;
    selection-background-color: %ACCENT%;
    selection-color: %TEXT_ON_ACCENT%;
    outline: none;
}

QPushButton {
    background: transparent;
    color: %TEXT_PRIMARY%;
    border: 1px solid %BORDER_STRONG%;
    border-radius: 0;
    padding: 6px 18px;
    font-family: "IBM Plex Sans", sans-serif;
    font-size: 9pt;
    font-weight: 500;
    letter-spacing: 0.5px;
}
QPushButton:hover { border-color: %ACCENT%; color: %ACCENT_LIGHT%; }
QPushButton:pressed { background: %ACCENT%; color: %TEXT_ON_ACCENT%; }
QPushButton:disabled { color: %TEXT_DISABLED%; border-color: %BORDER%; }
QPushButton:default {
    background: %ACCENT%;
    border-color: %ACCENT%;
    color: %TEXT_ON_ACCENT%;
}
QPushButton:default:hover { background: %ACCENT_HOVER%; border-color: %ACCENT_HOVER%; }
QPushButton:default:pressed { background: %ACCENT_PRESSED%; border-color: %ACCENT_PRESSED%; }

QTabWidget::pane { border: 1px solid %BORDER%; background: %PANEL_BG%; top: -1px; }
QTabBar::tab {
    background: %PAGE_BG%;
    color: %TEXT_MUTED%;
    border: none;
    border-bottom: 1px solid %BORDER%;
    padding: 8px 18px;
    font-family: "IBM Plex Mono", monospace;
    font-size: 8.5pt;
    letter-spacing: 1.5px;
    text-transform: uppercase;
    min-width: 70px;
}
QTabBar::tab:hover { color: %TEXT_PRIMARY%; }
QTabBar::tab:selected {
    color: %TEXT_PRIMARY%;
    background: %PANEL_BG%;
    border-bottom: 2px solid %ACCENT%;
}

QSplitter::handle { background: %PAGE_BG%; border: none; }
QSplitter::handle:horizontal { width: 2px; }
QSplitter::handle:vertical { height: 2px; }
QSplitter::handle:hover { background: %ACCENT%; }

QListWidget {
    background: %SUNKEN_BG%;
    border: 1px solid %BORDER%;
    color: %TEXT_PRIMARY%;
    font-family: "IBM Plex Mono", monospace;
    font-size: 9pt;
    padding: 4px;
    outline: none;
}
QListWidget::item { padding: 6px 8px; }
QListWidget::item:hover { background: %INPUT_BG%; }
QListWidget::item:selected {
    background: %INPUT_BG%;
    color: %ACCENT_LIGHT%;
    border-left: 2px solid %ACCENT%;
}

QScrollBar:vertical { background: %PAGE_BG%; border: none; width: 8px; margin: 0; }
QScrollBar:horizontal { background: %PAGE_BG%; border: none; height: 8px; margin: 0; }
QScrollBar::handle:vertical { background: %BORDER_STRONG%; border-radius: 0; min-height: 28px; }
QScrollBar::handle:horizontal { background: %BORDER_STRONG%; border-radius: 0; min-width: 28px; }
QScrollBar::handle:hover { background: %ACCENT%; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }

QTreeView, QListView, QColumnView {
    background: %SUNKEN_BG%;
    alternate-background-color: %PANEL_BG%;
    color: %TEXT_PRIMARY%;
    border: 1px solid %BORDER%;
    outline: none;
    selection-background-color: %ACCENT%;
    selection-color: %TEXT_ON_ACCENT%;
}
QTreeView::item, QListView::item, QColumnView::item { padding: 4px 6px; }
QTreeView::item:hover, QListView::item:hover, QColumnView::item:hover {
    background: %INPUT_BG%;
}
QTreeView::item:selected, QListView::item:selected, QColumnView::item:selected {
    background: %ACCENT%;
    color: %TEXT_ON_ACCENT%;
}
QTreeView::branch { background: %SUNKEN_BG%; }
QTreeView::branch:selected { background: %ACCENT%; }

QTableWidget, QTableView {
    background: %SUNKEN_BG%;
    gridline-color: %BORDER%;
    alternate-background-color: %PANEL_BG%;
    border: 1px solid %BORDER%;
    color: %TEXT_PRIMARY%;
    selection-background-color: %ACCENT%;
    selection-color: %TEXT_ON_ACCENT%;
}
QHeaderView::section {
    background: %PANEL_BG%;
    border: none;
    border-bottom: 1px solid %BORDER%;
    padding: 6px 10px;
    color: %ACCENT%;
    font-family: "IBM Plex Mono", monospace;
    font-size: 8.5pt;
    font-weight: 600;
    text-transform: uppercase;
    letter-spacing: 1px;
}
QTableCornerButton::section {
    background: %PANEL_BG%;
    border: none;
    border-bottom: 1px solid %BORDER%;
}

QWizard QLabel { color: %TEXT_PRIMARY%; }

QStatusBar {
    background: %STATUSBAR_BG%;
    color: %TEXT_MUTED%;
    font-family: "IBM Plex Mono", monospace;
    font-size: 8.5pt;
    border-top: 1px solid %BORDER%;
}
QMenuBar {
    background: %STATUSBAR_BG%;
    color: %TEXT_PRIMARY%;
    border-bottom: 1px solid %BORDER%;
}
QMenuBar::item { background: transparent; padding: 4px 12px; }
QMenuBar::item:selected { background: %INPUT_BG%; color: %ACCENT%; }
QMenu {
    background: %PANEL_BG%;
    color: %TEXT_PRIMARY%;
    border: 1px solid %BORDER_STRONG%;
}
QMenu::item:selected { background: %INPUT_BG%; color: %ACCENT%; }
QToolTip {
    background: %INPUT_BG%;
    color: %TEXT_PRIMARY%;
    border: 1px solid %ACCENT%;
    padding: 4px 8px;
    font-family: "IBM Plex Mono", monospace;
    font-size: 9pt;
}

QWidget#encLeftPanel { background: %PAGE_BG%; }
QWidget#encChambersPanel, QWidget#encParamPanel {
    background: %PAGE_BG%;
    border-top: 1px solid %BORDER%;
}
QTabWidget#encPlotTabs::pane, QTabWidget#encParamTabs::pane {
    border: none;
    background: %PAGE_BG%;
}
QTableWidget#driverTable {
    border: 1px solid %BORDER%;
    border-radius: 4px;
    background: %PANEL_BG%;
}
QTableWidget#driverTable::item {
    padding: 4px 8px;
    color: %TEXT_PRIMARY%;
    background: %PANEL_BG%;
}
QTableWidget#driverTable::item:selected {
    background: %ACCENT_HOVER%;
    color: %TEXT_ON_ACCENT%;
}
QLabel#ResultValue {
    color: %ACCENT_LIGHT%;
    font-family: "IBM Plex Mono", monospace;
    font-size: 16pt;
    font-weight: 300;
    letter-spacing: 0.5px;
    background: transparent;
}
QLabel#ResultLabel {
    color: %TEXT_MUTED%;
    font-family: "IBM Plex Sans", sans-serif;
    font-size: 8.5pt;
    font-weight: 500;
    letter-spacing: 1.5px;
    text-transform: uppercase;
    background: transparent;
}
QLabel#ResultUnit {
    color: %TEXT_UNIT%;
    font-family: "IBM Plex Serif", serif;
    font-size: 9pt;
    font-style: italic;
    background: transparent;
}
QLabel#FormCaption {
    color: %TEXT_MUTED%;
    font-family: "IBM Plex Sans", sans-serif;
    font-size: 9pt;
    background: transparent;
}

QRadioButton::indicator, QCheckBox::indicator {
    width: 11px;
    height: 11px;
    border: 1px solid %BORDER_STRONG%;
    background: %INPUT_BG%;
}
QRadioButton::indicator { border-radius: 6px; }
QRadioButton::indicator:checked, QCheckBox::indicator:checked {
    background: %ACCENT%;
    border: 1px solid %ACCENT%;
}
QRadioButton::indicator:disabled, QCheckBox::indicator:disabled {
    background: transparent;
    border: 1px solid %BORDER%;
}
)CSS");
}
