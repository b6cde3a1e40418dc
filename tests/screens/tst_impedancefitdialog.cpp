#include "screens/impedancefitdialog.h"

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
// Vas 20.095 L with Sd 133 cm²; the second sweep carries 15 g on the cone.
namespace {

QString fixture(const char *name)
{
    return QStringLiteral(QARVEL_TEST_DATA "/") + QLatin1String(name);
}

template <typename T> T *child(QWidget &w, const char *name)
{
    auto *c = w.findChild<T *>(QLatin1String(name));
    Q_ASSERT(c);
    return c;
}

QString valueText(ImpedanceFitDialog &d, const char *key)
{
    return child<QLabel>(d, (QByteArray("zfitValue_") + key).constData())->text();
}

// The number before " ± ".
double shownValue(ImpedanceFitDialog &d, const char *key)
{
    return valueText(d, key).section(QLatin1Char(' '), 0, 0).toDouble();
}

} // namespace

class TestImpedanceFitDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void fitsAndHandsOnTheRecord();
    void reportsUnreadableFiles_data();
    void reportsUnreadableFiles();
    void changedInputsNeedANewFit();
};

void TestImpedanceFitDialog::fitsAndHandsOnTheRecord()
{
    ImpedanceFitDialog d;
    d.show();
    prompts::ScriptedPrompts prompts;
    prompts.answerText(fixture("zfit_free_air.txt"));
    child<QPushButton>(d, "zfitFreePathBrowse")->click();
    QCOMPARE(child<QLineEdit>(d, "zfitFreePath")->text(), fixture("zfit_free_air.txt"));

    auto *method = child<QComboBox>(d, "zfitMethod");
    method->setCurrentIndex(method->findData(int(impedancerecord::VasMethod::AddedMass)));
    QVERIFY(child<QLineEdit>(d, "zfitLoadedPath")->isVisible());
    child<QDoubleSpinBox>(d, "zfitMethodValue")->setValue(15.0);
    d.setLoadedCurvePath(fixture("zfit_added_15g.txt"));
    child<QDoubleSpinBox>(d, "zfitSd")->setValue(133.0);

    auto *use = child<QPushButton>(d, "zfitUse");
    QVERIFY(!use->isEnabled());
    child<QPushButton>(d, "zfitRun")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!d.isFitting(), 120000);
    QVERIFY2(d.lastResponse().ok, qPrintable(d.lastResponse().error));

    // What the user sees: the values with their uncertainty, the residual and both curves.
    QVERIFY(std::abs(shownValue(d, "fs") - 37.94) < 0.2);
    QVERIFY(valueText(d, "fs").contains(QStringLiteral(" ± ")));
    QVERIFY(std::abs(shownValue(d, "Re") - 6.0) < 0.03);
    QVERIFY(std::abs(shownValue(d, "Vas") - 20.1) < 0.6);
    QVERIFY(std::abs(shownValue(d, "n") - 0.68) < 0.02);
    QVERIFY(child<QLabel>(d, "zfitResidual")->text().startsWith(QStringLiteral("Residual: 0.0")));
    QCOMPARE(d.plot()->measuredCurve().size(), 132);
    QVERIFY(d.plot()->hasFit());
    QVERIFY(!d.plot()->grab().isNull());

    QSignalSpy ready(&d, &ImpedanceFitDialog::recordReady);
    QVERIFY(use->isEnabled());
    use->click();
    QCOMPARE(ready.count(), 1);
    const DriverRecord r = ready.at(0).at(0).value<DriverRecord>();
    QVERIFY(std::abs(r.fs - 37.937) < 0.2);
    QVERIFY(std::abs(r.Vas * 1000 - 20.095) < 0.6);
    QVERIFY(r.notes.contains(QStringLiteral("zfit_added_15g.txt")));
    QCOMPARE(d.result(), int(QDialog::Accepted));
}

void TestImpedanceFitDialog::reportsUnreadableFiles_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: the file does not exist
    QTest::addColumn<QString>("message");
    QTest::newRow("missing file") << QByteArray() << "Cannot open curve.txt";
    QTest::newRow("descending frequencies")
        << QByteArray("100 8 0\n90 8 0\n") << "curve.txt: Line 2: frequency 90 Hz";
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
    if (!content.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(content) == content.size());
    }
    ImpedanceFitDialog d;
    d.setFreeCurvePath(path);
    child<QPushButton>(d, "zfitRun")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!d.isFitting(), 120000);
    const QString status = child<QLabel>(d, "zfitStatus")->text();
    QVERIFY2(status.startsWith(message), qPrintable(status));
    QVERIFY(!child<QPushButton>(d, "zfitUse")->isEnabled());
    QCOMPARE(valueText(d, "fs"), QStringLiteral("–"));
}

void TestImpedanceFitDialog::changedInputsNeedANewFit()
{
    ImpedanceFitDialog d;
    d.setFreeCurvePath(fixture("zfit_free_air.txt"));
    child<QPushButton>(d, "zfitRun")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!d.isFitting(), 120000);
    auto *use = child<QPushButton>(d, "zfitUse");
    QVERIFY(use->isEnabled());
    QCOMPARE(valueText(d, "Vas"), QStringLiteral("–"));
    child<QDoubleSpinBox>(d, "zfitSd")->setValue(133.0);
    QVERIFY(!use->isEnabled());
    QCOMPARE(child<QLabel>(d, "zfitStatus")->text(),
             QStringLiteral("Inputs changed — press Fit again."));
}

QTEST_MAIN(TestImpedanceFitDialog)
#include "tst_impedancefitdialog.moc"
