#pragma once

#include "driver/driverrecord.h"
#include "screens/impedancemeasurerun.h"

#include <QObject>
#include <QTemporaryDir>

#include <functional>

class ImpedanceFitDialog;
class QWidget;
namespace jigsettings {
struct Setup;
}

// What is done with the measured curves through files: each saved as .zma (with the jig and the
// sweep in its comments) and its raw recording as a two-channel WAV, a recording made elsewhere
// analysed with the jig shown, the second curve of the joint fit asked for, and the curves handed
// to the fit. The run holds the curves.
class ImpedanceMeasureFiles : public QObject
{
    Q_OBJECT
public:
    ImpedanceMeasureFiles(QWidget *owner, ImpedanceMeasureRun *runs,
                          std::function<jigsettings::Setup()> setup);

    void saveZma();
    void saveWav();
    void analyseRecording();
    void measureSecond(ImpedanceMeasureRun::Slot slot);
    void openInFit();

signals:
    void statusChanged(const QString &text, bool error);
    void recordReady(const DriverRecord &record);
    void fitOpened(ImpedanceFitDialog *fit);

private:
    QStringList zmaComments(ImpedanceMeasureRun::Slot slot) const;

    QWidget *owner;
    ImpedanceMeasureRun *runs;
    std::function<jigsettings::Setup()> setup;
    QTemporaryDir fitFiles; // the curves handed to the fit, for as long as it is open
};
