/*
 * Drives the quick entry form as a user would: it fills the spin boxes by object name, clicks the
 * calculate button, and reads the emitted DriverRecord, the labels and the hints. The expected
 * figures are worked out here from the circuit and not taken from the calculator. Other tests load
 * a stored record into the form, measure again and check which values are replaced and which are
 * carried over. Settings are shared state, so they are cleared before each test. Most tests never
 * show the widget and therefore ask isVisibleTo instead of isVisible.
 */
#include "screens/quickentrywidget.h"

#include "db/driverdb.h"
#include "widgets/prompts.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <complex>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;

// Meter readings of one bench session, as typed: 1 V rms through 50 ohm.
struct Readings
{
    // The defaults pass validation and belong together: V at the peak and at Zmin lie below V, f1
    // < fs < f2, fo < fs and f3 > fs. Tests that need one wrong reading start from this set and
    // change a single box. Mass is in grams and the diameter in millimetres, as in the form.
    double Rs = 50.0, V = 1.0;
    double Re = 6.0, fs = 40.0, Vpeak = 0.4, f1 = 30.0, f2 = 53.0;
    double dm_g = 10.0, fo = 32.0, Dd_mm = 130.0, Vz = 0.12, f3 = 1200.0;
};

// Finds a box by its object name, so renaming a box in the form breaks the tests here. The assert
// stops a debug build at the wrong name.
QDoubleSpinBox *spin(QuickEntryWidget &w, const char *name)
{
    auto *box = w.findChild<QDoubleSpinBox *>(QLatin1String(name));
    Q_ASSERT(box);
    return box;
}

QLabel *label(QuickEntryWidget &w, const char *name)
{
    auto *l = w.findChild<QLabel *>(QLatin1String(name));
    Q_ASSERT(l);
    return l;
}

// Fills the twelve spin boxes and nothing else. The voltage unit, the coil choice and the text
// fields stay as they were, so a test that has loaded a record must switch those itself.
void type(QuickEntryWidget &w, const Readings &r)
{
    spin(w, "rsSpin")->setValue(r.Rs);
    spin(w, "vSpin")->setValue(r.V);
    spin(w, "reSpin")->setValue(r.Re);
    spin(w, "fsSpin")->setValue(r.fs);
    spin(w, "vpeakSpin")->setValue(r.Vpeak);
    spin(w, "f1Spin")->setValue(r.f1);
    spin(w, "f2Spin")->setValue(r.f2);
    spin(w, "dmSpin")->setValue(r.dm_g);
    spin(w, "foSpin")->setValue(r.fo);
    spin(w, "ddSpin")->setValue(r.Dd_mm);
    spin(w, "vzSpin")->setValue(r.Vz);
    spin(w, "f3Spin")->setValue(r.f3);
}

// The click runs the connected slots before it returns, so the caller can look at its signal spy
// at once.
void calculate(QuickEntryWidget &w)
{
    w.findChild<QPushButton *>(QStringLiteral("calculateButton"))->click();
}

// The driver voltage at f1 and f2 through the divider, from the lumped circuit: there the
// motional part is (Zmax - Re)/(1 - j sqrt(R0)) and Z = Re (R0 + j sqrt(R0))/(1 + j sqrt(R0)).
double sideTarget(double v, double rs, double re, double zmax)
{
    // For Re = 6 and Zmax = 33.33 ohm the ratio is 5.556. The size of Z then comes to sqrt(Re ·
    // Zmax) = 14.142 ohm.
    const double r0 = zmax / re;
    const std::complex<double> z =
        re * std::complex<double>(r0, std::sqrt(r0)) / std::complex<double>(1, std::sqrt(r0));
    // Only magnitudes are used, so one target serves both f1 and f2, where the phase has opposite
    // signs. The series resistor is added to the complex Z, because adding 50 to the bare
    // magnitude would give too low a voltage.
    return v * std::abs(z) / std::abs(rs + z);
}

// The tolerance scales with the expected value. If zero is expected, only an exact zero passes.
bool near(double actual, double expected, double relTol = 1e-9)
{
    return std::abs(actual - expected) <= relTol * std::abs(expected);
}

