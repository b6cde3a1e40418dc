#pragma once

#include "engine/boxmodel.h"

#include <QWidget>

#include <optional>

class NoScrollIntSpinBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class WheelWhenFocusedSpinBox;

// The RADIATOR tab of a passive-radiator model: how many radiators, their area, moving mass,
// compliance (or the equivalent Vap), mechanical Q, the mass added to each and their Xmax, the
// resulting tuning, and a tuning target that sizes the added mass.
class RadiatorTab : public QWidget
{
    Q_OBJECT
public:
    explicit RadiatorTab(QWidget *parent = nullptr);

    // Shows the model's radiator fields and the tuning from its derived block (fc).
    void setModel(const BoxModel &m);
    void clear();

    // The tuning the added mass is sized for, Hz.
    double targetTuning() const;

signals:
    // The user changed a control: the model with the change applied.
    void modelEdited(const BoxModel &m);
    // "Set added mass": size each radiator's added mass for the tuning fp (Hz).
    void tuneRequested(double fp);

private:
    void buildUi();
    void emitEdit();
    void emitVapEdit();
    void showReadouts(const BoxModel &m);

    std::optional<BoxModel> model;
    NoScrollIntSpinBox *count = nullptr;
    WheelWhenFocusedSpinBox *sp = nullptr;
    WheelWhenFocusedSpinBox *mmp = nullptr;
    WheelWhenFocusedSpinBox *cmp = nullptr;
    WheelWhenFocusedSpinBox *vap = nullptr;
    WheelWhenFocusedSpinBox *qmp = nullptr;
    WheelWhenFocusedSpinBox *added = nullptr;
    WheelWhenFocusedSpinBox *xmax = nullptr;
    QLabel *tuning = nullptr;
    QLabel *freeAir = nullptr;
    QLabel *missing = nullptr; // says what the curves still need
    WheelWhenFocusedSpinBox *target = nullptr;
    QPushButton *tune = nullptr;
};
