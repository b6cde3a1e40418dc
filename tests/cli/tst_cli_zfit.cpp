/*
 * Feeds impedance sweeps of known drivers to the zfit command and checks that the fitted
 * parameters come back within set tolerances. The sweeps are of two kinds: fixture files of one
 * woofer with its true values held as constants, and curves that initTestCase() synthesises from a
 * driver object into a temporary folder. The joint and forced-model tests depend on those
 * synthesised files, so that step must succeed first. Further tests cover option errors, figures
 * copied from a file's header and a magnitude column in dB.
 */
#include "tst_cli_support.h"

#include "driver/impedance_samples.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

// The zfit fixtures are sweeps of one woofer (Re 6 Ω, BL 7.5 T·m, mms 22 g, Cms 0.8 mm/N,
// Rms 1.2 kg/s, Sd 133 cm², coil 0.025·(jω)^0.68) with 0.5 % noise: fs 37.937 Hz, Qms 4.370,
// Qes 0.5594, Vas 20.095 L. The second curves carry 15 g on the cone and a 10 L closed box.
namespace {

// These follow from the values above: fs = 1/(2 pi sqrt(0.022 * 0.0008)) = 37.937 Hz. With
// sqrt(mms/Cms) = 5.244, Qms = 5.244/1.2 and Qes = 5.244 * 6/7.5². Vas = 1.2 * 344² * 0.0133² *
// 0.0008 m³. Change a fixture's driver and all four have to be worked out again.
constexpr double kFs = 37.937, kQms = 4.370, kQes = 0.5594, kVasL = 20.095;

QString zfitFixture(const char *name)
{
    return dataFixture(QString::fromLatin1(name));
}

// want must be positive: zero would divide by zero, and a negative one would turn every error
// negative and so pass any upper limit.
double relErr(double got, double want)
{
    return std::abs(got - want) / want;
}

} // namespace

// The driver and the folder are shared by all slots. Tests read the true values from the same
// object that produced the sweeps, so expectation and input cannot drift apart.
class TestCliZfit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void printsTheFittedRecord_data();
    void printsTheFittedRecord();
    void jointFitOfEveryCurve();
    void forcedModelsAndRange_data();
    void forcedModelsAndRange();
    void errors_data();
    void errors();
    void printsTheFilesOwnFigures();
    void magnitudeInDbByChoice();

private:
    // A woofer with an Le + L2 ∥ R2 coil swept free, with 15 g and 30 g on the cone and on a
    // 10 L box (1/48 octave, 1 % noise, 0.5 dB ripple), written to the temporary folder.
    QString joint(const char *name) const { return dir.filePath(QLatin1String(name)); }
    // Initialised with the test object, before initTestCase() derives the loaded curves from it.
    samples::Driver driver = samples::lr2Coil();
    QTemporaryDir dir;
};

// Runs once before every data function, which lets those tables hold paths in the temporary
// folder.
void TestCliZfit::initTestCase()
{
    QVERIFY2(QFile::exists(cliPath()), "qarvel-cli must be built before its tests");
    QVERIFY(dir.isValid());
    // Mass is in kg and volume in m³ here, while the command line takes grams and litres: 0.015
    // pairs with "--added-mass-g 15" and 0.010 with "--box-l 10".
    const std::pair<const char *, samples::Driver> curves[] = {
        {"free.txt", driver},
        {"m15.txt", driver.withMass(0.015)},
        {"m30.txt", driver.withMass(0.030)},
        {"box.txt", driver.inBox(0.010)},
    };
    // Each curve gets its own seed, so their noise is not shared, and the seeds are fixed, so
    // every run fits the same data.
    unsigned seed = 1;
    for (const auto &[name, d] : curves) {
        samples::SweepOptions o;
        o.perOctave = 48;
        o.noise = 0.01;
        o.rippleDb = 0.5;
        o.seed = seed++;
        QVERIFY(writeBytes(joint(name), samples::sweep(d, o)));
    }
}