// A macro and not a function, because QVERIFY2 returns from the function it stands in, and that
// has to be the test itself. It also prints the expression as written. The arguments appear more
// than once in the expansion, so they must have no side effects.
#define QVERIFY_NEAR(actual, expected)                                                             \
    QVERIFY2(near((actual), (expected)), qPrintable(QStringLiteral("%1 = %2, expected %3")         \
                                                        .arg(QLatin1String(#actual))               \
                                                        .arg((actual), 0, 'g', 12)                 \
                                                        .arg((expected), 0, 'g', 12)))

// A stored driver with results, for the reopen flow.
DriverRecord storedDriver()
{
    // Values are in SI units, unlike the form: 0.012 kg shows as 12 g and 0.125 m as 125 mm. Qts,
    // Vas and spl are not set, so a test that needs the results group on screen adds Qts and Vas.
    DriverRecord r;
    r.id = 7;
    r.make = QStringLiteral("Acme");
    r.model = QStringLiteral("W8");
    r.measured_by = QStringLiteral("Bo");
    r.notes = QStringLiteral("first run");
    r.date_measured = QDate(2023, 4, 5);
    r.v_meas = 2.0;
    r.r_series = 10.0;
    r.voltage_mode = 1;
    r.Re = 5.5;
    r.fs = 38.0;
    r.Zmax = 30.0;
    r.f1 = 30.0;
    r.f2 = 48.0;
    r.delta_m = 0.012;
    r.fo = 31.0;
    r.Dd = 0.125;
    r.Zmin = 7.0;
    r.f3 = 900.0;
    r.is_dvc = true;
    r.dvc_wiring = 1;
    return r;
}

} // namespace

class TestQuickEntry : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void calculateEmitsMeasuredRecord();
    void validationErrorKeepsForm_data();
    void validationErrorKeepsForm();
    void inductanceStepMayBeLeftOut();
    void freeAirHints_data();
    void freeAirHints();
    void physicalHints();
    void peakToPeakChangesEveryUnit();
    void verifyRowColour_data();
    void verifyRowColour();
    void missingSensitivityShowsZero();
    void loadRecordFillsForm();
    void loadRecordWithoutSetupUsesDefaults();
    void remeasureCarriesLargeSignalData();
    void remeasureSavedUpdatesSameDriver();
    void clearForgetsRemeasuredDriver();
    void startsFromMeasurementDefaults();
    void dvcShowsWiring();
    void checkedChoiceLooksLikeARadio_data();
    void checkedChoiceLooksLikeARadio();
    void clearAsksWhenValuesAreTyped_data();
    void clearAsksWhenValuesAreTyped();
};

// Runs once before the tests. QSettings() finds its storage by these two names, so they must be
// set before init clears it; otherwise the clearing would hit another set of settings.
void TestQuickEntry::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("QarvelTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_quickentry"));
}

// Runs before every test function and every data row. Without it the wizard defaults written by
// startsFromMeasurementDefaults would change the starting values of later tests.
void TestQuickEntry::init()
{
    QSettings().clear();
}

void TestQuickEntry::calculateEmitsMeasuredRecord()
{
    QuickEntryWidget w(nullptr);
    QSignalSpy spy(&w, &QuickEntryWidget::recordCalculated);
    w.findChild<QLineEdit *>(QStringLiteral("makeEdit"))->setText(QStringLiteral("  Acme "));
    w.findChild<QLineEdit *>(QStringLiteral("modelEdit"))->setText(QStringLiteral("W8 "));
    w.findChild<QPlainTextEdit *>(QStringLiteral("notesEdit"))
        ->setPlainText(QStringLiteral("  cone up \n"));
    w.findChild<QDateEdit *>(QStringLiteral("dateEdit"))->setDate(QDate(2024, 2, 29));
    const Readings in;
    type(w, in);
    calculate(w);

    QCOMPARE(spy.count(), 1);
    const auto r = spy.at(0).at(0).value<DriverRecord>();
    QCOMPARE(r.id, -1);
    // The spaces around make and model are trimmed, while the notes come through exactly as typed.
    QCOMPARE(r.make, QStringLiteral("Acme"));
    QCOMPARE(r.model, QStringLiteral("W8"));
    QCOMPARE(r.notes, QStringLiteral("  cone up \n"));
    QCOMPARE(r.date_measured, QDate(2024, 2, 29));
    QCOMPARE(r.field_origins, quint64(0xDFE));
    QCOMPARE(r.user_entered_fields, quint64(0x201));
    QCOMPARE(r.voltage_mode, 0);

    // The answer built from the readings by hand, independently of the calculator.
    const double zmax = in.Vpeak * in.Rs / (in.V - in.Vpeak);
    // The voltage divider solved for the driver: Z = Vz · Rs / (V - Vz), here 0.12 · 50 / 0.88 =
    // 6.818 ohm. The same form gives Zmax = 33.33 ohm.
    const double zmin = in.Vz * in.Rs / (in.V - in.Vz);
    const double r0 = zmax / in.Re;
    // sqrt(5.556) · 40 / 23 gives Qms = 4.10. Dividing by r0 - 1 = 4.556 gives Qes = 0.90, and the
    // two together give Qts = 0.738.
    const double qms = std::sqrt(r0) * in.fs / (in.f2 - in.f1);
    const double qes = qms / (r0 - 1);
    // The added 10 g pull the resonance from 40 to 32 Hz. (40 / 32)² - 1 = 0.5625, so the moving
    // mass is 0.010 / 0.5625 = 0.01778 kg.
    const double mms = in.dm_g / 1000 / ((in.fs / in.fo) * (in.fs / in.fo) - 1);
    const double rms = 2 * pi * in.fs * mms / qms;
    const double cms = 1 / ((2 * pi * in.fs) * (2 * pi * in.fs) * mms);
    // Dividing by 2000 turns the diameter in millimetres into a radius in metres: 130 mm becomes
    // 0.065 m and the area 0.01327 m².
    const double sd = pi * (in.Dd_mm / 2000) * (in.Dd_mm / 2000);
    // Comes to about 0.0223 m³. The record keeps cubic metres and the result label shows litres,
    // hence the factor 1000 further down.
    const double vas = cms * 1.2 * 344 * 344 * sd * sd;
    const double eta0 = 4 * pi * pi * in.fs * in.fs * in.fs * vas / (qes * 344.0 * 344 * 344);
    QVERIFY_NEAR(r.Zmax, zmax);
    QVERIFY_NEAR(r.Zmin, zmin);
    QVERIFY_NEAR(r.delta_m, 0.010);
    QVERIFY_NEAR(r.Dd, 0.130);
    QVERIFY_NEAR(r.Qms, qms);
    QVERIFY_NEAR(r.Qes, qes);
    QVERIFY_NEAR(r.Qts, qms * qes / (qms + qes));
    QVERIFY_NEAR(r.mms, mms);
    QVERIFY_NEAR(r.BL, std::sqrt((zmax - in.Re) * rms));
    QVERIFY_NEAR(r.Vas, vas);
    QVERIFY_NEAR(r.spl, 10 * std::log10(eta0) + 112.15499828933078);
    // Nobody typed Znom; the calculation supplies it for the measured Re of 6 ohm.
    QCOMPARE(r.Znom, 8.0);
    QCOMPARE(r.fLe, in.f3);

    // The widget is never shown, so isVisible would be false for every child. isVisibleTo tells
    // whether the group would appear along with the form.
    QVERIFY(w.findChild<QGroupBox *>(QStringLiteral("resultsGroup"))->isVisibleTo(&w));
    QCOMPARE(label(w, "result_4")->text(), QString::number(r.Qts, 'f', 3));
    QCOMPARE(label(w, "result_10")->text(), QString::number(vas * 1000, 'f', 3));
    // The second sensitivity label adds 10 · log10(8 / Re) to spl, which is 1.25 dB for Re = 6
    // ohm.
    QCOMPARE(label(w, "result_13")->text(),
             QString::number(r.spl + 10 * std::log10(8.0 / in.Re), 'f', 2));
    QCOMPARE(label(w, "statusLabel")->text(),
             QStringLiteral("Calculated — opening entry form for review."));
    QCOMPARE(w.lastResult().Qts, r.Qts);
}

