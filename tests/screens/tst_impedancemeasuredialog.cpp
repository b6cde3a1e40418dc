/*
 * Runs the impedance measurement dialog from button click to saved file or opened fit, with a
 * simulated jig in place of the sound card. A recorder factory installed once for the whole run
 * answers each recording request from the shared scenario, which init() resets before every test
 * and a test changes to create a fault or a different wiring. Runs end asynchronously with
 * runFinished, so most tests click through runAndWait() and then read the measurement, the status
 * text and the prompts that were asked. Measured curves are compared with the impedance computed
 * directly from the simulated circuit.
 */
#include "audio/suppliedrecorder.h"
#include "driver/impedancecurve.h"
#include "measure/sweep.h"
#include "measure/wavfile.h"
#include "screens/impedancefitdialog.h"
#include "screens/impedancemeasuredialog.h"
#include "screens/impedancepreviewplot.h"
#include "screens/levelmeter.h"
#include "support/jigsimulation.h"
#include "widgets/numericinputs.h"
#include "widgets/prompts.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <numbers>

// The measurement dialog driven as a user would, with the sound card replaced by a simulated
// jig: a lumped driver behind the series resistor, the inputs' own gain and phase, the latency
// of the converters. Known answers come from the circuit, not from the analysis.
class TestImpedanceMeasureDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void measuredCurveFollowsTheDriver();
    void droppedPointsAreShown();
    void refusals_data();
    void refusals();
    void cancelEndsTheRunWithoutAResult();
    void closingDuringASweepWaitsForTheFade();
    void savedZmaReadsBackAsTheCurve();
    void rawRecordingSavesAsTwoChannelWav();
    void failedSaveIsReported();
    void loopbackCalibrationRemovesTheInputsMismatch();
    void oneInputJigMeasuresAfterItsReferenceRun();
    void resistorCheck_data();
    void resistorCheck();
    void recordingMadeElsewhereIsAnalysed();
    void fitOpensWithTheMeasuredCurves();
    void setupIsRemembered();

private:
    // What the simulated jig has in place of the driver and how it is wired.
    struct Scenario
    {
        jigsim::Jig jig;
        lumped::Driver driver;
        bool swapped = false; // A and B leads exchanged
        bool silent = false;  // nothing arrives
    };
    ImpedanceMeasureDialog *makeDialog();
    // Returns false when the button is missing or disabled, or when no run ends in time.
    bool runAndWait(ImpedanceMeasureDialog &d, const char *button);

    // Read by the recorder callback at the moment of recording, so a change between two runs takes
    // effect without a new dialog.
    Scenario scenario;
    // The recorder made most recently by the factory, kept so that a test can hold it or watch its
    // signals. Not owned here: the recorder is created with the parent the factory was given.
    SuppliedRecorder *last = nullptr;
    jigrecorders::Factory previous;
    // Shared by all tests of the class, which is why each one saves under a file name of its own.
    QTemporaryDir dir;
};

namespace {

// The series resistor in ohms, used both by the simulated jig and as the value typed into the
// dialog. The two must agree, since the measured |Z| scales with the typed value.
constexpr double kRef = 10.0;

// Qms/Qes is 10, so the impedance peak at 38 Hz is about Re·(1 + 10) = 68.2 Ω, far above the 6.2 Ω
// of the coil.
lumped::Driver woofer()
{
    lumped::Driver d;
    d.Re = 6.2;
    d.Le = 0.5e-3;
    d.fs = 38;
    d.Qms = 4.5;
    d.Qes = 0.45;
    return d;
}

// |Z| of the measured curve at the grid point nearest f.
double magnitudeNear(const ImpedanceCurve &c, double f)
{
    // Distance is taken on a logarithmic scale, as suits a frequency axis: for 38 Hz between
    // points at 36 and 40 Hz the 40 Hz point wins (0.051 against 0.054), where plain differences
    // would tie. The curve must not be empty, because index 0 is read without a check.
    qsizetype best = 0;
    for (qsizetype i = 1; i < c.size(); ++i)
        if (std::abs(std::log(c.freq[i] / f)) < std::abs(std::log(c.freq[best] / f)))
            best = i;
    return c.mag[best];
}

// The first of the frequencies (Hz) where the measured |Z| strays from the simulated woofer's
// by `tolerance` or more (relative), or an empty text when it stays within at every one.
QString strayFromWoofer(const ImpedanceCurve &c, const QList<double> &freqs, double tolerance)
{
    const lumped::Driver w = woofer();
    // Written as "not below the tolerance" so that a NaN counts as straying; a plain >= would let
    // it through. The reference is computed at the requested frequency, so the tolerance also has
    // to cover the distance to the nearest grid point.
    for (const double f : freqs)
        if (!(std::abs(magnitudeNear(c, f) / std::abs(w.impedance(f)) - 1) < tolerance))
            return QStringLiteral("%1 Hz").arg(f);
    return QString();
}

template <typename T> T *child(QObject *o, const char *name)
{
    // Gives null when nothing matches; runAndWait() relies on that to report a missing button as a
    // failed run.
    return o->findChild<T *>(QLatin1String(name));
}

} // namespace