void TestCliZfit::printsTheFittedRecord_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<double>("vasL"); // 0: no Vas method
    QTest::addColumn<QString>("note");

    const QString free = zfitFixture("zfit_free_air.txt");
    // A Vas of 0 tells the test to expect neither a Vas value nor a second fit.
    QTest::newRow("free air only") << QStringList{free} << 0.0 << "No Vas method";
    QTest::newRow("magnitude-only CSV")
        << QStringList{zfitFixture("zfit_magnitude_only.csv")} << 0.0 << "magnitude only";
    // The mass stands before --loaded because that option takes its meaning from what precedes it;
    // errors_data() has the reversed order as a failure.
    QTest::newRow("added mass") << QStringList{free,
                                               "--added-mass-g",
                                               "15",
                                               "--loaded",
                                               zfitFixture("zfit_added_15g.txt"),
                                               "--sd-cm2",
                                               "133"}
                                << kVasL << "Vas by added mass: 15.00 g";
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
    // fs and Re are fixed closely by the curve and get 0.5 %; the Q values depend on the shape of
    // the whole peak and get 2 %.
    QVERIFY(relErr(rec.value("fs").toDouble(), kFs) < 0.005);
    QVERIFY(relErr(rec.value("Re").toDouble(), 6.0) < 0.005);
    QVERIFY(relErr(rec.value("Qms").toDouble(), kQms) < 0.02);
    QVERIFY(relErr(rec.value("Qes").toDouble(), kQes) < 0.02);
    QVERIFY2(rec.value("notes").toString().contains(note),
             qPrintable(rec.value("notes").toString()));
    if (vasL > 0) {
        // The record is in SI units, so Vas in m³ is multiplied by 1000 to compare with litres. Sd
        // is likewise 0.0133 m², and with no fitting involved it is held to 1e-6.
        QVERIFY(relErr(rec.value("Vas").toDouble() * 1000, vasL) < 0.03);
        QVERIFY(relErr(rec.value("Sd").toDouble(), 0.0133) < 1e-6);
        QVERIFY(out.value("loadedFit").isObject());
    } else {
        QCOMPARE(rec.value("Vas").toDouble(), 0.0);
        // The key has to be absent here, not merely null, when no loaded curve was given.
        QVERIFY(!out.contains("loadedFit"));
    }
    const QJsonObject fit = out.value("fit").toObject();
    QVERIFY(fit.value("rmsDb").toDouble() < 0.2);
    // Bounded on both sides: an uncertainty of 0 would mean that none was computed, and a large
    // one would contradict the low noise of the fixture.
    QVERIFY(fit.value("uncertainty").toObject().value("fs").toDouble() > 0);
    QVERIFY(fit.value("uncertainty").toObject().value("fs").toDouble() < 0.1);
}

