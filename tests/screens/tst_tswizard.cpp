/*
 * Drives the wizard the way a user at the bench would and checks its live hints, input checks,
 * results and the record it hands on. Most tests take a Bench, let walkTo() show the wizard and
 * fill pages up to a chosen one, then act on that page and compare labels, the current page, the
 * recorded prompts or the emitted record. Widgets are reached by object name, so those names are
 * part of what is tested. Expected values come from literals, formulas worked out beside the
 * check, or expectedRecord(). Settings and theme are shared by the whole process, so init() resets
 * both before a test builds its wizard.
 */
#include "screens/tswizard.h"

#include "driver/tscalculator.h"
#include "widgets/prompts.h"
#include "widgets/theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <cmath>
#include <complex>
#include <numbers>

namespace {

// One bench session: 1 V rms through 50 ohm on a 6 ohm woofer.
struct Bench
{
    // The defaults form a consistent set that passes the page checks: sqrt(30*53) = 39.87 lies
    // close to fs = 40, and fo = 32 is below fs. Tests change one or two members and leave the
    // rest valid, so a refusal points to the changed one.
    double Dd_mm = 130.0;
    double Re = 6.0;
    // The voltage readings Vpeak and Vz must stay below V, because the divider formula v*Rs/(V -
    // v) has no finite result at V and turns negative above it.
    double Rs = 50.0, V = 1.0;
    double fs = 40.0, Vpeak = 0.5, f1 = 30.0, f2 = 53.0;
    double Vz = 0.12, f3 = 1200.0;
    double dm_g = 10.0, fo = 32.0;
    // The markup in the model is deliberate: completeRunEmitsRecord() expects the string back
    // character for character.
    QString make = QStringLiteral("Acme"), model = QStringLiteral("W8 <b>Pro</b>");
};

// Searches the whole widget tree, so a box is also found on a page that is not showing. In debug
// builds a wrong object name stops at the assertion instead of at a later null access.
QDoubleSpinBox *spin(TSWizard &w, const char *name)
{
    auto *box = w.findChild<QDoubleSpinBox *>(QLatin1String(name));
    Q_ASSERT(box);
    return box;
}

QLabel *label(TSWizard &w, const char *name)
{
    auto *l = w.findChild<QLabel *>(QLatin1String(name));
    Q_ASSERT(l);
    return l;
}

QLineEdit *edit(TSWizard &w, const char *name)
{
    auto *e = w.findChild<QLineEdit *>(QLatin1String(name));
    Q_ASSERT(e);
    return e;
}

// Fills the page now shown with the bench readings that belong to it.
void fillCurrentPage(TSWizard &w, const Bench &b)
{
    // Pages with no case here, such as the introduction and the results, are left untouched. The
    // first row of escapeAsksOnceReadingsAreTyped() relies on that to have a wizard with nothing
    // typed.
    switch (w.currentId()) {
    case TSWizard::PistonId:
        // setValue() rounds to the decimals of the box and clamps to its range, so the stored
        // reading can differ slightly from the Bench value.
        spin(w, "Dd_mm")->setValue(b.Dd_mm);
        break;
    case TSWizard::DCResistanceId:
        spin(w, "Re")->setValue(b.Re);
        break;
    case TSWizard::MeasurementSetupId:
        spin(w, "rs")->setValue(b.Rs);
        spin(w, "vmeas")->setValue(b.V);
        break;
    case TSWizard::FreeAirId:
        spin(w, "fs")->setValue(b.fs);
        spin(w, "Vpeak")->setValue(b.Vpeak);
        spin(w, "f1")->setValue(b.f1);
        spin(w, "f2")->setValue(b.f2);
        break;
    case TSWizard::PhysicalId:
        // The box named Zmin takes the meter voltage, not an impedance: 0.12 V stands for
        // 0.12*50/(1 - 0.12) = 6.82 ohm.
        spin(w, "Zmin")->setValue(b.Vz);
        spin(w, "f3")->setValue(b.f3);
        break;
    case TSWizard::AddedMassId:
        spin(w, "deltaM_g")->setValue(b.dm_g);
        spin(w, "fo")->setValue(b.fo);
        break;
    case TSWizard::IdentityId:
        edit(w, "make")->setText(b.make);
        edit(w, "model")->setText(b.model);
        break;
    default:
        break;
    }
}

// Walks on to `target`, filling every page on the way (the target page too).
void advanceTo(TSWizard &w, int target, const Bench &b)
{
    // The starting page has to be filled before the first next(), since leaving a page can run its
    // input check.
    fillCurrentPage(w, b);
    // Comparing ids works because they run upwards without gaps, which pagesInOrder() pins down.
    while (w.currentId() < target) {
        const int before = w.currentId();
        w.next();
        // A refused page leaves the id unchanged, so without this check the loop would not end. A
        // failure returns from this helper only; the calling test is marked failed but continues.
        QVERIFY2(w.currentId() == before + 1, "a page refused the bench readings");
        fillCurrentPage(w, b);
    }
}

void walkTo(TSWizard &w, int target, const Bench &b)
{
    // Child widgets report isVisible() as false while their window is hidden, so the wizard has to
    // be shown for the hint checks. restart() then puts it on its first page, where the walk
    // begins.
    w.show();
    w.restart();
    advanceTo(w, target, b);
}

// The record the readings describe, worked out here by hand: divider impedances, kg and m.
DriverRecord expectedRecord(const Bench &b)
{
    DriverRecord r;
    r.make = b.make;
    r.model = b.model;
    r.v_meas = b.V;
    r.r_series = b.Rs;
    r.Re = b.Re;
    r.fs = b.fs;
    r.f1 = b.f1;
    r.f2 = b.f2;
    r.fo = b.fo;
    r.f3 = b.f3;
    // With the default bench this gives 0.5*50/(1 - 0.5) = 50 ohm, and the next line gives
    // 0.12*50/0.88 = 6.82 ohm.
    r.Zmax = b.Vpeak * b.Rs / (b.V - b.Vpeak);
    r.Zmin = b.Vz * b.Rs / (b.V - b.Vz);
    r.delta_m = b.dm_g / 1000.0;
    r.Dd = b.Dd_mm / 1000.0;
    // Fills in the derived values from the inputs above, so it has to come last. Those values are
    // whatever TSCalculator returns; only the divider and unit conversions are worked out
    // independently here.
    TSCalculator::calculate(r);
    return r;
}

} // namespace

