/*
 * Takes a run from request to outcome. startRun checks the setup, asks for the jig to be prepared,
 * builds the stimulus and starts the recorder; onRecorded, onFailed or onCancelled then ends the
 * run, and a recording goes on to the finish method for its kind. One run at a time is held in
 * run, while afterMonitor keeps a run that waits for the monitor to stop. Accepted measurements
 * are kept by slot in taken, and cal supplies the calibration for the analysis. Whatever is turned
 * down ends in refuse.
 */
#include "screens/impedancemeasuredialog.h"

#include "audio/jigrecorder.h"
#include "measure/sweep.h"
#include "screens/impedancemeasuredialog_p.h"
#include "screens/impedancepreviewplot.h"
#include "screens/jigsettings.h"
#include "screens/levelmeter.h"
#include "widgets/prompts.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

// Worded to fit into the status sentence as well as to label a trace: "Measured in the test box:
// …".
QString slotName(ImpedanceMeasureDialog::Slot slot)
{
    switch (slot) {
    case ImpedanceMeasureDialog::AddedMass:
        return QStringLiteral("with added mass");
    case ImpedanceMeasureDialog::TestBox:
        return QStringLiteral("in the test box");
    default:
        return QStringLiteral("free air");
    }
}

// The ranges of dropped frequencies, as "48.2–52.1 Hz, 101 Hz".
QString droppedRanges(const QList<double> &f)
{
    QStringList parts;
    // Has no step of its own: i jumps past each group at the end of the body. The frequencies must
    // ascend. 48.2, 48.9 and 101 give "48.2–48.9 Hz, 101.0 Hz", as 48.9 is within 3 % of 48.2 and
    // 101 is not.
    for (qsizetype i = 0; i < f.size();) {
        qsizetype j = i;
        // Neighbours on a 1/48-octave grid lie less than 2 % apart.
        while (j + 1 < f.size() && f[j + 1] < f[j] * 1.03)
            ++j;
        parts.append(j == i ? QStringLiteral("%1 Hz").arg(f[i], 0, 'f', 1)
                            : QStringLiteral("%1–%2 Hz").arg(f[i], 0, 'f', 1).arg(f[j], 0, 'f', 1));
        i = j + 1;
    }
    // Keeps the note short: from the ninth range on, an ellipsis stands for the rest.
    if (parts.size() > 8)
        parts = parts.mid(0, 8) << QStringLiteral("…");
    return parts.join(QStringLiteral(", "));
}

} // namespace

// The one source of analysis settings, so the clip level used in recording and the coherence limit
// quoted in the texts match those of the analysis.
zmeasure::Options ImpedanceMeasureDialog::analysisOptions() const
{
    return zmeasure::Options{};
}

void ImpedanceMeasureDialog::startRun(RunKind kind, Slot slot, double value)
{
    // The meters' watch gives way to a run: it is stopped, and the run starts once it has.
    if (run && run->kind == RunKind::Monitor && kind != RunKind::Monitor) {
        // Only the request is kept. onCancelled passes it to startRun again, so the checks below
        // and the stimulus use the setup as it is by then.
        afterMonitor = Run{kind, slot, value, {}};
        rec->cancel();
        return;
    }
    // The recorder is asked as well, since it may still be busy when no run is held here.
    if (run || rec->isRunning())
        return;
    const jigsettings::Setup s = currentSetup();
    if (rec->usesDevices() && (s.inputId.isEmpty() || s.outputId.isEmpty())) {
        refuse(QStringLiteral("Measure impedance"),
               QStringLiteral("Choose an input and an output device first."));
        return;
    }
    // The monitor is let through because nothing is computed from its two channels.
    if (!s.oneChannel && s.channelA == s.channelB && kind != RunKind::Monitor) {
        refuse(QStringLiteral("Measure impedance"),
               QStringLiteral("A and B are mapped to the same input channel: choose two."));
        return;
    }
    // A calibration alone is not enough here: it must contain the one-input reference, which a
    // reference run supplies.
    if (kind == RunKind::Measure && s.oneChannel && !(cal && !cal->oneChannelRef.isEmpty())) {
        refuse(QStringLiteral("Measure impedance"),
               QStringLiteral("The one-input jig needs its reference run first."));
        return;
    }
    if (kind == RunKind::Loopback || kind == RunKind::Reference || kind == RunKind::Check) {
        const QString how =
            kind == RunKind::Loopback
                ? QStringLiteral("Clip both inputs, A and B, across the amplifier output (no R, "
                                 "no driver).")
            : kind == RunKind::Reference
                ? QStringLiteral("Clip input B across the amplifier output, with the driver out "
                                 "of circuit.")
                : QStringLiteral("Put the known resistor of %1 Ω in place of the driver.")
                      .arg(s.checkOhm, 0, 'g', 5);
        // These three kinds need the wiring changed first. No run has been stored yet, so Cancel
        // leaves nothing to undo.
        if (prompts::question(
                this, QStringLiteral("Prepare the jig"), how + QStringLiteral(" Start the run?"),
                QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) != QMessageBox::Ok)
            return;
    }

    Run r;
    r.kind = kind;
    r.slot = slot;
    r.value = value;
    RecordRequest req;
    req.inputId = s.inputId;
    req.outputId = s.outputId;
    req.sampleRate = s.sampleRate;
    // With the one-input jig, both channels of the request name the input mapped to B.
    req.channelA = s.oneChannel ? s.channelB : s.channelA;
    req.channelB = s.channelB;
    // A reference run is recorded as one channel even when the setup has two.
    req.oneChannel = s.oneChannel || kind == RunKind::Reference;
    req.clipLevel = analysisOptions().clipLevel;
    // The monitor gets no stimulus. For the other kinds the sweep is kept twice: in the request
    // for the recorder, and in the run for the analysis afterwards.
    if (kind != RunKind::Monitor) {
        sweep::Settings sw;
        sw.levelDbfs = s.levelDbfs;
        r.stimulus = sweep::logSweep(sw, s.sampleRate);
        req.stimulus = r.stimulus;
    }
    // Stored before updateButtons and the recorder's start, as both the button states and the
    // outcome handlers depend on it.
    run = std::move(r);
    ui->meters->reset();
    ui->progress->setValue(0);
    setStatus(kind == RunKind::Monitor
                  ? QStringLiteral("Watching the inputs…")
                  : QStringLiteral("Sweeping at %1 dBFS peak…").arg(s.levelDbfs, 0, 'f', 1),
              false);
    updateButtons();
    rec->start(req);
}

