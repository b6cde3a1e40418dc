/*
 * Drives the impedance fit dialog through its widgets, which are found by object name, and checks
 * both what the window shows and the result data behind it. Each test makes its own dialog, hands
 * it curve files, presses Fit and then waits, because a fit can run on a worker thread and report
 * back through fitFinished. The labels, the plot and lastResponse() are read after that wait. Once
 * a fit exists, some inputs start a new one by themselves while others just invalidate the result
 * and switch the Use button off; separate tests cover the two behaviours.
 */
#include "screens/impedancefitdialog.h"

#include "driver/impedance_samples.h"
#include "screens/impedancefitplot.h"
#include "widgets/prompts.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

// The fixtures are sweeps of one woofer: fs 37.937 Hz, Re 6 Ω, Qms 4.370, Qes 0.5594,
// Vas 20.095 L with Sd 133 cm², coil 0.025·(jω)^0.68; the second sweep carries 15 g on the cone.
namespace {

QString fixture(const char *name)
{
    return QStringLiteral(QARVEL_TEST_DATA "/") + QLatin1String(name);
}

template <typename T> T *child(QWidget &w, const char *name)
{
    auto *c = w.findChild<T *>(QLatin1String(name));
    // In debug builds a misspelled object name or a wrong widget type stops here, before a caller
    // dereferences the pointer.
    Q_ASSERT(c);
    return c;
}

QString valueText(ImpedanceFitDialog &d, const char *key)
{
    // Key "fs" finds the label "zfitValue_fs". The joined QByteArray is a temporary that lives
    // until the whole expression ends, so constData() stays valid during the lookup.
    return child<QLabel>(d, (QByteArray("zfitValue_") + key).constData())->text();
}

// The number before " ± ".
double shownValue(ImpedanceFitDialog &d, const char *key)
{
    // "37.94 ± 0.05" is cut at its first space and gives 37.94. A label that holds just a dash
    // converts to 0, so the comparisons with nonzero expected values fail on it.
    return valueText(d, key).section(QLatin1Char(' '), 0, 0).toDouble();
}

// Presses Fit (or lets a change refit) and waits for the fit's own signal.
bool finished(ImpedanceFitDialog &d, QSignalSpy &spy, int count)
{
    // count is the total since the spy was made, so the spy must exist before the first fit
    // starts. A signal that has already arrived is counted without waiting, and the 20 s limit
    // applies to each wait, not to the loop as a whole.
    while (spy.count() < count) {
        if (!spy.wait(20000))
            return false;
    }
    return !d.isFitting();
}

// Waits for a fit that runs on the worker thread to hand back its result.
bool fitDone(ImpedanceFitDialog &d)
{
    // A fit that ended before this call sends no further signal, and waiting for one would run
    // into the timeout.
    if (!d.isFitting())
        return true;
    QSignalSpy spy(&d, &ImpedanceFitDialog::fitFinished);
    return spy.wait(120000) && !d.isFitting();
}

} // namespace

class TestImpedanceFitDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void fitsAndHandsOnTheRecord();
    // Qt Test calls this first and then runs reportsUnreadableFiles() once for each row it adds.
    void reportsUnreadableFiles_data();
    void reportsUnreadableFiles();
    void changedInputsNeedANewFit();
    void modelAndRangeChangesRefit();
    void twoMassesShowTheMassCheck();
};

