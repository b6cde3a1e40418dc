/*
 * Runs one recorder job at a time and turns its outcome into a measured curve, a stored
 * calibration or a message. start() checks the request, keeps it in `run` and hands the recorder
 * its orders; the recorder answers later with finished, failed or cancelled, and each handler
 * empties `run` before it reports. A finished recording goes by its kind to finishMeasure,
 * finishCalibration or finishCheck. A filled `run` marks the object as busy and carries the slot,
 * value and sweep over to the analysis. The setup is read again through the callback when a result
 * is worked out.
 */
#include "screens/impedancemeasurerun.h"

#include "audio/jigrecorder.h"
#include "measure/sweep.h"
#include "screens/jigsettings.h"
#include "widgets/prompts.h"

#include <QWidget>

ImpedanceMeasureRun::ImpedanceMeasureRun(QWidget *owner_,
                                         std::function<jigsettings::Setup()> setup_)
    : QObject(owner_)
    , owner(owner_)
    , setup(std::move(setup_))
{
    rec = jigrecorders::create(owner);
    // The recorder reports a fraction, passed on as whole thousandths and cut, not rounded: 0.2567
    // becomes 256.
    connect(rec, &JigRecorder::progressChanged, this,
            [this](double f) { emit progressChanged(int(f * 1000)); });
    connect(rec, &JigRecorder::finished, this, &ImpedanceMeasureRun::onRecorded);
    connect(rec, &JigRecorder::failed, this, &ImpedanceMeasureRun::onFailed);
    connect(rec, &JigRecorder::cancelled, this, &ImpedanceMeasureRun::onCancelled);
}

QString ImpedanceMeasureRun::slotName(Slot slot)
{
    switch (slot) {
    case AddedMass:
        return QStringLiteral("with added mass");
    case TestBox:
        return QStringLiteral("in the test box");
    default:
        return QStringLiteral("free air");
    }
}

void ImpedanceMeasureRun::reloadCalibration()
{
    // Holds for the devices chosen at this moment and does not follow a later change of the setup,
    // so it has to be called again after one. finishCalibration calls it after storing.
    cal = jigsettings::calibration(setup());
}

void ImpedanceMeasureRun::cancel()
{
    // Only asks the recorder to stop. `run` stays filled, and running() keeps its kind, until
    // onCancelled clears it.
    if (running() != RunKind::None)
        rec->cancel();
}

bool ImpedanceMeasureRun::cancelForClose()
{
    // False tells the caller that nothing has to fade out and that no closeRequested will follow.
    if (running() == RunKind::None)
        return false;
    // Set before the cancel, so that onCancelled finds it however soon the recorder answers.
    closeAfterRun = true;
    rec->cancel();
    return true;
}

// A run the setup cannot make is refused before anything plays; a calibration or a check
// first asks for the jig to be wired for it.
bool ImpedanceMeasureRun::refusedAtStart(RunKind kind, const jigsettings::Setup &s)
{
    // The ids matter only to a recorder that works on real devices; another kind may run with both
    // empty.
    if (rec->usesDevices() && (s.inputId.isEmpty() || s.outputId.isEmpty())) {
        refuse(QStringLiteral("Measure impedance"),
               QStringLiteral("Choose an input and an output device first."));
        return true;
    }
    // With two inputs, A and B must be separate signals. The meters' watch is let through, since
    // no result is worked out from it.
    if (!s.oneChannel && s.channelA == s.channelB && kind != RunKind::Monitor) {
        refuse(QStringLiteral("Measure impedance"),
               QStringLiteral("A and B are mapped to the same input channel: choose two."));
        return true;
    }
    // Both parts are tested because a calibration may exist and still hold no one-input reference.
    if (kind == RunKind::Measure && s.oneChannel && !(cal && !cal->oneChannelRef.isEmpty())) {
        refuse(QStringLiteral("Measure impedance"),
               QStringLiteral("The one-input jig needs its reference run first."));
        return true;
    }
    // A measurement or the meters' watch needs no rewiring question and goes straight on.
    if (kind != RunKind::Loopback && kind != RunKind::Reference && kind != RunKind::Check)
        return false;
    const QString how =
        kind == RunKind::Loopback
            ? QStringLiteral("Clip both inputs, A and B, across the amplifier output (no R, "
                             "no driver).")
        : kind == RunKind::Reference
            ? QStringLiteral("Clip input B across the amplifier output, with the driver out "
                             "of circuit.")
            : QStringLiteral("Put the known resistor of %1 Ω in place of the driver.")
                  .arg(s.checkOhm, 0, 'g', 5);
    // Anything but OK counts as a refusal, and start() then returns without a message of its own.
    return prompts::question(
               owner, QStringLiteral("Prepare the jig"), how + QStringLiteral(" Start the run?"),
               QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) != QMessageBox::Ok;
}

