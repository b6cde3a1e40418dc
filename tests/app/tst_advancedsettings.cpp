/*
 * Drives the advanced settings dialog against a real QSettings store, the shared theme and the
 * global speed of sound pp::g_C. Plot ranges enter through the constructor, while air values and
 * wizard defaults come from the store. Edits stay in the form until OK stores them and emits the
 * speed and range signals; the theme is the exception, switching at once and going back on Cancel.
 * Since store, theme and g_C outlive a single test, init() puts them back before each one, and
 * referenceSpeed() gives an independent value to compare the speed with.
 */
#include "app/advancedsettingsdialog.h"

#include "engine/boxmodel.h"
#include "widgets/numericinputs.h"
#include "widgets/storedenvironment.h"
#include "widgets/theme.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <cmath>

namespace {

// Humid-air speed of sound written out from its ingredients: the saturation vapour pressure
// (Magnus form, Pa) gives the water mole fraction h, which raises the dry-air value a little.
double referenceSpeed(double T, double RH, double P)
{
    // T is in °C, RH in percent and P in hPa, so 100 * P turns the pressure into Pa to match the
    // vapour pressure. At 20 °C, 50 % and 1013.25 hPa the vapour pressure is about 2339 Pa, half
    // of it is 1170 Pa, and h = 1170 / 101325 ≈ 0.0115.
    const double h = 611.657 * std::exp(17.502 * T / (240.97 + T)) * (RH / 100.0) / (100.0 * P);
    // With h ≈ 0.0115 at 20 °C the dry value of about 343.21 m/s grows by a factor of 1.00018 to
    // roughly 343.28 m/s.
    return 331.3 * std::sqrt((T + 273.15) / 273.15) * std::sqrt(1.0 + 0.032 * h);
}

QString speedText(double c)
{
    // Two decimals and the unit must match the label exactly, because the tests compare whole
    // strings.
    return QString::number(c, 'f', 2) + QStringLiteral(" m/s");
}

QAbstractButton *resetButton(AdvancedSettingsDialog &d)
{
    // The button is searched by role, not by its text, so a new caption does not break the lookup.
    for (QAbstractButton *b : d.buttonBox()->buttons()) {
        if (d.buttonBox()->buttonRole(b) == QDialogButtonBox::ResetRole)
            return b;
    }
    // qFatal() ends the program, so callers never get a null pointer and need no check.
    qFatal("no reset button");
}

QStringList storedKeys()
{
    return QSettings().allKeys();
}

} // namespace

class TestAdvancedSettings : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void speedOfSoundAtStandardAir();
    void emptyStoreShowsDefaults();
    void storedValuesAreShown();
    void liveSpeedLabelAndCancel();
    void themeLiveSwitch_data();
    void themeLiveSwitch();
    void okAppliesInOrder();
    void halfStoredPairIsAutomatic();
    void resetThenCancelChangesNothing();
    void resetRestoresFactoryValues();
    void okIsTheMainButton();
};

void TestAdvancedSettings::initTestCase()
{
    // Standard path lookups go to test locations, and the names below select the QSettings store.
    // Together they keep the clear() in init() away from the settings of the real program.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("QarvelTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_advancedsettings"));
}

void TestAdvancedSettings::init()
{
    // The theme is set before the store is cleared, so a test starts with an empty store whatever
    // the theme switch may have written.
    Theme::instance()->setMode(Theme::Dark);
    QSettings().clear();
    // A start value that standard air does not give (that is about 343.28), so a test can tell an
    // untouched g_C from a recalculated one.
    pp::g_C = 344.0;
}

void TestAdvancedSettings::speedOfSoundAtStandardAir()
{
    const double c = storedenv::speedOfSound(AirConditions{});
    // A relative tolerance of 1e-9 means the program has to use the same formula and constants as
    // referenceSpeed(), not just a similar approximation.
    QVERIFY(std::abs(c - referenceSpeed(20.0, 50.0, 1013.25)) < 1e-9 * c);
    QVERIFY2(c > 343.0 && c < 343.5, qPrintable(QString::number(c, 'f', 4)));
    // Warmer air carries sound faster; dry air a shade slower than humid air.
    QVERIFY(storedenv::speedOfSound({30.0, 50.0, 1013.25}) > c);
    // At 0 % humidity h is zero and the humid-air factor becomes exactly 1, which leaves about
    // 343.21 against 343.28 at 50 %.
    QVERIFY(storedenv::speedOfSound({20.0, 0.0, 1013.25}) < c);
}

