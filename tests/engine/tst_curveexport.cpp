#include "engine/curveexport.h"
#include "engine/curves_complex.h"
#include "engine/curves_spl.h"
#include "engine/largesignal.h"

#include "support/curvesamples.h"

#include <QDateTime>
#include <QTest>

#include <cmath>
#include <complex>
#include <numbers>

namespace {

using curveexport::Kind;

constexpr double kRefPressure = 20e-6;

double levelDb(std::complex<double> p)
{
    return 20.0 * std::log10(std::abs(p) / kRefPressure);
}

struct Line
{
    double f = 0, magnitude = 0, phase = 0;
};

// The data lines of an exported file; false when a non-comment line is not three numbers.
bool readBack(const QString &text, QList<Line> &lines, QStringList &comments)
{
    for (const QString &raw : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (raw.startsWith(QLatin1Char('*'))) {
            comments.append(raw);
            continue;
        }
        const QStringList cells = raw.split(QLatin1Char(' '));
        if (cells.size() != 3)
            return false;
        bool ok[3];
        lines.append(
            {cells[0].toDouble(&ok[0]), cells[1].toDouble(&ok[1]), cells[2].toDouble(&ok[2])});
        if (!ok[0] || !ok[1] || !ok[2])
            return false;
    }
    return true;
}

BoxModel wired(int encType, int drivers, int wiring)
{
    BoxModel m = curvesamples::driver(encType);
    m.numDrivers = drivers;
    m.wiringMode = wiring;
    m.volumeL *= drivers;
    m.volumeFront_L *= drivers;
    storeResults(m, computeResults(m));
    return effectiveModel(m);
}

} // namespace

class TestCurveExport : public QObject
{
    Q_OBJECT
private slots:
    void gridCoversTheBand();
    void complexValuesHaveTheEngineMagnitudes_data();
    void complexValuesHaveTheEngineMagnitudes();
    void closedBoxPhaseIsTheSecondOrderHighPass();
    void fileReadsBackToThePrintedPrecision_data();
    void fileReadsBackToThePrintedPrecision();
    void ventedImpedanceHasTwoPeaksWithZeroPhase();
    void nameStaysOnItsCommentLine();
    void modelWithoutDataGivesNoFile();
    void responseNamesTheSpaceOfItsLevel_data();
    void responseNamesTheSpaceOfItsLevel();
};

// 96 points per octave or more, from 10 Hz to 20 kHz, rising.
void TestCurveExport::gridCoversTheBand()
{
    const QList<double> f = curveexport::frequencies();
    QCOMPARE(f.first(), 10.0);
    QCOMPARE(f.last(), 20000.0);
    const double octaves = std::log2(20000.0 / 10.0);
    QVERIFY((f.size() - 1) / octaves >= 96.0);
    for (qsizetype i = 1; i < f.size(); ++i)
        QVERIFY(f[i] > f[i - 1]);
}

void TestCurveExport::complexValuesHaveTheEngineMagnitudes_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<double>("watts");
    QTest::newRow("sealed") << curvesamples::model(BoxModel::Sealed) << 1.0;
    QTest::newRow("infinite baffle") << curvesamples::model(BoxModel::InfiniteBaffle) << 1.0;
    QTest::newRow("vented, small signal") << curvesamples::model(BoxModel::Vented) << 1.0;
    QTest::newRow("vented, port compression") << curvesamples::model(BoxModel::Vented) << 300.0;
    QTest::newRow("bandpass 4") << curvesamples::model(BoxModel::Bandpass4) << 10.0;
    QTest::newRow("bandpass 6") << curvesamples::model(BoxModel::Bandpass6) << 10.0;
    QTest::newRow("sealed, 2 parallel") << wired(BoxModel::Sealed, 2, BoxModel::Parallel) << 2.0;
    QTest::newRow("vented, 3 series") << wired(BoxModel::Vented, 3, BoxModel::Series) << 3.0;
    QTest::newRow("vented, 2 separate") << wired(BoxModel::Vented, 2, BoxModel::Separate) << 2.0;
    QTest::newRow("bandpass 6, 2 separate")
        << wired(BoxModel::Bandpass6, 2, BoxModel::Separate) << 2.0;
    BoxModel filtered = curvesamples::model(BoxModel::Vented);
    filtered.hpfOrder = BoxModel::Hpf24dB;
    filtered.hpfFreq = 25;
    QTest::newRow("vented behind a 24 dB high-pass") << filtered << 1.0;
    // A voice coil of 1.5 mH (or a semi-inductance) in every kind of circuit.
    for (const auto type : {BoxModel::Sealed, BoxModel::InfiniteBaffle, BoxModel::Vented,
                            BoxModel::Bandpass4, BoxModel::Bandpass6}) {
        BoxModel coil = curvesamples::model(type);
        coil.Le_mH = 1.5;
        QTest::addRow("type %d with Le", int(type)) << coil << 1.0;
        coil.KLe = 0.02;
        coil.fLe = 1000;
        QTest::addRow("type %d with a semi-inductance", int(type)) << coil << 1.0;
    }
}

