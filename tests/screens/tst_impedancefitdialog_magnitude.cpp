#include "screens/impedancefitdialog.h"

#include "driver/impedance_samples.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

// The magnitude unit chosen beside each file: exports whose columns carry no titles list |Z| in
// ohms or as 20·log10(|Z| / 1 Ω); the sweeps here come from the lumped woofer of
// samples::Driver (Re 6 Ω, plain Le coil, mms 22 g), so the fitted values are known.
namespace {

const char *const kChoices[] = {"zfitFreeMagnitude", "zfitMass1Magnitude", "zfitMass2Magnitude",
                                "zfitBoxMagnitude"};

template <typename T> T *child(QWidget &w, const char *name)
{
    auto *c = w.findChild<T *>(QLatin1String(name));
    Q_ASSERT(c);
    return c;
}

void choose(ImpedanceFitDialog &d, const char *combo, impedancecurve::MagnitudeUnit unit)
{
    auto *c = child<QComboBox>(d, combo);
    c->setCurrentIndex(c->findData(int(unit)));
}

// The sweep as an export without comments: an optional row of column titles, then
// "f |Z| phase" with |Z| in ohms or in dB re 1 Ω.
bool writeExport(const QString &path, const samples::Driver &driver, bool db,
                 const QByteArray &titles = {})
{
    QByteArray text = titles.isEmpty() ? QByteArray() : titles + '\n';
    for (const QByteArray &line : samples::sweep(driver).split('\n')) {
        const QList<QByteArray> cols = line.simplified().split(' ');
        if (line.startsWith('*') || cols.size() < 3)
            continue;
        const double z = cols[1].toDouble();
        text += cols[0] + ' ' + QByteArray::number(db ? 20 * std::log10(z) : z, 'g', 12) + ' ' +
                cols[2] + '\n';
    }
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

const impedancejob::Response &fit(ImpedanceFitDialog &d)
{
    QSignalSpy done(&d, &ImpedanceFitDialog::fitFinished);
    child<QDoubleSpinBox>(d, "zfitSd")->setValue(133.0);
    child<QPushButton>(d, "zfitRun")->click();
    if (d.isFitting())
        done.wait(120000);
    return d.lastResponse();
}

bool near(double value, double expected, double tolerance)
{
    return std::abs(value / expected - 1) < tolerance;
}

} // namespace

class TestImpedanceFitDialogMagnitude : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void untitledDbFileReadAsChosen_data();
    void untitledDbFileReadAsChosen();
    void defaultReadsAsTheFileSays_data();
    void defaultReadsAsTheFileSays();
    void choiceIsKeptWhileTheProgramRuns();
};

// The choice outlives the dialog; every test starts from "as the file says".
void TestImpedanceFitDialogMagnitude::init()
{
    ImpedanceFitDialog d;
    for (const char *name : kChoices)
        choose(d, name, impedancecurve::MagnitudeUnit::FromFile);
}

void TestImpedanceFitDialogMagnitude::untitledDbFileReadAsChosen_data()
{
    QTest::addColumn<bool>("withMass");
    QTest::newRow("free air alone") << false;
    QTest::newRow("free air and an added mass") << true;
}

// The same sweeps in dB re 1 Ω, read as such, give the driver the files in ohms give: its
// Re, fs and Qts (and with the mass its mms) from the lumped circuit.
void TestImpedanceFitDialogMagnitude::untitledDbFileReadAsChosen()
{
    QFETCH(bool, withMass);
    QTemporaryDir dir;
    const samples::Driver driver;
    for (const bool db : {false, true}) {
        const QString tag = db ? QStringLiteral("_db.txt") : QStringLiteral("_ohm.txt");
        QVERIFY(writeExport(dir.filePath(QStringLiteral("free") + tag), driver, db));
        QVERIFY(writeExport(dir.filePath(QStringLiteral("m15") + tag), driver.withMass(0.015), db));
    }
    ImpedanceFitDialog inOhms, inDb;
    inOhms.setFreeCurvePath(dir.filePath(QStringLiteral("free_ohm.txt")));
    inDb.setFreeCurvePath(dir.filePath(QStringLiteral("free_db.txt")));
    choose(inDb, "zfitFreeMagnitude", impedancecurve::MagnitudeUnit::DbOhm);
    if (withMass) {
        inOhms.setSecondCurve(ImpedanceFitDialog::Mass1, dir.filePath("m15_ohm.txt"), 15);
        inDb.setSecondCurve(ImpedanceFitDialog::Mass1, dir.filePath("m15_db.txt"), 15);
        choose(inDb, "zfitMass1Magnitude", impedancecurve::MagnitudeUnit::DbOhm);
    }
    const impedancejob::Response &a = fit(inOhms);
    const impedancejob::Response &b = fit(inDb);
    QVERIFY2(a.ok, qPrintable(a.error));
    QVERIFY2(b.ok, qPrintable(b.error));
    const jointfit::Parameters &p = a.fit.params, &q = b.fit.params;
    const std::pair<double, double> same[] = {
        {p.Re.value, q.Re.value}, {p.fs.value, q.fs.value}, {p.Qts.value, q.Qts.value}};
    for (const auto &[ohms, db] : same)
        QVERIFY2(near(db, ohms, 1e-6), qPrintable(QStringLiteral("%1 vs %2").arg(db).arg(ohms)));
    QVERIFY(near(q.Re.value, driver.Re, 2e-3));
    QVERIFY(near(q.fs.value, driver.fs(), 2e-3));
    QVERIFY(near(q.Qts.value, driver.Qts(), 5e-3));
    if (withMass)
        QVERIFY2(near(q.Mms.value, driver.mms, 5e-3), qPrintable(QString::number(q.Mms.value)));

    const QString note = child<QLabel>(inDb, "zfitReading")->text();
    QCOMPARE(note.count(QStringLiteral("read in dB re 1 Ω, as chosen beside the file")),
             withMass ? 2 : 1);
}