// Each row changes one box of the valid default set and names the message that must result. Some
// changes break more than one rule, so the rows also fix the order of the rules.
void TestQuickEntry::validationErrorKeepsForm_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("message");

    QTest::newRow("no Re") << "reSpin" << 0.0 << "Re must be > 0 Ω";
    QTest::newRow("no fs") << "fsSpin" << 0.0 << "fs must be > 0 Hz";
    // With V at the peak equal to V the divider has no finite solution. The form then reports Zmax
    // as 0, and that is what fails the comparison with Re.
    QTest::newRow("V at peak = V") << "vpeakSpin" << 1.0 << "Zmax must be > Re";
    QTest::newRow("no f1") << "f1Spin" << 0.0 << "f1 must be > 0 Hz";
    QTest::newRow("no f2") << "f2Spin" << 0.0 << "f2 must be > 0 Hz";
    QTest::newRow("f1 above f2") << "f1Spin" << 60.0 << "f1 must be < f2";
    // An fs of 30 Hz is also below fo = 32 Hz, so this message appears only if the f1 and f2 rule
    // is tested before the fo rule.
    QTest::newRow("fs = f1") << "fsSpin" << 30.0 << "fs must be between f1 and f2";
    QTest::newRow("no mass") << "dmSpin" << 0.0 << "Added mass (Δm) must be > 0 g";
    QTest::newRow("no fo") << "foSpin" << 0.0 << "fo must be > 0 Hz";
    // Equal frequencies would make (fs / fo)² - 1 zero, and the moving mass is a division by that.
    QTest::newRow("fo = fs") << "foSpin" << 40.0 << "fo must be < fs (mass shifts resonance down)";
    QTest::newRow("no Dd") << "ddSpin" << 0.0 << "Piston diameter Dd must be > 0 mm";
    // The Lₑ step may be left out, but not half of it.
    QTest::newRow("no V at Zmin") << "vzSpin" << 0.0
                                  << "Zmin must be > 0 Ω (or leave f3 empty too: Lₑ needs both)";
    QTest::newRow("V at Zmin = V")
        << "vzSpin" << 1.0 << "Zmin must be > 0 Ω (or leave f3 empty too: Lₑ needs both)";
    QTest::newRow("no f3") << "f3Spin" << 0.0
                           << "f3 must be > 0 Hz (or leave Zmin empty too: Lₑ needs both)";
    QTest::newRow("f3 below fs") << "f3Spin" << 35.0 << "f3 must be > fs (it is above resonance)";
}

void TestQuickEntry::validationErrorKeepsForm()
{
    QFETCH(QString, field);
    QFETCH(double, value);
    QFETCH(QString, message);

    // Takes the place of the message boxes and records each question, so the test can prove that
    // none was asked.
    prompts::ScriptedPrompts prompts;
    QuickEntryWidget w(nullptr);
    QSignalSpy spy(&w, &QuickEntryWidget::recordCalculated);
    type(w, Readings());
    // Has to follow type, which would otherwise put the valid reading back.
    spin(w, qPrintable(field))->setValue(value);
    calculate(w);

    QCOMPARE(spy.count(), 0);
    QVERIFY(prompts.asked().isEmpty()); // reported on the page, not in a modal box
    QCOMPARE(label(w, "statusLabel")->text(), QStringLiteral("Validation error: ") + message);
    QCOMPARE(label(w, "statusLabel")->property("status").toString(), QStringLiteral("error"));
    QVERIFY(!w.findChild<QGroupBox *>(QStringLiteral("resultsGroup"))->isVisibleTo(&w));
    QCOMPARE(spin(w, qPrintable(field))->value(), value);
    // The refused calculation must leave the other readings alone. Re stands for them with its
    // 6.0, except in the row where Re itself was set to 0.
    QCOMPARE(spin(w, "reSpin")->value(), field == QLatin1String("reSpin") ? 0.0 : 6.0);
}

