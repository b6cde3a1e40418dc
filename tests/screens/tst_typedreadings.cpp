// Every numeric field of the measurement and entry pages, typed key by key as a user types it,
// must reach the record with every digit it was typed with.
#include "screens/datasheetentrywidget.h"
#include "screens/quickentrywidget.h"
#include "screens/tswizard.h"

#include "widgets/prompts.h"

#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QHash>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include <cmath>

namespace {

using Member = double DriverRecord::*;

// The record members the rows name.
Member memberNamed(const QString &name)
{
    // Built once, on the first call, and then shared by every row. A data row can only carry plain
    // values, so it names its member as text, and this table turns the text into a pointer to
    // member that the test applies to the finished record. The keys are matched exactly, including
    // case.
    static const QHash<QString, Member> members = {
        {"v_meas", &DriverRecord::v_meas},   {"r_series", &DriverRecord::r_series},
        {"Re", &DriverRecord::Re},           {"fs", &DriverRecord::fs},
        {"f1", &DriverRecord::f1},           {"f2", &DriverRecord::f2},
        {"fo", &DriverRecord::fo},           {"f3", &DriverRecord::f3},
        {"Zmax", &DriverRecord::Zmax},       {"Zmin", &DriverRecord::Zmin},
        {"delta_m", &DriverRecord::delta_m}, {"Dd", &DriverRecord::Dd},
        {"Le", &DriverRecord::Le},           {"Qms", &DriverRecord::Qms},
        {"Qes", &DriverRecord::Qes},         {"Qts", &DriverRecord::Qts},
        {"mms", &DriverRecord::mms},         {"Cms", &DriverRecord::Cms},
        {"Rms", &DriverRecord::Rms},         {"BL", &DriverRecord::BL},
        {"Sd", &DriverRecord::Sd},           {"Vas", &DriverRecord::Vas},
        {"spl", &DriverRecord::spl},         {"Znom", &DriverRecord::Znom},
        {"fLe", &DriverRecord::fLe},         {"KLe", &DriverRecord::KLe},
        {"Xmax", &DriverRecord::Xmax},       {"Xlim", &DriverRecord::Xlim},
        {"Pe", &DriverRecord::Pe},           {"Hg", &DriverRecord::Hg},
    };
    // A row that names a member not listed above stops here in debug builds. value() would give a
    // null member pointer for it, which must not be applied to a record, so a new row may need a
    // new entry in the table.
    Q_ASSERT(members.contains(name));
    return members.value(name);
}

// As a user does it: the field's number selected (a click into it selects it), then the keys.
void typeInto(QDoubleSpinBox *box, const QString &text)
{
    // The first key replaces the selected number, and each later key goes through the spin box's
    // own validation. A key beyond the allowed decimals is refused: a field with two decimals
    // given "6.123" would end at 6.12, which is the loss these tests look for. No Enter or Tab
    // follows, so the pages have to take the value from the typed keys alone.
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

// Looks the field up by object name at any depth below w. The object names in the data rows are
// therefore tied to those set in the pages: renaming a field there means changing its row here.
QDoubleSpinBox *spinIn(QWidget &w, const QString &name)
{
    auto *box = w.findChild<QDoubleSpinBox *>(name);
    Q_ASSERT(box);
    return box;
}

// The wizard's bench session: 1 V rms through 50 Ω on a 6 Ω woofer.
const QHash<QString, QString> &benchReadings()
{
    // Keyed by the object names of the wizard's fields, in the units the user types. The set hangs
    // together: with 1 V through 50 Ω, 0.5 V at the peak means 50 Ω and 0.12 V at Zmin means 6.82
    // Ω, just above the Re of 6 Ω; fs lies between f1 and f2, and fo lies below fs.
    static const QHash<QString, QString> readings = {
        {"Dd_mm", "130"}, {"Re", "6"},      {"rs", "50"},       {"vmeas", "1"},
        {"fs", "40"},     {"Vpeak", "0.5"}, {"f1", "30"},       {"f2", "53"},
        {"Zmin", "0.12"}, {"f3", "1200"},   {"deltaM_g", "10"}, {"fo", "32"},
    };
    return readings;
}

// Fills the wizard's page now shown: the field under test gets `text`, the others the bench.
void fillWizardPage(TSWizard &w, const QString &field, const QString &text)
{
    const QHash<QString, QString> &bench = benchReadings();
    // All the readings are tried on each page, and those whose field is not on it are skipped. The
    // hash has no fixed order, so nothing here may depend on which field of a page is filled
    // first.
    for (auto it = bench.cbegin(); it != bench.cend(); ++it) {
        auto *box = w.currentPage()->findChild<QDoubleSpinBox *>(it.key());
        if (box)
            typeInto(box, it.key() == field ? text : it.value());
    }
    // These names are not under test, so they are set directly instead of key by key. A page that
    // has "make" must also have "model", since the second lookup is used without a check.
    if (auto *make = w.currentPage()->findChild<QLineEdit *>(QStringLiteral("make"))) {
        make->setText(QStringLiteral("Acme"));
        w.currentPage()->findChild<QLineEdit *>(QStringLiteral("model"))->setText("W12");
    }
}

// Divider impedance of the bench setup, 1 V through 50 Ω, for a driver voltage vd.
double benchDivider(double vd)
{
    // The driver Z and the resistor R divide V, so vd = V·Z/(Z + R), which gives Z = vd·R/(V −
    // vd). For 0.5 V that is 0.5·50/0.5 = 50 Ω. vd must stay below the 1 V applied.
    return vd * 50.0 / (1.0 - vd);
}

// The tolerance is relative and leaves room only for the rounding of a unit conversion such as
// 131.7 mm to 0.1317 m. A dropped digit is far larger: 40.4 for 40.37 is off by about 7e-4.
bool near(double actual, double expected)
{
    return std::abs(actual - expected) <= 1e-12 * std::abs(expected);
}

// A macro rather than a function, because QVERIFY2 returns from the function it stands in and so
// has to end the test itself. Both arguments occur twice in the expansion, so they must be free of
// side effects.
#define QVERIFY_KEPT(actual, expected)                                                             \
    QVERIFY2(near((actual), (expected)), qPrintable(QStringLiteral("recorded %1, typed %2")        \
                                                        .arg((actual), 0, 'g', 12)                 \
                                                        .arg((expected), 0, 'g', 12)))

} // namespace

// Each test slot runs once per row of the slot with the same name plus "_data", and init() runs
// before each of those rows. Every row builds its page anew, so rows do not depend on one another.
class TestTypedReadings : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void wizardKeepsTypedDigits_data();
    void wizardKeepsTypedDigits();
    void quickFormKeepsTypedDigits_data();
    void quickFormKeepsTypedDigits();
    void datasheetKeepsTypedDigits_data();
    void datasheetKeepsTypedDigits();
};