// Every curve of the driver in one fit: one set of values with their uncertainties, the models
// the criterion chose, each curve's residual and the mass check of the two masses.
void TestCliZfit::jointFitOfEveryCurve()
{
    // Each --loaded belongs to the mass or box option before it, so their order is part of the
    // input. The second mass is written with "=" to cover that form of the same option.
    const CliRun r = runCli({"zfit", joint("free.txt"), "--added-mass-g", "15", "--loaded",
                             joint("m15.txt"), "--added-mass-g=30", "--loaded", joint("m30.txt"),
                             "--box-l", "10", "--loaded", joint("box.txt"), "--sd-cm2", "133"});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.isEmpty(), r.err.constData());
    const QJsonObject out = outputJson(r).object();
    const QJsonObject params = out.value("params").toObject();
    // The tolerances widen with distance from the measured curve: 0.5 % for Re, fs, Bl and Mms, 1
    // % for the Q values, 2 % for Vas and 10 % for the coil's L2.
    const struct
    {
        const char *name;
        double want, tolerance;
    } checks[] = {{"Re", driver.Re, 0.005},    {"fs", driver.fs(), 0.005},
                  {"Bl", driver.BL, 0.005},    {"Mms", driver.mms, 0.005},
                  {"Qms", driver.Qms(), 0.01}, {"Qes", driver.Qes(), 0.01},
                  {"Vas", driver.Vas(), 0.02}, {"L2", driver.L2, 0.1}};
    for (const auto &c : checks) {
        const QJsonObject v = params.value(QLatin1String(c.name)).toObject();
        QVERIFY2(relErr(v.value("value").toDouble(), c.want) < c.tolerance, c.name);
        QVERIFY2(v.value("sigma").toDouble() > 0, c.name);
    }
    // Parameters of models that were not chosen are left out altogether, so their presence would
    // mean that another coil or creep model won.
    QVERIFY(!params.contains("K") && !params.contains("creep"));
    // The whole object is compared, so an additional key fails as well as a wrong value.
    QCOMPARE(
        out.value("models").toObject(),
        (QJsonObject{
            {"coil", "lr2"}, {"coilChosenBy", "bic"}, {"creep", "off"}, {"creepChosenBy", "bic"}}));
    // Four coil models, each with creep off and on, make 4 * 2 = 8 candidates.
    QCOMPARE(out.value("candidates").toArray().size(), 8);

    const QJsonArray curves = out.value("curves").toArray();
    QCOMPARE(curves.size(), 4);
    // Curves are reported in command-line order with the free-air sweep first; the index checks
    // below rely on it.
    const char *roles[] = {"free-air", "added-mass", "added-mass", "test-box"};
    for (int i = 0; i < 4; ++i) {
        const QJsonObject c = curves[i].toObject();
        QCOMPARE(c.value("role").toString(), QString::fromLatin1(roles[i]));
        QVERIFY(c.value("rmsDb").toDouble() < 0.45);
        QVERIFY(c.value("rmsDeg").toDouble() > 0);
    }
    QCOMPARE(curves[2].toObject().value("addedMassG").toDouble(), 30.0);
    QCOMPARE(curves[3].toObject().value("boxL").toDouble(), 10.0);

    // One entry for each added mass and none for the box. The mass implied by the fit should come
    // back near the 15 g and 30 g that were really used.
    const QJsonArray check = out.value("massCheck").toArray();
    QCOMPARE(check.size(), 2);
    QVERIFY(relErr(check[0].toObject().value("impliedMassG").toDouble(), 15.0) < 0.03);
    QVERIFY(relErr(check[1].toObject().value("impliedMassG").toDouble(), 30.0) < 0.03);

    // The record repeats the joint result under its own key names, BL and mms where params has Bl
    // and Mms, and as plain numbers without uncertainties.
    const QJsonObject rec = out.value("record").toObject();
    QVERIFY(relErr(rec.value("BL").toDouble(), driver.BL) < 0.005);
    QVERIFY(relErr(rec.value("mms").toDouble(), driver.mms) < 0.005);
    QVERIFY(relErr(rec.value("Vas").toDouble(), driver.Vas()) < 0.02);
    const QString notes = rec.value("notes").toString();
    QVERIFY2(notes.contains("Fitted jointly from free.txt") && notes.contains("m30.txt") &&
                 notes.contains("Mass check") && notes.contains("Vas by test box: 10.00 L"),
             qPrintable(notes));
}

void TestCliZfit::forcedModelsAndRange_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("coil");
    QTest::addColumn<QString>("coilBy");
    QTest::addColumn<QString>("creep");
    QTest::addColumn<int>("candidates");
    QTest::addColumn<double>("fmax"); // 0: the default range
    // Fixing the coil leaves only the choice of creep, hence 2 candidates, and the choice is
    // reported as the user's.
    QTest::newRow("plain coil forced") << QStringList{"--coil", "le"} << "le"
                                       << "user"
                                       << "off" << 2 << 0.0;
    // Fixing the creep leaves the four coil models, and the coil is still chosen by the criterion.
    QTest::newRow("creep forced on") << QStringList{"--creep", "log"} << "lr2"
                                     << "bic"
                                     << "log" << 4 << 0.0;
    // "auto" must behave like leaving the option out: the coil is reported as chosen by "bic", not
    // "user".
    QTest::newRow("both auto, range set")
        << QStringList{"--coil", "auto", "--creep", "off", "--fmin", "15", "--fmax", "250"} << "lr2"
        << "bic"
        << "off" << 4 << 250.0;
}

// Forced models are fitted as given; a range given is the one fitted.
void TestCliZfit::forcedModelsAndRange()
{
    QFETCH(QStringList, options);
    QFETCH(QString, coil);
    QFETCH(QString, coilBy);
    QFETCH(QString, creep);
    QFETCH(int, candidates);
    QFETCH(double, fmax);
    const CliRun r = runCli(QStringList{"zfit", joint("free.txt"), "--added-mass-g", "30",
                                        "--loaded", joint("m30.txt")} +
                            options);
    QCOMPARE(r.exitCode, 0);
    const QJsonObject out = outputJson(r).object();
    const QJsonObject models = out.value("models").toObject();
    QCOMPARE(models.value("coil").toString(), coil);
    QCOMPARE(models.value("coilChosenBy").toString(), coilBy);
    QCOMPARE(models.value("creep").toString(), creep);
    QCOMPARE(out.value("candidates").toArray().size(), candidates);
    const QJsonObject range = out.value("range").toObject();
    // The flag must be true exactly when the row gave no range of its own.
    QCOMPARE(range.value("default").toBool(), fmax == 0);
    if (fmax > 0) {
        QCOMPARE(range.value("fminHz").toDouble(), 15.0);
        QCOMPARE(range.value("fmaxHz").toDouble(), fmax);
    } else {
        // The default upper limit lies near ten times fs. The 3 % leaves room for about two steps
        // of the sweep, since 1/48 octave is 1.45 %.
        QVERIFY(relErr(range.value("fmaxHz").toDouble(), 10 * driver.fs()) < 0.03);
    }
}

