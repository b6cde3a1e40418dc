#include "measure/spectrum.h"
#include "measure/sweep.h"

#include <QTest>

#include <cmath>
#include <numbers>

// The stimulus: an exponential sweep whose instantaneous frequency is f1·e^(t/L) with
// L = T / ln(f2/f1), at the level asked for, faded in and out.
class TestSweep : public QObject
{
    Q_OBJECT
private slots:
    void followsTheExponentialLaw_data();
    void followsTheExponentialLaw();
    void fadesInAndOutWithoutAStep();
    void endStaysBelowNyquist();
    void driveInVolts_data();
    void driveInVolts();
};

void TestSweep::followsTheExponentialLaw_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<double>("levelDbfs");
    QTest::newRow("48 kHz at −12 dBFS") << 48000 << -12.0;
    QTest::newRow("96 kHz at −3 dBFS") << 96000 << -3.0;
}

void TestSweep::followsTheExponentialLaw()
{
    QFETCH(int, rate);
    QFETCH(double, levelDbfs);
    sweep::Settings s;
    s.levelDbfs = levelDbfs;
    const std::vector<float> x = sweep::logSweep(s, rate);
    const std::size_t lead = std::size_t(s.leadSilence_s * rate);
    QCOMPARE(x.size(), std::size_t((s.leadSilence_s + s.seconds + s.tailSilence_s) * rate));
    QCOMPARE(x.size(), sweep::sampleCount(s, rate));
    // Silence before and after.
    for (std::size_t i = 0; i < lead; ++i)
        QCOMPARE(x[i], 0.0f);
    QCOMPARE(x.back(), 0.0f);
    // The peak is the level asked for.
    double peak = 0;
    for (float v : x)
        peak = std::max(peak, double(std::abs(v)));
    QVERIFY(std::abs(20 * std::log10(peak) - levelDbfs) < 0.01);
    // The cycles between two moments are the phase's growth over 2π, f1·L·(e^(t2/L) − e^(t1/L));
    // each cycle crosses zero twice. The end stays at 0.45·fs (21.6 kHz at 48 kHz).
    const double f2 = std::min(s.fEnd_Hz, 0.45 * rate);
    const double L = s.seconds / std::log(f2 / s.fStart_Hz);
    for (const auto &[t1, t2] : {std::pair{1.0, 2.0}, std::pair{4.0, 4.05}}) {
        const double cycles = s.fStart_Hz * L * (std::exp(t2 / L) - std::exp(t1 / L));
        int crossings = 0;
        for (std::size_t i = lead + std::size_t(t1 * rate); i < lead + std::size_t(t2 * rate); ++i)
            if ((x[i] < 0) != (x[i + 1] < 0))
                ++crossings;
        QVERIFY2(
            std::abs(crossings - 2 * cycles) <= 2,
            qPrintable(QStringLiteral("%1 crossings for %2 cycles").arg(crossings).arg(cycles)));
    }
}

void TestSweep::fadesInAndOutWithoutAStep()
{
    sweep::Settings s;
    s.fStart_Hz = 1000; // a fast start: without a fade the first cycles would be at full level
    s.levelDbfs = 0;
    const int rate = 48000;
    const std::vector<float> x = sweep::logSweep(s, rate);
    const std::size_t lead = std::size_t(s.leadSilence_s * rate);
    const std::size_t end = lead + std::size_t(s.seconds * rate);
    // Within the first and last millisecond of the fade the level stays under
    // sin²(π/2 · 1 ms / 50 ms) of full scale, 0.1 %.
    const std::size_t ms = rate / 1000;
    for (std::size_t i = 0; i < ms; ++i) {
        QVERIFY(std::abs(x[lead + i]) < 1.0e-3);
        QVERIFY(std::abs(x[end - 1 - i]) < 1.0e-3);
    }
    // Past the fade the full level is reached.
    float after = 0;
    for (std::size_t i = lead + 3 * rate / 20; i < lead + rate / 5; ++i)
        after = std::max(after, std::abs(x[i]));
    QVERIFY(after > 0.999f);
}

void TestSweep::endStaysBelowNyquist()
{
    // 22 kHz asked for at 44.1 kHz: the sweep stops at 0.45·fs, so nothing reaches the
    // converters' filter band above 20.5 kHz.
    sweep::Settings s;
    s.fEnd_Hz = 22000;
    const int rate = 44100;
    const std::vector<float> x = sweep::logSweep(s, rate);
    const std::size_t n = x.size();
    const auto bins = spectrum::forward(x, n);
    double below = 0, above = 0;
    for (std::size_t k = 1; k < bins.size(); ++k)
        (double(k) * rate / double(n) > 20500 ? above : below) += std::norm(bins[k]);
    QVERIFY2(above < 1e-6 * below, qPrintable(QString::number(above / below)));
    QCOMPARE(sweep::maxEndFrequency(rate), 19845.0);
}

void TestSweep::driveInVolts_data()
{
    QTest::addColumn<double>("levelDbfs");
    QTest::addColumn<double>("fullScaleVolts");
    QTest::addColumn<double>("peak");
    QTest::addColumn<double>("rms");
    QTest::newRow("full scale") << 0.0 << 2.0 << 2.0 << 2.0 / std::numbers::sqrt2;
    QTest::newRow("−20 dBFS of 10 V") << -20.0 << 10.0 << 1.0 << 1.0 / std::numbers::sqrt2;
    QTest::newRow("−6.0206 dBFS halves")
        << -20 * std::log10(2.0) << 4.0 << 2.0 << 2.0 / std::numbers::sqrt2;
}

void TestSweep::driveInVolts()
{
    QFETCH(double, levelDbfs);
    QFETCH(double, fullScaleVolts);
    QFETCH(double, peak);
    QFETCH(double, rms);
    QVERIFY(std::abs(sweep::peakVolts(levelDbfs, fullScaleVolts) - peak) < 1e-12);
    QVERIFY(std::abs(sweep::rmsVolts(levelDbfs, fullScaleVolts) - rms) < 1e-12);
}

QTEST_GUILESS_MAIN(TestSweep)
#include "tst_sweep.moc"
