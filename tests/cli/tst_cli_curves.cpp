/*
 * Runs the curves command of qarvel-cli and checks its JSON, CSV, FRD and ZMA output against
 * values worked out separately: the closed-box formula in sealedLevel, the hand-worked circuits,
 * the engine's cabin term, or a second run with other options. curvesOf runs the command and
 * parses the JSON, and seriesPoints or seriesNames pick out what a test compares. The default
 * input is the mixed project, in which model 0 is sealed, model 1 vented and model 2 hidden. Two
 * further models are written by initTestCase, which has to run first because later tests use the
 * stored paths.
 */
#include "tst_cli_support.h"

#include "engine/boxmodelio.h"
#include "engine/cabingain.h"
#include "engine/curves.h"
#include "support/handcircuits.h"
#include "support/woofers.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <numbers>

namespace {

// The sealed worked example of the project fixture: Fc 30*sqrt(2), Qtc 0.4*sqrt(2).
const double kFc = 30 * std::sqrt(2.0);
// The box volume equals Vas, 50 L, so fs 30 Hz and Qts 0.4 both rise by sqrt(1 + 50 / 50) = 1.414,
// to an Fc of 42.43 Hz and a Qtc of 0.566.
const double kQtc = 0.4 * std::sqrt(2.0);
// eta0 = 4 pi^2 fs^3 Vas / (c^3 Qes) at 1 W, radiated into half space: p^2 = eta0 rho0 c / (2 pi)
// at 1 m, against 20 uPa.
const double kEta0 =
    4 * std::numbers::pi * std::numbers::pi * 27000 * 0.05 / (344.0 * 344 * 344 * 0.5);
// With fs 30 Hz (27000 is 30^3), Vas 0.05 m^3 and Qes 0.5, eta0 is about 0.0026, or 0.26 %, which
// gives 86.3 dB.
const double kSplRef =
    10 * std::log10(kEta0 * 1.2 * 344 / (2 * std::numbers::pi) / (20e-6 * 20e-6));

// Level of a closed box at 1 W: the second-order high-pass placed at the reference level.
double sealedLevel(double f)
{
    // h * h / d is the squared magnitude of the high-pass, hence 10 log10 and not 20. At f = Fc, x
    // and h are 1 and d is 1 / Qtc^2, so the level lies 20 log10(0.566) = -4.9 dB from the
    // reference.
    const double x = f / kFc;
    const double h = x * x;
    const double d = (1 - h) * (1 - h) + (x / kQtc) * (x / kQtc);
    return kSplRef + 10 * std::log10(h * h / d);
}

QJsonObject curvesOf(const QStringList &extra,
                     const QString &file = cliFixture("mixed_project.tsproj"))
{
    const CliRun r = runCli(QStringList{QStringLiteral("curves"), file} + extra);
    // The Qt Test macros return without a value and cannot be used in a function that returns one,
    // so a failed command is only logged here and the caller's checks on the content have to catch
    // it.
    if (r.exitCode != 0)
        qWarning("%s", r.err.constData());
    return outputJson(r).object();
}

QStringList seriesNames(const QJsonObject &model)
{
    QStringList names;
    for (const QJsonValue &s : model.value("series").toArray())
        names.append(s.toObject().value("name").toString());
    return names;
}

// The model index counts the models in the output, where hidden ones are left out, while --model N
// counts those in the file. A name that is not drawn gives an empty array, so a caller that loops
// needs a size check first, or it would pass without comparing anything.
QJsonArray seriesPoints(const QJsonObject &doc, int model, const QString &name)
{
    const QJsonObject m = doc.value("models").toArray().at(model).toObject();
    for (const QJsonValue &s : m.value("series").toArray()) {
        if (s.toObject().value("name").toString() == name)
            return s.toObject().value("points").toArray();
    }
    return {};
}

} // namespace

class TestCliCurves : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void seriesOfEveryPlot_data();
    void seriesOfEveryPlot();
    void sealedLevelsMatchClosedForm();
    void powerPerDriverOrTotal();
    void cabinGainAddsItsTerm();
    void largeSignalCurvesArePeaks_data();
    void largeSignalCurvesArePeaks();
    void markers();
    void csvMatchesJson();
    void frdOfSealedIsTheClosedForm();
    void shapeOnlyDriverHasRelativeLevels();
    void exportWritesOneModel_data();
    void exportWritesOneModel();
    void errors_data();
    void errors();

