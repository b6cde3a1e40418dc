/*
 * Runs the built program on a passive-radiator box and checks its JSON, exit codes and error text,
 * with expected tunings taken from the engine linked into the test. initTestCase saves two model
 * files in a temporary folder that lives as long as the test object, and the later tests hand
 * those paths to runCli. The successful align run is told to write to a third file, so the tests
 * do not depend on one another's order.
 */
#include "tst_cli_support.h"

#include "engine/boxmodelio.h"
#include "engine/passiveradiator.h"
#include "support/woofers.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

// Both model files start from these numbers, and resultsShowTheTuning calls the function again for
// its expected value. A change here moves that value along, but not the literal 150 g that
// alignSizesAddedMass checks.
BoxModel radiatorBox()
{
    BoxModel m = testdrivers::driver12();
    m.name = QStringLiteral("PR 12");
    m.xmax_mm = 10;
    m.encType = BoxModel::PassiveRadiator;
    m.volumeL = 40;
    m.prSp_cm2 = 480;
    m.prMmp_g = 150;
    m.prCmp_mmPerN = 0.35;
    m.prQmp = 6;
    m.prXmax_mm = 15;
    return m;
}

} // namespace

// The command line reads passive-radiator models from their files, shows their tuning and
// curves, and sizes the radiators' added mass.
class TestCliRadiator : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void resultsShowTheTuning();
    void curvesCarryTheRadiator_data();
    void curvesCarryTheRadiator();
    void alignSizesAddedMass();
    void alignRefusals_data();
    void alignRefusals();

private:
    QTemporaryDir tmp;
    QString file;
    QString vented;
};

void TestCliRadiator::initTestCase()
{
    QVERIFY2(QFile::exists(cliPath()), "qarvel-cli must be built before its tests");
    QVERIFY(tmp.isValid());
    file = tmp.filePath(QStringLiteral("pr.tsbox"));
    QVERIFY(boxmodelio::saveTsbox(file, radiatorBox()));
    // Only the box type differs from the first file, so a refusal of this one comes from the type
    // and not from a number.
    BoxModel v = radiatorBox();
    v.encType = BoxModel::Vented;
    vented = tmp.filePath(QStringLiteral("vented.tsbox"));
    QVERIFY(boxmodelio::saveTsbox(vented, v));
}

void TestCliRadiator::resultsShowTheTuning()
{
    const CliRun r = runCli({QStringLiteral("results"), file});
    QCOMPARE(r.exitCode, 0);
    const QJsonObject o = outputJson(r).array().first().toObject();
    QCOMPARE(o.value("encType").toString(), QStringLiteral("passiveRadiator"));
    const double fp = pp::radiatorTuning(radiatorBox());
    // The tuning is reported under fc. The tolerance is relative: for a tuning of 40 Hz it would
    // be 0.00004 Hz.
    QVERIFY(std::abs(o.value("fc").toDouble() - fp) < 1e-6 * fp);
    QVERIFY(o.value("f3").toDouble() > 0);
    QCOMPARE(o.value("rows").toObject().value("qtc").toString(), QStringLiteral("\u2013"));
}

void TestCliRadiator::curvesCarryTheRadiator_data()
{
    QTest::addColumn<QString>("plot");
    // The cells are built as QByteArray because Qt Test stores a bare literal as a QString, which
    // would not match this column.
    QTest::addColumn<QByteArray>("expected");
    // The quotes are part of the search text: with the closing one, "radiator" cannot be satisfied
    // by "radiatorXmax".
    QTest::newRow("spl") << "spl" << QByteArray("\"radiator\"");
    QTest::newRow("excursion") << "exc" << QByteArray("\"radiatorXmax\"");
    QTest::newRow("group delay") << "gd" << QByteArray("\"main\"");
    QTest::newRow("impedance") << "volt" << QByteArray("\"impedance\"");
    QTest::newRow("max spl") << "maxspl" << QByteArray("\"ceiling\"");
}

void TestCliRadiator::curvesCarryTheRadiator()
{
    QFETCH(QString, plot);
    QFETCH(QByteArray, expected);
    const CliRun r = runCli({QStringLiteral("curves"), file, QStringLiteral("--plot"), plot});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.out.contains(expected), r.out.left(400).constData());
}

void TestCliRadiator::alignSizesAddedMass()
{
    const QString out = tmp.filePath(QStringLiteral("tuned.tsbox"));
    const CliRun r =
        runCli({QStringLiteral("align"), QStringLiteral("pr"), file, QStringLiteral("--fp"),
                QStringLiteral("24"), QStringLiteral("-o"), out});
    QCOMPARE(r.exitCode, 0);
    const QJsonObject fields = outputJson(r).object().value("fields").toObject();
    // The tuning is computed from the saved file, so precision lost in writing would show up as
    // well.
    const boxmodelio::LoadResult back = boxmodelio::loadTsboxFile(out);
    QVERIFY(back.ok);
    const BoxModel &m = back.models.first();
    QCOMPARE(m.prAddedMass_g, fields.value("prAddedMass_g").toDouble());
    QVERIFY(std::abs(pp::radiatorTuning(m) - 24.0) < 1e-6);
    // The added mass has its own field, and the radiator's own mass must stay as it was.
    QCOMPARE(m.prMmp_g, 150.0);
}

void TestCliRadiator::alignRefusals_data()
{
    QTest::addColumn<bool>("onVented");
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    // Exit code 2 goes with a missing or unusable --fp, 3 with a readable request that this box
    // cannot meet.
    QTest::newRow("no --fp") << false << QStringList{} << 2 << "pr needs --fp";
    QTest::newRow("--fp not a number")
        << false << QStringList{"--fp", "low"} << 2 << "pr needs --fp";
    QTest::newRow("--fp zero") << false << QStringList{"--fp", "0"} << 2 << "pr needs --fp";
    // Adding mass can only lower the tuning, so a target above that of the bare radiator has no
    // solution.
    QTest::newRow("above the bare tuning")
        << false << QStringList{"--fp", "200"} << 3 << "Even without added mass";
    QTest::newRow("not a radiator box")
        << true << QStringList{"--fp", "24"} << 3 << "not a passive-radiator box";
}

void TestCliRadiator::alignRefusals()
{
    QFETCH(bool, onVented);
    QFETCH(QStringList, extra);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const CliRun r = runCli(
        QStringList{QStringLiteral("align"), QStringLiteral("pr"), onVented ? vented : file} +
        extra);
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.errText().contains(message), r.err.constData());
}

QTEST_GUILESS_MAIN(TestCliRadiator)
#include "tst_cli_radiator.moc"