void TestImpedanceFitDialog::fitsAndHandsOnTheRecord()
{
    ImpedanceFitDialog d;
    d.show();
    prompts::ScriptedPrompts prompts;
    // The answer is queued before the click because the browse button asks for its file while
    // click() is still running.
    prompts.answerText(fixture("zfit_free_air.txt"));
    child<QPushButton>(d, "zfitFreePathBrowse")->click();
    QCOMPARE(child<QLineEdit>(d, "zfitFreePath")->text(), fixture("zfit_free_air.txt"));

    prompts.answerText(fixture("zfit_added_15g.txt"));
    child<QPushButton>(d, "zfitMass1PathBrowse")->click();
    child<QDoubleSpinBox>(d, "zfitMass1")->setValue(15.0);
    QVERIFY(!child<QComboBox>(d, "zfitMethod")->isEnabled()); // the curve brings Vas
    // The added mass gives the moving mass and so the compliance; the cone area is what turns
    // compliance into the volume Vas.
    child<QDoubleSpinBox>(d, "zfitSd")->setValue(133.0);

    auto *use = child<QPushButton>(d, "zfitUse");
    QVERIFY(!use->isEnabled());
    child<QPushButton>(d, "zfitRun")->click();
    QVERIFY(fitDone(d));
    QVERIFY2(d.lastResponse().ok, qPrintable(d.lastResponse().error));

    // What the user sees: the values with their uncertainty, the residual and both curves.
    QVERIFY(std::abs(shownValue(d, "fs") - 37.94) < 0.2);
    QVERIFY(valueText(d, "fs").contains(QStringLiteral(" ± ")));
    QVERIFY(std::abs(shownValue(d, "Re") - 6.0) < 0.03);
    QVERIFY(std::abs(shownValue(d, "Vas") - 20.1) < 0.6);
    QVERIFY(std::abs(shownValue(d, "n") - 0.68) < 0.02);
    // With a mass the fit knows Bl and Mms itself, with their uncertainty.
    QVERIFY(std::abs(shownValue(d, "BL") - 7.5) < 0.08);
    QVERIFY(valueText(d, "mms").contains(QStringLiteral(" ± ")));
    // The chosen coil model K·(jω)ⁿ has no second inductance, so its label keeps the dash.
    QCOMPARE(valueText(d, "L2"), QStringLiteral("–"));
    // The prefix accepts any residual shown as 0.0 something; 0.1 would already fail.
    QVERIFY(child<QLabel>(d, "zfitResidual")->text().startsWith(QStringLiteral("Residual: 0.0")));
    QVERIFY2(
        child<QLabel>(d, "zfitModels")
            ->text()
            .startsWith(QStringLiteral("Coil: K·(jω)ⁿ (chosen by BIC) · Suspension: plain spring")),
        qPrintable(child<QLabel>(d, "zfitModels")->text()));
    QCOMPARE(d.plot()->measuredCurve().size(), 132);
    QCOMPARE(d.plot()->traceCount(), 2);
    QVERIFY(d.plot()->hasFit());
    // Trace 0 is the free-air curve and trace 1 the one with the added mass. The residual needs
    // one value for each measured point.
    QCOMPARE(d.plot()->trace(1).residualDb.size(), d.plot()->trace(1).measured.size());
    QVERIFY(d.plot()->fitRangeMax() > d.plot()->fitRangeMin());
    // Grabbing renders the widget, so the paint code runs with real curves and a fit.
    QVERIFY(!d.plot()->grab().isNull());

    QSignalSpy ready(&d, &ImpedanceFitDialog::recordReady);
    QVERIFY(use->isEnabled());
    use->click();
    QCOMPARE(ready.count(), 1);
    const DriverRecord r = ready.at(0).at(0).value<DriverRecord>();
    QVERIFY(std::abs(r.fs - 37.937) < 0.2);
    // The record holds Vas in cubic metres: 0.020095 m³ times 1000 is the 20.095 L of the fixture.
    QVERIFY(std::abs(r.Vas * 1000 - 20.095) < 0.6);
    QVERIFY(r.notes.contains(QStringLiteral("zfit_added_15g.txt")));
    QCOMPARE(d.result(), int(QDialog::Accepted));
}