void TestImpedanceFitDialogMagnitude::defaultReadsAsTheFileSays_data()
{
    QTest::addColumn<bool>("db");
    QTest::addColumn<QByteArray>("titles");
    QTest::addColumn<QString>("note");
    QTest::newRow("titled, ohms") << false << QByteArray("Freq(Hz) Z(ohm) Phase(deg)")
                                  << QStringLiteral("read in ohms, from its column titles");
    QTest::newRow("titled, dB re 1 ohm")
        << true << QByteArray("Freq(Hz) Z(dBohm) Phase(deg)")
        << QStringLiteral("read in dB re 1 Ω, from its column titles");
    QTest::newRow("untitled, ohms")
        << false << QByteArray() << QStringLiteral("read in ohms – it has no column titles");
}

// Left at "as the file says", a file is read as before: in the unit its titles give, else in
// ohms, and the note says which.
void TestImpedanceFitDialogMagnitude::defaultReadsAsTheFileSays()
{
    QFETCH(bool, db);
    QFETCH(QByteArray, titles);
    QFETCH(QString, note);
    QTemporaryDir dir;
    const samples::Driver driver;
    QVERIFY(writeExport(dir.filePath("free.txt"), driver, db, titles));
    ImpedanceFitDialog d;
    QCOMPARE(child<QComboBox>(d, "zfitFreeMagnitude")->currentText(),
             QStringLiteral("as the file says"));
    d.setFreeCurvePath(dir.filePath("free.txt"));
    const impedancejob::Response &r = fit(d);
    QVERIFY2(r.ok, qPrintable(r.error));
    QVERIFY(near(r.fit.params.Re.value, driver.Re, 2e-3));
    QVERIFY(near(r.fit.params.fs.value, driver.fs(), 2e-3));
    QVERIFY(near(r.fit.params.Qts.value, driver.Qts(), 5e-3));
    const QString shown = child<QLabel>(d, "zfitReading")->text();
    QVERIFY2(shown.startsWith(QStringLiteral("free.txt: |Z| ") + note), qPrintable(shown));
}

// A reopened dialog offers the unit last chosen beside each file; a change after a fit asks
// for a new one, as another file does.
void TestImpedanceFitDialogMagnitude::choiceIsKeptWhileTheProgramRuns()
{
    QTemporaryDir dir;
    QVERIFY(writeExport(dir.filePath("free.txt"), samples::Driver(), false));
    {
        ImpedanceFitDialog first;
        choose(first, "zfitMass2Magnitude", impedancecurve::MagnitudeUnit::DbOhm);
    }
    ImpedanceFitDialog d;
    QCOMPARE(child<QComboBox>(d, "zfitMass2Magnitude")->currentText(), QStringLiteral("dB re 1 Ω"));
    QCOMPARE(child<QComboBox>(d, "zfitFreeMagnitude")->currentText(),
             QStringLiteral("as the file says"));

    d.setFreeCurvePath(dir.filePath("free.txt"));
    QVERIFY2(fit(d).ok, qPrintable(d.lastResponse().error));
    auto *use = child<QPushButton>(d, "zfitUse");
    QVERIFY(use->isEnabled());
    choose(d, "zfitFreeMagnitude", impedancecurve::MagnitudeUnit::Ohm);
    QVERIFY(!use->isEnabled());
    QCOMPARE(child<QLabel>(d, "zfitStatus")->text(),
             QStringLiteral("Inputs changed — press Fit again."));
}

QTEST_MAIN(TestImpedanceFitDialogMagnitude)
#include "tst_impedancefitdialog_magnitude.moc"