// The magnitudes of the complex values are the plots' numbers: the SPL curve (no cabin) on the
// plot grid and the impedance the voltage plot draws.
void TestCurveExport::complexValuesHaveTheEngineMagnitudes()
{
    QFETCH(BoxModel, model);
    QFETCH(double, watts);
    const curves::SplModelCurves plotted = curves::splModelCurves(model, watts, std::nullopt);
    QCOMPARE(plotted.main.size(), curves::kGridPoints);
    for (int i = 0; i < curves::kGridPoints; i += 10) {
        const double f = curves::gridFrequency(i, curves::kGridPoints);
        const auto p = curves::splPressure(model, watts, f);
        QVERIFY(p.has_value());
        QVERIFY2(std::abs(levelDb(*p) - plotted.main[i]) < 1e-9, qPrintable(QString::number(f)));
        const double z = systemImpedance(model, f, watts);
        QVERIFY2(std::abs(std::abs(curves::inputImpedance(model, f, watts)) - z) < 1e-9 * z,
                 qPrintable(QString::number(f)));
    }
}

// H(s) = s^2 / (s^2 + s/Q + 1), s = jf/fc: its phase is 180 deg - atan2(x/Q, 1 - x^2) with
// x = f/fc, +90 deg at fc; the impedance of a closed box is resistive (0 deg) at its peak.
void TestCurveExport::closedBoxPhaseIsTheSecondOrderHighPass()
{
    const BoxModel m = curvesamples::model(BoxModel::Sealed);
    for (double x : {0.1, 0.5, 1.0, 2.0, 10.0}) {
        const double expected =
            (std::numbers::pi - std::atan2(x / m.qtc, 1.0 - x * x)) * 180.0 / std::numbers::pi;
        const auto p = curves::splPressure(m, 1.0, x * m.fc);
        QVERIFY(p.has_value());
        QVERIFY2(std::abs(std::arg(*p) * 180.0 / std::numbers::pi - expected) < 1e-9,
                 qPrintable(QString::number(x)));
    }
    QVERIFY(std::abs(std::arg(curves::inputImpedance(m, m.fc, 1.0))) < 1e-9);
}

void TestCurveExport::fileReadsBackToThePrintedPrecision_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<BoxModel>("model");
    QTest::newRow("frd, sealed") << int(Kind::Frd) << curvesamples::model(BoxModel::Sealed);
    QTest::newRow("frd, vented") << int(Kind::Frd) << curvesamples::model(BoxModel::Vented);
    QTest::newRow("frd, bandpass 6") << int(Kind::Frd) << curvesamples::model(BoxModel::Bandpass6);
    QTest::newRow("zma, sealed") << int(Kind::Zma) << curvesamples::model(BoxModel::Sealed);
    QTest::newRow("zma, vented") << int(Kind::Zma) << curvesamples::model(BoxModel::Vented);
    QTest::newRow("zma, bandpass 4") << int(Kind::Zma) << curvesamples::model(BoxModel::Bandpass4);
}

// Every line is "f magnitude phase" with the engine's values to the printed decimals, on the
// whole export grid, after comment lines naming the model, the power and the date.
void TestCurveExport::fileReadsBackToThePrintedPrecision()
{
    QFETCH(int, kind);
    QFETCH(BoxModel, model);
    const Kind k = Kind(kind);
    const double watts = 2.0;
    const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC);
    const QString text = curveexport::fileText(k, model, watts, when);
    QList<Line> lines;
    QStringList comments;
    QVERIFY(readBack(text, lines, comments));
    QVERIFY(comments.join(QLatin1Char('\n')).contains(QStringLiteral("Model: M")));
    QVERIFY(comments.join(QLatin1Char('\n')).contains(QStringLiteral("Power: 2 W")));
    QVERIFY(comments.join(QLatin1Char('\n')).contains(QStringLiteral("2026-03-04T05:06:07Z")));

    const QList<double> grid = curveexport::frequencies();
    QCOMPARE(lines.size(), grid.size());
    for (qsizetype i = 0; i < grid.size(); ++i) {
        const double f = grid[i];
        std::complex<double> engine;
        double magnitude = 0;
        if (k == Kind::Frd) {
            engine = *curves::splPressure(model, watts, f);
            magnitude = levelDb(engine);
        } else {
            engine = curves::inputImpedance(model, f, watts);
            magnitude = std::abs(engine);
        }
        double phase = std::arg(engine) * 180.0 / std::numbers::pi;
        // The file writes -180 as +180; compare on the circle.
        double dPhase = std::remainder(lines[i].phase - phase, 360.0);
        QVERIFY(std::abs(lines[i].f - f) <= 0.5e-3 + 1e-9);
        QVERIFY2(std::abs(lines[i].magnitude - magnitude) <= 0.5e-4 + 1e-9,
                 qPrintable(QStringLiteral("%1 Hz").arg(f)));
        QVERIFY2(std::abs(dPhase) <= 0.5e-3 + 1e-9, qPrintable(QStringLiteral("%1 Hz").arg(f)));
        QVERIFY(lines[i].phase > -180.0 && lines[i].phase <= 180.0);
    }
}