// Without the Lₑ step (no V at Zmin, no f3) the driver is calculated without Lₑ: every other
// figure as with it.
void TestQuickEntry::inductanceStepMayBeLeftOut()
{
    QuickEntryWidget w(nullptr);
    QSignalSpy spy(&w, &QuickEntryWidget::recordCalculated);
    type(w, Readings());
    // Both boxes go to 0 together. With only one of them empty the calculation is refused, as the
    // validation rows show.
    spin(w, "vzSpin")->setValue(0);
    spin(w, "f3Spin")->setValue(0);
    calculate(w);
    QCOMPARE(spy.count(), 1);
    const auto r = spy.at(0).at(0).value<DriverRecord>();
    // Zero is how the record says that Lₑ and Zmin were not measured.
    QCOMPARE(r.Le, 0.0);
    QCOMPARE(r.Zmin, 0.0);
    QVERIFY(r.Qts > 0 && r.Vas > 0 && r.BL > 0);
}

void TestQuickEntry::freeAirHints_data()
{
    QTest::addColumn<double>("re");
    QTest::addColumn<double>("v");
    QTest::addColumn<double>("vpeak");
    QTest::addColumn<bool>("shown");

    QTest::newRow("fresh page") << 0.0 << 1.0 << 0.0 << false;
    QTest::newRow("readings complete") << 6.0 << 1.0 << 0.4 << true;
    QTest::newRow("V at peak = V") << 6.0 << 1.0 << 1.0 << false;
    // Here the divider would give a negative impedance: 1.2 · 50 / (1 - 1.2) = -300 ohm.
    QTest::newRow("V at peak above V") << 6.0 << 1.0 << 1.2 << false;
    QTest::newRow("no Re") << 0.0 << 1.0 << 0.4 << false;
}

void TestQuickEntry::freeAirHints()
{
    QFETCH(double, re);
    QFETCH(double, v);
    QFETCH(double, vpeak);
    QFETCH(bool, shown);

    QuickEntryWidget w(nullptr);
    spin(w, "reSpin")->setValue(re);
    spin(w, "vSpin")->setValue(v);
    spin(w, "vpeakSpin")->setValue(vpeak);
    QCOMPARE(label(w, "zmaxHint")->isVisibleTo(&w), shown);
    QCOMPARE(label(w, "targetF12Hint")->isVisibleTo(&w), shown);
    // The rows without hints end here, as there is no text to compare.
    if (!shown)
        return;
    // Zmax = 0.4*50/0.6 = 33.33 ohm, Z12 = sqrt(6*33.33) = 14.142 ohm. At f1 the circuit's
    // motional part is (Zmax - Re)/(1 - j sqrt(R0)): Z = Re (R0 + j sqrt(R0))/(1 + j sqrt(R0)) =
    // 10.17 + j9.83 ohm, which reads 14.142/|50 + Z| = 0.2320 V (a 14.142 ohm resistor: 0.2205).
    QVERIFY(label(w, "zmaxHint")->text().contains(QStringLiteral("<b>33.33 Ω</b>")));
    QVERIFY(label(w, "zmaxHint")->text().contains(QStringLiteral("<b>14.142 Ω</b>")));
    // Checks the helper against the figure worked out by hand above, so that the label is not
    // compared with a wrong expectation.
    QCOMPARE(QString::number(sideTarget(1.0, 50.0, 6.0, 100.0 / 3.0), 'f', 4),
             QStringLiteral("0.2320"));
    QVERIFY(label(w, "targetF12Hint")->text().contains(QStringLiteral(">0.2320 V rms</span>")));
    // The phase angle of Z at f1 and f2: arctan(9.83 / 10.17) = 44.0°, with opposite signs on the
    // two sides.
    QVERIFY(label(w, "targetF12Hint")->text().contains(QStringLiteral("±44.0°")));

    // Making the reading impossible hides them again.
    spin(w, "vpeakSpin")->setValue(v);
    // V at the peak now equals V. The hints go away, and the record gets 0 and not an infinite
    // Zmax.
    QVERIFY(!label(w, "zmaxHint")->isVisibleTo(&w));
    QCOMPARE(w.collectRecord().Zmax, 0.0);
}

void TestQuickEntry::physicalHints()
{
    QuickEntryWidget w(nullptr);
    QVERIFY(!label(w, "zminHint")->isVisibleTo(&w));
    // Re, fs and V at the peak are still empty, so this also shows that the Zmin hints need only
    // V, Rs and this one reading.
    spin(w, "vzSpin")->setValue(0.12);
    // Zmin = 0.12*50/0.88 = 6.818 ohm; Z_f3 = sqrt(2)*Zmin = 9.642 ohm at 45°, Zmin (1 + j):
    // V = 9.642/|56.818 + j6.818| = 0.1685 (a 9.642 ohm resistor: 0.1617).
    QVERIFY(label(w, "zminHint")->isVisibleTo(&w));
    QVERIFY(label(w, "zminHint")->text().contains(QStringLiteral("<b>6.818 Ω</b>")));
    const QString target = label(w, "targetF3Hint")->text();
    QVERIFY(target.contains(QStringLiteral(">0.1685 V rms</span>")));
    QVERIFY(target.contains(QStringLiteral("√2 × 6.818 = 9.642 Ω")));

    // V drops below the 0.12 already typed, so a reading that was possible becomes impossible
    // through a change in another box.
    spin(w, "vSpin")->setValue(0.1); // the driver cannot read more than the source
    QVERIFY(!label(w, "zminHint")->isVisibleTo(&w));
    QVERIFY(!label(w, "targetF3Hint")->isVisibleTo(&w));
    QCOMPARE(w.collectRecord().Zmin, 0.0);
}

