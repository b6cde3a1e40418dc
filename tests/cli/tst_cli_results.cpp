/*
 * Checks the JSON that the results and port commands print, along with the shared error, warning,
 * help and version behaviour. Expected values come from three sources: figures worked by hand, the
 * engine called in-process on the same models, and a lumped circuit model. initTestCase() must run
 * first, since it writes the model files into the temporary folder that later tests and the error
 * table refer to. From there each test starts the program, parses stdout and compares both the raw
 * numbers and the formatted texts beside them.
 */
#include "tst_cli_support.h"

#include "engine/boxmodel.h"
#include "engine/boxmodelio.h"
#include "engine/metrics.h"
#include "engine/portgeometry.h"
#include "support/lumpedbox.h"
#include "support/nearness.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <numbers>

namespace {

using testnear::near;

// The en dash stands in a row whose quantity does not apply to the box type, such as Qtc for a
// vented box.
const QString kDash = QStringLiteral("\u2013");

// A vented 40 L box tuned to 35 Hz with one round 75 mm port.
BoxModel ventedPortModel()
{
    BoxModel m;
    m.name = QStringLiteral("Port check");
    m.encType = BoxModel::Vented;
    m.volumeL = 40;
    m.fb = 35;
    m.portShape = BoxModel::Round;
    // For a round port this is the diameter: 75 mm gives pi/4 * 7.5^2 = 44.18 cm², the area the
    // port test expects.
    m.portWidth_mm = 75;
    return m;
}

} // namespace

// The slots share one temporary folder, so files written by different tests need different names.
class TestCliResults : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void resultsOfSealedWorkedExample();
    void resultsKeepFullPrecision();
    void qualityIsPlainText_data();
    void qualityIsPlainText();
    void resultsFollowSpeedOfSound();
    void cutOffWithACoil();
    void dualCoilDriverIsItsWiredEquivalent();
    void portOfVentedWorkedExample();
    void portClampsInsertionAndSkipsSealed();
    void errors_data();
    void errors();
    void newerFormatWarnsAndLoads();
    void helpAndVersion();

private:
    // Lives as long as the test object; its destructor removes the folder and everything written
    // there.
    QTemporaryDir tmp;
    QString ventedPath;
};

// Qt Test runs this once, before any other slot or data function, and skips the tests if it fails.
// That is why errors_data() may already use paths inside tmp.
void TestCliResults::initTestCase()
{
    QVERIFY2(QFile::exists(cliPath()), "qarvel-cli must be built before its tests");
    QVERIFY(tmp.isValid());
    ventedPath = tmp.filePath(QStringLiteral("vented.tsbox"));
    QVERIFY(boxmodelio::saveTsbox(ventedPath, ventedPortModel()));
    // Cut off inside the model object, so parsing fails before any field is looked at.
    QVERIFY(writeBytes(tmp.filePath("broken.tsbox"), "{\"type\": \"tsbox\", \"model\": {"));
    // A project's content under a model file's name.
    QVERIFY(writeBytes(tmp.filePath("project.tsbox"), "{\"type\": \"tsproj\", \"models\": []}"));
}