// Qt Test runs the private slots in the order declared here. A slot ending in _data supplies rows
// for the slot of the same name without the ending, and init() runs again before each row.
class TestTSWizard : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void pagesInOrder();
    void startsFromStoredDefaults();
    void liveCalcWorkedExample_data();
    void liveCalcWorkedExample();
    void freeAirValidation_data();
    void freeAirValidation();
    void freeAirVerifyColour_data();
    void freeAirVerifyColour();
    void addedMassRefusesUnshiftedResonance_data();
    void addedMassRefusesUnshiftedResonance();
    void hintsWaitForTypedValues();
    void disabledNextLooksDisabled_data();
    void disabledNextLooksDisabled();
    void identityNeedsMakeAndModel_data();
    void identityNeedsMakeAndModel();
    void peakToPeakChangesMinimumPage();
    void goingBackKeepsReadings();
    void resultsVerifyColour_data();
    void resultsVerifyColour();
    void completeRunEmitsRecord();
    void finishRefusesIncompleteReadings();
    void resultsFollowChangedReadings();
    void escapeAsksOnceReadingsAreTyped_data();
    void escapeAsksOnceReadingsAreTyped();
};

void TestTSWizard::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // A QSettings without arguments picks its store from the organization and application names.
    // They must be set before init() first clears that store, so that only the store of these
    // tests is emptied.
    QCoreApplication::setOrganizationName(QStringLiteral("QarvelTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_tswizard"));
}

void TestTSWizard::init()
{
    // Stored values outlive a test: completeRunEmitsRecord() leaves a user name behind, which
    // would otherwise reach the next wizard. The theme is a single shared object too, and some
    // rows switch it to light.
    QSettings().clear();
    Theme::instance()->setMode(Theme::Dark);
}

void TestTSWizard::pagesInOrder()
{
    TSWizard w;
    // Literal numbers rather than the enum names fix the values themselves, because advanceTo()
    // does arithmetic on them.
    QCOMPARE(w.pageIds(), QList<int>({0, 1, 2, 3, 4, 5, 6, 7, 8}));
    QCOMPARE(w.windowTitle(), QStringLiteral("Qarvel – T/S Parameter Wizard"));
    QCOMPARE(w.buttonText(QWizard::FinishButton), QStringLiteral("Continue to Entry"));
    QVERIFY(w.page(TSWizard::ResultsId)->isFinalPage());
    // Boxes without a stored default start at their minimum.
    QCOMPARE(spin(w, "Re")->value(), 0.1);
    QCOMPARE(spin(w, "Dd_mm")->value(), 10.0);
    QCOMPARE(spin(w, "f3")->value(), 0.0);
}

void TestTSWizard::startsFromStoredDefaults()
{
    {
        // The inner scope destroys the settings object, which writes out pending changes before
        // the wizard is built.
        QSettings s;
        s.setValue(QStringLiteral("wizard/defaultRs"), 8.2);
        s.setValue(QStringLiteral("wizard/defaultVmeas"), 2.5);
        s.setValue(QStringLiteral("wizard/userName"), QStringLiteral("Ann"));
        s.setValue(QStringLiteral("wizard/defaultNotes"), QStringLiteral("bench 2"));
    }
    TSWizard w;
    // The wizard is neither shown nor restarted here, so the stored defaults must already be in
    // the fields after construction.
    QCOMPARE(w.field(QStringLiteral("rs")).toDouble(), 8.2);
    QCOMPARE(w.field(QStringLiteral("vmeas")).toDouble(), 2.5);
    QCOMPARE(w.field(QStringLiteral("measuredBy")).toString(), QStringLiteral("Ann"));
    QCOMPARE(w.field(QStringLiteral("dateMeasured")).toDate(), QDate::currentDate());
    QCOMPARE(w.findChild<QPlainTextEdit *>(QStringLiteral("notes"))->toPlainText(),
             QStringLiteral("bench 2"));

    // With the store emptied, a second wizard has to fall back to its built-in 50 ohm and 1 V and
    // to no name.
    QSettings().clear();
    TSWizard fresh;
    QCOMPARE(fresh.field(QStringLiteral("rs")).toDouble(), 50.0);
    QCOMPARE(fresh.field(QStringLiteral("vmeas")).toDouble(), 1.0);
    QVERIFY(fresh.field(QStringLiteral("measuredBy")).toString().isEmpty());
}

