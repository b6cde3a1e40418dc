// The CLI on lines and horns: the results name the line's first resonance, path length, volume
// and mouth for laying a folded line out (and no other box grows that block), the port-velocity
// curves name the mouth, and the crossover exports carry a line's response.

#include "tst_cli_support.h"

#include "engine/boxmodelio.h"
#include "support/woofers.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <numbers>

namespace {

LineSegment pipe(double area, double length)
{
    LineSegment s;
    s.area1_cm2 = area;
    s.area2_cm2 = area;
    s.length_cm = length;
    return s;
}

// A sealed box, a straight quarter-wave pipe of two pieces (600 cm², 90 + 180 cm, the driver at
// the closed end) and a tapped horn, all with the fixtures' 8-inch woofer.
QList<BoxModel> project()
{
    BoxModel sealed = testdrivers::wooferQts040();
    sealed.name = QStringLiteral("sealed");
    sealed.volumeL = 50;
    sealed.xmax_mm = 6;
    sealed.pe_W = 100;
    BoxModel pipeModel = sealed;
    pipeModel.name = QStringLiteral("pipe");
    pipeModel.encType = BoxModel::TransmissionLine;
    pipeModel.line.segments = {pipe(600, 90), pipe(600, 180)};
    BoxModel horn = sealed;
    horn.name = QStringLiteral("horn");
    horn.encType = BoxModel::TappedHorn;
    LineSegment cone = pipe(300, 250);
    cone.profile = LineSegment::Conical;
    cone.area2_cm2 = 1500;
    horn.line.segments = {cone};
    horn.line.driverTap_cm = 20;
    horn.line.driverTap2_cm = 200;
    return {sealed, pipeModel, horn};
}

QStringList seriesNames(const QJsonObject &model)
{
    QStringList names;
    for (const QJsonValue &s : model.value(QLatin1String("series")).toArray())
        names.append(s.toObject().value(QLatin1String("name")).toString());
    return names;
}

} // namespace

class TestCliLines : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void resultsGiveTheLinesLayout();
    void hornResultsGiveItsOwnLevel();
    void curvesNameTheMouth_data();
    void curvesNameTheMouth();
    void exportsCarryTheLine_data();
    void exportsCarryTheLine();
    void aLineIsNotCutAsABox();

private:
    QTemporaryDir tmp;
    QString path;
};

void TestCliLines::initTestCase()
{
    QVERIFY2(QFile::exists(cliPath()), "qarvel-cli must be built before its tests");
    path = tmp.filePath(QStringLiteral("lines.tsproj"));
    QVERIFY(boxmodelio::saveTsproj(path, project()));
}

// The pipe holds 600 cm² x 270 cm = 162 L, and resonates as a closed-open pipe a quarter wave
// long with the open end's correction, c / 4 (L + 0.61..0.85 r) for r = sqrt(600 cm² / pi):
// 30.5 ... 30.9 Hz. The sealed box's output is as it was, without a line block.
void TestCliLines::resultsGiveTheLinesLayout()
{
    const CliRun r = runCli({QStringLiteral("results"), path});
    QCOMPARE(r.exitCode, 0);
    const QJsonArray models = outputJson(r).array();
    QCOMPARE(models.size(), 3);
    QVERIFY(!models.at(0).toObject().contains(QLatin1String("line")));

    const QJsonObject pipeResults = models.at(1).toObject();
    QCOMPARE(pipeResults.value("encType").toString(), QStringLiteral("transmissionLine"));
    const QJsonObject line = pipeResults.value("line").toObject();
    QVERIFY(std::abs(line.value("pathLength_cm").toDouble() - 270) < 1e-9);
    QVERIFY(std::abs(line.value("volume_L").toDouble() - 162) < 1e-9);
    QVERIFY(std::abs(line.value("mouthArea_cm2").toDouble() - 600) < 1e-9);
    const double r0 = std::sqrt(0.06 / std::numbers::pi);
    const double f1 = line.value("firstResonance_Hz").toDouble();
    QVERIFY2(f1 > 344 / (4 * (2.7 + 0.85 * r0)) - 0.1 && f1 < 344 / (4 * (2.7 + 0.61 * r0)) + 0.1,
             qPrintable(QString::number(f1)));
    // The results grid's resonance is the line's.
    QCOMPARE(pipeResults.value("fc").toDouble(), f1);
    QVERIFY(pipeResults.value("f3").toDouble() > 0);
    QVERIFY(line.value("passBandSpl_dB").toDouble() > 80);

    const QJsonObject horn = models.at(2).toObject().value("line").toObject();
    QVERIFY(std::abs(horn.value("pathLength_cm").toDouble() - 250) < 1e-9);
    QVERIFY(std::abs(horn.value("mouthArea_cm2").toDouble() - 1500) < 1e-6);
    // A cone's volume: L (A1 + sqrt(A1 A2) + A2) / 3.
    const double cone = 250 * (300 + std::sqrt(300.0 * 1500) + 1500) / 3 / 1000;
    QVERIFY2(std::abs(horn.value("volume_L").toDouble() - cone) < 1e-6 * cone,
             qPrintable(QString::number(horn.value("volume_L").toDouble())));
}