void TestAdvancedSettings::emptyStoreShowsDefaults()
{
    AdvancedSettingsDialog d{PlotRangeSettings{}};
    QCOMPARE(d.windowTitle(), QStringLiteral("Advanced Settings"));
    QCOMPARE(d.temperatureField()->text(), QStringLiteral("20.0 °C"));
    QCOMPARE(d.humidityField()->text(), QStringLiteral("50 %"));
    QCOMPARE(d.pressureField()->text(), QStringLiteral("1013.25 hPa"));
    QCOMPARE(d.speedOfSoundLabel()->text(), speedText(referenceSpeed(20.0, 50.0, 1013.25)));
    // Button 0 stands for the dark theme set in init(); button 1 is the light one.
    QCOMPARE(d.themeButtons()->checkedId(), 0);

    // Minimum and maximum shown for the rows while nothing is fixed. The index is the row order
    // used throughout these tests: 0 is SPL, 1 is gd and 3 is excursion.
    const double limits[4][2] = {{-40, 140}, {0, 500}, {0, 500}, {0, 200}};
    QCOMPARE(d.rangeRows().size(), 4);
    for (int i = 0; i < 4; ++i) {
        const auto &row = d.rangeRows()[i];
        QVERIFY(!row.fixed->isChecked());
        // The fields of an automatic range still show numbers but cannot be edited until the box
        // is ticked.
        QVERIFY(!row.min->isEnabled() && !row.max->isEnabled());
        QCOMPARE(row.min->value(), limits[i][0]);
        QCOMPARE(row.max->value(), limits[i][1]);
    }
    QCOMPARE(d.rangeRows()[3].max->text(), QStringLiteral("200.0 mm"));

    QCOMPARE(d.seriesResistorField()->text(), QStringLiteral("50.0 Ω"));
    QCOMPARE(d.voltageField()->text(), QStringLiteral("1.000 V"));
    QVERIFY(d.userNameField()->text().isEmpty());
    QCOMPARE(d.userNameField()->placeholderText(), QStringLiteral("pre-fills \"Measured by\""));
    QVERIFY(d.notesField()->text().isEmpty());
}

void TestAdvancedSettings::storedValuesAreShown()
{
    {
        QSettings s;
        s.setValue(QStringLiteral("env/temperatureC"), 5.5);
        s.setValue(QStringLiteral("env/humidityPct"), 80.0);
        s.setValue(QStringLiteral("env/pressureHPa"), 950.0);
        s.setValue(QStringLiteral("wizard/defaultRs"), 8.2);
        s.setValue(QStringLiteral("wizard/userName"), QStringLiteral("Ann"));
    }
    // The ranges come in through the constructor, so no plot keys are stored here: the ticked gd
    // row below can only stem from this object.
    PlotRangeSettings current;
    current.gdMin = 2.0;
    current.gdMax = 40.0;
    Theme::instance()->setMode(Theme::Light);
    AdvancedSettingsDialog d(current);
    QCOMPARE(d.themeButtons()->checkedId(), 1);
    QCOMPARE(d.temperatureField()->value(), 5.5);
    QCOMPARE(d.speedOfSoundLabel()->text(), speedText(referenceSpeed(5.5, 80.0, 950.0)));
    QCOMPARE(d.seriesResistorField()->value(), 8.2);
    QCOMPARE(d.userNameField()->text(), QStringLiteral("Ann"));
    const auto &gd = d.rangeRows()[1];
    // Both ends of gd are set, which ticks its box. The SPL row, with neither end set, stays
    // automatic.
    QVERIFY(gd.fixed->isChecked());
    QVERIFY(gd.min->isEnabled());
    QCOMPARE(gd.min->value(), 2.0);
    QCOMPARE(gd.max->value(), 40.0);
    QVERIFY(!d.rangeRows()[0].fixed->isChecked());
    // Ticking the box by hand has to unlock the fields at once, without reopening the dialog.
    d.rangeRows()[0].fixed->setChecked(true);
    QVERIFY(d.rangeRows()[0].min->isEnabled());
}