void TestImpedanceMeasureDialog::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // These names select the store that a default QSettings opens, so init() clears the settings
    // of this test program and not those of the real application.
    QCoreApplication::setOrganizationName(QStringLiteral("QarvelTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_impedancemeasuredialog"));
    // Checked first because the sound server path below and the files saved by the tests all lie
    // in this folder.
    QVERIFY(dir.isValid());
    // No sound server: the device lists stay empty and the simulated jig needs none.
    qputenv("PULSE_SERVER",
            QByteArray("unix:") + dir.filePath(QStringLiteral("none")).toLocal8Bit());
    // Installed before any dialog exists, so that recorders are created by this function. The
    // lambdas capture this and read the scenario through it.
    previous = jigrecorders::setFactory([this](QObject *parent) {
        last = new SuppliedRecorder(
            [this](const RecordRequest &req, QString *error) -> std::optional<StereoRecording> {
                // Silence is delivered as a valid recording of zeros on both channels, as long as
                // the stimulus, so it is the analysis that has to notice the missing signal and
                // not the recorder.
                if (scenario.silent) {
                    StereoRecording quiet;
                    quiet.sampleRate = req.sampleRate;
                    quiet.a.assign(req.stimulus.size(), 0.0f);
                    quiet.b = quiet.a;
                    return quiet;
                }
                if (req.stimulus.empty()) {
                    *error = QStringLiteral("nothing to play");
                    return std::nullopt;
                }
                // The recording runs on after the sweep, so that its delayed end is still
                // captured: an extra 0.5 s at 48000 Hz adds 24000 samples.
                const std::size_t length =
                    req.stimulus.size() + std::size_t(req.extraRecord_s * req.sampleRate);
                StereoRecording r = jigsim::record(scenario.jig, scenario.driver, req.stimulus,
                                                   length, req.sampleRate);
                // Exchanged after the simulation, which leaves the circuit itself correct and
                // changes only which channel carries which signal.
                if (scenario.swapped)
                    std::swap(r.a, r.b);
                return r;
            },
            parent);
        return last;
    });
}

void TestImpedanceMeasureDialog::init()
{
    // Without this, a setup or calibration stored by one test would be found by the next dialog.
    QSettings().clear();
    // Drops every fault, gain and wiring the previous test set; the lines below then restore the
    // common jig.
    scenario = Scenario{};
    scenario.jig.refOhm = kRef;
    scenario.jig.latency = 731.4;
    scenario.driver = woofer();
}

void TestImpedanceMeasureDialog::cleanup()
{
    // The recorder goes away with its dialog. A stale pointer would still pass the check for a
    // recorder in the cancel test.
    last = nullptr;
}

// The caller owns the dialog. It is shown with open(), which returns at once, so the test can go
// on clicking while the event loop is turned by its waits.
ImpedanceMeasureDialog *TestImpedanceMeasureDialog::makeDialog()
{
    auto *d = new ImpedanceMeasureDialog;
    child<QDoubleSpinBox>(d, "zmRefOhm")->setValue(kRef);
    d->open();
    return d;
}