void TestCliZfit::errors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("content"); // written to bad.txt when not empty
    QTest::addColumn<QString>("message");

    const QString free = zfitFixture("zfit_free_air.txt");
    // All rows share this path. The test rewrites the file whenever a row brings content, so no
    // row depends on what an earlier one wrote.
    const QString bad = dir.filePath("bad.txt");
    QTest::newRow("missing file") << QStringList{"/nonexistent/free.txt"} << QByteArray()
                                  << "/nonexistent/free.txt: Cannot open file.";
    QTest::newRow("directory") << QStringList{dir.path()} << QByteArray() << "Is a directory";
    QTest::newRow("missing loaded file")
        << QStringList{free, "--added-mass-g", "15", "--loaded", "/nonexistent/l.txt"}
        << QByteArray() << "/nonexistent/l.txt: Cannot open file.";
    // The second frequency is lower than the first, and the message must give the line number in
    // the file as well as the value.
    QTest::newRow("descending frequencies")
        << QStringList{bad} << QByteArray("100 8 0\n90 8 0\n") << "bad.txt: Line 2: frequency 90";
    QTest::newRow("one point") << QStringList{bad} << QByteArray("100 8 0\n")
                               << "bad.txt: Only 1 point(s)";
    QTest::newRow("mass without curve") << QStringList{free, "--added-mass-g", "15"} << QByteArray()
                                        << "--added-mass-g and --box-l need --loaded FILE";
    // The free-air file doubles as the loaded one, since the clash of options has to be reported
    // whatever the curves contain.
    QTest::newRow("two methods") << QStringList{free, "--added-mass-g", "15", "--box-l",
                                                "10", "--loaded",       free}
                                 << QByteArray() << "give --added-mass-g or --box-l, not both";
    QTest::newRow("negative mass")
        << QStringList{free, "--added-mass-g", "-3", "--loaded", free} << QByteArray()
        << "--added-mass-g: '-3' is not a positive number";
    // The files are swapped: the curve with 15 g poses as free air and the unloaded one as the
    // curve with mass. Added mass lowers fs, so a rise makes the mass method meaningless.
    QTest::newRow("mass that raises fs")
        << QStringList{zfitFixture("zfit_added_15g.txt"), "--added-mass-g", "15", "--loaded", free}
        << QByteArray() << "must lie below the free-air fs";
    QTest::newRow("no file") << QStringList{} << QByteArray() << "missing FREE.txt";
    QTest::newRow("unknown coil") << QStringList{free, "--coil", "lr3"} << QByteArray()
                                  << "--coil: 'lr3' is not one of auto, le, semi, lr2, lr2semi";
    QTest::newRow("unknown creep") << QStringList{free, "--creep", "yes"} << QByteArray()
                                   << "--creep: 'yes' is not one of auto, off, log";
    // Each limit is valid by itself; only the pair is wrong.
    QTest::newRow("range upside down") << QStringList{free, "--fmin", "300", "--fmax", "100"}
                                       << QByteArray() << "The fit range must run upwards";
    QTest::newRow("loaded before its mass")
        << QStringList{free, "--loaded", free, "--added-mass-g", "15"} << QByteArray()
        << "--loaded needs --added-mass-g or --box-l before it";
    // Vas from a test box needs no area by itself in the file, so the missing cone size has to be
    // asked for explicitly rather than taken as zero.
    QTest::newRow("box without cone size")
        << QStringList{free, "--box-l", "10", "--loaded", zfitFixture("zfit_box_10l.txt")}
        << QByteArray() << "a test box needs the cone area";
}