void ImpedanceMeasureDialog::onRecorded(const StereoRecording &recording)
{
    // A recording that arrives with no run to match it is dropped.
    if (!run)
        return;
    const Run done = std::move(*run);
    // Moving the run out does not empty the optional. Without the reset the buttons would still
    // see a run, and a message box would open over disabled controls.
    run.reset();
    ui->progress->setValue(1000);
    // The controls come back before any message about the outcome is shown.
    updateButtons();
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
    default:
        break;
    }
    // Needed a second time, because the finish methods may have added a curve or a calibration
    // since the first call.
    updateButtons();
    emit runFinished();
}

void ImpedanceMeasureDialog::onFailed(const QString &message)
{
    run.reset();
    // A waiting run is dropped too; otherwise a later cancel would start it unasked.
    afterMonitor.reset();
    ui->monitor->setChecked(false);
    ui->progress->setValue(0);
    updateButtons();
    // The box comes after the state is reset, and runFinished after the box, so listeners find the
    // outcome already shown.
    refuse(QStringLiteral("Measurement stopped"), message);
    emit runFinished();
}

void ImpedanceMeasureDialog::onCancelled()
{
    // Has to be read before run is emptied, after which the kind is lost.
    const bool wasMonitor = running() == RunKind::Monitor;
    run.reset();
    ui->monitor->setChecked(false);
    ui->progress->setValue(0);
    if (!wasMonitor)
        setStatus(QStringLiteral("Cancelled: the output faded out and stopped."), false);
    updateButtons();
    emit runFinished();
    // A pending close wins over a waiting run. The base class is called because nothing is left to
    // cancel.
    if (closeAfterRun) {
        QDialog::reject();
        return;
    }
    if (afterMonitor) {
        const Run next = std::move(*afterMonitor);
        // Emptied before the start, or the next cancel would launch the same run again.
        afterMonitor.reset();
        startRun(next.kind, next.slot, next.value);
    }
}

void ImpedanceMeasureDialog::finishMeasure(const Run &done, const StereoRecording &recording)
{
    const jigsettings::Setup s = currentSetup();
    zmeasure::Jig jig{s.refOhm, s.oneChannel};
    // Without a calibration the analysis gets a null pointer. The run's own stimulus is passed,
    // not one built from the present level setting.
    zmeasure::Measurement m =
        zmeasure::analyse(recording, jig, cal ? &*cal : nullptr, analysisOptions(), done.stimulus);
    // Leaves before the slot is touched, so a refused sweep keeps the earlier measurement.
    if (!m.ok) {
        refuse(QStringLiteral("Measurement refused"), m.error);
        return;
    }
    Taken &t = taken[done.slot];
    t.m = std::move(m);
    t.rec = recording;
    // Kept with the take because showResult reports a latency only where there is a stimulus.
    t.stimulus = done.stimulus;
    t.value = done.value;
    showResult(done.slot);
}