void TestTypedReadings::initTestCase()
{
    // The two names below decide which settings QSettings() opens. They have to be in place before
    // init() first clears that store, so that only this test's own settings are wiped.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("QarvelTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_typedreadings"));
}

void TestTypedReadings::init()
{
    // Whatever a page stored in the settings during one row is gone before the next row builds its
    // page.
    QSettings().clear();
}

void TestTypedReadings::wizardKeepsTypedDigits_data()
{
    QTest::addColumn<QString>("field");
    // The input is text, not a number, since the keys themselves are under test: "0.0950" as a
    // double would lose its last zero.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("member");
    QTest::addColumn<double>("expected");
    // Each value uses every decimal its field offers.
    QTest::newRow("Dd") << "Dd_mm"
                        << "131.7"
                        << "Dd" << 0.1317;
    QTest::newRow("Re") << "Re"
                        << "6.123"
                        << "Re" << 6.123;
    QTest::newRow("Rs") << "rs"
                        << "47.5"
                        << "r_series" << 47.5;
    QTest::newRow("V") << "vmeas"
                       << "1.234"
                       << "v_meas" << 1.234;
    // The changed frequencies keep the order of the bench set: 40.37 lies between 30 and 53, 30.41
    // below 40, and 53.29 above it.
    QTest::newRow("fs") << "fs"
                        << "40.37"
                        << "fs" << 40.37;
    // The record holds the impedance, not the voltage typed: 0.5123·50/0.4877 is about 52.52 Ω.
    // This works because the row leaves V and Rs at their bench values.
    QTest::newRow("V at peak") << "Vpeak"
                               << "0.5123"
                               << "Zmax" << benchDivider(0.5123);
    QTest::newRow("f1") << "f1"
                        << "30.41"
                        << "f1" << 30.41;
    QTest::newRow("f2") << "f2"
                        << "53.29"
                        << "f2" << 53.29;
    QTest::newRow("V at Zmin 0.1016") << "Zmin"
                                      << "0.1016"
                                      << "Zmin" << benchDivider(0.1016);
    // On the way to this value the text passes through "0.0", whose value is zero, and the final
    // zero does not change the number. The result is 0.095·50/0.905, about 5.249 Ω.
    QTest::newRow("V at Zmin 0.0950") << "Zmin"
                                      << "0.0950"
                                      << "Zmin" << benchDivider(0.095);
    QTest::newRow("f3") << "f3"
                        << "1234.5"
                        << "f3" << 1234.5;
    QTest::newRow("added mass") << "deltaM_g"
                                << "10.37"
                                << "delta_m" << 0.01037;
    QTest::newRow("fo") << "fo"
                        << "32.41"
                        << "fo" << 32.41;
}