// fs 30 Hz, Qts 0.4, Vas 50 L in 50 L: alpha 1, Fc 30*sqrt(2), Qtc 0.4*sqrt(2), f-3 about 55.5.
void TestCliResults::resultsOfSealedWorkedExample()
{
    const CliRun r = runCli({QStringLiteral("results"), cliFixture("mixed_project.tsproj")});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.err.isEmpty());
    const QJsonArray models = outputJson(r).array();
    QCOMPARE(models.size(), 3); // hidden models have results too

    const QJsonObject sealed = models.at(0).toObject();
    QCOMPARE(sealed.value("name").toString(), QStringLiteral("Sealed 50 L"));
    QCOMPARE(sealed.value("encType").toString(), QStringLiteral("sealed"));
    // alpha is Vas/Vb = 50/50, and both Fc and Qtc are the free-air values times sqrt(1 + alpha).
    QVERIFY(near(sealed.value("alpha").toDouble(), 1.0, 1e-12));
    QVERIFY(near(sealed.value("fc").toDouble(), 30 * std::sqrt(2.0), 1e-12));
    QVERIFY(near(sealed.value("qtc").toDouble(), 0.4 * std::sqrt(2.0), 1e-12));
    // With Qtc² = 0.32, x = (1/0.32 - 2)/2 = 0.5625, and f-3 = 42.43 * sqrt(x + sqrt(x² + 1)) =
    // 42.43 * 1.3076 = 55.48 Hz. The wide tolerance belongs to the rounded 55.5 used here.
    QVERIFY(std::abs(sealed.value("f3").toDouble() - 55.5) < 0.05);
    QVERIFY(near(sealed.value("eta0").toDouble(), 0.002618473440520692, 1e-12));
    // Half-space level at 1 m of eta0 W: 10 log10(eta0 rho0 c / (2 pi (20 uPa)^2)).
    const double splRef =
        10 * std::log10(0.002618473440520692 * 1.2 * 344 / (2 * std::numbers::pi * 20e-6 * 20e-6));
    QVERIFY(near(sealed.value("splRef").toDouble(), splRef, 1e-12));

    // The rows carry display texts, with their own rounding and units: eta0 is the fraction
    // 0.002618 in the number but 0.262, in percent, in the row.
    const QJsonObject rows = sealed.value("rows").toObject();
    QCOMPARE(rows.value("alpha").toString(), QStringLiteral("1.000"));
    QCOMPARE(rows.value("fc").toString(), QStringLiteral("42.43"));
    QCOMPARE(rows.value("qtc").toString(), QStringLiteral("0.566"));
    QCOMPARE(rows.value("f3").toString(), QStringLiteral("55.48"));
    QCOMPARE(rows.value("eta0").toString(), QStringLiteral("0.262"));
    QCOMPARE(rows.value("spl").toString(), QStringLiteral("86.34"));

    const QJsonObject vented = models.at(1).toObject();
    QCOMPARE(vented.value("encType").toString(), QStringLiteral("vented"));
    QCOMPARE(vented.value("fc").toDouble(), 35.0);
    QCOMPARE(vented.value("fb").toDouble(), 35.0); // the same tuning under its own name
    // isNull() is false for a key that is absent, so this demands that fb is present with a null
    // value. Scripts can thus rely on the same key for every box type.
    QVERIFY(sealed.value("fb").isNull());
    QCOMPARE(vented.value("rows").toObject().value("qtc").toString(), kDash);

    const QJsonObject bandpass = models.at(2).toObject();
    QCOMPARE(bandpass.value("encType").toString(), QStringLiteral("bandpass6"));
    QCOMPARE(bandpass.value("rows").toObject().value("alpha").toString(), kDash);
    // Here the dash only has to occur in the text, unlike the rows above that consist of nothing
    // else.
    QVERIFY(bandpass.value("rows").toObject().value("f3").toString().contains(kDash));
}

void TestCliResults::qualityIsPlainText_data()
{
    // A sealed box whose total Q is Qts·sqrt(1 + Vas/Vb): the words of the page, with no markup
    // or colour, so a script's output does not follow a window setting.
    QTest::addColumn<double>("qts");
    QTest::addColumn<double>("volumeL");
    QTest::addColumn<QString>("expected");
    // Must stay equal to the Vas_L that qualityIsPlainText() writes into its model, or the
    // expected texts no longer belong to the file.
    const double vas = 50;
    auto qtc = [vas](double qts, double vb) { return qts * std::sqrt(1 + vas / vb); };
    // Qtc = 0.3 * sqrt(1 + 50/200) = 0.335, and two spaces separate the number from the word.
    QTest::newRow("overdamped") << 0.3 << 200.0
                                << QString::number(qtc(0.3, 200), 'f', 3) + "  overdamped";
    // 0.6 * sqrt(1 + 50/20) = 1.122, well on the other side.
    QTest::newRow("underdamped") << 0.6 << 20.0
                                 << QString::number(qtc(0.6, 20), 'f', 3) + "  underdamped";
    // 0.4 * sqrt(2) = 0.566 lies between the two verdicts, so the number stands alone.
    QTest::newRow("neither") << 0.4 << 50.0 << QString::number(qtc(0.4, 50), 'f', 3);
}