void TestTSWizard::liveCalcWorkedExample_data()
{
    QTest::addColumn<bool>("peakToPeak");
    QTest::addColumn<QString>("unit");
    QTest::newRow("rms") << false << QStringLiteral("V rms");
    QTest::newRow("peak-to-peak") << true << QStringLiteral("V pp");
}

void TestTSWizard::liveCalcWorkedExample()
{
    QFETCH(bool, peakToPeak);
    QFETCH(QString, unit);
    // Collects the prompts raised during the test; asked() lists them in order, so a test can
    // check their number, kind and wording.
    prompts::ScriptedPrompts prompts;
    TSWizard w;
    Bench b;
    walkTo(w, TSWizard::MeasurementSetupId, b);
    w.findChild<QRadioButton *>(QLatin1String(peakToPeak ? "ppRadio" : "rmsRadio"))
        ->setChecked(true);
    QCOMPARE(w.field(QStringLiteral("voltageMode")).toInt(), peakToPeak ? 1 : 0);
    w.next();
    // Only the peak voltage is typed on this page. The frequencies stay untouched, so the hint
    // must work from Re, the series resistor, the applied voltage and this reading alone.
    spin(w, "Vpeak")->setValue(0.5);

    // Zmax = 0.5*50/(1 - 0.5) = 50 ohm; Z12 = sqrt(6*50). At f1 the lumped circuit is
    // Z = Re (R0 + j sqrt(R0))/(1 + j sqrt(R0)) with R0 = 50/6, so the meter reads
    // 1*|Z|/|50 + Z| (a resistor of Z12 would read 1*Z12/(50 + Z12) = 0.2573).
    const double z12 = std::sqrt(300.0);
    QCOMPARE(label(w, "liveZLabel")->text(),
             QStringLiteral("Zmax = <b>50.00 Ω</b>  →  Z₁=Z₂ = <b>%1 Ω</b>")
                 .arg(QString::number(z12, 'f', 3)));
    QCOMPARE(QString::number(z12, 'f', 3), QStringLiteral("17.321"));
    // |Z| comes out as 6*sqrt(50/6) = 17.32 ohm, the same as Z12, but its phase matters in the
    // sum: |50 + Z| is 62.22 instead of 67.32, which raises the reading from 0.2573 to 0.2784.
    const double r0 = 50.0 / 6.0;
    const std::complex<double> z =
        6.0 * std::complex<double>(r0, std::sqrt(r0)) / std::complex<double>(1, std::sqrt(r0));
    const QString target =
        QString::number(std::abs(z) / std::abs(50.0 + z), 'f', 4) + QLatin1Char(' ') + unit;
    // Pins the figure as a literal, so a slip in the formula above cannot go unnoticed. The number
    // is the same for both voltage formats, and only the unit after it changes.
    QCOMPARE(target.left(6), QStringLiteral("0.2784"));
    QLabel *hint = label(w, "targetHint");
    QVERIFY(hint->isVisible());
    // Including the closing tag proves that the unit directly follows the number and that nothing
    // else stands in the highlighted part.
    QVERIFY2(hint->text().contains(target + QStringLiteral("</span>")), qPrintable(hint->text()));

    // A peak reading at the applied voltage has no divider impedance: no line, no hint.
    spin(w, "Vpeak")->setValue(1.0);
    QCOMPARE(label(w, "liveZLabel")->text(), QStringLiteral("–"));
    QVERIFY(!hint->isVisible());
}

void TestTSWizard::freeAirValidation_data()
{
    QTest::addColumn<double>("Re");
    QTest::addColumn<double>("Vpeak");
    QTest::addColumn<double>("fs");
    QTest::addColumn<double>("f1");
    QTest::addColumn<double>("f2");
    // An empty message marks a row that must pass to the next page without a prompt.
    QTest::addColumn<QString>("message");

    QTest::newRow("valid readings pass") << 6.0 << 0.5 << 40.0 << 30.0 << 53.0 << QString();
    QTest::newRow("Vpeak equal to V")
        << 6.0 << 1.0 << 40.0 << 30.0 << 53.0
        << QStringLiteral("V at peak must be greater than 0 and less than the applied voltage V.");
    // Here the divider gives 1.5*50/(1 - 1.5) = -150 ohm, which is also below Re. Expecting the
    // voltage message shows that the voltage range is checked before the impedance.
    QTest::newRow("Vpeak above V")
        << 6.0 << 1.5 << 40.0 << 30.0 << 53.0
        << QStringLiteral("V at peak must be greater than 0 and less than the applied voltage V.");
    // 0.1 V through 50 ohm is 5.56 ohm, below the coil's own 6 ohm.
    QTest::newRow("Zmax not above Re")
        << 6.0 << 0.1 << 40.0 << 30.0 << 53.0
        << QStringLiteral("Calculated Zmax (5.56 Ω) must be greater than Rₑ (6.000 Ω).\nCheck "
                          "your peak voltage entry.");
    // Equal values are refused, so the comparison is strict. In this row and the next fs lies
    // outside the range as well, yet the message about f₁ and f₂ must win, which fixes the order
    // of the checks.
    QTest::newRow("f1 equal to f2") << 6.0 << 0.5 << 40.0 << 45.0 << 45.0
                                    << QStringLiteral("f₁ must be less than f₂, both > 0.");
    QTest::newRow("f1 above f2") << 6.0 << 0.5 << 40.0 << 53.0 << 30.0
                                 << QStringLiteral("f₁ must be less than f₂, both > 0.");
    // The range for fs excludes its ends: a value equal to f₁ is refused like one outside.
    QTest::newRow("fs equal to f1")
        << 6.0 << 0.5 << 30.0 << 30.0 << 53.0 << QStringLiteral("fₛ must lie between f₁ and f₂.");
    QTest::newRow("fs above f2") << 6.0 << 0.5 << 60.0 << 30.0 << 53.0
                                 << QStringLiteral("fₛ must lie between f₁ and f₂.");
}

