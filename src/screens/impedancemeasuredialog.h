#pragma once

#include "driver/driverrecord.h"
#include "screens/impedancemeasurerun.h"

#include <QDialog>

class ImpedanceFitDialog;
class ImpedanceMeasureFiles;
class ImpedancePreviewPlot;
class ImpedanceResultView;
class JigCalibrationView;
class JigRecorder;
class JigSetupView;
class LevelMeter;
class QLabel;
class QProgressBar;
class QPushButton;
namespace jigsettings {
struct Setup;
}

// "Measure impedance…": the driver's impedance through the sound card and the jig. The user
// picks the devices, rate, channel mapping, jig and level, calibrates once per pair of devices,
// watches the input meters, starts the sweep (and may cancel it at any moment), reviews |Z|
// and phase with the dropped points, saves the curve and the raw recording, measures again
// with an added mass or in a test box, and opens the curves in the fit. The dialog wires the
// setup, the calibration and the result views to the run (whose audio runs on a thread of its
// own behind a JigRecorder) and to the files made of its curves.
class ImpedanceMeasureDialog : public QDialog
{
    Q_OBJECT
public:
    using Slot = ImpedanceMeasureRun::Slot;
    static constexpr Slot FreeAir = ImpedanceMeasureRun::FreeAir;
    static constexpr Slot AddedMass = ImpedanceMeasureRun::AddedMass;
    static constexpr Slot TestBox = ImpedanceMeasureRun::TestBox;
    using RunKind = ImpedanceMeasureRun::RunKind;

    explicit ImpedanceMeasureDialog(QWidget *parent = nullptr);
    ~ImpedanceMeasureDialog() override;

    RunKind running() const { return runs->running(); }
    JigRecorder *recorder() const { return runs->recorder(); }
    LevelMeter *meters() const;
    ImpedancePreviewPlot *preview() const;
    // The measurement in a slot (ok false when the slot holds none).
    const zmeasure::Measurement &measurement(Slot slot) const { return runs->takes()[slot].m; }
    const StereoRecording &recording(Slot slot) const { return runs->takes()[slot].rec; }
    QString statusText() const;
    bool hasCalibration() const { return runs->calibration().has_value(); }

signals:
    // A fitted record from the fit opened on the measured curves, for review.
    void recordReady(DriverRecord record);
    void fitOpened(ImpedanceFitDialog *fit);
    // A run ended and its outcome is shown (a result, a refusal, a calibration or a cancel).
    void runFinished();

public slots:
    // During a run: cancels it and closes once the output has faded out.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildUi();
    void connectViews();
    void connectRun();
    jigsettings::Setup currentSetup() const;
    void onSetupChanged();
    void updateButtons();
    void setStatus(const QString &text, bool error);

    JigSetupView *setupView = nullptr;
    JigCalibrationView *calView = nullptr;
    ImpedanceResultView *resultView = nullptr;
    ImpedanceMeasureRun *runs = nullptr;
    ImpedanceMeasureFiles *files = nullptr;
    QPushButton *startButton = nullptr;  // zmStart
    QPushButton *cancelButton = nullptr; // zmCancel
    QProgressBar *progress = nullptr;
    QLabel *status = nullptr;
    QPushButton *closeButton = nullptr; // zmClose
    bool syncing = false;               // filling controls from the settings
};