// Clicks a button that starts a run and waits for the run's end.
bool TestImpedanceMeasureDialog::runAndWait(ImpedanceMeasureDialog &d, const char *button)
{
    // The spy is connected before the click so that no signal is missed.
    QSignalSpy ended(&d, &ImpedanceMeasureDialog::runFinished);
    auto *b = child<QPushButton>(&d, button);
    // A disabled button ignores click(), so without this check the failure would show only after
    // the full 60 s.
    if (!b || !b->isEnabled())
        return false;
    b->click();
    // wait() counts signals that arrive from now on, so this helper suits runs that end after
    // click() has returned.
    return ended.wait(60000);
}

void TestImpedanceMeasureDialog::measuredCurveFollowsTheDriver()
{
    // Declared before the dialog and therefore destroyed after it, so the scripted answers are in
    // place for the dialog's whole life.
    prompts::ScriptedPrompts prompts;
    std::unique_ptr<ImpedanceMeasureDialog> d(makeDialog());
    QVERIFY(runAndWait(*d, "zmStart"));
    const zmeasure::Measurement &m = d->measurement(ImpedanceMeasureDialog::FreeAir);
    QVERIFY2(m.ok, qPrintable(m.error));
    // The points cover the slope below resonance, the peak at 38 Hz, the flat part above it and
    // the rise of the coil, whose reactance at 2000 Hz is 6.28 Ω, about as large as Re.
    const QString stray = strayFromWoofer(m.curve, {20.0, woofer().fs, 200.0, 2000.0}, 0.02);
    QVERIFY2(stray.isEmpty(), qPrintable(stray));
    QCOMPARE(d->preview()->traceCount(), 1);
    QVERIFY(d->meters()->updates() > 0);
    // A clean run asks nothing and warns of nothing.
    QVERIFY(prompts.asked().isEmpty());
    QVERIFY(child<QPushButton>(d.get(), "zmSaveZma")->isEnabled());
}

// White noise on the inputs drowns the top of the sweep, where a log sweep spends least energy
// per hertz: those points are dropped, listed and marked on the plot, the rest kept.
void TestImpedanceMeasureDialog::droppedPointsAreShown()
{
    scenario.jig.noiseRms = 0.02; // −34 dBFS of white noise on each input
    prompts::ScriptedPrompts prompts;
    std::unique_ptr<ImpedanceMeasureDialog> d(makeDialog());
    QVERIFY(runAndWait(*d, "zmStart"));
    const zmeasure::Measurement &m = d->measurement(ImpedanceMeasureDialog::FreeAir);
    // Losing some points must not fail the measurement as a whole.
    QVERIFY2(m.ok, qPrintable(d->statusText()));
    QVERIFY(!m.droppedFreq.isEmpty());
    // The plot has to mark exactly the frequencies the analysis dropped, not a list of its own.
    QCOMPARE(d->preview()->trace(0).droppedFreq, m.droppedFreq);
    const QString listed = child<QLabel>(d.get(), "zmDropped")->text();
    QVERIFY2(listed.startsWith(QStringLiteral("%1 points dropped").arg(m.droppedFreq.size())),
             qPrintable(listed));
}

void TestImpedanceMeasureDialog::refusals_data()
{
    // A code that refusals() turns into one fault each: 0 drives the input too hard, 1 exchanges
    // the channels, 2 delivers silence.
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("message");
    QTest::newRow("input clips") << 0 << QStringLiteral("clips");
    QTest::newRow("channels swapped") << 1 << QStringLiteral("swapped");
    QTest::newRow("no signal") << 2 << QStringLiteral("No signal");
}

void TestImpedanceMeasureDialog::refusals()
{
    QFETCH(int, fault);
    QFETCH(QString, message);
    if (fault == 0)
        scenario.jig.outputGain = 8; // a −12 dBFS sweep driven to 6 dB over full scale
    // Each row sets a single fault; the others keep the state init() gave them.
    scenario.swapped = fault == 1;
    scenario.silent = fault == 2;
    prompts::ScriptedPrompts prompts;
    std::unique_ptr<ImpedanceMeasureDialog> d(makeDialog());
    QVERIFY(runAndWait(*d, "zmStart"));
    QVERIFY(!d->measurement(ImpedanceMeasureDialog::FreeAir).ok);
    QVERIFY2(d->statusText().contains(message), qPrintable(d->statusText()));
    // The refusal is told once, as a warning, and not repeated for each problem that may follow
    // from the same fault.
    QCOMPARE(prompts.asked().size(), 1);
    QCOMPARE(prompts.asked().first().kind, prompts::Kind::Warning);
    QVERIFY(!child<QPushButton>(d.get(), "zmOpenFit")->isEnabled());
    // Start is available again, so the user can correct the wiring or level and repeat the run.
    QVERIFY(child<QPushButton>(d.get(), "zmStart")->isEnabled());
}

