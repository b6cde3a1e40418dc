#pragma once

#include "driver/driverrecord.h"
#include "measure/impedanceanalysis.h"
#include "measure/stereorecording.h"

#include <QDialog>
#include <QTemporaryDir>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class ImpedanceFitDialog;
class ImpedancePreviewPlot;
class JigRecorder;
class LevelMeter;
struct ImpedanceMeasureControls;
namespace jigsettings {
struct Setup;
}

// "Measure impedance…": the driver's impedance through the sound card and the jig. The user
// picks the devices, rate, channel mapping, jig and level, calibrates once per pair of devices,
// watches the input meters, starts the sweep (and may cancel it at any moment), reviews |Z|
// and phase with the dropped points, saves the curve and the raw recording, measures again
// with an added mass or in a test box, and opens the curves in the fit. Audio runs on a thread
// of its own behind a JigRecorder; every question goes through the prompts.
class ImpedanceMeasureDialog : public QDialog
{
    Q_OBJECT
public:
    // The curves a session holds: free air, then the second curve of the joint fit.
    enum Slot { FreeAir, AddedMass, TestBox, SlotCount };
    // What a run of the recorder is for.
    enum class RunKind { None, Measure, Loopback, Reference, Check, Monitor };

    explicit ImpedanceMeasureDialog(QWidget *parent = nullptr);
    ~ImpedanceMeasureDialog() override;

    RunKind running() const { return run ? run->kind : RunKind::None; }
    JigRecorder *recorder() const { return rec; }
    LevelMeter *meters() const;
    ImpedancePreviewPlot *preview() const;
    // The measurement in a slot (ok false when the slot holds none).
    const zmeasure::Measurement &measurement(Slot slot) const { return taken[slot].m; }
    const StereoRecording &recording(Slot slot) const { return taken[slot].rec; }
    QString statusText() const;
    bool hasCalibration() const { return cal.has_value(); }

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
    struct Taken
    {
        zmeasure::Measurement m;
        StereoRecording rec;
        std::vector<float> stimulus;
        double value = 0; // added mass g, box volume L
    };
    struct Run
    {
        RunKind kind = RunKind::None;
        Slot slot = FreeAir;
        double value = 0;
        std::vector<float> stimulus;
    };

    // impedancemeasuredialog_ui.cpp
    void buildUi();
    void connectUi();
    // impedancemeasuredialog.cpp
    void fillDevices();
    void applySetup(const jigsettings::Setup &setup);
    jigsettings::Setup currentSetup() const;
    void onSetupChanged();
    void updateChannelChoices();
    void updateDrive();
    void updateCalibration();
    void updateButtons();
    void setStatus(const QString &text, bool error);
    // impedancemeasuredialog_run.cpp
    void startRun(RunKind kind, Slot slot = FreeAir, double value = 0);
    void onRecorded(const StereoRecording &recording);
    void onFailed(const QString &message);
    void onCancelled();
    void finishMeasure(const Run &done, const StereoRecording &recording);
    void finishCalibration(const Run &done, const StereoRecording &recording);
    void finishCheck(const Run &done, const StereoRecording &recording);
    void showResult(Slot slot);
    void refuse(const QString &title, const QString &message);
    zmeasure::Options analysisOptions() const;
    // impedancemeasuredialog_files.cpp
    void saveZma();
    void saveWav();
    void analyseRecording();
    void measureSecond(Slot slot);
    void openInFit();
    QStringList zmaComments(Slot slot) const;

    std::unique_ptr<ImpedanceMeasureControls> ui;
    JigRecorder *rec = nullptr;
    std::optional<Run> run;
    std::optional<Run> afterMonitor; // asked for while the meters were being watched
    std::array<Taken, SlotCount> taken;
    Slot shown = FreeAir;
    std::optional<zmeasure::Calibration> cal;
    QTemporaryDir fitFiles; // the curves handed to the fit, for as long as it is open
    bool syncing = false;   // filling controls from the settings
    bool closeAfterRun = false;
};