void TestQuickEntry::peakToPeakChangesEveryUnit()
{
    QuickEntryWidget w(nullptr);
    type(w, Readings());
    QCOMPARE(w.voltageUnit(), QStringLiteral("V rms"));
    QCOMPARE(spin(w, "vzSpin")->suffix(), QStringLiteral(" V rms"));

    w.findChild<QRadioButton *>(QStringLiteral("ppRadio"))->click();
    QCOMPARE(w.voltageUnit(), QStringLiteral("V pp"));
    QCOMPARE(spin(w, "vzSpin")->suffix(), QStringLiteral(" V pp"));
    // The numbers do not change with the unit. The divider works on voltage ratios, so V and the
    // readings only have to be in the same unit.
    QVERIFY(label(w, "targetF12Hint")->text().contains(QStringLiteral("0.2320 V pp")));
    QVERIFY(label(w, "targetF3Hint")->text().contains(QStringLiteral("0.1685 V pp")));
    QCOMPARE(w.collectRecord().voltage_mode, 1);
}

void TestQuickEntry::verifyRowColour_data()
{
    QTest::addColumn<double>("fsVerify");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("status");

    // The test sets fs to 100 Hz, so the difference in hertz is also the deviation in percent. The
    // limit itself counts as a failure: 3.00 is red and 2.99 is green, and the sign does not
    // matter.
    QTest::newRow("+3.00 % is red") << 103.0 << "103.00 Hz  (+3.00 % deviation)"
                                    << "error";
    QTest::newRow("+2.99 % is green") << 102.99 << "102.99 Hz  (+2.99 % deviation)"
                                      << "ok";
    QTest::newRow("-3.00 % is red") << 97.0 << "97.00 Hz  (-3.00 % deviation)"
                                    << "error";
    QTest::newRow("exact is green") << 100.0 << "100.00 Hz  (+0.00 % deviation)"
                                    << "ok";
}

void TestQuickEntry::verifyRowColour()
{
    QFETCH(double, fsVerify);
    QFETCH(QString, text);
    QFETCH(QString, status);

    DriverRecord r = storedDriver();
    r.fs = 100.0;
    r.fs_verify = fsVerify;
    // loadRecord shows the results group only for a record that carries results, and these two
    // values are enough for that.
    r.Qts = 0.4;
    r.Vas = 0.05;
    QuickEntryWidget w(nullptr);
    w.loadRecord(r);
    QVERIFY(w.findChild<QGroupBox *>(QStringLiteral("resultsGroup"))->isVisibleTo(&w));
    QCOMPARE(label(w, "verifyValue")->text(), text);
    // The colour is tested through the status property of the label, not by looking at pixels.
    QCOMPARE(label(w, "verifyValue")->property("status").toString(), status);
}

void TestQuickEntry::missingSensitivityShowsZero()
{
    DriverRecord r = storedDriver();
    r.Qts = 0.4;
    r.Vas = 0.05;
    // An spl of 0 means that there is no sensitivity. The second label must not apply its
    // correction then, or it would show 10 · log10(8 / 5.5) = 1.63 instead of 0.00.
    r.spl = 0.0;
    QuickEntryWidget w(nullptr);
    w.loadRecord(r);
    QCOMPARE(label(w, "result_12")->text(), QStringLiteral("0.00"));
    QCOMPARE(label(w, "result_13")->text(), QStringLiteral("0.00"));
}

void TestQuickEntry::loadRecordFillsForm()
{
    QuickEntryWidget w(nullptr);
    const DriverRecord stored = storedDriver();
    w.loadRecord(stored);

    QCOMPARE(w.remeasuredId(), 7);
    QCOMPARE(w.findChild<QLineEdit *>(QStringLiteral("makeEdit"))->text(), stored.make);
    QCOMPARE(w.findChild<QLineEdit *>(QStringLiteral("measuredByEdit"))->text(),
             stored.measured_by);
    QCOMPARE(w.findChild<QDateEdit *>(QStringLiteral("dateEdit"))->date(), stored.date_measured);
    QCOMPARE(spin(w, "vSpin")->value(), 2.0);
    QCOMPARE(spin(w, "rsSpin")->value(), 10.0);
    // From here on stored SI values are compared with form units: 0.012 kg is 12 g and 0.125 m is
    // 125 mm.
    QCOMPARE(spin(w, "dmSpin")->value(), 12.0);
    QCOMPARE(spin(w, "ddSpin")->value(), 125.0);
    QCOMPARE(spin(w, "vpeakSpin")->value(), 1.5); // 2 V * 30/(10 + 30)
    QCOMPARE(spin(w, "vzSpin")->value(), 0.8235); // 2 V * 7/(10 + 7), 4 decimals
    QCOMPARE(w.voltageUnit(), QStringLiteral("V pp"));
    QVERIFY(w.findChild<QRadioButton *>(QStringLiteral("dvcRadio"))->isChecked());
    QVERIFY(w.findChild<QRadioButton *>(QStringLiteral("parallelRadio"))->isChecked());
    // Loading fills the boxes the hints depend on, so the hints appear without anything being
    // typed.
    QVERIFY(label(w, "zmaxHint")->isVisibleTo(&w));
    QVERIFY(label(w, "zminHint")->isVisibleTo(&w));
    // No results stored with the driver: nothing to show yet.
    QVERIFY(!w.findChild<QGroupBox *>(QStringLiteral("resultsGroup"))->isVisibleTo(&w));

    // The form reads back what was stored (within the typed precision).
    const DriverRecord back = w.collectRecord();
    QCOMPARE(back.id, 7);
    // The peak voltage of 1.5 V is exact in the box, so Zmax returns as 30 ohm. The other reading
    // is rounded to 0.8235 V and returns 0.8235 · 10 / 1.1765 = 6.9996 ohm, hence the wider limit
    // for Zmin.
    QVERIFY(std::abs(back.Zmax - stored.Zmax) < 1e-9);
    QVERIFY(std::abs(back.Zmin - stored.Zmin) < 1e-3);
    QCOMPARE(back.is_dvc, true);
    QCOMPARE(back.dvc_wiring, 1);
}