void TestImpedanceMeasureDialog::cancelEndsTheRunWithoutAResult()
{
    std::unique_ptr<ImpedanceMeasureDialog> d(makeDialog());
    child<QPushButton>(d.get(), "zmStart")->click();
    QVERIFY(last);
    // Held before the event loop turns again, so the run is still under way when Cancel is clicked
    // and cannot finish by itself.
    last->setHeld(true);
    QCOMPARE(d->running(), ImpedanceMeasureDialog::RunKind::Measure);
    QVERIFY(!child<QPushButton>(d.get(), "zmStart")->isEnabled());
    QSignalSpy ended(d.get(), &ImpedanceMeasureDialog::runFinished);
    child<QPushButton>(d.get(), "zmCancel")->click();
    // The end may be signalled during the click or later. Testing the count first avoids waiting
    // for a second signal that would not come.
    QVERIFY(ended.size() == 1 || ended.wait(60000));
    QCOMPARE(d->running(), ImpedanceMeasureDialog::RunKind::None);
    QVERIFY(!d->measurement(ImpedanceMeasureDialog::FreeAir).ok);
    QVERIFY(d->statusText().contains(QStringLiteral("Cancelled")));
    QVERIFY(child<QPushButton>(d.get(), "zmStart")->isEnabled());
    QVERIFY(!child<QPushButton>(d.get(), "zmCancel")->isEnabled());
}

void TestImpedanceMeasureDialog::closingDuringASweepWaitsForTheFade()
{
    // A QPointer and not a unique_ptr: the dialog deletes itself on closing, and the pointer
    // turning null is how the test sees that.
    QPointer<ImpedanceMeasureDialog> d = makeDialog();
    d->setAttribute(Qt::WA_DeleteOnClose);
    child<QPushButton>(d.data(), "zmStart")->click();
    last->setHeld(true);
    // Kept in a local so that the spy is tied to the recorder of this very run.
    SuppliedRecorder *r = last;
    QSignalSpy cancelled(r, &JigRecorder::cancelled);
    d->reject();
    // The recorder was asked to stop first; the dialog closes on its answer.
    QCOMPARE(cancelled.size(), 1);
    // Turns the event loop until the deletion has happened or the macro's timeout expires.
    QTRY_VERIFY(d.isNull());
}