private:
    QTemporaryDir tmp;
    // Paths of files inside tmp, so they are valid only as long as the test object lives.
    QString fourDrivers;
    QString shapeOnly;
};

void TestCliCurves::initTestCase()
{
    QVERIFY2(QFile::exists(cliPath()), "qarvel-cli must be built before its tests");
    QVERIFY(tmp.isValid());
    // The sealed example with four drivers in four times the volume: same Fc and Qtc.
    BoxModel m;
    m.name = QStringLiteral("Four");
    m.fs = 30;
    m.Qts = 0.4;
    m.Qes = 0.5;
    m.Vas_L = 50;
    m.volumeL = 200;
    m.numDrivers = 4;
    fourDrivers = tmp.filePath(QStringLiteral("four.tsbox"));
    QVERIFY(boxmodelio::saveTsbox(fourDrivers, m));
    // The sealed worked example given by fs, Qts and Vas alone.
    BoxModel thin;
    thin.name = QStringLiteral("Thin");
    thin.fs = 30;
    // Qes is left unset, and without it the efficiency eta0, and so the absolute level, cannot be
    // worked out.
    thin.Qts = 0.4;
    thin.Vas_L = 50;
    thin.volumeL = 50;
    shapeOnly = tmp.filePath(QStringLiteral("thin.tsbox"));
    QVERIFY(boxmodelio::saveTsbox(shapeOnly, thin));
}

void TestCliCurves::seriesOfEveryPlot_data()
{
    QTest::addColumn<QString>("plot");
    // The power the command reports when none is given: 1 W, but 100 W for the port velocity.
    QTest::addColumn<double>("power");
    QTest::addColumn<int>("points");
    // Expected series names in output order; the comparison is of whole lists, so an extra or
    // reordered series fails too.
    QTest::addColumn<QStringList>("sealed");
    QTest::addColumn<QStringList>("vented");

    QTest::newRow("spl") << "spl" << 1.0 << 501 << QStringList{"main"}
                         << QStringList{"main", "cone", "port"};
    QTest::newRow("gd") << "gd" << 1.0 << 501 << QStringList{"main"} << QStringList{"main"};
    const QStringList drive{"voltage", "current", "impedance"};
    QTest::newRow("volt") << "volt" << 1.0 << 501 << drive << drive;
    QTest::newRow("exc") << "exc" << 1.0 << 501 << QStringList{"main"} << QStringList{"main"};
    QTest::newRow("pv, no port in a sealed box")
        << "pv" << 100.0 << 501 << QStringList{} << QStringList{"port"};
    QTest::newRow("maxspl") << "maxspl" << 1.0 << 201 << QStringList{"ceiling", "thermal"}
                            << QStringList{"ceiling", "thermal"};
}

