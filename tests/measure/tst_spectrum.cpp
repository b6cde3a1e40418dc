#include "measure/impedanceanalysis.h"
#include "measure/spectrum.h"
#include "measure/sweep.h"
#include "support/jigsimulation.h"

#include <QTest>

#include <cmath>
#include <numbers>
#include <thread>

// The transforms against signals whose spectra are known by hand, and the stimulus-to-recording
// path of a straight wire: a pure delay, which must read flat once the measured latency is
// taken out.
class TestSpectrum : public QObject
{
    Q_OBJECT
private slots:
    void forwardOfKnownSignals_data();
    void forwardOfKnownSignals();
    void inverseUndoesForward();
    void concurrentTransformsOfManyLengths();
    void fastLengths_data();
    void fastLengths();
    void latencyOfADelayedCopy_data();
    void latencyOfADelayedCopy();
};

void TestSpectrum::forwardOfKnownSignals_data()
{
    QTest::addColumn<int>("bin");
    QTest::addColumn<double>("phase"); // rad, of cos(2π·bin·i/n + phase)
    // A cosine of amplitude 1 on bin k holds n/2·e^(jφ) there and nothing elsewhere.
    QTest::newRow("cosine on bin 5") << 5 << 0.0;
    QTest::newRow("sine on bin 17") << 17 << -std::numbers::pi / 2;
    QTest::newRow("30° on bin 100") << 100 << std::numbers::pi / 6;
}

void TestSpectrum::forwardOfKnownSignals()
{
    QFETCH(int, bin);
    QFETCH(double, phase);
    const std::size_t n = 960;
    std::vector<float> x(n);
    for (std::size_t i = 0; i < n; ++i)
        x[i] = float(std::cos(2 * std::numbers::pi * bin * double(i) / double(n) + phase));
    const auto X = spectrum::forward(x, n);
    QCOMPARE(X.size(), n / 2 + 1);
    for (std::size_t k = 0; k < X.size(); ++k) {
        const std::complex<double> want = int(k) == bin ? std::polar(n / 2.0, phase) : 0.0;
        QVERIFY2(std::abs(X[k] - want) < 1e-3, qPrintable(QString::number(k)));
    }
}

void TestSpectrum::inverseUndoesForward()
{
    // Odd and even lengths, and a signal zero-padded to a longer one.
    for (const std::size_t n : {std::size_t(7), std::size_t(1000), std::size_t(1024)}) {
        const std::vector<float> x{0.5f, -1.0f, 0.25f, 0.0f, 0.75f, -0.125f, 0.3f};
        const std::vector<double> y = spectrum::inverse(spectrum::forward(x, n), n);
        QCOMPARE(y.size(), n);
        for (std::size_t i = 0; i < n; ++i)
            QVERIFY(std::abs(y[i] / double(n) - (i < x.size() ? x[i] : 0.0)) < 1e-6);
    }
}

void TestSpectrum::concurrentTransformsOfManyLengths()
{
    // Four threads over more lengths than the planner keeps: plans are made, shared and
    // evicted while others execute, and every transform still comes back right.
    std::vector<int> bad(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t, &bad] {
            for (int round = 0; round < 3; ++round)
                for (std::size_t n = 64 + std::size_t(t); n < 64 + 20 * 4; n += 4) {
                    std::vector<float> x(n);
                    for (std::size_t i = 0; i < n; ++i)
                        x[i] = float(std::sin(0.1 * double(i * (t + 1))));
                    const std::vector<double> y = spectrum::inverse(spectrum::forward(x, n), n);
                    for (std::size_t i = 0; i < n; ++i)
                        if (std::abs(y[i] / double(n) - x[i]) > 1e-6)
                            ++bad[std::size_t(t)];
                }
        });
    for (auto &th : threads)
        th.join();
    QCOMPARE(bad, std::vector<int>(4, 0));
}

void TestSpectrum::fastLengths_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("fast");
    QTest::newRow("a power of two stays") << 1024 << 1024;
    QTest::newRow("a prime grows to 2·3·5·7 factors") << 1021 << 1024;
    QTest::newRow("11 is not a factor") << 11 << 12;
    QTest::newRow("480000 stays (2^8·3·5^4)") << 480000 << 480000;
}

void TestSpectrum::fastLengths()
{
    QFETCH(int, n);
    QFETCH(int, fast);
    QCOMPARE(spectrum::fastLength(std::size_t(n)), std::size_t(fast));
}

void TestSpectrum::latencyOfADelayedCopy_data()
{
    QTest::addColumn<double>("samples");
    QTest::addColumn<double>("phaseDeg"); // a constant phase of the input, which is no delay
    QTest::addColumn<double>("gain");
    QTest::newRow("no delay") << 0.0 << 0.0 << 1.0;
    QTest::newRow("whole samples") << 480.0 << 0.0 << 0.5;
    QTest::newRow("a fraction") << 1234.37 << 0.0 << 1.0;
    QTest::newRow("inverted polarity") << 77.5 << 180.0 << 0.8;
    QTest::newRow("an input's phase lead") << 3001.9 << 5.0 << 1.0;
}

void TestSpectrum::latencyOfADelayedCopy()
{
    QFETCH(double, samples);
    QFETCH(double, phaseDeg);
    QFETCH(double, gain);
    const int rate = 48000;
    const std::vector<float> stimulus = sweep::logSweep({}, rate);
    const std::size_t length = stimulus.size() + 4000;
    const std::vector<float> recorded = jigsim::filtered(stimulus, length, rate, [&](double f) {
        return std::polar(gain, phaseDeg * std::numbers::pi / 180 -
                                    2 * std::numbers::pi * f * samples / rate);
    });
    const double latency = zmeasure::latency_s(stimulus, recorded, rate);
    QVERIFY2(std::abs(latency * rate - samples) < 0.01,
             qPrintable(QString::number(latency * rate)));
    // With the latency out, the wire reads its gain and phase at every point, 10 Hz to 20 kHz.
    const zmeasure::Transfer t =
        zmeasure::transferAfterLatency(stimulus, recorded, rate, {}, latency);
    QVERIFY(t.freq.size() > 500);
    for (qsizetype i = 0; i < t.freq.size(); ++i) {
        QVERIFY(std::abs(20 * std::log10(std::abs(t.h[i]) / gain)) < 0.01);
        const double dp = std::remainder(std::arg(t.h[i]) * 180 / std::numbers::pi - phaseDeg, 360);
        QVERIFY2(std::abs(dp) < 0.1,
                 qPrintable(QStringLiteral("%1° at %2 Hz").arg(dp).arg(t.freq[i])));
        QVERIFY(t.coherence[i] > 0.999);
    }
}

QTEST_GUILESS_MAIN(TestSpectrum)
#include "tst_spectrum.moc"
