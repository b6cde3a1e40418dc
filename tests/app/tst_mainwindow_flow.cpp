#include "app/mainwindow.h"
#include "db/driverdb.h"
#include "widgets/prompts.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

// Replaces a spin box's number the way a user does: select it, type over it, press Enter.
void typeNumber(QWidget *page, const char *name, const QString &text)
{
    auto *box = page->findChild<QDoubleSpinBox *>(QLatin1String(name));
    QVERIFY2(box, name);
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
    QVERIFY2(std::abs(box->value() - text.toDouble()) < 1e-9,
             qPrintable(QStringLiteral("%1 reads %2 after typing %3")
                            .arg(QLatin1String(name))
                            .arg(box->value())
                            .arg(text)));
}

void typeText(QWidget *page, const char *name, const QString &text)
{
    auto *edit = page->findChild<QLineEdit *>(QLatin1String(name));
    QVERIFY2(edit, name);
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

void click(QWidget *page, const char *name)
{
    auto *button = page->findChild<QPushButton *>(QLatin1String(name));
    QVERIFY2(button, name);
    QVERIFY2(button->isVisible(), name);
    button->click();
}

QString shown(MainWindow &w, const char *field)
{
    return w.driverDetailPage()->valueLabel(QLatin1String(field))->text();
}

} // namespace

// A measurement typed on the bench travels through every page into the driver store, and a
// re-measurement of that driver updates it instead of storing a second copy.
class TestMainWindowFlow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void measureSaveAndRemeasure();
    void typedZminVoltage();
};

void TestMainWindowFlow::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("QarvelTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_mainwindow_flow"));
    QSettings().clear();
}