void TestAdvancedSettings::liveSpeedLabelAndCancel()
{
    AdvancedSettingsDialog d{PlotRangeSettings{}};
    // The spy is connected before the edit, so a signal sent too early, while the temperature is
    // still being typed, would be counted as well.
    QSignalSpy speedSpy(&d, &AdvancedSettingsDialog::speedOfSoundApplied);
    d.temperatureField()->setValue(30.0);
    QCOMPARE(d.speedOfSoundLabel()->text(), speedText(referenceSpeed(30.0, 50.0, 1013.25)));
    d.buttonBox()->button(QDialogButtonBox::Cancel)->click();
    QCOMPARE(d.result(), int(QDialog::Rejected));
    // Only the label followed the edit. The engine keeps 344.0, no signal went out and the
    // temperature key was never written.
    QCOMPARE(pp::g_C, 344.0);
    QCOMPARE(speedSpy.count(), 0);
    QVERIFY(!storedKeys().contains(QStringLiteral("env/temperatureC")));
}

void TestAdvancedSettings::themeLiveSwitch_data()
{
    QTest::addColumn<bool>("pressOk");
    QTest::addColumn<int>("modeAfter");
    // Both rows start dark and click Light; they differ only in how the dialog is closed.
    QTest::newRow("Light then Cancel") << false << int(Theme::Dark);
    QTest::newRow("Light then OK") << true << int(Theme::Light);
}

void TestAdvancedSettings::themeLiveSwitch()
{
    QFETCH(bool, pressOk);
    QFETCH(int, modeAfter);
    AdvancedSettingsDialog d{PlotRangeSettings{}};
    // The click alone must switch the theme of the whole program, before OK or Cancel is pressed.
    d.themeButtons()->button(1)->click();
    QCOMPARE(Theme::instance()->mode(), Theme::Light);
    if (pressOk)
        d.accept();
    else
        d.reject();
    // Cancel has to restore the theme the dialog was opened with, in the running program and in
    // the store, so that a restart does not bring back the rejected one.
    QCOMPARE(int(Theme::instance()->mode()), modeAfter);
    QCOMPARE(QSettings().value(QStringLiteral("ui/themeMode")).toString(),
             modeAfter == Theme::Light ? QStringLiteral("light") : QStringLiteral("dark"));
}