void TestTSWizard::freeAirValidation()
{
    QFETCH(double, Re);
    QFETCH(double, Vpeak);
    QFETCH(double, fs);
    QFETCH(double, f1);
    QFETCH(double, f2);
    QFETCH(QString, message);

    prompts::ScriptedPrompts prompts;
    TSWizard w;
    Bench b;
    b.Re = Re;
    b.Vpeak = Vpeak;
    b.fs = fs;
    b.f1 = f1;
    b.f2 = f2;
    // Stops on the free-air page with its readings typed but not yet submitted. The walk must not
    // go further, because advanceTo() treats a refusal as a test failure.
    walkTo(w, TSWizard::FreeAirId, b);
    w.next();
    if (message.isEmpty()) {
        QCOMPARE(w.currentId(), int(TSWizard::PhysicalId));
        QVERIFY(prompts.asked().isEmpty());
        return;
    }
    QCOMPARE(w.currentId(), int(TSWizard::FreeAirId));
    // Exactly one prompt is expected even where a row breaks several rules, so checking has to
    // stop at the first broken one.
    QCOMPARE(prompts.asked().size(), 1);
    QCOMPARE(prompts.asked().first().kind, prompts::Kind::Warning);
    QCOMPARE(prompts.asked().first().title, QStringLiteral("Input error"));
    QCOMPARE(prompts.asked().first().text, message);
}

void TestTSWizard::freeAirVerifyColour_data()
{
    QTest::addColumn<double>("f1");
    QTest::addColumn<double>("f2");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("status");
    // fs 40 Hz; f2 is typed to two decimals, so sqrt(f1*f2) lands near the intended value.
    QTest::newRow("on fs") << 32.0 << 50.0 << QStringLiteral("40.00 Hz  (+0.0 %)")
                           << QStringLiteral("ok");
    // f2 is solved from the wanted mean as mean²/f1: 41.96²/30 = 58.69, and sqrt(30*58.69) gives
    // 41.96 again, 4.9 % above 40.
    QTest::newRow("4.9 % high") << 30.0 << 41.96 * 41.96 / 30.0
                                << QStringLiteral("41.96 Hz  (+4.9 %)") << QStringLiteral("ok");
    // sqrt(36*49) is exactly 42, 5 % above fs.
    QTest::newRow("exactly 5 % high")
        << 36.0 << 49.0 << QStringLiteral("42.00 Hz  (+5.0 %)") << QStringLiteral("warn");
    QTest::newRow("6 % low") << 30.0 << 37.6 * 37.6 / 30.0 << QStringLiteral("37.60 Hz  (-6.0 %)")
                             << QStringLiteral("warn");
}

void TestTSWizard::freeAirVerifyColour()
{
    QFETCH(double, f1);
    QFETCH(double, f2);
    QFETCH(QString, text);
    QFETCH(QString, status);
    prompts::ScriptedPrompts prompts;
    TSWizard w;
    Bench b;
    b.f1 = f1;
    b.f2 = f2;
    walkTo(w, TSWizard::FreeAirId, b);
    QCOMPARE(label(w, "liveVerifyLabel")->text(), text);
    // The property is tested apart from the text because the style sheet picks the colour by it,
    // so right wording with a wrong status would still show the wrong colour.
    QCOMPARE(label(w, "liveVerifyLabel")->property("status").toString(), status);
}

void TestTSWizard::addedMassRefusesUnshiftedResonance_data()
{
    QTest::addColumn<double>("fo");
    QTest::addColumn<bool>("refused");
    QTest::newRow("fo equal to fs") << 40.0 << true;
    QTest::newRow("fo above fs") << 45.0 << true;
    // One hundredth of a hertz below fs is enough, so the rule is a plain fo < fs with no required
    // margin.
    QTest::newRow("fo below fs") << 39.99 << false;
}

void TestTSWizard::addedMassRefusesUnshiftedResonance()
{
    QFETCH(double, fo);
    QFETCH(bool, refused);
    prompts::ScriptedPrompts prompts;
    TSWizard w;
    Bench b;
    b.fo = fo;
    walkTo(w, TSWizard::AddedMassId, b);
    // walkTo() has typed fo but not left the page, so this is the step that runs the check.
    w.next();
    QCOMPARE(w.currentId(), int(refused ? TSWizard::AddedMassId : TSWizard::IdentityId));
    QCOMPARE(prompts.asked().size(), refused ? 1 : 0);
    if (refused) {
        QCOMPARE(prompts.asked().first().title, QStringLiteral("Input error"));
        QCOMPARE(
            prompts.asked().first().text,
            QStringLiteral("f₀ must be lower than fₛ — the added mass shifts resonance downward."));
    }
}

