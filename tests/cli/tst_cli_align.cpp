/*
 * Runs the command-line program's align command on model files the tests save themselves, and
 * holds its exit code, JSON output, error text and written files against the engine's own results
 * and hand-worked formulas. initTestCase saves three drivers, of Qts 0.3, 0.35 and 0.6, in one
 * project, and later tests pick one by its index through --model. The tests that read this project
 * rely on it staying as it was saved. The exit codes expected are 0 for a sized box, 3 for a
 * driver that does not suit the alignment, and 2 for wrong input or a failed write.
 */
#include "tst_cli_support.h"

#include "engine/alignments.h"
#include "engine/boxmodelio.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

// Makes a driver whose three Q values agree with each other: for qts 0.3, Qes is 0.33 and Qms 3.3,
// and 3.3 * 0.33 / 3.63 gives 0.3 again. QL is not set here, so the model keeps its default, which
// the refusal messages below report as 7.
BoxModel driverModel(const QString &name, double qts, double vasL)
{
    BoxModel m;
    m.name = name;
    m.fs = 30;
    m.Qts = qts;
    m.Qes = qts * 1.1;
    m.Qms = 11 * qts; // Qms*Qes/(Qms + Qes) = Qts
    m.Vas_L = vasL;
    m.Re = 6;
    m.mms_g = 40;
    m.BL = 9;
    m.Sd_cm2 = 220;
    m.encType = BoxModel::Vented;
    return m;
}

} // namespace

// Qt Test calls initTestCase before the other slots, and each _data slot before the test of the
// same name. If initTestCase fails, the tests do not run, so they can use the project without
// checking it again.
class TestCliAlign : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void besselWorkedExample();
    void everyAlignmentAsTheEngine_data();
    void everyAlignmentAsTheEngine();
    void refusalExitsThree();
    void ventedRefusalNamesItsRange_data();
    void ventedRefusalNamesItsRange();
    void butterworthAtTheModelsLoss();
    void helpNamesEveryAlignment();
    void writesAlignedModel();
    void failedWriteIsAnError();
    void neverWritesOverItsProject();
    void errors_data();
    void errors();
    void modelWithoutDriverIsAnInputError();

private:
    // Holds the files the tests write; the directory and its contents are removed when the object
    // is destroyed.
    QTemporaryDir tmp;
    QString project;
    // The models in the order they were saved, so drivers.at(n) is the model that --model n reads.
    // A driver added anywhere but at the end would shift the indices used in the data rows.
    QList<BoxModel> drivers;
};

void TestCliAlign::initTestCase()
{
    QVERIFY2(QFile::exists(cliPath()), "qarvel-cli must be built before its tests");
    QVERIFY(tmp.isValid());
    project = tmp.filePath(QStringLiteral("drivers.tsproj"));
    drivers = {driverModel("Low Q", 0.3, 40), driverModel("Mid Q", 0.35, 50),
               driverModel("High Q", 0.6, 40)};
    QVERIFY(boxmodelio::saveTsproj(project, drivers));
}

// Qts 0.3, VasT 40 L: 40 / ((0.5774 / 0.3)^2 - 1), about 14.8 L; only the volume is sized.
void TestCliAlign::besselWorkedExample()
{
    // No --model is given although the project holds three models: align then takes the first,
    // which the name Low Q confirms below.
    const CliRun r = runCli({QStringLiteral("align"), QStringLiteral("bessel"), project});
    QCOMPARE(r.exitCode, 0);
    const QJsonObject out = outputJson(r).object();
    QCOMPARE(out.value("name").toString(), QStringLiteral("Low Q"));
    QCOMPARE(out.value("alignment").toString(), QStringLiteral("bessel"));
    const QJsonObject fields = out.value("fields").toObject();
    // QJsonObject returns its keys sorted, so the whole list can be compared at once. A tuning
    // frequency in the output would make this fail.
    QCOMPARE(fields.keys(), QStringList{"volumeL"});
    const double expected = 40 / (std::pow(0.5774 / 0.3, 2) - 1);
    QVERIFY(std::abs(fields.value("volumeL").toDouble() - expected) <= 1e-12 * expected);
    QVERIFY(std::abs(expected - 14.8) < 0.05);
}

