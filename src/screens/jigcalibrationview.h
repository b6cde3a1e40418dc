#pragma once

#include "measure/impedanceanalysis.h"

#include <QGroupBox>

#include <optional>

class NoScrollSpinBox;
class QLabel;
class QPushButton;

// The jig's calibration: what is stored for the chosen pair of devices (the two inputs'
// loopback difference, or the one-input jig's reference run), the buttons that make one, and
// the check with a known resistor in place of the driver.
class JigCalibrationView : public QGroupBox
{
    Q_OBJECT
public:
    explicit JigCalibrationView(QWidget *parent = nullptr);

    // The resistor of the check, in ohms.
    double checkOhm() const;
    void setCheckOhm(double ohm);
    void showCalibration(bool oneChannel, const std::optional<zmeasure::Calibration> &cal);
    void setRunState(bool idle, bool devices, bool oneChannel);

signals:
    void loopbackRequested();
    void referenceRequested();
    void checkRequested();
    void checkOhmChanged();

private:
    QLabel *calStatus = nullptr;
    QPushButton *calibrate = nullptr;
    QPushButton *reference = nullptr;
    NoScrollSpinBox *checkSpin = nullptr;
    QPushButton *check = nullptr;
};
