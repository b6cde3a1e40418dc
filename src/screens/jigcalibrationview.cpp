/*
 * Builds the calibration group box and passes its clicks and edits on as signals; it neither
 * measures nor stores a calibration itself. The status text is set through showCalibration() and
 * the buttons through setRunState(). Both take the same oneChannel choice, so a change of jig
 * needs both calls to keep text and buttons in step.
 */
#include "screens/jigcalibrationview.h"

#include "screens/zmeasurewidgets.h"
#include "widgets/numericinputs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using zmwidgets::mkButton;
using zmwidgets::mkNote;
using zmwidgets::mkSpin;

JigCalibrationView::JigCalibrationView(QWidget *parent)
    : QGroupBox(QStringLiteral("Calibration"), parent)
{
    auto *box = new QVBoxLayout(this);
    calStatus = mkNote(QStringLiteral("zmCalStatus"), this);
    box->addWidget(calStatus);
    auto *buttons = new QHBoxLayout;
    calibrate =
        mkButton(QStringLiteral("Loopback calibration…"), QStringLiteral("zmCalibrate"), this);
    reference = mkButton(QStringLiteral("Reference run…"), QStringLiteral("zmReference"), this);
    buttons->addWidget(calibrate);
    buttons->addWidget(reference);
    box->addLayout(buttons);
    auto *row = new QHBoxLayout;
    checkSpin =
        mkSpin(0.1, 10000, 2, 0.1, QStringLiteral(" Ω"), QStringLiteral("zmCheckOhm"), this);
    check = mkButton(QStringLiteral("Check with this resistor…"), QStringLiteral("zmCheck"), this);
    row->addWidget(checkSpin);
    row->addWidget(check);
    box->addLayout(row);

    // Signals are connected straight to signals and drop their arguments: a listener to
    // checkOhmChanged() reads the new value with checkOhm().
    connect(calibrate, &QPushButton::clicked, this, &JigCalibrationView::loopbackRequested);
    connect(reference, &QPushButton::clicked, this, &JigCalibrationView::referenceRequested);
    connect(check, &QPushButton::clicked, this, &JigCalibrationView::checkRequested);
    connect(checkSpin, &QDoubleSpinBox::valueChanged, this, &JigCalibrationView::checkOhmChanged);
}

double JigCalibrationView::checkOhm() const
{
    return checkSpin->value();
}

void JigCalibrationView::setCheckOhm(double ohm)
{
    // The spin box clamps to its range and rounds to its decimals, so checkOhm() can return
    // something other than ohm. A change made here also emits checkOhmChanged(), just as typing
    // does.
    checkSpin->setValue(ohm);
}

void JigCalibrationView::showCalibration(bool oneChannel,
                                         const std::optional<zmeasure::Calibration> &cal)
{
    // No calibration and one without data for this jig read the same: with only bOverA filled, the
    // one-channel jig still shows no reference run.
    if (oneChannel)
        calStatus->setText(cal && !cal->oneChannelRef.isEmpty()
                               ? QStringLiteral("Reference run stored for these devices.")
                               : QStringLiteral("No reference run for these devices yet: "
                                                "make one before measuring."));
    else
        calStatus->setText(cal && !cal->bOverA.isEmpty()
                               ? QStringLiteral("Loopback calibration stored for these "
                                                "devices: the inputs' difference is removed.")
                               : QStringLiteral("No loopback calibration for these devices: "
                                                "the inputs' difference in gain and phase "
                                                "stays in the result."));
}

void JigCalibrationView::setRunState(bool idle, bool devices, bool oneChannel)
{
    // oneChannel lets through either the loopback or the reference run, never both; the resistor
    // check serves both jigs.
    calibrate->setEnabled(idle && devices && !oneChannel);
    reference->setEnabled(idle && devices && oneChannel);
    check->setEnabled(idle && devices);
}