void TestCliResults::qualityIsPlainText()
{
    QFETCH(double, qts);
    QFETCH(double, volumeL);
    QFETCH(QString, expected);
    BoxModel m;
    m.fs = 30;
    m.Qts = qts;
    // Qes and Qms do not combine exactly to Qts: for 0.4 they are 0.44 and 5, which give 0.404 and
    // a Qtc of 0.572 instead of 0.566. The row therefore matches only when Qtc is taken from the
    // stored Qts.
    m.Qes = qts * 1.1;
    m.Qms = 5;
    m.Vas_L = 50;
    m.volumeL = volumeL;
    // The row's tag goes into the file name, so no row reads a model left by another.
    const QString path = tmp.filePath(QStringLiteral("q%1.tsbox").arg(QTest::currentDataTag()));
    QVERIFY(boxmodelio::saveTsbox(path, m));
    const CliRun r = runCli({QStringLiteral("results"), path});
    QCOMPARE(r.exitCode, 0);
    const QString qtc =
        outputJson(r).array().at(0).toObject().value("rows").toObject().value("qtc").toString();
    QCOMPARE(qtc, expected);
}

// Every number is the engine's own double, not the displayed rounding.
void TestCliResults::resultsKeepFullPrecision()
{
    // The same file is loaded in this process, so the expected values come from the engine
    // directly and any loss must lie in the program's own path to JSON.
    const boxmodelio::LoadResult file =
        boxmodelio::loadTsprojFile(cliFixture("mixed_project.tsproj"));
    QVERIFY(file.ok);
    const QJsonArray models =
        outputJson(runCli({QStringLiteral("results"), cliFixture("mixed_project.tsproj")})).array();
    // Also guards the loop, which indexes both lists with the same i.
    QCOMPARE(models.size(), file.models.size());
    for (int i = 0; i < models.size(); ++i) {
        const ModelResults expected = computeResults(file.models[i]);
        const QJsonObject got = models.at(i).toObject();
        // QCOMPARE on doubles allows a relative difference of about 1e-12, so a value printed with
        // the row's two or three decimals would fail. A missing or null field reads as 0 and
        // matches only an expected 0.
        QCOMPARE(got.value("fc").toDouble(), expected.fc);
        QCOMPARE(got.value("f3").toDouble(), expected.f3);
        QCOMPARE(got.value("eta0").toDouble(), expected.eta0);
        QCOMPARE(got.value("splRef").toDouble(), expected.splRef);
        QCOMPARE(got.value("bpRippleDb").toDouble(), expected.bpRippleDb);
        QCOMPARE(got.value("bpPeakSpl").toDouble(), expected.bpPeakSpl);
    }
}

// eta0 goes with 1/c^3.
void TestCliResults::resultsFollowSpeedOfSound()
{
    const QString file = cliFixture("mixed_project.tsproj");
    const QJsonArray at344 = outputJson(runCli({QStringLiteral("results"), file})).array();
    const CliRun r = runCli({QStringLiteral("results"), file, QStringLiteral("--speed-of-sound"),
                             QStringLiteral("331")});
    QCOMPARE(r.exitCode, 0);
    const QJsonArray at331 = outputJson(r).array();
    const double eta344 = at344.at(0).toObject().value("eta0").toDouble();
    const double eta331 = at331.at(0).toObject().value("eta0").toDouble();
    // Going from 344 to 331 m/s raises eta0 by (344/331)^3 = 1.1225, about 12 %. The first run
    // gives no option and so pins the default at 344.
    QVERIFY(near(eta331, eta344 * std::pow(344.0 / 331.0, 3), 1e-12));
}