// Each row gives the exact set of fields the alignment sizes, written in alphabetical order
// because that is how QJsonObject::keys returns them, and the index of a driver that suits it.
void TestCliAlign::everyAlignmentAsTheEngine_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("model");
    QTest::newRow("bessel") << "bessel" << QStringList{"volumeL"} << 1;
    QTest::newRow("butterworth") << "butterworth" << QStringList{"volumeL"} << 1;
    QTest::newRow("b4") << "b4" << QStringList{"fb", "volumeL"} << 1;
    QTest::newRow("bp4flat") << "bp4flat" << QStringList{"fbFront", "volumeFront_L", "volumeL"}
                             << 1;
    QTest::newRow("bp6flat") << "bp6flat"
                             << QStringList{"fb", "fbFront", "volumeFront_L", "volumeL"} << 1;
    QTest::newRow("qb3") << "qb3" << QStringList{"fb", "volumeL"} << 1;
    QTest::newRow("sbb4") << "sbb4" << QStringList{"fb", "volumeL"} << 1;
    QTest::newRow("sc4") << "sc4" << QStringList{"fb", "volumeL"} << 1;
    QTest::newRow("be4") << "be4" << QStringList{"fb", "volumeL"} << 1;
    // C4 and BB4 start at an effective Qts of 0.405 at QL 7, so the 0.35 driver of the other rows
    // would be refused; index 2 has 0.6, inside both ranges.
    QTest::newRow("c4, Qts 0.6") << "c4" << QStringList{"fb", "volumeL"} << 2;
    QTest::newRow("bb4, Qts 0.6") << "bb4" << QStringList{"fb", "volumeL"} << 2;
}

void TestCliAlign::everyAlignmentAsTheEngine()
{
    QFETCH(QString, name);
    QFETCH(QStringList, keys);
    QFETCH(int, model);
    const CliRun r = runCli({QStringLiteral("align"), name, project, QStringLiteral("--model"),
                             QString::number(model)});
    QCOMPARE(r.exitCode, 0);
    const QJsonObject fields = outputJson(r).object().value("fields").toObject();
    QCOMPARE(fields.keys(), keys);

    // The engine is given the effective model, as the refusal messages speak of an effective Qts.
    // Passing the stored model could compare two different inputs.
    const BoxModel eff = effectiveModel(drivers.at(model));
    // The chain ends in bp6flat without testing for its name, so a new row needs its own branch
    // here or it is compared with the wrong alignment.
    const AlignmentOutcome o = name == "bessel"        ? alignBessel(eff)
                               : name == "butterworth" ? alignButterworth(eff)
                               : name == "b4"          ? alignB4(eff)
                               : name == "bp4flat"     ? alignBP4Flat(eff)
                               : name == "qb3"         ? alignQB3(eff)
                               : name == "sbb4"        ? alignSBB4(eff)
                               : name == "sc4"         ? alignSC4(eff)
                               : name == "be4"         ? alignBesselVented(eff)
                               : name == "c4"          ? alignC4(eff)
                               : name == "bb4"         ? alignBB4(eff)
                                                       : alignBP6Flat(eff);
    // Checked before the results are dereferenced: a refused alignment need not hold a volume. The
    // frequencies are compared only where the engine gives them, and the key list above already
    // shows which fields must be there.
    QVERIFY(o.ok);
    QCOMPARE(fields.value("volumeL").toDouble(), *o.volumeL);
    if (o.fb)
        QCOMPARE(fields.value("fb").toDouble(), *o.fb);
    if (o.fbFront)
        QCOMPARE(fields.value("fbFront").toDouble(), *o.fbFront);
}

// Index 2 has Qts 0.6, above the 0.5774 limit. A refusal must leave standard output empty and must
// not create the -o file, so a script cannot take an old or half-made result for an aligned box.
void TestCliAlign::refusalExitsThree()
{
    const QString out = tmp.filePath(QStringLiteral("refused.tsbox"));
    const CliRun r =
        runCli({QStringLiteral("align"), QStringLiteral("bessel"), project,
                QStringLiteral("--model"), QStringLiteral("2"), QStringLiteral("-o"), out});
    QCOMPARE(r.exitCode, 3);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.oneErrorLine(), r.err.constData());
    QVERIFY2(
        r.errText().contains("Bessel alignment: Requires Qts < 0.5774 (effective Qts = 0.600)."),
        r.err.constData());
    QVERIFY(!QFile::exists(out));
}