void TestQuickEntry::loadRecordWithoutSetupUsesDefaults()
{
    DriverRecord r = storedDriver();
    // Zeros stand for a record without a stored setup. The form then falls back to its own 1 V and
    // 50 ohm and does not show 0.
    r.v_meas = 0.0;
    r.r_series = 0.0;
    QuickEntryWidget w(nullptr);
    w.loadRecord(r);
    QCOMPARE(spin(w, "vSpin")->value(), 1.0);
    QCOMPARE(spin(w, "rsSpin")->value(), 50.0);
    QCOMPARE(spin(w, "vpeakSpin")->value(), 0.0);
    QCOMPARE(spin(w, "vzSpin")->value(), 0.1228); // 1 V * 7/(50 + 7) from the box values
}

void TestQuickEntry::remeasureCarriesLargeSignalData()
{
    DriverRecord stored = storedDriver();
    stored.KLe = 0.0123;
    stored.Xmax = 6.5;
    stored.Xlim = 12.0;
    stored.Pe = 80.0;
    stored.Hg = 6.0;
    stored.Vd = 345.0;
    // Znom, fLe and spl are given values that the new session cannot produce, so a stale copy
    // would be noticed at the end of the test.
    stored.Znom = 4.0;
    stored.fLe = 500.0;
    stored.spl = 95.0;
    stored.coil_model = 3;
    stored.coil_n = 0.68;
    stored.L2 = 0.00093;
    stored.R2 = 4.25;
    // A dual-coil driver measured with one coil driven, and one coil's datasheet values.
    stored.is_dvc = true;
    stored.dvc_wiring = 2;
    stored.Re_coil = 3.3;
    stored.Le_coil = 0.0008;
    stored.BL_coil = 6.1;

    QuickEntryWidget w(nullptr);
    QSignalSpy spy(&w, &QuickEntryWidget::recordCalculated);
    w.loadRecord(stored);
    // The stored driver was measured in peak-to-peak volts, and type leaves the unit alone, so the
    // test switches it before entering the new readings.
    w.findChild<QRadioButton *>(QStringLiteral("rmsRadio"))->click();
    type(w, Readings()); // the new session
    calculate(w);

    QCOMPARE(spy.count(), 1);
    const auto r = spy.at(0).at(0).value<DriverRecord>();
    QCOMPARE(r.id, 7);
    // None of these can be derived from the twelve readings. They must come from the loaded
    // record, or measuring again would wipe them.
    QCOMPARE(r.KLe, 0.0123);
    QCOMPARE(r.Xmax, 6.5);
    QCOMPARE(r.Xlim, 12.0);
    QCOMPARE(r.Pe, 80.0);
    QCOMPARE(r.Hg, 6.0);
    QCOMPARE(r.Vd, 345.0);
    // The coil network the impedance fit found, beside KLe.
    QCOMPARE(r.coil_model, 3);
    QCOMPARE(r.coil_n, 0.68);
    QCOMPARE(r.L2, 0.00093);
    QCOMPARE(r.R2, 4.25);
    QVERIFY(r.is_dvc);
    QCOMPARE(r.dvc_wiring, 2);
    QCOMPARE(r.Re_coil, 3.3);
    QCOMPARE(r.Le_coil, 0.0008);
    QCOMPARE(r.BL_coil, 6.1);
    // These follow the new measurement.
    QCOMPARE(r.Znom, 8.0);
    QCOMPARE(r.fLe, 1200.0);
    // The new sensitivity is about 84 dB, well away from the stored 95.
    QVERIFY(r.spl > 0 && r.spl != 95.0);
}