// The boxes start at their minimums; hints worked out from those would show nonsense ("Zmax =
// 0.05 Ω", a green "1.00 Hz (+0.0 %)"). They wait until the values they need were typed.
void TestTSWizard::hintsWaitForTypedValues()
{
    prompts::ScriptedPrompts prompts;
    TSWizard w;
    w.show();
    w.restart();
    // Nothing is typed on the way, so the pages before the free-air page must let their starting
    // values through.
    while (w.currentId() < TSWizard::FreeAirId)
        w.next();
    QCOMPARE(w.currentId(), int(TSWizard::FreeAirId));
    QLabel *z = label(w, "liveZLabel");
    QLabel *verify = label(w, "liveVerifyLabel");
    QLabel *target = label(w, "targetHint");
    QCOMPARE(z->text(), QStringLiteral("–"));
    QCOMPARE(verify->text(), QStringLiteral("–"));
    QCOMPARE(verify->property("status").toString(), QString());
    // isHidden() asks about the label itself, while a false isVisible() could also come from a
    // hidden page around it.
    QVERIFY(target->isHidden());

    // The peak voltage alone is not enough: Rₑ is still at its minimum.
    spin(w, "Vpeak")->setValue(0.5);
    QCOMPARE(z->text(), QStringLiteral("–"));
    QVERIFY(target->isHidden());
    // Back to the resistance page, as the user would, and forward again.
    w.back();
    w.back();
    // The hint must now appear although the series resistor and applied voltage were not typed:
    // their defaults of 50 ohm and 1 V are enough. Re changes on another page, so the labels have
    // to be worked out again when the free-air page returns.
    spin(w, "Re")->setValue(6.0);
    w.next();
    w.next();
    QCOMPARE(w.currentId(), int(TSWizard::FreeAirId));
    QVERIFY(z->text().startsWith(QStringLiteral("Zmax = <b>50.00 Ω</b>")));
    QVERIFY(target->isVisible());

    // f₁ and f₂ give the geometric mean; without fₛ there is nothing to judge it against.
    spin(w, "f1")->setValue(32);
    QCOMPARE(verify->text(), QStringLiteral("–"));
    spin(w, "f2")->setValue(50);
    QCOMPARE(verify->text(), QStringLiteral("40.00 Hz"));
    QCOMPARE(verify->property("status").toString(), QString());
    spin(w, "fs")->setValue(40);
    QCOMPARE(verify->text(), QStringLiteral("40.00 Hz  (+0.0 %)"));
    QCOMPARE(verify->property("status").toString(), QStringLiteral("ok"));

    // The minimum-impedance page: nothing until its lowest voltage is typed.
    w.next();
    QCOMPARE(w.currentId(), int(TSWizard::PhysicalId));
    QVERIFY(label(w, "zminHint")->isHidden());
    QVERIFY(label(w, "f3Hint")->isHidden());
    spin(w, "Zmin")->setValue(0.12);
    QVERIFY(label(w, "zminHint")->isVisible());
    QVERIFY(label(w, "f3Hint")->isVisible());
}

void TestTSWizard::disabledNextLooksDisabled_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("dark") << int(Theme::Dark);
    QTest::newRow("light") << int(Theme::Light);
}

// The default button is filled with the accent; disabled, it must not look pressable.
void TestTSWizard::disabledNextLooksDisabled()
{
    QFETCH(int, mode);
    // Overrides the dark theme from init(). Mode and style sheet are applied before the wizard
    // exists, so its widgets are created under them.
    Theme::instance()->setMode(Theme::Mode(mode));
    Theme::instance()->applyToApplication(qApp);
    prompts::ScriptedPrompts prompts;
    TSWizard w;
    Bench b;
    walkTo(w, TSWizard::IdentityId, b);
    // walkTo() has filled both names, so emptying one is what disables the button.
    edit(w, "make")->clear();
    QAbstractButton *next = w.button(QWizard::NextButton);
    QVERIFY(!next->isEnabled());
    const QImage look = next->grab().toImage();
    // Samples near the left edge at half height, to catch the button's fill rather than its
    // caption.
    const QColor fill = look.pixelColor(4, look.height() / 2);
    const QColor accent = Theme::instance()->accent();
    // The sum of the three channel differences runs from 0 to 765. A fill that differs by 20 in
    // each channel reaches 60 and still fails.
    const int distance = std::abs(fill.red() - accent.red()) +
                         std::abs(fill.green() - accent.green()) +
                         std::abs(fill.blue() - accent.blue());
    QVERIFY2(distance > 60,
             qPrintable(fill.name() + QStringLiteral(" vs accent ") + accent.name()));
    // The style sheet belongs to the application, not to this wizard, so it is removed before
    // other tests run.
    qApp->setStyleSheet(QString());
}

void TestTSWizard::identityNeedsMakeAndModel_data()
{
    QTest::addColumn<QString>("make");
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("nextEnabled");
    QTest::newRow("both empty") << QString() << QString() << false;
    QTest::newRow("no make") << QString() << QStringLiteral("W8") << false;
    QTest::newRow("no model") << QStringLiteral("Acme") << QString() << false;
    // Spaces alone do not count as a name, so testing for an empty string is not enough.
    QTest::newRow("blank make") << QStringLiteral("   ") << QStringLiteral("W8") << false;
    QTest::newRow("both given") << QStringLiteral("Acme") << QStringLiteral("W8") << true;
}