// 40 L at 35 Hz with a free-standing 75 mm port: end correction 0.732 De.
// A 12-inch vented box with a 1.5 mH coil, saved with its coil: the cut-off 3 dB under the pass
// band, from the hand-worked circuit, in the number and in the row.
void TestCliResults::cutOffWithACoil()
{
    const BoxModel box = lumpedbox::inBox(lumpedbox::twelveInch(), BoxModel::Vented, 60, 30);
    // Only the saved copy carries the inductance. The reference below gets the coil-free box and
    // the 1.5 mH as a separate argument.
    BoxModel coil = box;
    coil.Le_mH = 1.5;
    const QString path = tmp.filePath(QStringLiteral("coil.tsbox"));
    QVERIFY(boxmodelio::saveTsbox(path, coil));
    const CliRun r = runCli({QStringLiteral("results"), path});
    QCOMPARE(r.exitCode, 0);
    const QJsonObject got = outputJson(r).array().at(0).toObject();
    const double expected = lumpedbox::minus3dB(box, 1.5, 5, 200);
    QVERIFY2(near(got.value("f3").toDouble(), expected, 1e-6),
             qPrintable(QString::number(got.value("f3").toDouble())));
    // The row is compared with the reference value rounded to two decimals, not with the program's
    // own number, so the two outputs are checked independently.
    QCOMPARE(got.value("rows").toObject().value("f3").toString(),
             QString::number(expected, 'f', 2));
}

// A file's dual-coil driver, figures typed for the pair in series, driven through one coil
// alone: its results are those of the single-coil driver with Rc, BLc and Lc and twice the Qes
// (half of BL^2/Re), written by hand.
void TestCliResults::dualCoilDriverIsItsWiredEquivalent()
{
    const BoxModel box = lumpedbox::inBox(lumpedbox::twelveInch(), BoxModel::Vented, 60, 30);
    BoxModel dual = box;
    // The inductance of the series pair, which must not be used once a single coil is driven;
    // LeCoil_mH below is the one that counts.
    dual.Le_mH = 2.0;
    dual.isDVC = true;
    dual.dvcWiring = 2;
    dual.ReCoil = box.Re / 2;
    dual.BLCoil = box.BL / 2;
    dual.LeCoil_mH = 0.5;
    BoxModel single = box;
    single.Re = box.Re / 2;
    single.BL = box.BL / 2;
    single.Le_mH = 0.5;
    // One coil has half the BL and half the Re: (BL/2)² / (Re/2) = BL² / (2 Re). Half the
    // electrical damping means twice the Qes, and Qts has to be recomputed from it.
    single.Qes = 2 * box.Qes;
    single.Qts = single.Qms * single.Qes / (single.Qms + single.Qes);
    const QString path = tmp.filePath(QStringLiteral("dual.tsproj"));
    // Both drivers go into one project, so a single run yields the pair to compare.
    QVERIFY(boxmodelio::saveTsproj(path, {dual, single}));
    const CliRun r = runCli({QStringLiteral("results"), path});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.isEmpty(), r.err.constData()); // format 3 is this build's own
    const QJsonArray models = outputJson(r).array();
    QCOMPARE(models.size(), 2);
    for (const char *key : {"f3", "splRef", "eta0", "alpha"}) {
        const double a = models.at(0).toObject().value(QLatin1String(key)).toDouble();
        const double b = models.at(1).toObject().value(QLatin1String(key)).toDouble();
        // The check on b keeps two missing values, each read as 0, from passing as equal.
        QVERIFY2(b > 0 && near(a, b, 1e-9),
                 qPrintable(QStringLiteral("%1: %2 vs %3").arg(key).arg(a).arg(b)));
    }
}