void ImpedanceMeasureRun::start(RunKind kind, Slot slot, double value)
{
    // The meters' watch gives way to a run: it is stopped, and the run starts once it has.
    if (run && run->kind == RunKind::Monitor && kind != RunKind::Monitor) {
        // Parked before the cancel, because onCancelled looks here for what to start next. A
        // further request that comes while the watch is still stopping replaces this one.
        afterMonitor = Run{kind, slot, value, {}};
        rec->cancel();
        return;
    }
    // A request during another run is dropped silently. The run that onCancelled starts passes
    // here too, so the recorder must no longer count as running when it emits cancelled.
    if (run || rec->isRunning())
        return;
    // One copy serves both the checks and the request, so what was checked is what gets recorded.
    const jigsettings::Setup s = setup();
    if (refusedAtStart(kind, s))
        return;

    Run r;
    r.kind = kind;
    r.slot = slot;
    r.value = value;
    RecordRequest req;
    req.inputId = s.inputId;
    req.outputId = s.outputId;
    req.sampleRate = s.sampleRate;
    // The one-input jig has only input B, so both channel numbers point to it.
    req.channelA = s.oneChannel ? s.channelB : s.channelA;
    req.channelB = s.channelB;
    // A reference run clips only input B, so it is recorded as one channel whatever the jig.
    req.oneChannel = s.oneChannel || kind == RunKind::Reference;
    req.clipLevel = analysisOptions().clipLevel;
    // The watch plays nothing and leaves the stimulus empty; the other kinds play the sweep. The
    // run keeps its own copy, because the analysis needs it after the recording.
    if (kind != RunKind::Monitor) {
        sweep::Settings sw;
        sw.levelDbfs = s.levelDbfs;
        r.stimulus = sweep::logSweep(sw, s.sampleRate);
        req.stimulus = r.stimulus;
    }
    // Filled before the signals and before the recorder starts: listeners that ask running() see
    // the new kind, and an early failure finds a run to clear.
    run = std::move(r);
    emit starting();
    emit statusChanged(
        kind == RunKind::Monitor
            ? QStringLiteral("Watching the inputs…")
            : QStringLiteral("Sweeping at %1 dBFS peak…").arg(s.levelDbfs, 0, 'f', 1),
        false);
    emit stateChanged();
    rec->start(req);
}

void ImpedanceMeasureRun::onRecorded(const StereoRecording &recording)
{
    if (!run)
        return;
    // Moving the value out leaves the optional filled, so reset() is what makes running() report
    // None. Both come before the outcome is handled, as that may open a message box.
    const Run done = std::move(*run);
    run.reset();
    emit progressChanged(1000);
    // The controls come back before any message about the outcome is shown.
    emit stateChanged();
    switch (done.kind) {
    case RunKind::Measure:
        finishMeasure(done, recording);
        break;
    case RunKind::Loopback:
    case RunKind::Reference:
        finishCalibration(done, recording);
        break;
    case RunKind::Check:
        finishCheck(done, recording);
        break;
    // The meters' watch leaves no result to work on.
    default:
        break;
    }
    // Sent a second time because the step above may have changed the curves or the calibration
    // that the controls depend on.
    emit stateChanged();
    emit runFinished();
}

void ImpedanceMeasureRun::onFailed(const QString &message)
{
    run.reset();
    // A run waiting for the watch to end is dropped as well, so a failure never leads straight
    // into a sweep.
    afterMonitor.reset();
    emit monitorStopped();
    emit progressChanged(0);
    emit stateChanged();
    refuse(QStringLiteral("Measurement stopped"), message);
    emit runFinished();
}

void ImpedanceMeasureRun::onCancelled()
{
    // Read before the reset, after which running() would say None.
    const bool wasMonitor = running() == RunKind::Monitor;
    run.reset();
    emit monitorStopped();
    emit progressChanged(0);
    if (!wasMonitor)
        emit statusChanged(QStringLiteral("Cancelled: the output faded out and stopped."), false);
    emit stateChanged();
    emit runFinished();
    // Closing comes before a waiting run, which is then not started.
    if (closeAfterRun) {
        emit closeRequested();
        return;
    }
    if (afterMonitor) {
        // Taken out and cleared first, so the request is used once even if start() refuses it.
        const Run next = std::move(*afterMonitor);
        afterMonitor.reset();
        start(next.kind, next.slot, next.value);
    }
}

