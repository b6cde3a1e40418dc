#include "app/mainwindow.h"
#include "screens/quickentrywidget.h"
#include "screens/tswizard.h"

#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <limits>
#include <memory>

// The settings file is outside input: another program or a hand edit may leave anything there.
// The measurement pages start from the stored defaults only where the settings dialog could
// have stored them, and the window names every value it replaced.
class TestMainWindowStoredSettings : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void measurementPagesStartFromCheckedDefaults_data();
    void measurementPagesStartFromCheckedDefaults();

private:
    std::unique_ptr<QTemporaryDir> tmp;
};

namespace {

double spinValue(const QWidget &page, const char *name)
{
    return page.findChild<QDoubleSpinBox *>(QLatin1String(name))->value();
}

QString lineText(const QWidget &page, const char *name)
{
    return page.findChild<QLineEdit *>(QLatin1String(name))->text();
}

QString notesText(const QWidget &page, const char *name)
{
    return page.findChild<QPlainTextEdit *>(QLatin1String(name))->toPlainText();
}

} // namespace

void TestMainWindowStoredSettings::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestMainWindowStoredSettings::init()
{
    QSettings().clear();
    tmp = std::make_unique<QTemporaryDir>();
}

void TestMainWindowStoredSettings::measurementPagesStartFromCheckedDefaults_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");
    // What the quick form and the wizard start from: Rs in ohm, V in volts, the name.
    QTest::addColumn<double>("rs");
    QTest::addColumn<double>("volts");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("replaced");

    const QString rs = QStringLiteral("wizard/defaultRs");
    const QString v = QStringLiteral("wizard/defaultVmeas");
    const QString name = QStringLiteral("wizard/userName");
    const double inf = std::numeric_limits<double>::infinity();
    // The spin boxes would clamp these to their edges (1000 Ω, 50 V), a wrong resistor that
    // skews every measured parameter; the defaults take their place.
    QTest::newRow("Rs NaN text") << rs << QVariant(QStringLiteral("nan")) << 50.0 << 1.0
                                 << QString() << true;
    QTest::newRow("Rs NaN number") << rs << QVariant(std::numeric_limits<double>::quiet_NaN())
                                   << 50.0 << 1.0 << QString() << true;
    QTest::newRow("Rs above the dialog's 1000 ohm")
        << rs << QVariant(4700.0) << 50.0 << 1.0 << QString() << true;
    QTest::newRow("Rs below 1 ohm") << rs << QVariant(0.5) << 50.0 << 1.0 << QString() << true;
    QTest::newRow("Rs not a number")
        << rs << QVariant(QStringLiteral("fifty")) << 50.0 << 1.0 << QString() << true;
    QTest::newRow("V infinite text")
        << v << QVariant(QStringLiteral("inf")) << 50.0 << 1.0 << QString() << true;
    QTest::newRow("V infinite number") << v << QVariant(inf) << 50.0 << 1.0 << QString() << true;
    QTest::newRow("V zero") << v << QVariant(0.0) << 50.0 << 1.0 << QString() << true;
    QTest::newRow("name of 2 MB") << name << QVariant(QString(2'000'000, QLatin1Char('x'))) << 50.0
                                  << 1.0 << QString() << true;
    QTest::newRow("notes of 20,000 characters")
        << QStringLiteral("wizard/defaultNotes") << QVariant(QString(20'000, QLatin1Char('n')))
        << 50.0 << 1.0 << QString() << true;
    // Values the dialog allows arrive unchanged.
    QTest::newRow("Rs 8.2 ohm") << rs << QVariant(8.2) << 8.2 << 1.0 << QString() << false;
    QTest::newRow("V 2.83 as text")
        << v << QVariant(QStringLiteral("2.83")) << 50.0 << 2.83 << QString() << false;
    QTest::newRow("name at the bound") << name << QVariant(QString(10'000, QLatin1Char('a')))
                                       << 50.0 << 1.0 << QString(10'000, QLatin1Char('a')) << false;
}

void TestMainWindowStoredSettings::measurementPagesStartFromCheckedDefaults()
{
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(double, rs);
    QFETCH(double, volts);
    QFETCH(QString, name);
    QFETCH(bool, replaced);
    QSettings().setValue(key, stored);

    MainWindow window(tmp->filePath(QStringLiteral("drivers.db")));
    // The window reports replaced settings once its start-up is out of the way.
    QCoreApplication::processEvents();
    const QString message = window.statusBar()->currentMessage();
    QCOMPARE(message.contains(key), replaced);

    const QuickEntryWidget &quick = *window.quickEntryPage();
    QCOMPARE(spinValue(quick, "rsSpin"), rs);
    QCOMPARE(spinValue(quick, "vSpin"), volts);
    QCOMPARE(lineText(quick, "measuredByEdit"), name);
    QCOMPARE(notesText(quick, "notesEdit"), QString());

    TSWizard wizard;
    QCOMPARE(spinValue(wizard, "rs"), rs);
    QCOMPARE(spinValue(wizard, "vmeas"), volts);
    QCOMPARE(lineText(wizard, "measuredBy"), name);
    QCOMPARE(notesText(wizard, "notes"), QString());
}

QTEST_MAIN(TestMainWindowStoredSettings)
#include "tst_mainwindow_storedsettings.moc"
