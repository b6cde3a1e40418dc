#pragma once

#include "engine/signalchain.h"

#include <QWidget>

class NoScrollIntSpinBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QPushButton;
class WheelWhenFocusedSpinBox;

// The fields of one stage of the signal chain, only those its kind uses: alignment, order,
// frequency, Q, ripple, gain, the Linkwitz transform's two resonances, the delay.
class SignalStageEditor : public QWidget
{
    Q_OBJECT
public:
    explicit SignalStageEditor(QWidget *parent = nullptr);

    // Shows the stage (without reporting an edit); a box being typed in keeps its text.
    void setStage(const SignalStage &s);
    void clear();

signals:
    // The user changed a field: the stage with the change and the field's name (for the undo
    // step and its merging).
    void stageEdited(const SignalStage &s, const QString &field);
    // "From the box": the Linkwitz transform's f0 and Q0 asked for from the model's results.
    void boxResonanceRequested();

private:
    void buildUi();
    void connectField(WheelWhenFocusedSpinBox *box, const char *field, double SignalStage::*member);
    void showRowsFor(const SignalStage &s);

    SignalStage stage;
    bool haveStage = false;
    QFormLayout *form = nullptr;
    QLabel *kind = nullptr;
    QComboBox *alignment = nullptr;
    NoScrollIntSpinBox *order = nullptr;
    WheelWhenFocusedSpinBox *freq = nullptr;
    WheelWhenFocusedSpinBox *passQ = nullptr;
    WheelWhenFocusedSpinBox *ripple = nullptr;
    WheelWhenFocusedSpinBox *gain = nullptr;
    WheelWhenFocusedSpinBox *q = nullptr;
    WheelWhenFocusedSpinBox *f0 = nullptr;
    WheelWhenFocusedSpinBox *q0 = nullptr;
    QPushButton *fromBox = nullptr;
    WheelWhenFocusedSpinBox *fp = nullptr;
    WheelWhenFocusedSpinBox *qp = nullptr;
    WheelWhenFocusedSpinBox *delay = nullptr;
};