void ImpedanceMeasureRun::finishMeasure(const Run &done, const StereoRecording &recording)
{
    const jigsettings::Setup s = setup();
    zmeasure::Jig jig{s.refOhm, s.oneChannel};
    zmeasure::Measurement m =
        zmeasure::analyse(recording, jig, cal ? &*cal : nullptr, analysisOptions(), done.stimulus);
    // Leaving here keeps the slot's earlier curve and recording untouched.
    if (!m.ok) {
        refuse(QStringLiteral("Measurement refused"), m.error);
        return;
    }
    Taken &t = taken[done.slot];
    t.m = std::move(m);
    t.rec = recording;
    t.stimulus = done.stimulus;
    t.value = done.value;
    show(done.slot);
}

void ImpedanceMeasureRun::finishCalibration(const Run &done, const StereoRecording &recording)
{
    QString error;
    // Either maker returns nothing and fills the error text when the recording will not do. Only
    // the reference needs the sweep that was played.
    const std::optional<zmeasure::Calibration> made =
        done.kind == RunKind::Loopback
            ? zmeasure::loopbackCalibration(recording, analysisOptions(), &error)
            : zmeasure::oneChannelReference(recording, done.stimulus, analysisOptions(), &error);
    if (!made) {
        refuse(QStringLiteral("Calibration refused"), error);
        return;
    }
    jigsettings::storeCalibration(setup(), *made);
    // Read back from the store, so the next analysis works with the stored calibration.
    reloadCalibration();
    emit calibrationStored();
    emit statusChanged(done.kind == RunKind::Loopback
                           ? QStringLiteral("Loopback calibration stored for these devices. "
                                            "Check it with a known resistor in place of the "
                                            "driver.")
                           : QStringLiteral("Reference run stored. Put input B back across the "
                                            "driver and start the measurement."),
                       false);
}

void ImpedanceMeasureRun::finishCheck(const Run &done, const StereoRecording &recording)
{
    const jigsettings::Setup s = setup();
    const zmeasure::Measurement m =
        zmeasure::analyse(recording, zmeasure::Jig{s.refOhm, s.oneChannel}, cal ? &*cal : nullptr,
                          analysisOptions(), done.stimulus);
    if (!m.ok) {
        refuse(QStringLiteral("Check refused"), m.error);
        return;
    }
    // The limit is a fraction, 0.01 for 1 %, and so is the deviation: 0.0042 is shown as 0.42 %. A
    // check leaves the measured slots alone.
    const zmeasure::ResistorCheck c = zmeasure::resistorCheck(m.curve, s.checkOhm, 0.01);
    const QString reading = QStringLiteral("The %1 Ω resistor reads within %2 % (largest "
                                           "deviation at %3 Hz).")
                                .arg(s.checkOhm, 0, 'g', 5)
                                .arg(c.maxDeviation * 100, 0, 'f', 2)
                                .arg(c.worstFreq_Hz, 0, 'f', 0);
    if (c.ok) {
        emit statusChanged(reading + QStringLiteral(" Flat within 1 %: the jig is ready."), false);
        return;
    }
    refuse(QStringLiteral("Resistor check"),
           reading + QStringLiteral(" That is more than 1 %: check R's value, the "
                                    "calibration and the wiring before you measure."));
}

void ImpedanceMeasureRun::show(Slot slot)
{
    // Set before the signal, so listeners that ask shownSlot() get the new one. A slot without a
    // good curve may be shown too; it just gets no status text.
    shown = slot;
    emit resultChanged();
    if (taken[slot].m.ok)
        emit statusChanged(measuredText(slot), false);
}

void ImpedanceMeasureRun::store(Slot slot, Taken take)
{
    taken[slot] = std::move(take);
    show(slot);
    // No run ends here to announce the change, so the controls are told directly.
    emit stateChanged();
}

QString ImpedanceMeasureRun::measuredText(Slot slot) const
{
    const Taken &t = taken[slot];
    // The latency is known only where the dialog played the sweep itself.
    const QString latency =
        t.stimulus.empty() ? QString()
                           : QStringLiteral(", latency %1 ms").arg(t.m.latency_s * 1000, 0, 'f', 1);
    return QStringLiteral("Measured %1: %2 points, input A peak %3 dBFS, B %4 dBFS%5.")
        .arg(slotName(slot))
        .arg(t.m.curve.size())
        .arg(t.m.levels.peakA_dbfs, 0, 'f', 1)
        .arg(t.m.levels.peakB_dbfs, 0, 'f', 1)
        .arg(latency);
}

void ImpedanceMeasureRun::refuse(const QString &title, const QString &message)
{
    emit statusChanged(message, true);
    prompts::warning(owner, title, message);
}