// Exit status 2, nothing on stdout, one line on stderr.
void TestCliZfit::errors()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    // Rows without content leave the file alone, as their arguments do not name it.
    if (!content.isEmpty())
        QVERIFY(writeBytes(dir.filePath("bad.txt"), content));
    const CliRun r = runCli(QStringList{QStringLiteral("zfit")} + args);
    QVERIFY(!r.crashed);
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.oneErrorLine(), r.err.constData());
    QVERIFY2(r.errText().contains(message), r.err.constData());
}

// The figures another program wrote in the file's header come out beside the fit, as written
// and in SI, for comparison only.
void TestCliZfit::printsTheFilesOwnFigures()
{
    const CliRun r = runCli(
        {QStringLiteral("zfit"), QStringLiteral(QARVEL_TEST_DATA "/zcurve_star_ts_block.txt")});
    QCOMPARE(r.exitCode, 0);
    const QJsonArray header = outputJson(r).object().value("fileHeader").toArray();
    QHash<QString, QJsonObject> byName;
    // Indexed by name because the order of the entries is not part of what is tested; should a
    // name occur twice, the later entry wins.
    for (const QJsonValue &v : header)
        byName.insert(v.toObject().value("name").toString(), v.toObject());
    QCOMPARE(byName.value("Re").value("value").toDouble(), 5.72);
    QCOMPARE(byName.value("Re").value("text").toString(), QStringLiteral("5.72 Ohm"));
    // value is in SI while text and unit keep what the file said: 21.5 l becomes 0.0215 m³.
    QVERIFY(std::abs(byName.value("Vas").value("value").toDouble() - 0.0215) < 1e-12);
    QCOMPARE(byName.value("Vas").value("unit").toString(), QStringLiteral("l"));
}

// A file whose magnitude column is in dB re 1 Ω without a title saying so is read as the user
// says (--magnitude dbohm): the same driver as the file in ohms.
void TestCliZfit::magnitudeInDbByChoice()
{
    // The dB file is derived from the fixture in ohms, so both runs see the same sweep and any
    // difference comes from how the column is read.
    QFile ohms(zfitFixture("zfit_free_air.txt"));
    QVERIFY(ohms.open(QIODevice::ReadOnly | QIODevice::Text));
    QByteArray db;
    for (const QByteArray &line : ohms.readAll().split('\n')) {
        const QList<QByteArray> cols = line.simplified().split(' ');
        // Skips header and short lines. With the header goes any title that could name the unit,
        // which leaves --magnitude as the only hint.
        if (line.startsWith('*') || cols.size() < 3)
            continue;
        // 20 log10 of the magnitude: 8 ohms becomes 18.06 dB. Twelve digits keep the rounding far
        // below the 1e-6 allowed between the two fits.
        db += cols[0] + ' ' + QByteArray::number(20 * std::log10(cols[1].toDouble()), 'g', 12) +
              ' ' + cols[2] + '\n';
    }
    const QString dbPath = dir.filePath(QStringLiteral("free_db.txt"));
    QVERIFY(writeBytes(dbPath, db));

    const CliRun inOhms = runCli({QStringLiteral("zfit"), zfitFixture("zfit_free_air.txt")});
    const CliRun inDb = runCli(
        {QStringLiteral("zfit"), dbPath, QStringLiteral("--magnitude"), QStringLiteral("dbohm")});
    QCOMPARE(inOhms.exitCode, 0);
    QCOMPARE(inDb.exitCode, 0);
    const double reOhms =
        outputJson(inOhms).object().value("record").toObject().value("Re").toDouble();
    const double reDb = outputJson(inDb).object().value("record").toObject().value("Re").toDouble();
    QVERIFY2(std::abs(reDb / reOhms - 1) < 1e-6,
             qPrintable(QStringLiteral("%1 vs %2").arg(reDb).arg(reOhms)));

    // An unknown unit must be refused, not quietly treated as auto, since a wrong guess would
    // still yield a plausible-looking fit.
    const CliRun wrong = runCli(
        {QStringLiteral("zfit"), dbPath, QStringLiteral("--magnitude"), QStringLiteral("volts")});
    QCOMPARE(wrong.exitCode, 2);
    QVERIFY2(wrong.errText().contains("is not one of auto, ohm, dbohm"), wrong.err.constData());
}

// Runs on a QCoreApplication without a GUI, as cliPath() needs an application object but no
// display.
QTEST_GUILESS_MAIN(TestCliZfit)
#include "tst_cli_zfit.moc"