void TestTypedReadings::wizardKeepsTypedDigits()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, member);
    QFETCH(double, expected);
    // Declared before the wizard so that it outlives it, as locals are destroyed in reverse order.
    prompts::ScriptedPrompts prompts;
    TSWizard w;
    w.show();
    w.restart();
    fillWizardPage(w, field, typed);
    // Relies on page ids that rise by one up to ResultsId. A page that refuses its input leaves
    // the id unchanged, and without the check below the loop would then never end.
    while (w.currentId() < TSWizard::ResultsId) {
        const int before = w.currentId();
        w.next();
        QVERIFY2(w.currentId() == before + 1, "a page refused the bench readings");
        fillWizardPage(w, field, typed);
    }
    QVERIFY_KEPT(w.record().*memberNamed(member), expected);
}

void TestTypedReadings::quickFormKeepsTypedDigits_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("member");
    QTest::addColumn<double>("expected");
    QTest::newRow("Rs") << "rsSpin"
                        << "47.5"
                        << "r_series" << 47.5;
    QTest::newRow("V") << "vSpin"
                       << "1.234"
                       << "v_meas" << 1.234;
    QTest::newRow("Re") << "reSpin"
                        << "6.123"
                        << "Re" << 6.123;
    QTest::newRow("fs") << "fsSpin"
                        << "40.37"
                        << "fs" << 40.37;
    QTest::newRow("V at peak") << "vpeakSpin"
                               << "0.5123"
                               << "Zmax" << benchDivider(0.5123);
    QTest::newRow("f1") << "f1Spin"
                        << "30.41"
                        << "f1" << 30.41;
    QTest::newRow("f2") << "f2Spin"
                        << "53.29"
                        << "f2" << 53.29;
    QTest::newRow("added mass") << "dmSpin"
                                << "10.37"
                                << "delta_m" << 0.01037;
    QTest::newRow("fo") << "foSpin"
                        << "32.41"
                        << "fo" << 32.41;
    QTest::newRow("Dd") << "ddSpin"
                        << "131.7"
                        << "Dd" << 0.1317;
    QTest::newRow("V at Zmin") << "vzSpin"
                               << "0.1016"
                               << "Zmin" << benchDivider(0.1016);
    QTest::newRow("f3") << "f3Spin"
                        << "1234.5"
                        << "f3" << 1234.5;
}