// Reopen a stored driver, measure again and store the result: the same row is updated, the new
// small-signal values replace the old ones and the large-signal data survive.
void TestQuickEntry::remeasureSavedUpdatesSameDriver()
{
    // Declared before the database so that it is destroyed after it: the directory is removed only
    // once the database object is gone. The widget in turn goes before the database it points to.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    DriverDatabase db(dir.filePath(QStringLiteral("drivers.db")));
    QVERIFY(db.open());
    DriverRecord stored = storedDriver();
    // An id of -1 makes saveDriver add a new row. It writes the new id back into the record, and
    // the calls to loadDriver below use it.
    stored.id = -1;
    stored.Qts = 0.9;
    stored.Vas = 0.04;
    stored.Xmax = 6.5;
    stored.Pe = 80.0;
    QVERIFY(db.saveDriver(stored));

    QuickEntryWidget w(&db);
    QSignalSpy spy(&w, &QuickEntryWidget::recordCalculated);
    w.loadRecord(db.loadDriver(stored.id));
    w.findChild<QRadioButton *>(QStringLiteral("rmsRadio"))->click();
    type(w, Readings());
    calculate(w);
    QCOMPARE(spy.count(), 1);
    auto measured = spy.at(0).at(0).value<DriverRecord>();
    QVERIFY(db.saveDriver(measured));

    // Still one driver: the id travelled from the loaded record through the form into the emitted
    // one, so saving updated the row and did not add another.
    QCOMPARE(db.driverCount(), 1);
    const DriverRecord back = db.loadDriver(stored.id);
    QCOMPARE(back.make, stored.make);
    QCOMPARE(back.Xmax, 6.5);
    QCOMPARE(back.Pe, 80.0);
    // The stored 0.9 has given way to the new value of about 0.738.
    QVERIFY_NEAR(back.Qts, measured.Qts);
    QCOMPARE(back.field_origins, quint64(0xDFE));
}

void TestQuickEntry::clearForgetsRemeasuredDriver()
{
    DriverRecord stored = storedDriver();
    stored.Xmax = 6.5;
    QuickEntryWidget w(nullptr);
    QSignalSpy spy(&w, &QuickEntryWidget::recordCalculated);
    w.loadRecord(stored);
    type(w, Readings());
    calculate(w);

    {
        // Typed values make the clear button ask first, so the answer has to be queued before the
        // click. The block ends the scripted prompts once they have been used.
        prompts::ScriptedPrompts p;
        p.answer(QMessageBox::Yes); // the typed readings may go
        w.findChild<QPushButton *>(QStringLiteral("clearButton"))->click();
    }
    QCOMPARE(w.remeasuredId(), -1);
    QVERIFY(!w.findChild<QGroupBox *>(QStringLiteral("resultsGroup"))->isVisibleTo(&w));
    QVERIFY(label(w, "statusLabel")->text().isEmpty());
    for (const char *hint : {"zmaxHint", "targetF12Hint", "zminHint", "targetF3Hint"})
        QVERIFY(!label(w, hint)->isVisibleTo(&w));
    QCOMPARE(spin(w, "reSpin")->value(), 0.0);
    // An empty reading is a value of 0 that the box displays as a dash.
    QCOMPARE(spin(w, "reSpin")->text(), QStringLiteral("—"));
    QVERIFY(w.findChild<QLineEdit *>(QStringLiteral("makeEdit"))->text().isEmpty());
    QVERIFY(!w.findChild<QRadioButton *>(QStringLiteral("dvcRadio"))->isChecked());
    QCOMPARE(w.lastResult().id, -1);
    QCOMPARE(w.lastResult().Qts, 0.0);

    // A calculation after clearing must start a new driver. A leftover id would overwrite the old
    // row on saving, and a leftover Xmax would give the new driver data of the old one.
    type(w, Readings());
    calculate(w);
    // The spy still holds the record from before the clearing, so the last entry is the one to
    // read.
    const auto fresh = spy.last().at(0).value<DriverRecord>();
    QCOMPARE(fresh.id, -1);
    QCOMPARE(fresh.Xmax, 0.0);
}

void TestQuickEntry::startsFromMeasurementDefaults()
{
    {
        // Created while the settings are still empty, to see the built-in defaults, and gone
        // before the settings are written.
        QuickEntryWidget w(nullptr);
        QCOMPARE(spin(w, "rsSpin")->value(), 50.0);
        QCOMPARE(spin(w, "vSpin")->value(), 1.0);
        QVERIFY(w.findChild<QLineEdit *>(QStringLiteral("measuredByEdit"))->text().isEmpty());
        QCOMPARE(w.findChild<QDateEdit *>(QStringLiteral("dateEdit"))->date(),
                 QDate::currentDate());
    }
    QSettings s;
    s.setValue(QStringLiteral("wizard/defaultRs"), 22.0);
    s.setValue(QStringLiteral("wizard/defaultVmeas"), 2.5);
    s.setValue(QStringLiteral("wizard/userName"), QStringLiteral("Ann"));
    s.setValue(QStringLiteral("wizard/defaultNotes"), QStringLiteral("bench PSU"));
    // The form takes its defaults when it is constructed, so this second one has to be made after
    // the values are stored.
    QuickEntryWidget w(nullptr);
    QCOMPARE(spin(w, "rsSpin")->value(), 22.0);
    QCOMPARE(spin(w, "vSpin")->value(), 2.5);
    QCOMPARE(w.findChild<QLineEdit *>(QStringLiteral("measuredByEdit"))->text(),
             QStringLiteral("Ann"));
    QCOMPARE(w.findChild<QPlainTextEdit *>(QStringLiteral("notesEdit"))->toPlainText(),
             QStringLiteral("bench PSU"));

    // Clearing returns to the defaults as they are now.
    s.setValue(QStringLiteral("wizard/defaultRs"), 8.2);
    spin(w, "rsSpin")->setValue(100.0);
    w.findChild<QLineEdit *>(QStringLiteral("measuredByEdit"))->setText(QStringLiteral("Someone"));
    // Called directly and not through the button, so no question about typed values comes up here.
    w.clear();
    QCOMPARE(spin(w, "rsSpin")->value(), 8.2);
    QCOMPARE(w.findChild<QLineEdit *>(QStringLiteral("measuredByEdit"))->text(),
             QStringLiteral("Ann"));
}