void TestTSWizard::identityNeedsMakeAndModel()
{
    QFETCH(QString, make);
    QFETCH(QString, model);
    QFETCH(bool, nextEnabled);
    prompts::ScriptedPrompts prompts;
    TSWizard w;
    Bench b;
    walkTo(w, TSWizard::IdentityId, b);
    // walkTo() typed valid names here. Clearing them gives a known disabled state, from which the
    // key events below must enable the button by themselves.
    edit(w, "make")->clear();
    edit(w, "model")->clear();
    QVERIFY(!w.button(QWizard::NextButton)->isEnabled());
    QTest::keyClicks(edit(w, "make"), make);
    QTest::keyClicks(edit(w, "model"), model);
    QCOMPARE(w.button(QWizard::NextButton)->isEnabled(), nextEnabled);
}

void TestTSWizard::peakToPeakChangesMinimumPage()
{
    prompts::ScriptedPrompts prompts;
    TSWizard w;
    Bench b;
    walkTo(w, TSWizard::MeasurementSetupId, b);
    w.findChild<QRadioButton *>(QStringLiteral("ppRadio"))->click();
    w.next();
    // The readings are needed to get past the free-air checks; the format chosen before must carry
    // over to the page after them.
    fillCurrentPage(w, b);
    w.next();
    QCOMPARE(w.currentId(), int(TSWizard::PhysicalId));
    QCOMPARE(spin(w, "Zmin")->suffix(), QStringLiteral(" V pp"));

    // Vz 0.2 V: Zmin = 0.2*50/0.8 = 12.5 ohm, Z_f3 = sqrt(2)*12.5 at 45°, 12.5 (1 + j): read
    // 1*Z_f3/|62.5 + j12.5|.
    spin(w, "Zmin")->setValue(0.2);
    // The angle matters here too: 17.678/|62.5 + j12.5| = 17.678/63.738 = 0.2774, whereas adding
    // plain magnitudes would give 17.678/67.678 = 0.2612.
    const double zf3 = std::sqrt(2.0) * 12.5;
    QVERIFY(label(w, "zminHint")->isVisible());
    QVERIFY(label(w, "zminHint")->text().contains(QStringLiteral("<b>12.500 Ω</b>")));
    QVERIFY(label(w, "f3Hint")
                ->text()
                .contains(QString::number(zf3 / std::hypot(62.5, 12.5), 'f', 4) +
                          QStringLiteral(" V pp</span>")));
    QVERIFY(label(w, "f3Hint")->text().contains(QStringLiteral("√2 × 12.500 = 17.678 Ω")));

    // An impossible reading (the whole applied voltage) hides both hints.
    spin(w, "Zmin")->setValue(1.0);
    QVERIFY(!label(w, "zminHint")->isVisible());
    QVERIFY(!label(w, "f3Hint")->isVisible());

    // Back to RMS: the suffix follows when the page is shown again.
    w.back();
    // Two steps lead from the minimum page over the free-air page to the setup page, where the
    // radios are.
    w.back();
    w.findChild<QRadioButton *>(QStringLiteral("rmsRadio"))->click();
    QCOMPARE(w.field(QStringLiteral("voltageMode")).toInt(), 0);

    // Stepping back from the setup page keeps the chosen format, and the radios show it.
    w.findChild<QRadioButton *>(QStringLiteral("ppRadio"))->click();
    // By default QWizard cleans up a page left with Back and returns its fields to the values they
    // had before it was shown. The chosen format has to survive that.
    w.back();
    QCOMPARE(w.field(QStringLiteral("voltageMode")).toInt(), 1);
    w.next();
    QVERIFY(w.findChild<QRadioButton *>(QStringLiteral("ppRadio"))->isChecked());
    // Refills the setup page as well, but fillCurrentPage() does not touch the radios, so the
    // peak-to-peak choice has to last by itself.
    advanceTo(w, TSWizard::PhysicalId, b);
    QCOMPARE(spin(w, "Zmin")->suffix(), QStringLiteral(" V pp"));
}

// Readings taken at the bench survive a look back at earlier pages.
void TestTSWizard::goingBackKeepsReadings()
{
    prompts::ScriptedPrompts prompts;
    TSWizard w;
    Bench b;
    walkTo(w, TSWizard::AddedMassId, b);
    // QWizard's default handling of Back would reset the fields of the pages being left, which is
    // what must not happen to bench readings.
    while (w.currentId() > TSWizard::PistonId)
        w.back();
    // Walks forward with bare next() calls, since advanceTo() would type the readings again and
    // hide a lost one.
    while (w.currentId() < TSWizard::AddedMassId)
        w.next();
    QCOMPARE(w.currentId(), int(TSWizard::AddedMassId));
    QCOMPARE(spin(w, "fo")->value(), b.fo);
    QCOMPARE(spin(w, "deltaM_g")->value(), b.dm_g);
    QCOMPARE(w.field(QStringLiteral("fs")).toDouble(), b.fs);
    QCOMPARE(w.field(QStringLiteral("f2")).toDouble(), b.f2);
    QCOMPARE(w.field(QStringLiteral("Dd_mm")).toDouble(), b.Dd_mm);
}