void TestCliAlign::ventedRefusalNamesItsRange_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("message");
    QTest::newRow("qb3") << "qb3" << 2
                         << "QB3 vented alignment: QB3 needs an effective Qts between 0.116 and "
                            "0.405 at QL 7 (effective Qts = 0.600).";
    QTest::newRow("c4") << "c4" << 1
                        << "C4 vented alignment: C4 needs an effective Qts between 0.405 and "
                           "0.693 at QL 7 (effective Qts = 0.350).";
    QTest::newRow("bb4") << "bb4" << 0
                         << "BB4 vented alignment: BB4 needs an effective Qts between 0.405 and "
                            "0.721 at QL 7 (effective Qts = 0.300).";
    // The range is 5 % either side of 1/(a1 - 1/QL). At QL 7 that is 1/(2.6131 - 0.1429) = 0.4048,
    // which gives 0.385 to 0.425.
    QTest::newRow("b4ql") << "b4ql" << 2
                          << "B4 (QL) vented alignment: B4 (QL) needs an effective Qts between "
                             "0.385 and 0.425 at QL 7 (effective Qts = 0.600).";
}

void TestCliAlign::ventedRefusalNamesItsRange()
{
    QFETCH(QString, name);
    QFETCH(int, model);
    QFETCH(QString, message);
    const CliRun r = runCli({QStringLiteral("align"), name, project, QStringLiteral("--model"),
                             QString::number(model)});
    QCOMPARE(r.exitCode, 3);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.errText().contains(message), r.err.constData());
}

// A driver of Qts 0.4 at QL 10 (within 5 % of the Butterworth's 1/(a1 - 1/QL) = 0.3979) gets the
// Butterworth box of that loss: fb = fs and Vb = Vas / (sqrt 2 - (a1 - 1/QL)/QL), with
// a1 = sqrt(4 + 2 sqrt 2).
void TestCliAlign::butterworthAtTheModelsLoss()
{
    // Saved in a file of its own, since the shared project's drivers keep the default QL.
    BoxModel m = driverModel("Butterworth Q", 0.4, 50);
    m.QL = 10;
    const QString file = tmp.filePath(QStringLiteral("b4ql.tsbox"));
    QVERIFY(boxmodelio::saveTsbox(file, m));
    const CliRun r = runCli({QStringLiteral("align"), QStringLiteral("b4ql"), file});
    QCOMPARE(r.exitCode, 0);
    const QJsonObject fields = outputJson(r).object().value("fields").toObject();
    const double a1 = std::sqrt(4 + 2 * std::sqrt(2.0));
    // The 0.1 is 1/QL for QL 10. Alpha is 1.4142 - 2.5131/10 = 1.1629, so the 50 L Vas gives a box
    // of about 43.0 L.
    const double alpha = std::sqrt(2.0) - (a1 - 0.1) / 10;
    QVERIFY(std::abs(fields.value("volumeL").toDouble() / (50 / alpha) - 1) < 1e-12);
    QVERIFY(std::abs(fields.value("fb").toDouble() - 30) < 1e-12);
}

void TestCliAlign::helpNamesEveryAlignment()
{
    const CliRun r = runCli({QStringLiteral("--help")});
    QCOMPARE(r.exitCode, 0);
    // The names must stand in this order and without a break, so adding an alignment to the help
    // means changing this text too.
    QVERIFY(r.out.contains("align bessel|butterworth|b4|b4ql|qb3|sbb4|sc4|be4|c4|bb4|bp4flat|"
                           "bp6flat FILE"));
}