void TestImpedanceFitDialog::reportsUnreadableFiles_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: the file does not exist
    QTest::addColumn<QString>("message");
    QTest::newRow("missing file") << QByteArray() << "Cannot open curve.txt";
    // The second line steps down from 100 Hz to 90 Hz, and the expected message has to name that
    // line.
    QTest::newRow("descending frequencies")
        << QByteArray("100 8 0\n90 8 0\n") << "curve.txt: Line 2: frequency 90 Hz";
    // Ten points at a constant 8 Ω and without a phase column: readable as a curve, but with no
    // peak to fit.
    QTest::newRow("no resonance") << QByteArray("10 8\n20 8\n30 8\n40 8\n50 8\n60 8\n70 8\n80 "
                                                "8\n90 8\n100 8\n")
                                  << "curve.txt: No resonance peak";
}

// A clear message in the status line, no record, the Use button stays off.
void TestImpedanceFitDialog::reportsUnreadableFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("curve.txt"));
    // In the "missing file" row nothing is written, so the path names a file that does not exist.
    // In the others the block closes the file before the dialog reads it.
    if (!content.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(content) == content.size());
    }
    ImpedanceFitDialog d;
    d.setFreeCurvePath(path);
    child<QPushButton>(d, "zfitRun")->click();
    QVERIFY(fitDone(d));
    const QString status = child<QLabel>(d, "zfitStatus")->text();
    // Only the start is compared, which leaves the dialog free to add detail after it.
    QVERIFY2(status.startsWith(message), qPrintable(status));
    QVERIFY(!child<QPushButton>(d, "zfitUse")->isEnabled());
    QCOMPARE(valueText(d, "fs"), QStringLiteral("–"));
}

void TestImpedanceFitDialog::changedInputsNeedANewFit()
{
    ImpedanceFitDialog d;
    d.setFreeCurvePath(fixture("zfit_free_air.txt"));
    child<QPushButton>(d, "zfitRun")->click();
    QVERIFY(fitDone(d));
    auto *use = child<QPushButton>(d, "zfitUse");
    QVERIFY(use->isEnabled());
    // Without a cone area or a second curve there is nothing to derive Vas from.
    QCOMPARE(valueText(d, "Vas"), QStringLiteral("–"));
    // Unlike the coil model and the fit range, the cone area starts no fit of its own: the old
    // result is withdrawn until Fit is pressed.
    child<QDoubleSpinBox>(d, "zfitSd")->setValue(133.0);
    QVERIFY(!use->isEnabled());
    QCOMPARE(child<QLabel>(d, "zfitStatus")->text(),
             QStringLiteral("Inputs changed — press Fit again."));
}

// Another coil model or fit range refits at once, without pressing Fit, and the window shows
// the model as set and the range fitted.
void TestImpedanceFitDialog::modelAndRangeChangesRefit()
{
    ImpedanceFitDialog d;
    // One spy serves all three fits, so the counts given to finished() are running totals: 1, 2,
    // 3.
    QSignalSpy done(&d, &ImpedanceFitDialog::fitFinished);
    d.setFreeCurvePath(fixture("zfit_free_air.txt"));
    auto *coil = child<QComboBox>(d, "zfitCoil");
    coil->setCurrentIndex(coil->findData(int(coilmodel::Kind::Le))); // nothing fitted yet
    QCOMPARE(d.fitsStarted(), 0);
    child<QPushButton>(d, "zfitRun")->click();
    QVERIFY(finished(d, done, 1));
    QCOMPARE(d.lastResponse().fit.coil, coilmodel::Kind::Le);
    QVERIFY(!d.lastResponse().fit.coilChosen);

    // The entry with data -1 leaves the choice of coil model to the fit, which coilChosen then
    // reports.
    coil->setCurrentIndex(coil->findData(-1));
    // Checked before any waiting: the change itself must have started the second fit.
    QCOMPARE(d.fitsStarted(), 2);
    QVERIFY(finished(d, done, 2));
    QCOMPARE(d.lastResponse().fit.coil, coilmodel::Kind::Semi);
    QVERIFY(d.lastResponse().fit.coilChosen);

    child<QDoubleSpinBox>(d, "zfitFMax")->setValue(200.0);
    QVERIFY(finished(d, done, 3));
    QCOMPARE(d.lastResponse().fit.fMax, 200.0);
    QCOMPARE(d.plot()->fitRangeMax(), 200.0);
    QVERIFY(child<QLabel>(d, "zfitModels")->text().contains(QStringLiteral("Fit range 10–200 Hz")));
    QVERIFY(child<QPushButton>(d, "zfitUse")->isEnabled());
}