void TestCliResults::portOfVentedWorkedExample()
{
    const CliRun r = runCli({QStringLiteral("port"), ventedPath});
    QCOMPARE(r.exitCode, 0);
    const QJsonArray models = outputJson(r).array();
    QCOMPARE(models.size(), 1);
    const QJsonObject port = models.at(0).toObject();
    // A vented box has one port section, and the key for the second must still be present, as
    // null.
    QVERIFY(port.value("front").isNull());
    const QJsonObject main = port.value("main").toObject();

    // Only volume and tuning are set. The other defaults of PortInput have to describe the same 75
    // mm round port, or the two exact comparisons below fail.
    portgeometry::PortInput in;
    in.volumeL = 40;
    in.fb = 35;
    const portgeometry::PortGeometry g = portgeometry::compute(in);
    QCOMPARE(main.value("leff_m").toDouble(), g.Leff_m);
    QCOMPARE(main.value("length_mm").toDouble(), g.length_m * 1000.0);
    QVERIFY(near(main.value("endCorrection_m").toDouble(), 0.732 * 0.075, 1e-12));
    // By hand: Leff = c² A / (4 pi² fb² V) = 344² * 0.004418 / (39.48 * 35² * 0.04) = 0.270 m.
    // Less the end correction of 0.732 * 75 = 54.9 mm, that leaves a tube of about 215 mm.
    QVERIFY(std::abs(main.value("leff_m").toDouble() - 0.27) < 0.005);
    QVERIFY(std::abs(main.value("length_mm").toDouble() - 215) < 2);
    QVERIFY(near(main.value("f2H_Hz").toDouble(), 344.0 / g.Leff_m, 1e-12));
    QVERIFY(near(main.value("area_cm2").toDouble(), 44.17864669110646, 1e-12));

    const QJsonObject texts = main.value("texts").toObject();
    QCOMPARE(texts.value("area").toString(), QStringLiteral("44.2 cm²"));
    QCOMPARE(texts.value("length").toString(),
             QStringLiteral("%1 mm").arg(g.length_m * 1000.0, 0, 'f', 0));
    QCOMPARE(texts.value("volumeInBox").toString(), QStringLiteral("0 L"));
    // A null text tells a consumer that the row does not apply, as opposed to an empty one.
    QVERIFY(texts.value("perPort").isNull()); // one port: the row is hidden
}

void TestCliResults::portClampsInsertionAndSkipsSealed()
{
    const QJsonArray models =
        outputJson(runCli({QStringLiteral("port"), cliFixture("mixed_project.tsproj")})).array();
    QCOMPARE(models.size(), 3);
    // The sealed box keeps its place in the array with a null section, so array indices still
    // match model indices.
    QVERIFY(models.at(0).toObject().value("main").isNull());

    // 900 mm of tube protruding into a box whose port is shorter: cut to the port length.
    const QJsonObject vented = models.at(1).toObject().value("main").toObject();
    QCOMPARE(vented.value("insertDepth_mm").toDouble(), vented.value("length_mm").toDouble());
    QCOMPARE(vented.value("sliderPercent").toInt(), 100);

    // Two rectangular rear ports and a round front port.
    const QJsonObject bp6 = models.at(2).toObject();
    const QJsonObject rear = bp6.value("main").toObject();
    QVERIFY(rear.value("texts").toObject().value("volumeInBox").isNull());
    QVERIFY(rear.value("texts").toObject().value("perPort").toString().endsWith("mm each"));
    // The equivalent diameter of a single 200 by 25 mm opening, 2 * sqrt(0.005 / pi) = 79.8 mm,
    // not of both ports together. Times 0.8730 it gives an end correction of 69.7 mm.
    const double de = 2 * std::sqrt(0.2 * 0.025 / std::numbers::pi);
    QVERIFY(near(rear.value("endCorrection_m").toDouble(), 0.8730 * de, 1e-12));
    QVERIFY(bp6.value("front").isObject());

    // The texts are plain: no markup and no colour reaches a script.
    for (const QJsonObject &section : {vented, rear, bp6.value("front").toObject()}) {
        const QJsonObject texts = section.value("texts").toObject();
        // Without this an empty object would skip the loop and pass unnoticed.
        QVERIFY(!texts.isEmpty());
        for (const QJsonValue &t : texts)
            QVERIFY2(!t.toString().contains(QLatin1Char('<')), qPrintable(t.toString()));
    }
}