// The stored model with the sized fields replaced; everything else as it was.
void TestCliAlign::writesAlignedModel()
{
    const QString out = tmp.filePath(QStringLiteral("aligned.tsbox"));
    const CliRun r =
        runCli({QStringLiteral("align"), QStringLiteral("b4"), project, QStringLiteral("--model"),
                QStringLiteral("1"), QStringLiteral("-o"), out});
    QCOMPARE(r.exitCode, 0);
    const QJsonObject fields = outputJson(r).object().value("fields").toObject();
    // Read back through the loader rather than compared as text, so the test holds whatever the
    // file's layout. The sized fields must equal those printed, while name, Qts and box type come
    // from the stored model.
    const boxmodelio::LoadResult back = boxmodelio::loadTsboxFile(out);
    QVERIFY(back.ok);
    const BoxModel &m = back.models.first();
    QCOMPARE(m.name, QStringLiteral("Mid Q"));
    QCOMPARE(m.Qts, 0.35);
    QCOMPARE(m.encType, int(BoxModel::Vented));
    QCOMPARE(m.volumeL, fields.value("volumeL").toDouble());
    QCOMPARE(m.fb, fields.value("fb").toDouble());
}

// The alignment itself succeeds here and only the write fails. Standard output must still be
// empty, so that no result is reported for a file that does not exist.
void TestCliAlign::failedWriteIsAnError()
{
    const QString missingDir = tmp.filePath(QStringLiteral("no/such/dir/out.tsbox"));
    const CliRun r = runCli({QStringLiteral("align"), QStringLiteral("bessel"), project,
                             QStringLiteral("-o"), missingDir});
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.errText().contains(missingDir), r.err.constData());
}

void TestCliAlign::neverWritesOverItsProject()
{
    const CliRun r = runCli({QStringLiteral("align"), QStringLiteral("bessel"), project,
                             QStringLiteral("-o"), project});
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.errText().contains("would replace the project"), r.err.constData());
    // Loading the project again shows that the refusal came before anything was written; a single
    // aligned model in its place would give a size of 1 instead of 3.
    const boxmodelio::LoadResult back = boxmodelio::loadTsprojFile(project);
    QVERIFY(back.ok);
    QCOMPARE(back.models.size(), 3);
}

// The first word of args is the alignment and the rest are options; errors() puts the project
// between them. Model indices count from 0, so 3 is the first one past the end of three models.
void TestCliAlign::errors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown alignment")
        << QStringList{"chebyshev"} << "unknown alignment 'chebyshev'";
    QTest::newRow("unknown alignment lists the names")
        << QStringList{"sbb"}
        << "(bessel, butterworth, b4, b4ql, qb3, sbb4, sc4, be4, c4, bb4, bp4flat, bp6flat or pr)";
    QTest::newRow("model past the end")
        << QStringList{"bessel", "--model", "3"} << "no model '3' (the file holds 3 model(s))";
    QTest::newRow("negative model") << QStringList{"bessel", "--model", "-1"} << "no model '-1'";
    QTest::newRow("model not a number")
        << QStringList{"bessel", "--model", "first"} << "no model 'first'";
    // A typed placeholder stays as typed; the count still lands in its own place.
    QTest::newRow("placeholder in the model") << QStringList{"bessel", "--model", "%2%1"}
                                              << "no model '%2%1' (the file holds 3 model(s))";
}

void TestCliAlign::errors()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    // takeFirst removes the alignment from args, so what is left can be added after the project:
    // bessel, --model, 3 becomes align bessel PROJECT --model 3.
    QStringList full{QStringLiteral("align"), args.takeFirst(), project};
    const CliRun r = runCli(full + args);
    // Tested before the exit code, so that a crash is reported as one and not as a wrong code.
    QVERIFY(!r.crashed);
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.oneErrorLine(), r.err.constData());
    QVERIFY2(r.errText().contains(message), r.err.constData());
}

// A model that has no driver's numbers is a wrong input (2), not a driver that does not suit
// the alignment (3).
void TestCliAlign::modelWithoutDriverIsAnInputError()
{
    const QString path = tmp.filePath(QStringLiteral("empty.tsbox"));
    BoxModel empty;
    empty.name = QStringLiteral("Empty");
    QVERIFY(boxmodelio::saveTsbox(path, empty));
    // One vented Butterworth, one sealed, one QB3 and one band-pass alignment, since the answer
    // must not depend on which box is asked for.
    for (const char *name : {"b4", "bessel", "qb3", "bp4flat"}) {
        const CliRun r = runCli({QStringLiteral("align"), QString::fromLatin1(name), path});
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.errText().contains("has no driver to align"), r.err.constData());
    }
}

// Needs no display, as it creates a QCoreApplication only. The moc file has to be included after
// it because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestCliAlign)
#include "tst_cli_align.moc"
