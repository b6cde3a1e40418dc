#pragma once

#include "measure/impedanceanalysis.h"
#include "measure/stereorecording.h"

#include <QObject>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class JigRecorder;
class QWidget;
namespace jigsettings {
struct Setup;
}

// The runs of the measurement and what they leave: starts the recorder for a sweep, a
// calibration, a resistor check or the meters' watch, refuses a run or a result with a clear
// message, cancels, and holds the measured curves (free air and the joint fit's second curve).
// Every question goes through the prompts, above the widget it was made for.
class ImpedanceMeasureRun : public QObject
{
    Q_OBJECT
public:
    // The curves a session holds: free air, then the second curve of the joint fit.
    enum Slot { FreeAir, AddedMass, TestBox, SlotCount };
    // What a run of the recorder is for.
    enum class RunKind { None, Measure, Loopback, Reference, Check, Monitor };
    struct Taken
    {
        zmeasure::Measurement m;
        StereoRecording rec;
        std::vector<float> stimulus;
        double value = 0; // added mass g, box volume L
    };
    using Takes = std::array<Taken, SlotCount>;

    // setup: the setup the user sees, read at the start and the end of each run.
    ImpedanceMeasureRun(QWidget *owner, std::function<jigsettings::Setup()> setup);

    RunKind running() const { return run ? run->kind : RunKind::None; }
    JigRecorder *recorder() const { return rec; }
    const Takes &takes() const { return taken; }
    Slot shownSlot() const { return shown; }
    const std::optional<zmeasure::Calibration> &calibration() const { return cal; }
    static zmeasure::Options analysisOptions() { return zmeasure::Options{}; }
    static QString slotName(Slot slot);

    // The stored calibration of the devices now chosen.
    void reloadCalibration();
    void start(RunKind kind, Slot slot = FreeAir, double value = 0);
    void cancel();
    // During a run: cancels it and asks to close once the output has faded out; false idle.
    bool cancelForClose();
    // Shows a slot's curve as the one saved and described.
    void show(Slot slot);

    // Keeps a curve analysed from a recording made elsewhere, and shows it.
    void store(Slot slot, Taken take);
    // How a measured curve came out, for the status line.
    QString measuredText(Slot slot) const;
    // A refusal is shown in the status line and told once in a message box.
    void refuse(const QString &title, const QString &message);

signals:
    void starting();
    void stateChanged();
    void statusChanged(const QString &text, bool error);
    void progressChanged(int permille);
    void resultChanged();
    void calibrationStored();
    void monitorStopped();
    void runFinished();
    void closeRequested();

private:
    struct Run
    {
        RunKind kind = RunKind::None;
        Slot slot = FreeAir;
        double value = 0;
        std::vector<float> stimulus;
    };

    bool refusedAtStart(RunKind kind, const jigsettings::Setup &s);
    void onRecorded(const StereoRecording &recording);
    void onFailed(const QString &message);
    void onCancelled();
    void finishMeasure(const Run &done, const StereoRecording &recording);
    void finishCalibration(const Run &done, const StereoRecording &recording);
    void finishCheck(const Run &done, const StereoRecording &recording);

    QWidget *owner;
    std::function<jigsettings::Setup()> setup;
    JigRecorder *rec = nullptr;
    std::optional<Run> run;
    std::optional<Run> afterMonitor; // asked for while the meters were being watched
    Takes taken;
    Slot shown = FreeAir;
    std::optional<zmeasure::Calibration> cal;
    bool closeAfterRun = false;
};
