#pragma once

#include "engine/boxmodel.h"
#include "engine/modelstate.h"

#include <QObject>

#include <optional>

class NoScrollSpinBox;
class PortReadouts;
class QComboBox;
class QFormLayout;
class QLabel;
class QSlider;
class QWidget;
class WheelWhenFocusedIntSpinBox;
class WheelWhenFocusedSpinBox;

// The controls of one port section: the main port (a vented box's port, the rear port of a
// 6th-order bandpass, the one port of a 4th-order bandpass) or the front port of a 6th-order
// bandpass. The PORT tab places its four parts — tuning form, shape inputs, bracing row and
// read-outs — differently for one port and for two, so the editor hands them out instead of
// being one widget.
class PortSectionEditor : public QObject
{
    Q_OBJECT
public:
    enum class Section { Main, Front };

    // The parts are created as children of `partsParent`.
    PortSectionEditor(Section section, QWidget *partsParent);

    QWidget *formPart() const { return form; }
    QWidget *roundPart() const { return roundInputs; }
    QWidget *rectPart() const { return rectInputs; }
    QWidget *bracingPart() const { return bracingRow; }
    QWidget *readoutPart() const;

    // Shows the model's fields of this section; edits then apply to a copy of it.
    void setModel(const BoxModel &m);
    // Back to the initial values with no model: edits are ignored until setModel.
    void clear();
    // The computed section, or none (the read-outs show "–").
    void showGeometry(const std::optional<modelstate::PortSection> &section);

    // The tuning rows: captions ("fb:", "Front fb:", …) and whether they are shown.
    void setTuningCaptions(const QString &fb, const QString &ql);
    void setTuningVisible(bool visible);

signals:
    // The user changed a control: the model with this section's controls applied.
    void edited(const BoxModel &m);

private:
    void buildForm(QWidget *parent);
    void buildRoundInputs(QWidget *parent);
    void buildRectInputs(QWidget *parent);
    void buildBracing(QWidget *parent);
    void connectControls();
    void showShape(int shape);
    void onInsertChanged(double depth);
    void onSliderChanged(int percent);
    void emitEdit();
    QString objectName(const char *suffix) const;

    Section section;
    std::optional<BoxModel> model;

    QWidget *form = nullptr;
    QFormLayout *formLayout = nullptr;
    QLabel *fbCaption = nullptr;
    QLabel *qlCaption = nullptr;
    WheelWhenFocusedSpinBox *fb = nullptr;
    WheelWhenFocusedSpinBox *ql = nullptr;
    WheelWhenFocusedIntSpinBox *count = nullptr;
    QComboBox *shape = nullptr;
    QComboBox *flare = nullptr;
    QWidget *roundInputs = nullptr;
    WheelWhenFocusedSpinBox *innerDia = nullptr;
    WheelWhenFocusedSpinBox *wallThick = nullptr;
    NoScrollSpinBox *insert = nullptr;
    QSlider *slider = nullptr;
    QLabel *sliderLabel = nullptr;
    QWidget *rectInputs = nullptr;
    WheelWhenFocusedSpinBox *width = nullptr;
    WheelWhenFocusedSpinBox *height = nullptr;
    QComboBox *walls = nullptr;
    QWidget *bracingRow = nullptr;
    NoScrollSpinBox *bracing = nullptr;
    PortReadouts *readouts = nullptr;
};