void TestAdvancedSettings::okAppliesInOrder()
{
    {
        // Two complete pairs are stored, so SPL and gd start out fixed. The gd minimum of 0.0 also
        // checks that zero counts as a value and not as unset.
        QSettings s;
        s.setValue(QStringLiteral("plot/splMin"), 60.0);
        s.setValue(QStringLiteral("plot/splMax"), 110.0);
        s.setValue(QStringLiteral("plot/gdMin"), 0.0);
        s.setValue(QStringLiteral("plot/gdMax"), 30.0);
    }
    AdvancedSettingsDialog d(storedenv::readPlotRanges());
    QVERIFY(d.rangeRows()[0].fixed->isChecked());

    QStringList order;
    double appliedC = 0;
    QString message;
    PlotRangeSettings applied;
    // Each handler appends to the same list, which records the order of the signals. The speed
    // entry also carries the temperature read from the store at that moment, so it shows what was
    // already written.
    connect(&d, &AdvancedSettingsDialog::speedOfSoundApplied, &d,
            [&](double c, const QString &text) {
                // The air is already stored when the speed is handed on.
                order << QStringLiteral("speed:") +
                             QSettings().value(QStringLiteral("env/temperatureC")).toString();
                appliedC = c;
                message = text;
            });
    connect(&d, &AdvancedSettingsDialog::plotRangesApplied, &d, [&](const PlotRangeSettings &r) {
        order << QStringLiteral("ranges");
        applied = r;
    });

    d.temperatureField()->setValue(25.0);
    d.humidityField()->setValue(40.0);
    d.pressureField()->setValue(1000.0);
    d.rangeRows()[0].fixed->setChecked(false); // SPL back to automatic
    d.rangeRows()[3].fixed->setChecked(true);  // excursion fixed
    d.rangeRows()[3].min->setValue(0.0);
    d.rangeRows()[3].max->setValue(12.5);
    d.seriesResistorField()->setValue(100.0);
    d.voltageField()->setValue(2.0);
    d.userNameField()->setText(QStringLiteral("Ann"));
    d.notesField()->setText(QStringLiteral("bench 2"));
    d.buttonBox()->button(QDialogButtonBox::Ok)->click();

    QCOMPARE(d.result(), int(QDialog::Accepted));
    // The text "speed:25" proves that the new 25.0 was in the store before the signal went out. A
    // handler may therefore read the settings and find the current air.
    QCOMPARE(order, QStringList({QStringLiteral("speed:25"), QStringLiteral("ranges")}));
    const double c = referenceSpeed(25.0, 40.0, 1000.0);
    QVERIFY(std::abs(appliedC - c) < 1e-9 * c);
    // The percent sign after 40 survives arg() because no digit follows it; only %1 is replaced.
    QCOMPARE(message, QStringLiteral("Speed of sound updated to %1 m/s  (T=25.0°C, RH=40%, "
                                     "P=1000.0 hPa)")
                          .arg(QString::number(c, 'f', 2)));

    // A released row hands on two empty optionals, while the untouched gd row keeps 0.0 and 30.0.
    QVERIFY(!applied.splMin && !applied.splMax);
    QCOMPARE(applied.gdMin, std::optional<double>(0.0));
    QCOMPARE(applied.gdMax, std::optional<double>(30.0));
    QVERIFY(!applied.voltMin && !applied.voltMax);
    QCOMPARE(applied.excMax, std::optional<double>(12.5));

    const QSettings s;
    const QStringList keys = s.allKeys();
    // Automatic ranges must leave no keys behind. An old plot/splMin and plot/splMax pair would
    // make SPL fixed again at the next start.
    for (const char *gone : {"plot/splMin", "plot/splMax", "plot/voltMin", "plot/voltMax"})
        QVERIFY2(!keys.contains(QLatin1String(gone)), gone);
    QCOMPARE(s.value(QStringLiteral("plot/excMin")).toDouble(), 0.0);
    QCOMPARE(s.value(QStringLiteral("plot/excMax")).toDouble(), 12.5);
    QCOMPARE(s.value(QStringLiteral("plot/gdMax")).toDouble(), 30.0);
    QCOMPARE(s.value(QStringLiteral("env/humidityPct")).toDouble(), 40.0);
    QCOMPARE(s.value(QStringLiteral("env/pressureHPa")).toDouble(), 1000.0);
    QCOMPARE(s.value(QStringLiteral("wizard/defaultRs")).toDouble(), 100.0);
    QCOMPARE(s.value(QStringLiteral("wizard/defaultVmeas")).toDouble(), 2.0);
    QCOMPARE(s.value(QStringLiteral("wizard/userName")).toString(), QStringLiteral("Ann"));
    QCOMPARE(s.value(QStringLiteral("wizard/defaultNotes")).toString(), QStringLiteral("bench 2"));

    // What was stored is what start-up reads back.
    const PlotRangeSettings reread = storedenv::readPlotRanges();
    QVERIFY(!reread.splMin && !reread.splMax);
    QCOMPARE(reread.excMax, std::optional<double>(12.5));
    QCOMPARE(storedenv::readAirConditions().temperatureC, 25.0);
}

void TestAdvancedSettings::halfStoredPairIsAutomatic()
{
    // One pair lacks its maximum and the other its minimum, so both ways of being incomplete are
    // covered.
    QSettings().setValue(QStringLiteral("plot/gdMin"), 5.0);
    QSettings().setValue(QStringLiteral("plot/excMax"), 9.0);
    const PlotRangeSettings ranges = storedenv::readPlotRanges();
    // The half that was stored is dropped too: the gd minimum of 5.0 must not come back as a limit
    // on its own.
    QVERIFY(!ranges.gdMin && !ranges.gdMax);
    QVERIFY(!ranges.excMin && !ranges.excMax);

    AdvancedSettingsDialog d(ranges);
    QVERIFY(!d.rangeRows()[1].fixed->isChecked());
    // The row shows the default 0 to 500, not the 5.0 left in the store.
    QCOMPARE(d.rangeRows()[1].min->value(), 0.0);
    QCOMPARE(d.rangeRows()[1].max->value(), 500.0);
}