// A horn's sensitivity and efficiency are its pass band's, the level its f3 is measured from,
// in the JSON figures and in the rows the page shows; the sealed box beside it keeps its
// driver's, which a horn's pass band exceeds.
void TestCliLines::hornResultsGiveItsOwnLevel()
{
    const CliRun r = runCli({QStringLiteral("results"), path});
    QCOMPARE(r.exitCode, 0);
    const QJsonArray models = outputJson(r).array();
    const QJsonObject sealed = models.at(0).toObject();
    const QJsonObject horn = models.at(2).toObject();
    const double passBand = horn.value("line").toObject().value("passBandSpl_dB").toDouble();
    QCOMPARE(horn.value("splRef").toDouble(), passBand);
    const QJsonObject rows = horn.value("rows").toObject();
    QCOMPARE(rows.value("spl").toString(), QString::number(passBand, 'f', 2));
    const double eta = horn.value("eta0").toDouble();
    QCOMPARE(rows.value("eta0").toString(), QString::number(eta * 100.0, 'f', 3));
    // eta and the level on one scale: 10 log10(eta rho c / (2 pi p_ref^2)) in half space.
    const double level = 10.0 * std::log10(eta * 1.2 * 344.0 / (2.0 * std::numbers::pi * 4e-10));
    QVERIFY2(std::abs(level - passBand) < 0.01, qPrintable(QString::number(level)));
    QVERIFY2(
        passBand > sealed.value("splRef").toDouble() + 1.0,
        qPrintable(
            QStringLiteral("%1 against %2").arg(passBand).arg(sealed.value("splRef").toDouble())));
}

void TestCliLines::curvesNameTheMouth_data()
{
    QTest::addColumn<QString>("plot");
    QTest::addColumn<QStringList>("pipe");
    QTest::addColumn<QStringList>("horn");
    QTest::newRow("spl") << "spl" << QStringList{"main", "cone", "mouth"} << QStringList{"main"};
    QTest::newRow("port velocity") << "pv" << QStringList{"mouth"} << QStringList{"mouth"};
    QTest::newRow("excursion") << "exc" << QStringList{"main"} << QStringList{"main"};
    QTest::newRow("max spl") << "maxspl" << QStringList{"ceiling"} << QStringList{"ceiling"};
}

void TestCliLines::curvesNameTheMouth()
{
    QFETCH(QString, plot);
    QFETCH(QStringList, pipe);
    QFETCH(QStringList, horn);
    const CliRun r = runCli({QStringLiteral("curves"), path, "--plot", plot});
    QCOMPARE(r.exitCode, 0);
    const QJsonObject doc = outputJson(r).object();
    if (plot == QLatin1String("pv"))
        QVERIFY(doc.value("yUnit").toString().contains(QStringLiteral("mouth")));
    const QJsonArray models = doc.value("models").toArray();
    QCOMPARE(models.size(), 3);
    for (const QString &name : pipe)
        QVERIFY2(seriesNames(models.at(1).toObject()).contains(name), qPrintable(name));
    for (const QString &name : horn)
        QVERIFY2(seriesNames(models.at(2).toObject()).contains(name), qPrintable(name));
    QVERIFY(!seriesNames(models.at(2).toObject()).contains(QStringLiteral("cone")));
}

void TestCliLines::exportsCarryTheLine_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("frd") << "frd";
    QTest::newRow("zma") << "zma";
}

// Every line of the export is "frequency magnitude phase" with finite numbers, 10 Hz to 20 kHz.
void TestCliLines::exportsCarryTheLine()
{
    QFETCH(QString, format);
    const CliRun r = runCli({QStringLiteral("curves"), path, "--format", format, "--model", "1"});
    QCOMPARE(r.exitCode, 0);
    int rows = 0;
    double first = 0, last = 0;
    for (const QString &text : QString::fromUtf8(r.out).split(QLatin1Char('\n'))) {
        if (text.isEmpty() || text.startsWith(QLatin1Char('*')) ||
            text.startsWith(QLatin1Char('"')))
            continue;
        const QStringList v = text.simplified().split(QLatin1Char(' '));
        QCOMPARE(v.size(), 3);
        for (const QString &n : v)
            QVERIFY2(std::isfinite(n.toDouble()), qPrintable(text));
        if (rows == 0)
            first = v[0].toDouble();
        last = v[0].toDouble();
        ++rows;
    }
    QVERIFY(rows > 100);
    QCOMPARE(first, 10.0);
    QVERIFY(std::abs(last - 20000) < 1);
}

// A cut plan is a box's; asked of a line it is refused with one line that says where its layout is.
void TestCliLines::aLineIsNotCutAsABox()
{
    const CliRun r = runCli({QStringLiteral("build"), path, "--model", "1"});
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.out.isEmpty());
    QVERIFY(r.oneErrorLine());
    QVERIFY2(r.errText().contains(QStringLiteral("results")), qPrintable(r.errText()));
    QCOMPARE(runCli({QStringLiteral("build"), path, "--model", "0"}).exitCode, 0);
}

QTEST_GUILESS_MAIN(TestCliLines)
#include "tst_cli_lines.moc"