// The hidden model is not drawn; each visible one has the series its plot draws, on the plot's
// grid from 10 Hz to 1 kHz.
void TestCliCurves::seriesOfEveryPlot()
{
    QFETCH(QString, plot);
    QFETCH(double, power);
    QFETCH(int, points);
    QFETCH(QStringList, sealed);
    QFETCH(QStringList, vented);

    const QJsonObject doc = curvesOf({QStringLiteral("--plot"), plot});
    QCOMPARE(doc.value("plot").toString(), plot);
    QCOMPARE(doc.value("power").toDouble(), power);
    QCOMPARE(doc.value("perDriver").toBool(), true);
    const QJsonObject range = doc.value("yRange").toObject();
    QVERIFY(range.value("min").toDouble() < range.value("max").toDouble());
    QVERIFY(range.value("step").toDouble() > 0);

    const QJsonArray models = doc.value("models").toArray();
    QCOMPARE(models.size(), 2);
    QCOMPARE(models.at(0).toObject().value("name").toString(), QStringLiteral("Sealed 50 L"));
    QCOMPARE(seriesNames(models.at(0).toObject()), sealed);
    QCOMPARE(seriesNames(models.at(1).toObject()), vented);

    for (const QJsonValue &m : models) {
        for (const QJsonValue &s : m.toObject().value("series").toArray()) {
            const QJsonObject series = s.toObject();
            QVERIFY(
                QStringList({"solid", "dash", "dot"}).contains(series.value("style").toString()));
            const QJsonArray pts = series.value("points").toArray();
            // A skipped point is left out of the series, so the count is an upper limit here; the
            // full count is required further down, for the vented model's first series.
            QVERIFY(!pts.isEmpty() && pts.size() <= points);
            double last = 0;
            for (const QJsonValue &p : pts) {
                const QJsonArray xy = p.toArray();
                QCOMPARE(xy.size(), 2);
                QVERIFY(xy.at(0).toDouble() > last);
                // Qt writes NaN and infinity to JSON as null, so this catches a value that is not
                // finite.
                QVERIFY(xy.at(1).isDouble());
                last = xy.at(0).toDouble();
            }
        }
    }
    // The vented model is used because it has a series in each of the plots listed, whereas the
    // sealed box has none for pv.
    const QJsonArray main = models.at(1)
                                .toObject()
                                .value("series")
                                .toArray()
                                .at(0)
                                .toObject()
                                .value("points")
                                .toArray();
    QCOMPARE(main.size(), points);
    QCOMPARE(main.first().toArray().at(0).toDouble(), 10.0);
    QVERIFY(std::abs(main.last().toArray().at(0).toDouble() - 1000.0) < 1e-9);
}

void TestCliCurves::sealedLevelsMatchClosedForm()
{
    const QJsonArray pts =
        seriesPoints(curvesOf({QStringLiteral("--plot"), QStringLiteral("spl")}), 0, "main");
    QCOMPARE(pts.size(), 501);
    for (const QJsonValue &p : pts) {
        const double f = p.toArray().at(0).toDouble();
        // A margin of 1e-9 dB is possible only because the JSON carries the doubles in full; the
        // FRD test below needs a wider one for its rounded text.
        QVERIFY2(std::abs(p.toArray().at(1).toDouble() - sealedLevel(f)) < 1e-9,
                 qPrintable(QString::number(f)));
    }
}

// Four drivers at 1 W each carry 6 dB more than 1 W shared; twice the power adds 3 dB.
void TestCliCurves::powerPerDriverOrTotal()
{
    const QStringList spl{QStringLiteral("--plot"), QStringLiteral("spl")};
    const QJsonArray perDriver = seriesPoints(curvesOf(spl, fourDrivers), 0, "main");
    // With --total the 1 W is shared, 0.25 W to each driver, so the default of 1 W per driver is 4
    // W in all, 10 log10(4) = 6.02 dB more.
    const QJsonObject totalDoc = curvesOf(spl + QStringList{"--total"}, fourDrivers);
    QCOMPARE(totalDoc.value("perDriver").toBool(), false);
    const QJsonArray total = seriesPoints(totalDoc, 0, "main");
    const QJsonArray doubled = seriesPoints(
        curvesOf(spl + QStringList{"--total", "--power", "2"}, fourDrivers), 0, "main");
    QCOMPARE(perDriver.size(), 501);
    QCOMPARE(total.size(), 501);
    for (int k = 0; k < 501; ++k) {
        const double t = total.at(k).toArray().at(1).toDouble();
        QVERIFY(std::abs(perDriver.at(k).toArray().at(1).toDouble() - t - 10 * std::log10(4.0)) <
                1e-9);
        QVERIFY(std::abs(doubled.at(k).toArray().at(1).toDouble() - t - 10 * std::log10(2.0)) <
                1e-9);
    }
}

void TestCliCurves::cabinGainAddsItsTerm()
{
    const QStringList spl{QStringLiteral("--plot"), QStringLiteral("spl")};
    const QJsonArray plain = seriesPoints(curvesOf(spl), 0, "main");
    const QJsonArray cabin =
        seriesPoints(curvesOf(spl + QStringList{"--cabin", "20,0.7,10"}), 0, "main");
    const cabingain::CabinEnv env{20, 0.7, 10};
    QCOMPARE(cabin.size(), plain.size());
    for (int k = 0; k < plain.size(); ++k) {
        const double f = plain.at(k).toArray().at(0).toDouble();
        const double added =
            cabin.at(k).toArray().at(1).toDouble() - plain.at(k).toArray().at(1).toDouble();
        QVERIFY(std::abs(added - cabingain::cabinTermDb(env, f)) < 1e-9);
    }
    // The loop would miss a mistake shared by the command and cabinTermDb, so the first point, 10
    // Hz, is also held to a plain number: an octave below f0 the gain is within 0.5 dB of its 10
    // dB plateau.
    QVERIFY(std::abs(cabin.first().toArray().at(1).toDouble() -
                     plain.first().toArray().at(1).toDouble() - 10) < 0.5);
}