void TestMainWindowFlow::measureSaveAndRemeasure()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    prompts::ScriptedPrompts prompts; // any question or error box would be recorded here
    MainWindow w(dir.filePath(QStringLiteral("drivers.db")));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.driverDatabase()->driverCount(), 0);

    // A 5" woofer on the bench: 1 V rms through 50 ohm, 10 g of plasticine on the cone.
    w.showQuickMeasurement();
    QCOMPARE(w.pageStack()->currentIndex(), int(MainWindow::QuickPage));
    QWidget *quick = w.quickEntryPage();
    typeText(quick, "makeEdit", QStringLiteral("Acme"));
    typeText(quick, "modelEdit", QStringLiteral("W5-Bench"));
    typeText(quick, "measuredByEdit", QStringLiteral("Kim"));
    typeNumber(quick, "rsSpin", QStringLiteral("50"));
    typeNumber(quick, "vSpin", QStringLiteral("1.000"));
    typeNumber(quick, "reSpin", QStringLiteral("6.000"));
    typeNumber(quick, "fsSpin", QStringLiteral("40.00"));
    typeNumber(quick, "vpeakSpin", QStringLiteral("0.400"));
    typeNumber(quick, "f1Spin", QStringLiteral("30.00"));
    typeNumber(quick, "f2Spin", QStringLiteral("53.00"));
    typeNumber(quick, "dmSpin", QStringLiteral("10.00"));
    typeNumber(quick, "foSpin", QStringLiteral("32.00"));
    typeNumber(quick, "ddSpin", QStringLiteral("130.0"));
    typeNumber(quick, "vzSpin", QStringLiteral("0.120"));
    typeNumber(quick, "f3Spin", QStringLiteral("1200"));
    click(quick, "calculateButton");

    // The computed record is reviewed on the datasheet page as a new driver, at full precision
    // (the boxes show it rounded). Zmax = 50*0.4/0.6 = 33.33 ohm, R0 = 50/9;
    // Qms = sqrt(R0)*fs/(f2-f1) = 4.0992, Qes = Qms/(R0-1) = 0.8998, Qts = 0.7379;
    // mms = dm/((fs/fo)^2-1) = 17.778 g.
    const double r0 = 50.0 / 9.0;
    const double qms = std::sqrt(r0) * 40.0 / 23.0;
    const double qes = qms / (r0 - 1);
    QCOMPARE(w.pageStack()->currentIndex(), int(MainWindow::DatasheetPage));
    QWidget *sheet = w.datasheetEntryPage();
    QCOMPARE(w.datasheetEntryPage()->editedId(), -1);
    const DriverRecord reviewed = w.datasheetEntryPage()->collectRecord();
    QCOMPARE(reviewed.make, QStringLiteral("Acme"));
    QCOMPARE(reviewed.model, QStringLiteral("W5-Bench"));
    QCOMPARE(reviewed.fs, 40.0);
    QCOMPARE(reviewed.Re, 6.0);
    QVERIFY(std::abs(reviewed.Qts - qms * qes / (qms + qes)) < 1e-12);
    QVERIFY(std::abs(reviewed.mms - 0.01 / 0.5625) < 1e-15);
    QVERIFY(reviewed.Vas > 0);
    click(sheet, "save");

    // Stored, and shown on the detail page.
    QCOMPARE(w.driverDatabase()->driverCount(), 1);
    const int id = w.datasheetEntryPage()->editedId();
    QVERIFY(id >= 0);
    const DriverRecord stored = w.driverDatabase()->loadDriver(id);
    QCOMPARE(stored.model, QStringLiteral("W5-Bench"));
    QCOMPARE(stored.measured_by, QStringLiteral("Kim"));
    QVERIFY(std::abs(stored.Qms - qms) < 1e-12);
    QVERIFY(std::abs(stored.Qes - qes) < 1e-12);
    // The raw readings travel with the driver so that it can be measured again.
    QVERIFY(std::abs(stored.Zmax - 100.0 / 3.0) < 1e-9);
    QCOMPARE(stored.f1, 30.0);
    QCOMPARE(stored.f2, 53.0);
    QCOMPARE(stored.fo, 32.0);
    QCOMPARE(w.pageStack()->currentIndex(), int(MainWindow::DetailPage));
    QCOMPARE(w.driverDetailPage()->driverId(), id);
    QCOMPARE(shown(w, "make"), QStringLiteral("Acme"));
    QCOMPARE(shown(w, "model"), QStringLiteral("W5-Bench"));
    QCOMPARE(shown(w, "Qts"), QStringLiteral("0.738"));
    QCOMPARE(shown(w, "mms"), QStringLiteral("17.778"));

    // Re-measure: the shifted resonance is read again at 31 Hz.
    click(w.driverDetailPage(), "reopenButton");
    QCOMPARE(w.pageStack()->currentIndex(), int(MainWindow::QuickPage));
    QCOMPARE(w.quickEntryPage()->remeasuredId(), id);
    QCOMPARE(quick->findChild<QLineEdit *>(QStringLiteral("modelEdit"))->text(),
             QStringLiteral("W5-Bench"));
    typeNumber(quick, "foSpin", QStringLiteral("31.00"));
    click(quick, "calculateButton");

    QCOMPARE(w.pageStack()->currentIndex(), int(MainWindow::DatasheetPage));
    QCOMPARE(w.datasheetEntryPage()->editedId(), id);
    click(sheet, "save");

    // Same driver updated: mms = 10 g/((40/31)^2 - 1) = 15.039 g; nothing was added.
    QCOMPARE(w.driverDatabase()->driverCount(), 1);
    const DriverRecord updated = w.driverDatabase()->loadDriver(id);
    QCOMPARE(updated.id, id);
    QCOMPARE(updated.fo, 31.0);
    QVERIFY(std::abs(updated.mms - 0.01 / ((40.0 / 31.0) * (40.0 / 31.0) - 1)) < 1e-15);
    QCOMPARE(w.pageStack()->currentIndex(), int(MainWindow::DetailPage));
    QCOMPARE(w.driverDetailPage()->driverId(), id);
    QCOMPARE(shown(w, "mms"), QStringLiteral("15.039"));
    QCOMPARE(shown(w, "fo"), QStringLiteral("31.00"));

    QVERIFY2(prompts.asked().isEmpty(), "the flow asked no question and raised no error");
}

// The voltage at the impedance minimum is typed digit by digit like every other reading; each
// digit must count (0.125 V is 6.9 ohm through 50 ohm, 0.1 V only 5.4 ohm).
void TestMainWindowFlow::typedZminVoltage()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    MainWindow w(dir.filePath(QStringLiteral("drivers.db")));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.showQuickMeasurement();
    // The other readings of the same step keep every digit.
    typeNumber(w.quickEntryPage(), "vpeakSpin", QStringLiteral("0.4125"));
    // Re-applying the unit suffix on every change used to rewrite the text under the cursor
    // and drop the digits that follow.
    auto *vz = w.quickEntryPage()->findChild<QDoubleSpinBox *>(QStringLiteral("vzSpin"));
    QVERIFY(vz);
    vz->setFocus();
    vz->selectAll();
    QTest::keyClicks(vz, QStringLiteral("0.125"));
    QTest::keyClick(vz, Qt::Key_Return);
    QCOMPARE(vz->value(), 0.125);
}

QTEST_MAIN(TestMainWindowFlow)
#include "tst_mainwindow_flow.moc"