void TestTSWizard::resultsVerifyColour_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("verifyHz");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("deviation");
    // The rows at 2.9 % and 3.1 % enclose the limit on this page: 41.16/40 = 1.029 is still ok and
    // 41.24/40 = 1.031 is an error.
    QTest::newRow("dark, 2.9 % is fine")
        << int(Theme::Dark) << 41.16 << QStringLiteral("ok") << QStringLiteral("+2.90 % deviation");
    QTest::newRow("light, 2.9 % is fine") << int(Theme::Light) << 41.16 << QStringLiteral("ok")
                                          << QStringLiteral("+2.90 % deviation");
    QTest::newRow("dark, 3.1 % high") << int(Theme::Dark) << 41.24 << QStringLiteral("error")
                                      << QStringLiteral("+3.10 % deviation");
    // Green on the free-air page (under 5 %), red here.
    QTest::newRow("light, 4 % low") << int(Theme::Light) << 38.4 << QStringLiteral("error")
                                    << QStringLiteral("-4.00 % deviation");
}

// The status picks the colour from the application style sheet: the label shows the theme's
// status colour of that name.
void TestTSWizard::resultsVerifyColour()
{
    QFETCH(int, mode);
    QFETCH(double, verifyHz);
    QFETCH(QString, status);
    QFETCH(QString, deviation);
    Theme::instance()->setMode(static_cast<Theme::Mode>(mode));
    Theme::instance()->applyToApplication(qApp);

    prompts::ScriptedPrompts prompts;
    TSWizard w;
    Bench b;
    // Chooses f2 so that sqrt(f1*f2) equals the wanted frequency, for example 41.24²/30 = 56.69.
    // All rows keep f1 < fs < f2, so the free-air page accepts them.
    b.f2 = verifyHz * verifyHz / b.f1;
    walkTo(w, TSWizard::ResultsId, b);
    QLabel *shown = label(w, "resultVerify");
    const QString text = shown->text();
    QVERIFY2(text.startsWith(QStringLiteral("%1 Hz  (").arg(QString::number(verifyHz, 'f', 2))),
             qPrintable(text));
    QVERIFY2(text.endsWith(deviation + QStringLiteral(")")), qPrintable(text));
    QCOMPARE(shown->property("status").toString(), status);
    // Style sheet colours reach the palette when a widget is polished, so this has to come before
    // the palette is read.
    shown->ensurePolished();
    const Theme *t = Theme::instance();
    QCOMPARE(shown->palette().color(QPalette::WindowText),
             status == QLatin1String("ok") ? t->statusOk() : t->statusError());
    qApp->setStyleSheet(QString());
}

void TestTSWizard::completeRunEmitsRecord()
{
    // Stored before the wizard is built, because the name is taken from the settings at that time.
    QSettings().setValue(QStringLiteral("wizard/userName"), QStringLiteral("Ann"));
    prompts::ScriptedPrompts prompts;
    TSWizard w;
    QSignalSpy spy(&w, &TSWizard::recordReady);
    Bench b;
    walkTo(w, TSWizard::ResultsId, b);
    // Typed after the results page was reached, so the record must hold the notes as they stand at
    // Finish.
    w.findChild<QPlainTextEdit *>(QStringLiteral("notes"))->setPlainText(QStringLiteral("dry"));
    const DriverRecord want = expectedRecord(b);

    // What the page shows is the calculated set in display units.
    QCOMPARE(label(w, "resultQts")->text(), QString::number(want.Qts, 'f', 3));
    // The record is in SI units and the page is not: kg become g, m² become cm², m³ become litres
    // and H become mH.
    QCOMPARE(label(w, "resultMms")->text(), QString::number(want.mms * 1000.0, 'f', 3));
    QCOMPARE(label(w, "resultSd")->text(), QString::number(want.Sd * 1e4, 'f', 2));
    QCOMPARE(label(w, "resultVas")->text(), QString::number(want.Vas * 1000.0, 'f', 3));
    QCOMPARE(label(w, "resultLe")->text(), QString::number(want.Le * 1000.0, 'f', 4));
    // Adds 10*log10(8/6) = 1.25 dB: 2.83 V gives 1 W into 8 ohm but 1.33 W into the 6 ohm used
    // here.
    QCOMPARE(label(w, "resultSpl283")->text(),
             QString::number(want.spl + 10.0 * std::log10(8.0 / 6.0), 'f', 2));
    // A QLabel left on automatic format would interpret text that looks like markup; plain text
    // shows it literally.
    QCOMPARE(label(w, "resultQms")->textFormat(), Qt::PlainText);

    w.button(QWizard::FinishButton)->click();
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(spy.count(), 1);
    const auto got = spy.first().first().value<DriverRecord>();
    QCOMPARE(got.id, -1);
    QCOMPARE(got.make, b.make);
    QCOMPARE(got.model, b.model);
    QCOMPARE(got.measured_by, QStringLiteral("Ann"));
    QCOMPARE(got.date_measured, QDate::currentDate());
    QCOMPARE(got.notes, QStringLiteral("dry"));
    QCOMPARE(got.voltage_mode, 0);
    QCOMPARE(got.r_series, 50.0);
    QCOMPARE(got.v_meas, 1.0);
    // A literal instead of want.Zmax, so a mistake in expectedRecord() cannot hide the same
    // mistake in the wizard. QCOMPARE allows doubles a tiny relative error, so rounding in the
    // divider does no harm.
    QCOMPARE(got.Zmax, 50.0);
    QCOMPARE(got.Zmin, want.Zmin);
    QCOMPARE(got.delta_m, 0.010);
    QCOMPARE(got.Dd, 0.130);
    QCOMPARE(got.f3, 1200.0);
    QCOMPARE(got.Qts, want.Qts);
    QCOMPARE(got.Vas, want.Vas);
    QCOMPARE(got.BL, want.BL);
    QCOMPARE(got.spl, want.spl);
    QCOMPARE(got.Znom, want.Znom);
    QVERIFY(got.Qts > 0 && got.Vas > 0 && got.Le > 0);
    QCOMPARE(got.field_origins, DriverRecord::MeasuredOrigins);
    QCOMPARE(got.user_entered_fields, DriverRecord::MeasuredUserEntered);
    QVERIFY(!got.is_dvc);
}