void TestCliCurves::largeSignalCurvesArePeaks_data()
{
    QTest::addColumn<int>("encType");
    QTest::addColumn<QString>("plot");
    QTest::addColumn<QString>("series");
    QTest::addColumn<QString>("unit");
    const QString exc = QStringLiteral("mm peak, for a sine of the applied RMS power");
    const QString pv = QStringLiteral(
        "m/s peak of the air in a port or a line's mouth, for a sine of the applied RMS power");
    QTest::newRow("sealed excursion") << int(BoxModel::Sealed) << "exc"
                                      << "main" << exc;
    QTest::newRow("vented excursion") << int(BoxModel::Vented) << "exc"
                                      << "main" << exc;
    QTest::newRow("vented port velocity") << int(BoxModel::Vented) << "pv"
                                          << "port" << pv;
}

// The excursion and port-velocity curves carry their convention and are the peaks of a sine of
// the applied RMS power in the hand-worked circuit of the consistent 12-inch woofer in 60 L.
void TestCliCurves::largeSignalCurvesArePeaks()
{
    QFETCH(int, encType);
    QFETCH(QString, plot);
    QFETCH(QString, series);
    QFETCH(QString, unit);
    BoxModel m = testdrivers::lumpedWoofer();
    m.name = QStringLiteral("W");
    m.encType = encType;
    m.volumeL = 60;
    m.fb = 30;
    const QString file = tmp.filePath(QStringLiteral("w%1.tsbox").arg(encType));
    QVERIFY(boxmodelio::saveTsbox(file, m));
    const double watts = 10;
    const QJsonObject doc = curvesOf({"--plot", plot, "--power", "10"}, file);
    QCOMPARE(doc.value("yUnit").toString(), unit);
    const QJsonArray pts = seriesPoints(doc, 0, series);
    QCOMPARE(pts.size(), 501);
    for (int k : {0, 75, 119, 200}) {
        // The frequency is read from the output, so the hand circuit is solved at exactly the
        // point it is compared with.
        const double f = pts.at(k).toArray().at(0).toDouble();
        const double got = pts.at(k).toArray().at(1).toDouble();
        // The power is referred to Re: for an Re of 6 ohm, 10 W is sqrt(60) = 7.75 V RMS. The
        // handcircuit functions take this RMS voltage, and their results are compared as peaks.
        const double volts = std::sqrt(watts * m.Re);
        double want = 0;
        if (encType == BoxModel::Sealed) {
            want = handcircuit::closedBoxPeakExcursion_mm(m, 60, f, volts);
        } else {
            const handcircuit::Vented v = handcircuit::vented(m, f, volts);
            want = plot == QLatin1String("exc") ? handcircuit::ventedPeakExcursion_mm(m, v, f)
                                                : handcircuit::ventedPeakPortVelocity(v);
        }
        // The ratio makes the margin relative, 0.01 % of the expected value, however small that
        // value is.
        QVERIFY2(std::abs(got / want - 1) < 1e-4,
                 qPrintable(QStringLiteral("%1 Hz: %2 vs %3").arg(f).arg(got).arg(want)));
    }
}