void TestAdvancedSettings::resetThenCancelChangesNothing()
{
    {
        QSettings s;
        s.setValue(QStringLiteral("env/temperatureC"), 30.0);
        s.setValue(QStringLiteral("plot/voltMin"), 1.0);
        s.setValue(QStringLiteral("plot/voltMax"), 20.0);
        s.setValue(QStringLiteral("wizard/userName"), QStringLiteral("Ann"));
    }
    Theme::instance()->setMode(Theme::Light);
    // Taken after the theme change, so a key written by that change is part of the comparison.
    const QStringList before = storedKeys();
    AdvancedSettingsDialog d(storedenv::readPlotRanges());
    QCOMPARE(resetButton(d)->text(), QStringLiteral("Reset to defaults"));
    resetButton(d)->click();
    // Reset refills the form but leaves the theme alone, unlike a click on a theme button.
    QCOMPARE(Theme::instance()->mode(), Theme::Light);
    d.reject();
    // The key lists are compared first, which catches added and removed keys; the values are then
    // checked one by one.
    QCOMPARE(storedKeys(), before);
    const QSettings s;
    QCOMPARE(s.value(QStringLiteral("env/temperatureC")).toDouble(), 30.0);
    QCOMPARE(s.value(QStringLiteral("plot/voltMax")).toDouble(), 20.0);
    QCOMPARE(s.value(QStringLiteral("wizard/userName")).toString(), QStringLiteral("Ann"));
    QCOMPARE(Theme::instance()->mode(), Theme::Light);
    QCOMPARE(pp::g_C, 344.0);
}

void TestAdvancedSettings::resetRestoresFactoryValues()
{
    QSettings().setValue(QStringLiteral("wizard/defaultNotes"), QStringLiteral("old"));
    PlotRangeSettings current;
    current.splMin = 70.0;
    current.splMax = 100.0;
    AdvancedSettingsDialog d(current);
    d.temperatureField()->setValue(-10.0);
    d.humidityField()->setValue(90.0);
    d.seriesResistorField()->setValue(10.0);
    d.userNameField()->setText(QStringLiteral("Ann"));
    // Called directly, without a click, and followed by no OK, so only the fields are examined
    // here.
    d.resetToDefaults();
    QCOMPARE(d.temperatureField()->value(), 20.0);
    QCOMPARE(d.humidityField()->value(), 50.0);
    QCOMPARE(d.pressureField()->value(), 1013.25);
    QCOMPARE(d.speedOfSoundLabel()->text(), speedText(referenceSpeed(20.0, 50.0, 1013.25)));
    QCOMPARE(d.seriesResistorField()->value(), 50.0);
    QCOMPARE(d.voltageField()->value(), 1.0);
    QVERIFY(d.userNameField()->text().isEmpty());
    QVERIFY(d.notesField()->text().isEmpty());
    // The fixed range is released but its values stay for a quick re-check.
    const auto &spl = d.rangeRows()[0];
    QVERIFY(!spl.fixed->isChecked());
    QVERIFY(!spl.min->isEnabled());
    QCOMPARE(spl.min->value(), 70.0);
    QCOMPARE(spl.max->value(), 100.0);
}

// OK is the main button, drawn and taking Enter as such; Reset, which throws every change away,
// never is, even with the focus on it.
void TestAdvancedSettings::okIsTheMainButton()
{
    AdvancedSettingsDialog d(storedenv::readPlotRanges());
    d.show();
    // Which button is the default is settled once the dialog is shown, so the check waits for the
    // window.
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    auto *box = d.findChild<QDialogButtonBox *>();
    QVERIFY(box->button(QDialogButtonBox::Ok)->isDefault());
    // autoDefault() and isDefault() belong to QPushButton, while resetButton() returns the plain
    // base class.
    auto *reset = qobject_cast<QPushButton *>(resetButton(d));
    QVERIFY(reset);
    reset->setFocus();
    // An auto-default button in a QDialog becomes the default as soon as it has the focus. With
    // that property off, Enter cannot trigger Reset by way of the focus.
    QVERIFY(!reset->isDefault());
    QVERIFY(!reset->autoDefault());
}

QTEST_MAIN(TestAdvancedSettings)
#include "tst_advancedsettings.moc"