void TestTypedReadings::quickFormKeepsTypedDigits()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, member);
    QFETCH(double, expected);
    QuickEntryWidget page(nullptr);
    page.show();
    // The setup the divider impedances are worked out with.
    typeInto(spinIn(page, "rsSpin"), "50");
    typeInto(spinIn(page, "vSpin"), "1");
    // Typed last on purpose: in the Rs and V rows this replaces the 50 or 1 entered just above. In
    // the opposite order the setup values would overwrite the digits under test.
    typeInto(spinIn(page, field), typed);
    QVERIFY_KEPT(page.collectRecord().*memberNamed(member), expected);
}

void TestTypedReadings::datasheetKeepsTypedDigits_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("member");
    QTest::addColumn<double>("expected");
    // The record holds SI units: H, kg, m/N, m, m², m³.
    QTest::newRow("Re") << "Re"
                        << "5.637"
                        << "Re" << 5.637;
    QTest::newRow("Le") << "Le"
                        << "1.361"
                        << "Le" << 1.361e-3;
    QTest::newRow("fs") << "fs"
                        << "27.43"
                        << "fs" << 27.43;
    QTest::newRow("Qms") << "Qms"
                         << "4.283"
                         << "Qms" << 4.283;
    QTest::newRow("Qes") << "Qes"
                         << "0.343"
                         << "Qes" << 0.343;
    // Only this field is filled in its row, so the value need not agree with Qms and Qes of the
    // rows above, which would give about 0.318. The typed figure itself has to arrive.
    QTest::newRow("Qts") << "Qts"
                         << "0.316"
                         << "Qts" << 0.316;
    QTest::newRow("mms") << "mms"
                         << "85.317"
                         << "mms" << 0.085317;
    QTest::newRow("Cms") << "Cms"
                         << "0.417"
                         << "Cms" << 0.417e-3;
    QTest::newRow("Rms") << "Rms"
                         << "3.1416"
                         << "Rms" << 3.1416;
    QTest::newRow("BL") << "BL"
                        << "12.347"
                        << "BL" << 12.347;
    QTest::newRow("Dd") << "Dd"
                        << "251.3"
                        << "Dd" << 0.2513;
    // Areas scale by 1e-4: 496.71 cm² is 0.049671 m².
    QTest::newRow("Sd") << "Sd"
                        << "496.71"
                        << "Sd" << 0.049671;
    QTest::newRow("Vas") << "Vas"
                         << "123.457"
                         << "Vas" << 0.123457;
    QTest::newRow("spl") << "spl"
                         << "88.7"
                         << "spl" << 88.7;
    QTest::newRow("Znom") << "Znom"
                          << "7.5"
                          << "Znom" << 7.5;
    QTest::newRow("fLe") << "fLe"
                         << "1000.5"
                         << "fLe" << 1000.5;
    QTest::newRow("KLe") << "KLe"
                         << "0.01234"
                         << "KLe" << 0.01234;
    // Recorded in millimetres as typed, unlike Dd, where 251.3 becomes 0.2513.
    QTest::newRow("Xmax") << "Xmax"
                          << "7.25"
                          << "Xmax" << 7.25;
    QTest::newRow("Xlim") << "Xlim"
                          << "12.75"
                          << "Xlim" << 12.75;
    QTest::newRow("Pe") << "Pe"
                        << "250.5"
                        << "Pe" << 250.5;
    QTest::newRow("Hg") << "Hg"
                        << "8.25"
                        << "Hg" << 8.25;
}

void TestTypedReadings::datasheetKeepsTypedDigits()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, member);
    QFETCH(double, expected);
    DatasheetEntryWidget page(nullptr);
    page.show();
    typeInto(spinIn(page, field), typed);
    QVERIFY_KEPT(page.collectRecord().*memberNamed(member), expected);
}

// The class is declared in this source file, so its moc output has to be included here, after the
// declaration.
QTEST_MAIN(TestTypedReadings)
#include "tst_typedreadings.moc"