void TestCliCurves::markers()
{
    auto markersOf = [](const QString &plot, int model) {
        return curvesOf({QStringLiteral("--plot"), plot})
            .value("models")
            .toArray()
            .at(model)
            .toObject()
            .value("markers")
            .toObject();
    };
    const QJsonObject sealed = markersOf("spl", 0);
    QVERIFY(std::abs(sealed.value("tuning").toDouble() - kFc) < 1e-9);
    // The point where the squared magnitude is 1/2: with u = (f / Fc)^2, u^2 - 1.125 u - 1 = 0
    // gives u = 1.710, so f3 = 42.43 * 1.308 = 55.48 Hz.
    QVERIFY(std::abs(sealed.value("f3").toDouble() - 55.5) < 0.05);
    QVERIFY(std::abs(sealed.value("ref").toDouble() - kSplRef) < 1e-9);
    QVERIFY(std::abs(sealed.value("plus3dB").toDouble() - kSplRef - 3) < 1e-9);
    QVERIFY(std::abs(sealed.value("minus3dB").toDouble() - kSplRef + 3) < 1e-9);
    // The vented port's pipe harmonic lies above 1 kHz: no marker.
    const QJsonObject vented = markersOf("spl", 1);
    QCOMPARE(vented.value("tuning").toDouble(), 35.0);
    QVERIFY(!vented.contains("f2H"));

    // Whole objects are compared from here on, so a marker that does not belong to the plot fails
    // as well as a missing one.
    QCOMPARE(markersOf("exc", 1), (QJsonObject{{"xmax", 8}, {"xlim", 14}}));
    QCOMPARE(markersOf("pv", 1), (QJsonObject{{"portLimits", QJsonArray{17}}}));
    QCOMPARE(markersOf("pv", 0), QJsonObject());
    QCOMPARE(markersOf("volt", 0), (QJsonObject{{"re", 6}}));
    QCOMPARE(markersOf("gd", 0), QJsonObject());
}

// The same numbers as the JSON, one row per frequency, empty where a point is skipped.
void TestCliCurves::csvMatchesJson()
{
    const QStringList args{QStringLiteral("--plot"), QStringLiteral("spl")};
    const QJsonObject doc = curvesOf(args);
    const CliRun r =
        runCli(QStringList{QStringLiteral("curves"), cliFixture("mixed_project.tsproj")} + args +
               QStringList{"--format", "csv"});
    QCOMPARE(r.exitCode, 0);
    const QStringList lines = QString::fromUtf8(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 502);
    QCOMPARE(lines.first(),
             QStringLiteral("f_Hz,Sealed 50 L/main,Vented 40 L/main,Vented 40 L/cone,"
                            "Vented 40 L/port"));
    const QJsonArray sealed = seriesPoints(doc, 0, "main");
    const QJsonArray port = seriesPoints(doc, 1, "port");
    // Index k joins the two outputs only as long as no point is skipped: the JSON leaves a skipped
    // point out, while the CSV keeps its row with an empty cell.
    for (int k = 0; k < 501; ++k) {
        const QStringList cells = lines.at(k + 1).split(QLatin1Char(','));
        QCOMPARE(cells.size(), 5);
        QCOMPARE(cells.at(0).toDouble(), sealed.at(k).toArray().at(0).toDouble());
        QCOMPARE(cells.at(1).toDouble(), sealed.at(k).toArray().at(1).toDouble());
        QCOMPARE(cells.at(4).toDouble(), port.at(k).toArray().at(1).toDouble());
    }
}

// Every data line of the FRD is the closed box's level and the phase of its second-order
// high-pass, 180 deg - atan2(x/Q, 1 - x^2), to the printed decimals.
void TestCliCurves::frdOfSealedIsTheClosedForm()
{
    const CliRun r = runCli(QStringList{"curves", cliFixture("mixed_project.tsproj"), "--format",
                                        "frd", "--model", "0"});
    QCOMPARE(r.exitCode, 0);
    const QStringList lines = QString::fromUtf8(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY(lines.first().startsWith(QLatin1Char('*')));
    QVERIFY(lines.contains(QStringLiteral("* Model: Sealed 50 L")));
    int data = 0;
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1Char('*')))
            continue;
        const QStringList cells = line.split(QLatin1Char(' '));
        QCOMPARE(cells.size(), 3);
        // The closed form is evaluated at the printed frequency, which is off by up to 0.0005 Hz.
        // On a line at 20 Hz, where the level climbs by less than 12 dB per octave, that shifts it
        // by no more than about 0.0004 dB, well inside the 2e-3 margin.
        const double f = cells[0].toDouble();
        const double x = f / kFc;
        // atan2 keeps the angle continuous through Fc, where 1 - x^2 changes sign. At Fc it is 90
        // degrees, so the phase runs from near 180 degrees at low frequencies through 90 towards
        // 0.
        const double phase = 180.0 - std::atan2(x / kQtc, 1 - x * x) * 180.0 / std::numbers::pi;
        // The frequency itself is rounded to 1 mHz.
        QVERIFY2(std::abs(cells[1].toDouble() - sealedLevel(f)) < 2e-3, qPrintable(line));
        QVERIFY2(std::abs(cells[2].toDouble() - phase) < 1e-2, qPrintable(line));
        ++data;
    }
    // The loop only checks the lines it finds, so a minimum count keeps a file of header lines or
    // a cut-off one from passing.
    QVERIFY(data > 96 * 10);
}