void TestCliResults::errors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");

    const QString project = cliFixture("mixed_project.tsproj");
    const QString missing = QStringLiteral("/nonexistent/none.tsbox");
    QTest::newRow("no command") << QStringList{} << "missing command";
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << "unknown command 'frobnicate'";
    QTest::newRow("missing file") << QStringList{"results", missing}
                                  << missing + ": Cannot open file.";
    // A directory exists and can be named like a file, so the failure has to come from opening it
    // rather than from an existence check.
    QTest::newRow("directory as file")
        << QStringList{"port", QStringLiteral(QARVEL_TEST_DATA)} << "Cannot open file.";
    QTest::newRow("bad JSON") << QStringList{"results", tmp.filePath("broken.tsbox")}
                              << "broken.tsbox: Not valid JSON: ";
    // The content is valid JSON of the wrong type; the message follows the file name's suffix, not
    // the type found inside.
    QTest::newRow("wrong envelope")
        << QStringList{"curves", tmp.filePath("project.tsbox"), "--plot", "spl"}
        << "project.tsbox: Not a valid .tsbox file.";
    QTest::newRow("no file argument") << QStringList{"results"} << "missing FILE";
    QTest::newRow("two files") << QStringList{"results", project, project} << "unexpected argument";
    QTest::newRow("unknown option")
        << QStringList{"results", project, "--frobnicate"} << "Unknown option 'frobnicate'";
    QTest::newRow("option without value") << QStringList{"results", project, "--speed-of-sound"}
                                          << "Missing value after '--speed-of-sound'";
    QTest::newRow("speed of sound zero")
        << QStringList{"port", project, "--speed-of-sound", "0"} << "not a positive speed";
    QTest::newRow("speed of sound text")
        << QStringList{"results", project, "--speed-of-sound", "fast"} << "not a positive speed";
    // "inf" parses as a number and is greater than zero, so a test for a positive value alone
    // would accept it.
    QTest::newRow("speed of sound infinite")
        << QStringList{"results", project, "--speed-of-sound", "inf"} << "not a positive speed";
}

// Usage errors and file errors share one contract: exit status 2, nothing on stdout that a script
// could take for data, and a single line on stderr.
void TestCliResults::errors()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const CliRun r = runCli(args);
    QVERIFY(r.started);
    QVERIFY(!r.crashed);
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.out.isEmpty(), r.out.constData());
    QVERIFY2(r.oneErrorLine(), r.err.constData());
    QVERIFY2(r.errText().contains(message), r.err.constData());
}

// A newer format is a warning, not an error: the exit status stays 0 and the warning goes to
// stderr, so stdout is still parseable JSON.
void TestCliResults::newerFormatWarnsAndLoads()
{
    const CliRun r = runCli({QStringLiteral("results"), dataFixture("newer_format_v4.tsproj")});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(outputJson(r).isArray());
    QVERIFY2(r.errText().contains(QStringLiteral("warning: ")) &&
                 r.errText().contains(QStringLiteral("format v4")),
             r.err.constData());
}

void TestCliResults::helpAndVersion()
{
    const CliRun help = runCli({QStringLiteral("--help")});
    QCOMPARE(help.exitCode, 0);
    // The spaces around each name matter: they make "ts" match its own entry and not the end of
    // "results".
    for (const char *command : {"results", "curves", "port", "align", "ts", "cabin-fit", "db"})
        QVERIFY2(help.out.contains(QByteArray("  ") + command + ' '), command);
    const CliRun version = runCli({QStringLiteral("--version")});
    QCOMPARE(version.exitCode, 0);
    // The whole of stdout is compared, so this line must change together with the program's
    // version.
    QCOMPARE(version.out, QByteArray("qarvel-cli 1.4.0\n"));
}

QTEST_GUILESS_MAIN(TestCliResults)
#include "tst_cli_results.moc"
