#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class WheelWhenFocusedSpinBox;

// The two sizing steps of the LINE tab: a quarter-wave line's length for a tuning, and an
// exponential horn for a cut-off and a mouth. It only asks; the tab makes the step.
class LineSizingPanel : public QWidget
{
    Q_OBJECT
public:
    explicit LineSizingPanel(QWidget *parent = nullptr);

    // The horn step only where the kind is a horn (tapped or front-loaded).
    void showKind(int encType);
    // Why the last step could not be made, or nothing (an empty text hides the note).
    void showRefusal(const QString &text);

signals:
    void tuningRequested(double tuning_Hz);
    // A mouth of 0 asks for the mouth the cut-off needs.
    void hornRequested(double cutoff_Hz, double mouth_cm2);

private:
    WheelWhenFocusedSpinBox *tuning = nullptr;
    WheelWhenFocusedSpinBox *cutoff = nullptr;
    WheelWhenFocusedSpinBox *mouth = nullptr;
    QPushButton *applyTuning = nullptr;
    QPushButton *applyHorn = nullptr;
    QLabel *refusal = nullptr;
};