void TestTSWizard::finishRefusesIncompleteReadings()
{
    prompts::ScriptedPrompts prompts;
    TSWizard w;
    QSignalSpy spy(&w, &TSWizard::recordReady);
    Bench b;
    b.f3 = 0.0; // never found the +3 dB point
    // The minimum page accepts f3 = 0, so the walk reaches the results and the refusal comes only
    // at Finish.
    walkTo(w, TSWizard::ResultsId, b);
    w.button(QWizard::FinishButton)->click();
    QCOMPARE(spy.count(), 0);
    QVERIFY(w.isVisible());
    QCOMPARE(w.currentId(), int(TSWizard::ResultsId));
    QCOMPARE(prompts.asked().size(), 1);
    QCOMPARE(prompts.asked().first().kind, prompts::Kind::Critical);
    QCOMPARE(prompts.asked().first().title, QStringLiteral("Validation error"));
    // The bench still has a minimum voltage of 0.12 V, so only one of the two readings needed for
    // Lₑ is present. That is what the message refers to.
    QCOMPARE(prompts.asked().first().text,
             QStringLiteral("f3 must be > 0 Hz (or leave Zmin empty too: Lₑ needs both)"));

    // Cancel leaves without a record.
    w.reject();
    QCOMPARE(spy.count(), 0);

    // Accepting before the results were calculated hands on nothing.
    TSWizard early;
    QSignalSpy earlySpy(&early, &TSWizard::recordReady);
    // Stops one page short of the results and then calls accept() directly, without the Finish
    // button.
    walkTo(early, TSWizard::IdentityId, Bench());
    early.accept();
    QCOMPARE(earlySpy.count(), 0);
}

void TestTSWizard::resultsFollowChangedReadings()
{
    prompts::ScriptedPrompts prompts;
    TSWizard w;
    Bench b;
    walkTo(w, TSWizard::ResultsId, b);
    const QString before = label(w, "resultRe")->text();
    QCOMPARE(before, QStringLiteral("6.000"));
    while (w.currentId() > TSWizard::DCResistanceId)
        w.back();
    b.Re = 5.5;
    // Types the new Re on the current page first, then goes forward again with the other readings
    // unchanged.
    advanceTo(w, TSWizard::ResultsId, b);
    QCOMPARE(label(w, "resultRe")->text(), QStringLiteral("5.500"));
    // Checks the record besides the label: a refreshed Re next to a stale Qts would otherwise
    // pass.
    QCOMPARE(w.record().Qts, expectedRecord(b).Qts);
}

// Provides main() with the application object that widgets need. The class is declared in full
// above, so the slots defined after this line take part as well.
QTEST_MAIN(TestTSWizard)
void TestTSWizard::escapeAsksOnceReadingsAreTyped_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<bool>("closes");
    // Nothing asks in this row, so the scripted Cancel goes unused and the wizard must close
    // despite it.
    QTest::newRow("intro, nothing typed")
        << int(TSWizard::IntroId) << int(QMessageBox::Cancel) << false << true;
    QTest::newRow("free air, Cancel keeps the wizard")
        << int(TSWizard::FreeAirId) << int(QMessageBox::Cancel) << true << false;
    QTest::newRow("added mass, Discard closes")
        << int(TSWizard::AddedMassId) << int(QMessageBox::Discard) << true << true;
}

void TestTSWizard::escapeAsksOnceReadingsAreTyped()
{
    QFETCH(int, target);
    QFETCH(int, answer);
    QFETCH(bool, asks);
    QFETCH(bool, closes);
    TSWizard w;
    QSignalSpy rejected(&w, &QDialog::rejected);
    walkTo(w, target, Bench());
    // Waits until the window is really on screen, so that the key press reaches a shown window.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // On the first page the default resistor and voltage are already set, yet they must not count
    // as readings.
    QCOMPARE(w.hasReadings(), asks);

    // Created after the walk, so that asked() holds only what the Escape key causes. The answer
    // has to be set before the key press.
    prompts::ScriptedPrompts prompts;
    prompts.answer(QMessageBox::StandardButton(answer));
    QTest::keyClick(&w, Qt::Key_Escape);
    QCOMPARE(prompts.asked().size(), asks ? 1 : 0);
    QCOMPARE(rejected.size(), closes ? 1 : 0);
    QCOMPARE(w.isVisible(), !closes);
    if (!closes)
        QCOMPARE(w.currentId(), target); // every reading still where it was typed
}

#include "tst_tswizard.moc"
