/*
 * Runs the zfit command of the built qarvel-cli on fixture curves and checks what comes back. The
 * success rows compare the JSON on standard output with the driver the curves were made from, and
 * the error rows check exit status and message. Each _data function supplies argument lists, and
 * its test puts "zfit" in front of them before calling runCli. initTestCase first makes sure that
 * the program and the shared temporary directory exist.
 */
#include "tst_cli_support.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

// The zfit fixtures are sweeps of one woofer (Re 6 Ω, BL 7.5 T·m, mms 22 g, Cms 0.8 mm/N,
// Rms 1.2 kg/s, Sd 133 cm², coil 0.025·(jω)^0.68) with 0.5 % noise: fs 37.937 Hz, Qms 4.370,
// Qes 0.5594, Vas 20.095 L. The second curves carry 15 g on the cone and a 10 L closed box.
namespace {

// kVasL is in litres, while the record gives Vas in cubic metres, hence the factor of 1000 where
// the two are compared.
constexpr double kFs = 37.937, kQms = 4.370, kQes = 0.5594, kVasL = 20.095;

QString zfitFixture(const char *name)
{
    return dataFixture(QString::fromLatin1(name));
}

// want must be positive, since the quotient keeps its sign and a zero would give infinity or NaN.
// A record without Vas is therefore compared with 0.0 by QCOMPARE instead.
double relErr(double got, double want)
{
    return std::abs(got - want) / want;
}

} // namespace

class TestCliZfit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void printsTheFittedRecord_data();
    void printsTheFittedRecord();
    void errors_data();
    void errors();

private:
    // errors_data only puts the path of bad.txt in this directory into its rows; errors writes the
    // file just before each run that needs it.
    QTemporaryDir dir;
};

// Qt Test calls this before the test functions and runs none of them if it fails, so a missing
// program gives one clear message instead of a failure per row.
void TestCliZfit::initTestCase()
{
    QVERIFY2(QFile::exists(cliPath()), "qarvel-cli must be built before its tests");
    QVERIFY(dir.isValid());
}

void TestCliZfit::printsTheFittedRecord_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<double>("vasL"); // 0: no Vas method
    QTest::addColumn<QString>("note");

    const QString free = zfitFixture("zfit_free_air.txt");
    QTest::newRow("free air only") << QStringList{free} << 0.0 << "No Vas method";
    QTest::newRow("magnitude-only CSV")
        << QStringList{zfitFixture("zfit_magnitude_only.csv")} << 0.0 << "magnitude only";
    QTest::newRow("added mass") << QStringList{free,
                                               "--added-mass-g",
                                               "15",
                                               "--loaded",
                                               zfitFixture("zfit_added_15g.txt"),
                                               "--sd-cm2",
                                               "133"}
                                << kVasL << "Vas by added mass: 15.00 g";
    // The cone area is given as a diameter here: 133 cm² is 13300 mm², so d = 2·sqrt(13300/π) =
    // 130.13 mm. Six decimals keep the area computed from it well within the 1e-6 that the test
    // allows on Sd.
    QTest::newRow("test box, diameter")
        << QStringList{free,
                       "--box-l",
                       "10",
                       "--loaded",
                       zfitFixture("zfit_box_10l.txt"),
                       "--dd-mm",
                       QString::number(2 * std::sqrt(13300 / M_PI), 'f', 6)}
        << kVasL << "Vas by test box: 10.00 L";
}