void TestImpedanceMeasureDialog::savedZmaReadsBackAsTheCurve()
{
    prompts::ScriptedPrompts prompts;
    std::unique_ptr<ImpedanceMeasureDialog> d(makeDialog());
    QVERIFY(runAndWait(*d, "zmStart"));
    // Typed without an extension; the dialog is expected to add ".zma", as the path opened below
    // shows.
    const QString typed = dir.filePath(QStringLiteral("woofer"));
    prompts.answerText(typed);
    child<QPushButton>(d.get(), "zmSaveZma")->click();
    QFile f(typed + QStringLiteral(".zma"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const ImpedanceReadResult back = impedancecurve::parse(f.readAll());
    QVERIFY2(back.ok, qPrintable(back.error));
    const ImpedanceCurve &c = d->measurement(ImpedanceMeasureDialog::FreeAir).curve;
    // Equal sizes are established before the loop, which indexes both curves with the same i.
    QCOMPARE(back.curve.size(), c.size());
    QVERIFY(back.curve.hasPhase());
    for (qsizetype i = 0; i < c.size(); ++i) {
        // The limits are half a rounding step: three decimals for frequency and phase, four for
        // the magnitude. A frequency of 38.1237 Hz written as 38.124 comes back 0.0003 off and
        // passes.
        QVERIFY(std::abs(back.curve.freq[i] - c.freq[i]) <= 0.0005);
        QVERIFY(std::abs(back.curve.mag[i] - c.mag[i]) <= 0.00005);
        QVERIFY(std::abs(back.curve.phaseDeg[i] - c.phaseDeg[i]) <= 0.0005);
    }
}

void TestImpedanceMeasureDialog::rawRecordingSavesAsTwoChannelWav()
{
    prompts::ScriptedPrompts prompts;
    std::unique_ptr<ImpedanceMeasureDialog> d(makeDialog());
    QVERIFY(runAndWait(*d, "zmStart"));
    const QString path = dir.filePath(QStringLiteral("raw.wav"));
    prompts.answerText(path);
    child<QPushButton>(d.get(), "zmSaveWav")->click();
    const wavfile::ReadResult back = wavfile::read(path);
    QVERIFY2(back.ok, qPrintable(back.error));
    const StereoRecording &rec = d->recording(ImpedanceMeasureDialog::FreeAir);
    QCOMPARE(back.channels, 2);
    QCOMPARE(back.recording.sampleRate, rec.sampleRate);
    // Samples are compared for exact equality, so the saved format must hold them without any
    // rounding.
    QVERIFY(back.recording.a == rec.a);
    QVERIFY(back.recording.b == rec.b);
}

void TestImpedanceMeasureDialog::failedSaveIsReported()
{
    prompts::ScriptedPrompts prompts;
    std::unique_ptr<ImpedanceMeasureDialog> d(makeDialog());
    QVERIFY(runAndWait(*d, "zmStart"));
    // The folder does not exist, so the file cannot be created.
    const QString path = dir.filePath(QStringLiteral("no such folder/woofer.zma"));
    prompts.answerText(path);
    child<QPushButton>(d.get(), "zmSaveZma")->click();
    // The first prompt is the question for the file name, the second the error message.
    QCOMPARE(prompts.asked().size(), 2);
    QCOMPARE(prompts.asked().last().kind, prompts::Kind::Critical);
    QCOMPARE(prompts.asked().last().title, QStringLiteral("Save error"));
    QVERIFY(!QFile::exists(path));
}

// Input B reads 0.5 dB high and 3° early: uncorrected that is a 10 % error in |Z| near Re; the
// loopback run measures it and every later measurement divides it out.
void TestImpedanceMeasureDialog::loopbackCalibrationRemovesTheInputsMismatch()
{
    // With A across the output and B across the driver, Z = R·B/(A − B). Near Re, A = 1 gives B =
    // 6.2/16.2 = 0.383; 0.5 dB more makes it 0.405, and the result 6.8 Ω instead of 6.2 Ω.
    scenario.jig.gainB_dB = 0.5;
    scenario.jig.phaseB_deg = 3;
    prompts::ScriptedPrompts prompts;
    std::unique_ptr<ImpedanceMeasureDialog> d(makeDialog());
    QVERIFY(!d->hasCalibration());
    scenario.jig.loopback = true;
    prompts.answer(QMessageBox::Ok); // "Clip both inputs across the output"
    QVERIFY(runAndWait(*d, "zmCalibrate"));
    QVERIFY2(d->hasCalibration(), qPrintable(d->statusText()));
    // The leads go back to the driver before the measurement; otherwise both inputs would still
    // see the same voltage.
    scenario.jig.loopback = false;
    QVERIFY(runAndWait(*d, "zmStart"));
    const zmeasure::Measurement &m = d->measurement(ImpedanceMeasureDialog::FreeAir);
    QVERIFY2(m.ok, qPrintable(m.error));
    // The 1 % limit lies far below the uncorrected error, so the curve passes only if the
    // correction is applied.
    const QString stray = strayFromWoofer(m.curve, {20.0, woofer().fs, 300.0, 3000.0}, 0.01);
    QVERIFY2(stray.isEmpty(), qPrintable(stray));
    // Stored for the pair of devices: a new dialog starts calibrated.
    std::unique_ptr<ImpedanceMeasureDialog> again(makeDialog());
    // The first dialog is still open at this point, so the calibration must be stored when its run
    // ends and not when the dialog closes.
    QVERIFY(again->hasCalibration());
}

// Only B wired: without its reference run the measurement is refused; with it, B alone gives
// the curve, A rebuilt from the sweep through the chain the reference run measured.
void TestImpedanceMeasureDialog::oneInputJigMeasuresAfterItsReferenceRun()
{
    // Neither gain is 1: 0.8 times −1.5 dB (0.841) leaves B at 0.67 of its nominal level. A curve
    // rebuilt without the reference run would be wrong by far more than the limit below.
    scenario.jig.outputGain = 0.8;
    scenario.jig.gainB_dB = -1.5;
    prompts::ScriptedPrompts prompts;
    std::unique_ptr<ImpedanceMeasureDialog> d(makeDialog());
    child<QComboBox>(d.get(), "zmJig")->setCurrentIndex(1);
    // The loopback run compares two inputs, so it is not offered when one alone is wired.
    QVERIFY(!child<QPushButton>(d.get(), "zmCalibrate")->isEnabled());
    // Clicked directly and not through runAndWait(), because a refused start begins no run whose
    // end could be awaited.
    child<QPushButton>(d.get(), "zmStart")->click();
    QCOMPARE(d->running(), ImpedanceMeasureDialog::RunKind::None);
    QVERIFY(d->statusText().contains(QStringLiteral("reference run")));

    scenario.jig.bOnOutput = true;
    prompts.answer(QMessageBox::Ok); // "Clip input B across the amplifier output"
    QVERIFY(runAndWait(*d, "zmReference"));
    QVERIFY2(d->hasCalibration(), qPrintable(d->statusText()));
    // B returns to the driver; left on the output, it would measure the source again.
    scenario.jig.bOnOutput = false;
    QVERIFY(runAndWait(*d, "zmStart"));
    const zmeasure::Measurement &m = d->measurement(ImpedanceMeasureDialog::FreeAir);
    QVERIFY2(m.ok, qPrintable(m.error));
    const QString stray = strayFromWoofer(m.curve, {20.0, woofer().fs, 300.0, 3000.0}, 0.01);
    QVERIFY2(stray.isEmpty(), qPrintable(stray));
}

void TestImpedanceMeasureDialog::resistorCheck_data()
{
    QTest::addColumn<double>("actualOhm");
    QTest::addColumn<bool>("flat");
    QTest::newRow("the resistor as typed") << 8.2 << true;
    // 8.364 Ω in the jig against 8.2 Ω typed, outside the 1 % band from 8.118 to 8.282 Ω.
    QTest::newRow("2 % off what was typed") << 8.2 * 1.02 << false;
}

void TestImpedanceMeasureDialog::resistorCheck()
{
    QFETCH(double, actualOhm);
    QFETCH(bool, flat);
    // Replaces the driver with a pure resistance that ignores the frequency, so any deviation the
    // check finds comes from the value and not from a curve.
    scenario.jig.load = [actualOhm](double) { return std::complex<double>(actualOhm, 0); };
    prompts::ScriptedPrompts prompts;
    std::unique_ptr<ImpedanceMeasureDialog> d(makeDialog());
    child<QDoubleSpinBox>(d.get(), "zmCheckOhm")->setValue(8.2);
    prompts.answer(QMessageBox::Ok);
    QVERIFY(runAndWait(*d, "zmCheck"));
    // Compared with the flag in both directions: the flat wording must appear in the good case and
    // be absent in the bad one.
    QCOMPARE(d->statusText().contains(QStringLiteral("Flat within 1 %")), flat);
    // One question before the run; a warning after it only when the check fails.
    QCOMPARE(prompts.asked().size(), flat ? 1 : 2);
    if (!flat)
        QCOMPARE(prompts.asked().last().kind, prompts::Kind::Warning);
}

void TestImpedanceMeasureDialog::recordingMadeElsewhereIsAnalysed()
{
    // Left at its defaults, because the dialog has to analyse the file against the same sweep that
    // was played.
    sweep::Settings s;
    const std::vector<float> stim = sweep::logSweep(s, 48000);
    // One extra second at 48000 Hz leaves room for the latency at the end of the recording.
    const StereoRecording rec =
        jigsim::record(scenario.jig, scenario.driver, stim, stim.size() + 48000, 48000);
    const QString path = dir.filePath(QStringLiteral("elsewhere.wav"));
    QVERIFY(wavfile::write(path, rec, 24, nullptr));
    prompts::ScriptedPrompts prompts;
    std::unique_ptr<ImpedanceMeasureDialog> d(makeDialog());
    prompts.answerText(path);
    // No run is started here: the file is analysed within the click, so the measurement can be
    // read straight after it.
    child<QPushButton>(d.get(), "zmAnalyse")->click();
    const zmeasure::Measurement &m = d->measurement(ImpedanceMeasureDialog::FreeAir);
    QVERIFY2(m.ok, qPrintable(d->statusText()));
    const lumped::Driver w = woofer();
    // The peak is the strictest single point to test, since |Z| changes fastest around it and
    // depends on both Q values.
    QVERIFY(std::abs(magnitudeNear(m.curve, w.fs) / w.Zmax() - 1) < 0.02);
    QVERIFY(child<QPushButton>(d.get(), "zmOpenFit")->isEnabled());
}

void TestImpedanceMeasureDialog::fitOpensWithTheMeasuredCurves()
{
    prompts::ScriptedPrompts prompts;
    std::unique_ptr<ImpedanceMeasureDialog> d(makeDialog());
    QVERIFY(runAndWait(*d, "zmStart"));
    // 10 g on the cone lowers fs by √(mms/(mms+10 g)); the simulated driver follows it.
    scenario.driver.fs = 31;
    // The answer to the question for the added mass, in grams; it must reach the fit dialog as
    // 10.0 below.
    prompts.answerText(QStringLiteral("10"));
    QVERIFY(runAndWait(*d, "zmAddedMass"));
    QVERIFY(d->measurement(ImpedanceMeasureDialog::AddedMass).ok);
    QCOMPARE(d->preview()->traceCount(), 2);

    QSignalSpy opened(d.get(), &ImpedanceMeasureDialog::fitOpened);
    child<QPushButton>(d.get(), "zmOpenFit")->click();
    QCOMPARE(opened.size(), 1);
    auto *fit = opened.first().first().value<ImpedanceFitDialog *>();
    QVERIFY(fit && fit->isVisible());
    const QString freePath = child<QLineEdit>(fit, "zfitFreePath")->text();
    const QString massPath = child<QLineEdit>(fit, "zfitMass1Path")->text();
    QCOMPARE(child<QDoubleSpinBox>(fit, "zfitMass1")->value(), 10.0);
    // The curves are handed over as files, so both must exist and be readable by the parser while
    // the fit dialog is open.
    for (const QString &p : {freePath, massPath}) {
        QFile f(p);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(p));
        QVERIFY(impedancecurve::parse(f.readAll()).ok);
    }
}

void TestImpedanceMeasureDialog::setupIsRemembered()
{
    {
        // The inner block destroys the first dialog before the second is built, so the values can
        // pass between them only through the stored settings.
        std::unique_ptr<ImpedanceMeasureDialog> d(makeDialog());
        auto *rate = child<QComboBox>(d.get(), "zmRate");
        rate->setCurrentIndex(rate->findData(96000));
        child<QComboBox>(d.get(), "zmChannelA")->setCurrentIndex(1);
        child<QComboBox>(d.get(), "zmChannelB")->setCurrentIndex(0);
        // Chosen after makeDialog() has typed 10 Ω, so the source's own resistor value replaces
        // it.
        child<QComboBox>(d.get(), "zmSource")->setCurrentIndex(1); // power amplifier: R 1 Ω
        child<QDoubleSpinBox>(d.get(), "zmLevel")->setValue(-20);
    }
    // Built directly, because makeDialog() would type 10 Ω over the restored 1 Ω.
    std::unique_ptr<ImpedanceMeasureDialog> d(new ImpedanceMeasureDialog);
    QCOMPARE(child<QComboBox>(d.get(), "zmRate")->currentData().toInt(), 96000);
    QCOMPARE(child<QComboBox>(d.get(), "zmChannelA")->currentData().toInt(), 1);
    QCOMPARE(child<QComboBox>(d.get(), "zmChannelB")->currentData().toInt(), 0);
    QCOMPARE(child<QDoubleSpinBox>(d.get(), "zmRefOhm")->value(), 1.0);
    QCOMPARE(child<QDoubleSpinBox>(d.get(), "zmLevel")->value(), -20.0);
}

QTEST_MAIN(TestImpedanceMeasureDialog)
#include "tst_impedancemeasuredialog.moc"