void ImpedanceMeasureDialog::finishCalibration(const Run &done, const StereoRecording &recording)
{
    QString error;
    // Only the reference needs the sweep itself; the loopback calibration is made from the
    // recording alone.
    const std::optional<zmeasure::Calibration> made =
        done.kind == RunKind::Loopback
            ? zmeasure::loopbackCalibration(recording, analysisOptions(), &error)
            : zmeasure::oneChannelReference(recording, done.stimulus, analysisOptions(), &error);
    if (!made) {
        refuse(QStringLiteral("Calibration refused"), error);
        return;
    }
    // Stored first, then updateCalibration is called, so the new calibration is in place before
    // the status says so.
    jigsettings::storeCalibration(currentSetup(), *made);
    updateCalibration();
    setStatus(done.kind == RunKind::Loopback
                  ? QStringLiteral("Loopback calibration stored for these devices. Check it with "
                                   "a known resistor in place of the driver.")
                  : QStringLiteral("Reference run stored. Put input B back across the driver "
                                   "and start the measurement."),
              false);
}

// Runs the same analysis as a measurement, with the resistor in place of the driver, but keeps
// nothing in the slots.
void ImpedanceMeasureDialog::finishCheck(const Run &done, const StereoRecording &recording)
{
    const jigsettings::Setup s = currentSetup();
    const zmeasure::Measurement m =
        zmeasure::analyse(recording, zmeasure::Jig{s.refOhm, s.oneChannel}, cal ? &*cal : nullptr,
                          analysisOptions(), done.stimulus);
    if (!m.ok) {
        refuse(QStringLiteral("Check refused"), m.error);
        return;
    }
    // The tolerance is a fraction, 1 %, and both messages below name it in words, so they must
    // change with it. maxDeviation is a fraction too: 0.0042 reads as 0.42 %.
    const zmeasure::ResistorCheck c = zmeasure::resistorCheck(m.curve, s.checkOhm, 0.01);
    const QString reading = QStringLiteral("The %1 Ω resistor reads within %2 % (largest "
                                           "deviation at %3 Hz).")
                                .arg(s.checkOhm, 0, 'g', 5)
                                .arg(c.maxDeviation * 100, 0, 'f', 2)
                                .arg(c.worstFreq_Hz, 0, 'f', 0);
    if (c.ok) {
        setStatus(reading + QStringLiteral(" Flat within 1 %: the jig is ready."), false);
        return;
    }
    refuse(QStringLiteral("Resistor check"),
           reading + QStringLiteral(" That is more than 1 %: check R's value, the "
                                    "calibration and the wiring before you measure."));
}

// Draws the curves of all filled slots, but the dropped points and the status line describe only
// the slot given.
void ImpedanceMeasureDialog::showResult(Slot slot)
{
    shown = slot;
    QList<ImpedancePreviewTrace> traces;
    QStringList have;
    for (int i = 0; i < SlotCount; ++i) {
        const Taken &t = taken[i];
        if (!t.m.ok)
            continue;
        traces.append({slotName(Slot(i)), t.m.curve, t.m.droppedFreq});
        // The value stored with a take has a unit that depends on its slot: grams for the added
        // mass, litres for the box, and none shown for free air.
        have.append(i == AddedMass ? QStringLiteral("added mass %1 g").arg(t.value, 0, 'g', 4)
                    : i == TestBox ? QStringLiteral("test box %1 L").arg(t.value, 0, 'g', 4)
                                   : QStringLiteral("free air"));
    }
    ui->plot->setTraces(traces);
    const Taken &t = taken[slot];
    ui->curves->setText(have.isEmpty()
                            ? QStringLiteral("No curve measured yet.")
                            : QStringLiteral("Curves: ") + have.join(QStringLiteral(", ")));
    // An empty slot returns before setStatus, so the message already on the status line stays.
    if (!t.m.ok) {
        ui->dropped->clear();
        return;
    }
    ui->dropped->setText(t.m.droppedFreq.isEmpty()
                             ? QStringLiteral("Every point kept (coherence %1 or more).")
                                   .arg(analysisOptions().minCoherence)
                             : QStringLiteral("%1 points dropped, coherence under %2: %3")
                                   .arg(t.m.droppedFreq.size())
                                   .arg(analysisOptions().minCoherence)
                                   .arg(droppedRanges(t.m.droppedFreq)));
    // The latency is known only where the dialog played the sweep itself.
    const QString latency =
        t.stimulus.empty() ? QString()
                           : QStringLiteral(", latency %1 ms").arg(t.m.latency_s * 1000, 0, 'f', 1);
    // The latency text brings its own leading comma, so the sentence closes properly when it is
    // empty. A latency of 0.0123 s reads ", latency 12.3 ms".
    setStatus(QStringLiteral("Measured %1: %2 points, input A peak %3 dBFS, B %4 dBFS%5.")
                  .arg(slotName(slot))
                  .arg(t.m.curve.size())
                  .arg(t.m.levels.peakA_dbfs, 0, 'f', 1)
                  .arg(t.m.levels.peakB_dbfs, 0, 'f', 1)
                  .arg(latency),
              false);
}

// A refusal is shown in the status line and told once in a message box.
void ImpedanceMeasureDialog::refuse(const QString &title, const QString &message)
{
    // Set before the box, which holds up the caller until it is dismissed; the message then
    // remains in the dialog.
    setStatus(message, true);
    prompts::warning(this, title, message);
}