void TestCliZfit::printsTheFittedRecord()
{
    QFETCH(QStringList, args);
    QFETCH(double, vasL);
    QFETCH(QString, note);
    const CliRun r = runCli(QStringList{QStringLiteral("zfit")} + args);
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.isEmpty(), r.err.constData());
    const QJsonObject out = outputJson(r).object();
    const QJsonObject rec = out.value("record").toObject();
    QVERIFY(relErr(rec.value("fs").toDouble(), kFs) < 0.005);
    QVERIFY(relErr(rec.value("Re").toDouble(), 6.0) < 0.005);
    QVERIFY(relErr(rec.value("Qms").toDouble(), kQms) < 0.02);
    QVERIFY(relErr(rec.value("Qes").toDouble(), kQes) < 0.02);
    QVERIFY2(rec.value("notes").toString().contains(note),
             qPrintable(rec.value("notes").toString()));
    // vasL also selects the case. For 20.095 L the 3 % tolerance accepts about 19.49 to 20.70 L.
    if (vasL > 0) {
        QVERIFY(relErr(rec.value("Vas").toDouble() * 1000, vasL) < 0.03);
        QVERIFY(relErr(rec.value("Sd").toDouble(), 0.0133) < 1e-6);
        QVERIFY(out.value("loadedFit").isObject());
    } else {
        // A key absent from the JSON reads as 0 too, so the record may either hold a zero Vas or
        // leave it out.
        QCOMPARE(rec.value("Vas").toDouble(), 0.0);
        QVERIFY(!out.contains("loadedFit"));
    }
    const QJsonObject fit = out.value("fit").toObject();
    QVERIFY(fit.value("rmsDb").toDouble() < 0.2);
    // A missing uncertainty would read as 0, so the lower bound also proves that one was reported.
    QVERIFY(fit.value("uncertainty").toObject().value("fs").toDouble() > 0);
    QVERIFY(fit.value("uncertainty").toObject().value("fs").toDouble() < 0.1);
}

void TestCliZfit::errors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("content"); // written to bad.txt when not empty
    QTest::addColumn<QString>("message");

    const QString free = zfitFixture("zfit_free_air.txt");
    const QString bad = dir.filePath("bad.txt");
    QTest::newRow("missing file") << QStringList{"/nonexistent/free.txt"} << QByteArray()
                                  << "/nonexistent/free.txt: Cannot open file.";
    QTest::newRow("directory") << QStringList{dir.path()} << QByteArray() << "Is a directory";
    QTest::newRow("missing loaded file")
        << QStringList{free, "--added-mass-g", "15", "--loaded", "/nonexistent/l.txt"}
        << QByteArray() << "/nonexistent/l.txt: Cannot open file.";
    QTest::newRow("descending frequencies")
        << QStringList{bad} << QByteArray("100 8 0\n90 8 0\n") << "bad.txt: Line 2: frequency 90";
    QTest::newRow("one point") << QStringList{bad} << QByteArray("100 8 0\n")
                               << "bad.txt: Only 1 point(s)";
    QTest::newRow("mass without curve") << QStringList{free, "--added-mass-g", "15"} << QByteArray()
                                        << "--added-mass-g and --box-l need --loaded FILE";
    QTest::newRow("two methods") << QStringList{free, "--added-mass-g", "15", "--box-l",
                                                "10", "--loaded",       free}
                                 << QByteArray() << "give --added-mass-g or --box-l, not both";
    QTest::newRow("negative mass")
        << QStringList{free, "--added-mass-g", "-3", "--loaded", free} << QByteArray()
        << "--added-mass-g: '-3' is not a positive number";
    // The curves are swapped: the one with 15 g on the cone plays free air, so the "loaded" fs
    // comes out higher, which added mass cannot cause.
    QTest::newRow("mass that raises fs")
        << QStringList{zfitFixture("zfit_added_15g.txt"), "--added-mass-g", "15", "--loaded", free}
        << QByteArray() << "must lie below the free-air fs";
    QTest::newRow("no file") << QStringList{} << QByteArray() << "missing FREE.txt";
}

// Exit status 2, nothing on stdout, one line on stderr.
void TestCliZfit::errors()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    // Rows that use bad.txt overwrite it in turn, so no row depends on what an earlier one left
    // there.
    if (!content.isEmpty())
        QVERIFY(writeBytes(dir.filePath("bad.txt"), content));
    const CliRun r = runCli(QStringList{QStringLiteral("zfit")} + args);
    QVERIFY(!r.crashed);
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.oneErrorLine(), r.err.constData());
    QVERIFY2(r.errText().contains(message), r.err.constData());
}

QTEST_GUILESS_MAIN(TestCliZfit)
#include "tst_cli_zfit.moc"