void TestQuickEntry::dvcShowsWiring()
{
    QuickEntryWidget w(nullptr);
    auto *panel = w.findChild<QWidget *>(QStringLiteral("wiringPanel"));
    // A new form starts with the single coil choice, which has no wiring to select.
    QVERIFY(!panel->isVisibleTo(&w));
    w.findChild<QRadioButton *>(QStringLiteral("dvcRadio"))->click();
    QVERIFY(panel->isVisibleTo(&w));
    w.findChild<QRadioButton *>(QStringLiteral("svcRadio"))->click();
    QVERIFY(!panel->isVisibleTo(&w));
}

void TestQuickEntry::checkedChoiceLooksLikeARadio_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("dark") << int(Theme::Dark);
    QTest::newRow("light") << int(Theme::Light);
}

// A checked choice is filled with the accent, only as wide as its label, and its indicator
// stays visible on the fill: in the text colour, not the accent colour it would vanish in.
void TestQuickEntry::checkedChoiceLooksLikeARadio()
{
    QFETCH(int, mode);
    Theme *theme = Theme::instance();
    theme->setMode(Theme::Mode(mode));
    theme->applyToApplication(qApp);
    // A failed check returns from the test at once. The guard still runs then, and later tests do
    // not inherit the light mode or the application-wide style sheet.
    const auto restore = qScopeGuard([theme] {
        theme->setMode(Theme::Dark);
        qApp->setStyleSheet(QString());
    });
    QuickEntryWidget w(nullptr);
    // Much wider than the choices need, so a button stretched by its layout would exceed its size
    // hint below.
    w.resize(1200, 900);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    for (const char *name : {"rmsRadio", "svcRadio"}) {
        auto *radio = w.findChild<QRadioButton *>(QLatin1String(name));
        QVERIFY(radio->isChecked());
        QVERIFY2(radio->width() <= radio->sizeHint().width(), name);

        // The style is asked where it draws the indicator, since its place and size depend on the
        // theme's style sheet. The option must say that the button is checked, to match what is
        // being drawn.
        QStyleOptionButton option;
        option.initFrom(radio);
        option.text = radio->text();
        option.state |= QStyle::State_On;
        const QRect indicator =
            radio->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, radio);
        QVERIFY2(!indicator.isEmpty(), name);
        const QImage image = radio->grab().toImage();
        const QColor fill = theme->accent();
        const QColor mark = theme->textOnAccent();
        // Sums the differences of the three colour channels. Smoothed edge pixels match neither
        // colour exactly, so each pixel is counted for the nearer one, and a tie counts as fill.
        const auto distance = [](QColor a, QColor b) {
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                   std::abs(a.blue() - b.blue());
        };
        int marked = 0;
        for (int y = indicator.top(); y <= indicator.bottom(); ++y) {
            for (int x = indicator.left(); x <= indicator.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                marked += distance(c, mark) < distance(c, fill) ? 1 : 0;
            }
        }
        // The ring and the dot cover well over a fifth of the indicator's square.
        QVERIFY2(marked * 5 > indicator.width() * indicator.height(),
                 qPrintable(QStringLiteral("%1: %2 of %3 pixels")
                                .arg(QLatin1String(name))
                                .arg(marked)
                                .arg(indicator.width() * indicator.height())));
    }
}

// Supplies main with the QApplication that widgets need before they can be created.
QTEST_MAIN(TestQuickEntry)
void TestQuickEntry::clearAsksWhenValuesAreTyped_data()
{
    QTest::addColumn<bool>("typed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("clears");
    // The queued answer is No and the form still clears, which is possible only if the question
    // never came up.
    QTest::newRow("fresh form: no question") << false << int(QMessageBox::No) << true;
    QTest::newRow("typed, No keeps them") << true << int(QMessageBox::No) << false;
    QTest::newRow("typed, Yes clears") << true << int(QMessageBox::Yes) << true;
}

void TestQuickEntry::clearAsksWhenValuesAreTyped()
{
    QFETCH(bool, typed);
    QFETCH(int, answer);
    QFETCH(bool, clears);
    QuickEntryWidget w(nullptr);
    if (typed)
        spin(w, "f1Spin")->setValue(31.5);
    // One changed reading is enough to count as typed, while the defaults of a new form are not.
    QCOMPARE(w.hasTypedValues(), typed);
    prompts::ScriptedPrompts p;
    // Queued in every row, also where no question is due; the count of questions below tells the
    // two cases apart.
    p.answer(QMessageBox::StandardButton(answer));
    w.findChild<QPushButton *>(QStringLiteral("clearButton"))->click();
    QCOMPARE(p.asked().size(), typed ? 1 : 0);
    // 31.5 must survive a No, and 0 is the empty reading after clearing.
    QCOMPARE(spin(w, "f1Spin")->value(), clears ? 0.0 : 31.5);
}

#include "tst_quickentry.moc"