// fs, Qts and Vas give the response but not its level: the curves are the closed-box shape
// relative to the pass band at any power, marked so; the results have no sensitivity; the
// impedance needs what the driver lacks.
void TestCliCurves::shapeOnlyDriverHasRelativeLevels()
{
    // On an absolute scale 100 W would lie 20 dB above 1 W; here both runs have to give the same
    // curve.
    for (const QString &power : {QStringLiteral("1"), QStringLiteral("100")}) {
        const QJsonObject doc = curvesOf({"--plot", "spl", "--power", power}, shapeOnly);
        const QJsonObject model = doc.value("models").toArray().at(0).toObject();
        QCOMPARE(model.value("relativeLevel").toBool(), true);
        QCOMPARE(model.value("passBandDb").toDouble(), 0.0);
        const QJsonArray points = seriesPoints(doc, 0, "main");
        QCOMPARE(points.size(), 501);
        for (const QJsonValue &p : points) {
            const double f = p.toArray().at(0).toDouble();
            // Taking away kSplRef leaves the closed-box shape alone, 0 dB in the pass band and
            // -4.9 dB at Fc.
            QVERIFY(std::abs(p.toArray().at(1).toDouble() - (sealedLevel(f) - kSplRef)) < 1e-9);
        }
    }
    QVERIFY(seriesNames(
                curvesOf({"--plot", "volt"}, shapeOnly).value("models").toArray().at(0).toObject())
                .isEmpty());

    const CliRun results = runCli({QStringLiteral("results"), shapeOnly});
    QCOMPARE(results.exitCode, 0);
    const QJsonObject r = outputJson(results).array().at(0).toObject();
    QCOMPARE(r.value("splRef").toDouble(), 0.0);
    // The displayed row shows a dash (U+2013) for the missing sensitivity, while the numeric
    // splRef is 0.
    QCOMPARE(r.value("rows").toObject().value("spl").toString(), QStringLiteral("\u2013"));
    // Fc needs only fs, Vas and the volume, so it is the same 42.43 Hz as in the full example.
    QVERIFY(std::abs(r.value("fc").toDouble() - kFc) < 1e-9);

    const CliRun frd = runCli({QStringLiteral("curves"), shapeOnly, "--format", "frd"});
    QCOMPARE(frd.exitCode, 0);
    const QString text = QString::fromUtf8(frd.out);
    QVERIFY2(text.contains(QStringLiteral("Relative level (no sensitivity data)")),
             qPrintable(text.left(400)));
    // A volt figure would claim a drive level, which a relative curve does not have.
    QVERIFY(!text.contains(QStringLiteral(" V)")));
}

void TestCliCurves::exportWritesOneModel_data()
{
    // Rows with toFile end in a bare -o, because the test appends the output path as its value.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("header");
    QTest::addColumn<bool>("toFile");
    QTest::newRow("frd to stdout") << QStringList{"--format", "frd", "--model", "1"}
                                   << "* Frequency (Hz)  SPL at 1 m (dB)  Phase (degrees)" << false;
    QTest::newRow("zma to a file, total power")
        << QStringList{"--format", "zma", "--model", "1", "--power", "50", "--total", "-o"}
        << "* Frequency (Hz)  |Z| (ohm)  Phase (degrees)" << true;
    // The --model number counts the models in the file, so the hidden one, left out of the plots,
    // can still be exported as number 2.
    QTest::newRow("hidden model by its number")
        << QStringList{"--format", "zma", "--model", "2", "-o"}
        << "* Frequency (Hz)  |Z| (ohm)  Phase (degrees)" << true;
}