// Two masses and a box: every curve on the plot with its fit, and the mass check of the two
// masses as numbers.
void TestImpedanceFitDialog::twoMassesShowTheMassCheck()
{
    QTemporaryDir dir;
    const samples::Driver driver = samples::lr2Coil();
    // The simulation takes kilograms and cubic metres, the dialog grams and litres: 0.015 kg is
    // entered below as 15, and 0.010 m³ as 10.
    const std::pair<const char *, samples::Driver> curves[] = {{"free.txt", driver},
                                                               {"m15.txt", driver.withMass(0.015)},
                                                               {"m30.txt", driver.withMass(0.030)},
                                                               {"box.txt", driver.inBox(0.010)}};
    unsigned seed = 3;
    for (const auto &[name, drv] : curves) {
        samples::SweepOptions o;
        o.perOctave = 48;
        o.noise = 0.01;
        // Seeds 3, 4, 5 and 6 give each sweep its own noise, so the errors of the four curves are
        // not copies of one another.
        o.seed = seed++;
        QFile f(dir.filePath(QLatin1String(name)));
        const QByteArray text = samples::sweep(drv, o);
        // The file object goes out of scope with each pass, which flushes and closes the file
        // before the dialog opens it.
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(text) == text.size());
    }
    ImpedanceFitDialog d;
    QSignalSpy done(&d, &ImpedanceFitDialog::fitFinished);
    d.setFreeCurvePath(dir.filePath("free.txt"));
    d.setSecondCurve(ImpedanceFitDialog::Mass1, dir.filePath("m15.txt"), 15);
    d.setSecondCurve(ImpedanceFitDialog::Mass2, dir.filePath("m30.txt"), 30);
    d.setSecondCurve(ImpedanceFitDialog::Box, dir.filePath("box.txt"), 10);
    child<QDoubleSpinBox>(d, "zfitSd")->setValue(133.0);
    child<QPushButton>(d, "zfitRun")->click();
    QVERIFY(finished(d, done, 1));
    QVERIFY2(d.lastResponse().ok, qPrintable(d.lastResponse().error));

    // Traces follow the order free air, first mass, second mass, box; the indices 2 and 3 below
    // rely on it.
    QCOMPARE(d.plot()->traceCount(), 4);
    QCOMPARE(d.plot()->trace(2).label, QStringLiteral("m30.txt (+30 g)"));
    QCOMPARE(d.plot()->trace(3).label, QStringLiteral("box.txt (10 L box)"));
    // The driver's 22 g must come back within 0.5 %, that is between 21.89 and 22.11 g.
    QVERIFY(std::abs(shownValue(d, "mms") - 22.0) < 0.11);
    QVERIFY(std::abs(shownValue(d, "L2") - 0.9) < 0.1);
    const QString check = child<QLabel>(d, "zfitMassCheck")->text();
    // Only the fixed wording is matched, because the figures in between come from noisy sweeps.
    QVERIFY2(check.contains(QStringLiteral("m15.txt resonates at")) &&
                 check.contains(QStringLiteral("g for the 30.00 g added")),
             qPrintable(check));
    QVERIFY(child<QLabel>(d, "zfitResidual")->text().contains(QStringLiteral("(box.txt)")));
}

// The class with Q_OBJECT is declared in a .cpp, so its moc file has to be included here, after
// the class.
QTEST_MAIN(TestImpedanceFitDialog)
#include "tst_impedancefitdialog.moc"