// A vented box has two impedance peaks, one on each side of the tuning frequency, and the
// impedance is resistive at each: the phase passes through zero there.
void TestCurveExport::ventedImpedanceHasTwoPeaksWithZeroPhase()
{
    const BoxModel m = curvesamples::model(BoxModel::Vented);
    const QList<curveexport::Point> pts = curveexport::points(Kind::Zma, m, 1.0);
    QList<qsizetype> peaks;
    for (qsizetype i = 1; i + 1 < pts.size(); ++i) {
        if (pts[i].magnitude > pts[i - 1].magnitude && pts[i].magnitude > pts[i + 1].magnitude)
            peaks.append(i);
    }
    QCOMPARE(peaks.size(), 2);
    QVERIFY(pts[peaks[0]].f < m.fb && pts[peaks[1]].f > m.fb);
    // Inductive (positive) below a peak, capacitive (negative) above it: the sign changes
    // within a few grid steps (a few per cent in frequency) of each peak, where Re shifts the
    // peak of |Z| slightly off the zero of the phase.
    constexpr qsizetype steps = 5;
    for (qsizetype i : peaks) {
        bool crosses = false;
        for (qsizetype k = i - steps; k < i + steps; ++k)
            crosses = crosses || (pts[k].phaseDeg > 0 && pts[k + 1].phaseDeg <= 0);
        QVERIFY2(crosses, qPrintable(QStringLiteral("peak at %1 Hz").arg(pts[i].f)));
    }
}

void TestCurveExport::nameStaysOnItsCommentLine()
{
    BoxModel m = curvesamples::model(BoxModel::Sealed);
    m.name = QStringLiteral("Two\nlines\r20 30 40");
    const QString text = curveexport::fileText(Kind::Frd, m, 1.0, QDateTime::currentDateTimeUtc());
    QList<Line> lines;
    QStringList comments;
    QVERIFY(readBack(text, lines, comments));
    QCOMPARE(lines.size(), curveexport::frequencies().size());
    QVERIFY(comments.contains(QStringLiteral("* Model: Two lines 20 30 40")));
}

void TestCurveExport::modelWithoutDataGivesNoFile()
{
    BoxModel bare;
    bare.encType = BoxModel::Vented;
    QVERIFY(curveexport::fileText(Kind::Frd, bare, 1.0, QDateTime()).isEmpty());
    QVERIFY(curveexport::fileText(Kind::Zma, bare, 1.0, QDateTime()).isEmpty());
}

void TestCurveExport::responseNamesTheSpaceOfItsLevel_data()
{
    QTest::addColumn<int>("space");
    QTest::addColumn<bool>("load");
    QTest::addColumn<QString>("comment");
    QTest::newRow("half space") << int(BoxModel::HalfSpace) << false
                                << QStringLiteral("* Half space (in a wall)");
    QTest::newRow("full space") << int(BoxModel::FullSpace) << false
                                << QStringLiteral("* Full space (4 pi, free field)");
    QTest::newRow("corner, piston load")
        << int(BoxModel::EighthSpace) << true
        << QStringLiteral("* Eighth space (pi/2, a corner), with the radiation impedance of a "
                          "piston");
}

// A crossover designed on the file must know which space its level belongs to.
void TestCurveExport::responseNamesTheSpaceOfItsLevel()
{
    QFETCH(int, space);
    QFETCH(bool, load);
    QFETCH(QString, comment);
    BoxModel m = curvesamples::model(BoxModel::Sealed);
    m.radiationSpace = space;
    m.radiationLoad = load;
    const QString text = curveexport::fileText(Kind::Frd, m, 1.0, QDateTime::currentDateTimeUtc());
    QList<Line> lines;
    QStringList comments;
    QVERIFY(readBack(text, lines, comments));
    QVERIFY2(comments.contains(comment), qPrintable(comments.join(QLatin1Char('|'))));
}

QTEST_GUILESS_MAIN(TestCurveExport)
#include "tst_curveexport.moc"
