#pragma once

#include "engine/boxmodel.h"

#include <QWidget>

class DiagramView;
class EnclosureDocument;
class LineSegmentTable;
class LineSizingPanel;
class QFormLayout;
class QLabel;
class QPushButton;
class WheelWhenFocusedSpinBox;

// The LINE tab of the enclosure page: the current line or horn model's segments from its start
// to its mouth, where the driver taps it, its chambers and the mouth's distance, the sizing
// steps, and what the line comes to (first resonance, path length, air volume, mouth area). It
// follows the document's current model by itself and makes every change one undoable step of
// the document's history; consecutive edits of one field merge, as the other tabs' edits do.
class LineTab : public QWidget
{
    Q_OBJECT
public:
    explicit LineTab(EnclosureDocument *doc, QWidget *parent = nullptr);

    LineSegmentTable *segments() const { return table; }
    int selectedSegment() const;

private:
    void buildUi();
    QWidget *buildSegmentColumn();
    QWidget *buildPlacementColumn();
    QWidget *buildResultsColumn();
    void connectField(WheelWhenFocusedSpinBox *box, const char *field, double LineDesign::*member);

    void refresh();
    void showButtons();
    void showKind(int encType);
    void showFigures(const BoxModel &m);

    // One step of the history: the current model with its line changed.
    void commit(const LineDesign &line, const QString &text, const QString &mergeKey = QString());
    void addSegment();
    void removeSelected();
    void moveSelected(int by);
    void onSegmentEdited(int row, const LineSegment &s, const QString &field);
    void onTuning(double tuning_Hz);
    void onHorn(double cutoff_Hz, double mouth_cm2);

    EnclosureDocument *doc;
    LineSegmentTable *table = nullptr;
    QPushButton *add = nullptr;
    QPushButton *remove = nullptr;
    QPushButton *up = nullptr;
    QPushButton *down = nullptr;
    QFormLayout *placement = nullptr;
    QLabel *tapCaption = nullptr;
    WheelWhenFocusedSpinBox *tap = nullptr;
    WheelWhenFocusedSpinBox *tap2 = nullptr;
    WheelWhenFocusedSpinBox *rearChamber = nullptr;
    WheelWhenFocusedSpinBox *throatChamber = nullptr;
    WheelWhenFocusedSpinBox *mouthDistance = nullptr;
    LineSizingPanel *sizing = nullptr;
    QLabel *figures = nullptr;
    DiagramView *diagram = nullptr;
    QLabel *note = nullptr;
    bool filling = false; // the controls are being filled from the document
};