// The chosen model's curve goes to stdout, or with -o to the file and nothing to stdout.
void TestCliCurves::exportWritesOneModel()
{
    QFETCH(QStringList, args);
    QFETCH(QString, header);
    QFETCH(bool, toFile);
    const QString out = tmp.filePath(QStringLiteral("curve.txt"));
    // The rows share one output path, so a file left by an earlier row is deleted first; otherwise
    // it could pass for the output of this one.
    QFile::remove(out);
    if (toFile)
        args.append(out);
    const CliRun r =
        runCli(QStringList{QStringLiteral("curves"), cliFixture("mixed_project.tsproj")} + args);
    QVERIFY(!r.crashed);
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.isEmpty(), r.err.constData());
    QByteArray text = r.out;
    if (toFile) {
        QVERIFY(r.out.isEmpty());
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        text = f.readAll();
    }
    const QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY(lines.contains(header));
    // The export reaches 20 kHz, beyond the 1 kHz at which the plots end.
    QVERIFY(lines.last().split(QLatin1Char(' ')).first().startsWith(QStringLiteral("20000.000")));
}

void TestCliCurves::errors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("no plot") << QStringList{} << "--plot: missing";
    QTest::newRow("unknown plot") << QStringList{"--plot", "bode"} << "unknown plot 'bode'";
    QTest::newRow("zero power") << QStringList{"--plot", "spl", "--power", "0"}
                                << "not a positive power";
    QTest::newRow("negative power")
        << QStringList{"--plot", "exc", "--power", "-5"} << "not a positive power";
    QTest::newRow("power not a number")
        << QStringList{"--plot", "exc", "--power", "lots"} << "not a positive power";
    QTest::newRow("cabin on another plot")
        << QStringList{"--plot", "gd", "--cabin", "20,1,6"} << "applies only to --plot spl";
    QTest::newRow("cabin of two numbers")
        << QStringList{"--plot", "spl", "--cabin", "20,1"} << "is not F0,Q,GAIN";
    QTest::newRow("cabin with text")
        << QStringList{"--plot", "spl", "--cabin", "20,high,6"} << "is not F0,Q,GAIN";
    QTest::newRow("unknown format")
        << QStringList{"--plot", "spl", "--format", "xml"} << "unknown format 'xml'";
    QTest::newRow("frd of two visible models")
        << QStringList{"--format", "frd"} << "2 visible models; choose one with --model N";
    QTest::newRow("zma of a model not in the file")
        << QStringList{"--format", "zma", "--model", "3"} << "no model '3'";
    // The export formats have fixed contents, so --plot and --cabin are refused with them rather
    // than ignored; the other way round, --model is refused with a plot.
    QTest::newRow("frd with a plot") << QStringList{"--format", "frd", "--plot", "spl"}
                                     << "--plot: does not apply to --format frd or zma";
    QTest::newRow("frd with a cabin")
        << QStringList{"--format", "frd", "--cabin", "20,1,6"} << "--cabin: does not apply";
    QTest::newRow("model with a plot")
        << QStringList{"--plot", "spl", "--model", "0"} << "applies only to --format frd or zma";
    // The output path is the project itself. If the command did not refuse it, the run would
    // overwrite the fixture the other tests read.
    QTest::newRow("zma over the project it reads")
        << QStringList{"--format", "zma", "--model", "0", "-o", cliFixture("mixed_project.tsproj")}
        << "would replace the file it was read from";
    QTest::newRow("zma into a folder")
        << QStringList{"--format", "zma", "--model", "0", "-o", QString(QARVEL_TEST_DATA)}
        << QARVEL_TEST_DATA;
}

void TestCliCurves::errors()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const CliRun r =
        runCli(QStringList{QStringLiteral("curves"), cliFixture("mixed_project.tsproj")} + args);
    // Checked before the exit status, which has no meaning for a program that crashed.
    QVERIFY(!r.crashed);
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.oneErrorLine(), r.err.constData());
    QVERIFY2(r.errText().contains(message), r.err.constData());
}

// QTEST_GUILESS_MAIN creates only a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestCliCurves)
#include "tst_cli_curves.moc"
