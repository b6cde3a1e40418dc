#pragma once

#include "driver/smallsignal.h"

#include <QWidget>

class QLabel;
class QPushButton;

// A warning under the DRIVER tab's values when the driver's closed-box set (Vas, Qes, Qts) and
// its circuit set (fₛ, mms, BL, Rₑ, Qms, Sd) describe two different drivers: the disagreeing
// values beside the ones the circuit set implies, that every curve uses the closed-box set until
// the user chooses, and the two ways of making them one driver. Hidden while the two agree or
// cannot be compared.
class DriverConsistencyBar : public QWidget
{
    Q_OBJECT
public:
    explicit DriverConsistencyBar(QWidget *parent = nullptr);

    // `typed` holds the driver's values as stored, for the mms and BL the second choice keeps.
    void showCheck(const smallsignal::ConsistencyCheck &check, const smallsignal::Set &typed);

    // "Vas 60.00 L (76.93 L implied), Qes 0.400 (0.452 implied)": the values in the units of
    // the DRIVER tab.
    static QString describe(const smallsignal::ConsistencyCheck &check);

signals:
    void keepVasQesRequested();
    void keepMmsBLRequested();

private:
    QLabel *message = nullptr;
    QPushButton *keepVasQes = nullptr;
    QPushButton *keepMmsBL = nullptr;
};
