// The cabin fit: an environment's own curve comes back from its samples and from a sweep pair
// that carries it, a flat difference is "no cabin gain", and a difference that no cabin curve
// follows within 1 dB RMS is refused with its misfit.

#include "engine/cabingain.h"

#include <QFile>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>

using cabingain::CabinFit;
using cabingain::CabinOutcome;

namespace {

QString readFixture(const QString &name)
{
    QFile f(QStringLiteral(QARVEL_TEST_DATA "/") + name);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(f.readAll());
}

// The 240 frequencies of the common grid, 10 Hz … 400 Hz at equal ratios.
QList<double> gridFrequencies()
{
    QList<double> f;
    for (int i = 0; i < 240; ++i)
        f.append(10.0 * std::pow(40.0, i / 239.0));
    return f;
}

// What the SPL plot adds for an environment (f0 Hz, Q, gain dB) at f: the low-pass raised by
// the gain, b = gain − 10·log10((1 − x²)² + (x/Q)²) with x = f/f0, floored smoothly at 0 dB as
// (b + √(b² + 4))/2.
double cabinCurve(double f, double f0, double Q, double gain)
{
    const double x = f / f0;
    const double b = gain - 10.0 * std::log10((1 - x * x) * (1 - x * x) + (x / Q) * (x / Q));
    return (b + std::sqrt(b * b + 4.0)) / 2.0;
}

// A text export from 5 Hz to 1 kHz at 1/96 octave, "frequency level phase" per line.
QString exportText(const std::function<double(double)> &level)
{
    QString text = QStringLiteral("* Measurement data measured by REW\n* Freq(Hz) SPL(dB) "
                                  "Phase(degrees)\n");
    for (int i = 0; i <= 96 * 8 - 48; ++i) {
        const double f = 5.0 * std::pow(2.0, i / 96.0);
        text += QStringLiteral("%1 %2 0.0\n").arg(f, 0, 'f', 6).arg(level(f), 0, 'f', 5);
    }
    return text;
}

// A nearfield sweep of a sealed woofer: 12 dB/octave below 40 Hz (Qtc 0.7) on 88 dB, with
// a gentle ripple of the chain.
double nearfieldLevel(double f)
{
    const double x = f / 40.0;
    const double h = x * x;
    return 88.0 + 10.0 * std::log10(h * h / ((1 - h) * (1 - h) + h / 0.49)) +
           1.5 * std::sin(3.0 * std::log(f));
}

bool isFailure(const CabinFit &fit)
{
    return fit.outcome == CabinOutcome::Failed && !fit.ok && fit.f0 == 30.0 && fit.Q == 3.0 &&
           fit.gain == 6.0 && fit.rms == 0.0 && fit.level == 0.0;
}

QString describe(const CabinFit &fit)
{
    return QStringLiteral("outcome %1: f0 %2 Q %3 gain %4 rms %5 lift %6 %7")
        .arg(int(fit.outcome))
        .arg(fit.f0, 0, 'g', 9)
        .arg(fit.Q, 0, 'g', 9)
        .arg(fit.gain, 0, 'g', 9)
        .arg(fit.rms, 0, 'g', 4)
        .arg(fit.lift, 0, 'g', 4)
        .arg(fit.error);
}

} // namespace

class TestCabinGainFit : public QObject
{
    Q_OBJECT
private slots:
    void environmentCurveRecovered_data();
    void environmentCurveRecovered();
    void fitNeedsTwelvePointsInBand();
    void sweepPairRecoversEnvironment_data();
    void sweepPairRecoversEnvironment();
    void sweepPairFixtureCabin();
    void noCabinGain_data();
    void noCabinGain();
    void refused_data();
    void refused();
    void fitFromSweepPairFailures_data();
    void fitFromSweepPairFailures();
    void fitRefusesDataThatMissesTheBand_data();
    void fitRefusesDataThatMissesTheBand();
    void fitIgnoresLineOrder_data();
    void fitIgnoresLineOrder();
};

void TestCabinGainFit::environmentCurveRecovered_data()
{
    QTest::addColumn<double>("f0");
    QTest::addColumn<double>("Q");
    QTest::addColumn<double>("gain");
    QTest::addColumn<double>("offset"); // dB the whole difference sits above or below 0
    QTest::addColumn<bool>("midband");  // samples up to 400 Hz, else 10–80 Hz only

    QTest::newRow("27.5 Hz, Q 1.8, +9 dB") << 27.5 << 1.8 << 9.0 << 0.0 << true;
    QTest::newRow("12 Hz, Q 1.2, +6 dB, 4 dB down") << 12.0 << 1.2 << 6.0 << -4.0 << true;
    QTest::newRow("45 Hz, Q 5, +8 dB") << 45.0 << 5.0 << 8.0 << 2.5 << true;
    QTest::newRow("68 Hz, Q 2.5, +20 dB") << 68.0 << 2.5 << 20.0 << 0.0 << true;
    QTest::newRow("25 Hz, Q 0.25, +10 dB") << 25.0 << 0.25 << 10.0 << 0.0 << true;
    QTest::newRow("50 Hz, Q 4, -3 dB: a peak without plateau")
        << 50.0 << 4.0 << -3.0 << 1.0 << true;
    QTest::newRow("33.3 Hz, Q 1.23, no midband samples") << 33.3 << 1.23 << 7.0 << 0.0 << false;
}

// Sampled without smoothing, an environment's curve is the model itself: its values come back
// to rounding, and the level of the difference is the gain plus the offset.
void TestCabinGainFit::environmentCurveRecovered()
{
    QFETCH(double, f0);
    QFETCH(double, Q);
    QFETCH(double, gain);
    QFETCH(double, offset);
    QFETCH(bool, midband);
    QList<double> f, g;
    for (double freq : gridFrequencies()) {
        if (!midband && freq > 80.0)
            break;
        f.append(freq);
        g.append(offset + cabinCurve(freq, f0, Q, gain));
    }
    const CabinFit fit = cabingain::fitCabin(f, g);
    QVERIFY2(fit.ok && fit.outcome == CabinOutcome::Fitted, qPrintable(describe(fit)));
    QVERIFY2(std::abs(fit.f0 / f0 - 1) < 1e-6, qPrintable(describe(fit)));
    QVERIFY2(std::abs(fit.Q / Q - 1) < 1e-6, qPrintable(describe(fit)));
    QVERIFY2(std::abs(fit.gain - gain) < 1e-6, qPrintable(describe(fit)));
    QVERIFY2(fit.rms < 1e-6, qPrintable(describe(fit)));
    QVERIFY2(std::abs(fit.level - (gain + offset)) < 1e-6, qPrintable(describe(fit)));
    QVERIFY(fit.error.isEmpty());
}

// Points outside 10–80 Hz do not count towards the twelve; both band ends do.
void TestCabinGainFit::fitNeedsTwelvePointsInBand()
{
    QList<double> f{5, 9.99, 80.01, 300};
    for (int i = 0; i < 10; ++i)
        f.append(12.0 + 6.0 * i);
    const auto curve = [](const QList<double> &freqs) {
        QList<double> g;
        for (double freq : freqs)
            g.append(3.0 + cabinCurve(freq, 40, 1.5, 8));
        return g;
    };
    QVERIFY(isFailure(cabingain::fitCabin(f, curve(f))));
    QVERIFY(isFailure(cabingain::fitCabin(f, {}))); // no values at all

    f.append(10.0);
    f.append(80.0);
    const CabinFit fit = cabingain::fitCabin(f, curve(f));
    QVERIFY2(fit.ok, qPrintable(describe(fit)));
    QVERIFY(std::abs(fit.f0 - 40) < 1e-6 && std::abs(fit.Q - 1.5) < 1e-6);
    QVERIFY(std::abs(fit.gain - 8) < 1e-6);
}

void TestCabinGainFit::sweepPairRecoversEnvironment_data()
{
    QTest::addColumn<double>("f0");
    QTest::addColumn<double>("Q");
    QTest::addColumn<double>("gain");
    QTest::addColumn<double>("offset"); // the listening position's level against the nearfield

    // The first row used to come back as 30.4 Hz, Q 1.16, +10.7 dB with 1.6 dB RMS misfit.
    QTest::newRow("27.5 Hz, Q 1.8, +9 dB") << 27.5 << 1.8 << 9.0 << 0.0;
    QTest::newRow("12 Hz, Q 1.2, +6 dB") << 12.0 << 1.2 << 6.0 << -6.0;
    QTest::newRow("20 Hz, Q 0.7, +12 dB") << 20.0 << 0.7 << 12.0 << -3.0;
    QTest::newRow("45 Hz, Q 5, +8 dB") << 45.0 << 5.0 << 8.0 << 0.0;
    QTest::newRow("40 Hz, Q 6, +3 dB") << 40.0 << 6.0 << 3.0 << 0.0;
    QTest::newRow("60 Hz, Q 0.9, +15 dB") << 60.0 << 0.9 << 15.0 << 2.0;
    QTest::newRow("68 Hz, Q 2.5, +20 dB") << 68.0 << 2.5 << 20.0 << -10.0;
    QTest::newRow("25 Hz, Q 0.3, +10 dB") << 25.0 << 0.3 << 10.0 << 0.0;
    QTest::newRow("50 Hz, Q 4, -3 dB") << 50.0 << 4.0 << -3.0 << 0.0;
}

// The listening export is the nearfield plus the environment's curve: the fit sees it through
// the resampling and the 1/6-octave smoothing, and still gives the environment back.
void TestCabinGainFit::sweepPairRecoversEnvironment()
{
    QFETCH(double, f0);
    QFETCH(double, Q);
    QFETCH(double, gain);
    QFETCH(double, offset);
    const QString nearfield = exportText(nearfieldLevel);
    const QString listening = exportText(
        [&](double f) { return nearfieldLevel(f) + offset + cabinCurve(f, f0, Q, gain); });
    const CabinFit fit = cabingain::fitFromSweepPair(nearfield, listening);
    QVERIFY2(fit.ok && fit.outcome == CabinOutcome::Fitted, qPrintable(describe(fit)));
    QVERIFY2(std::abs(fit.f0 / f0 - 1) < 0.005, qPrintable(describe(fit)));
    QVERIFY2(std::abs(fit.Q / Q - 1) < 0.005, qPrintable(describe(fit)));
    QVERIFY2(std::abs(fit.gain / gain - 1) < 0.005, qPrintable(describe(fit)));
    QVERIFY2(fit.rms < 0.02, qPrintable(describe(fit)));
}

// The fixture's listening file holds the nearfield levels plus a second-order low-pass of
// 45 Hz, Q 2, raised by 12 dB and cut to 0 dB above 100 Hz: close to, not exactly, a cabin curve.
void TestCabinGainFit::sweepPairFixtureCabin()
{
    const CabinFit fit = cabingain::fitFromSweepPair(readFixture("rew_nearfield.txt"),
                                                     readFixture("rew_listening.txt"));
    QVERIFY2(fit.ok, qPrintable(describe(fit)));
    QVERIFY2(std::abs(fit.f0 - 45.0) < 0.3, qPrintable(describe(fit)));
    QVERIFY2(std::abs(fit.Q - 2.0) < 0.1, qPrintable(describe(fit)));
    QVERIFY2(std::abs(fit.gain - 12.0) < 0.2, qPrintable(describe(fit)));
    QVERIFY2(std::abs(fit.level - 12.0) < 0.2, qPrintable(describe(fit)));
    QVERIFY(fit.rms < 0.1);
}

void TestCabinGainFit::noCabinGain_data()
{
    QTest::addColumn<QString>("nearfield");
    QTest::addColumn<QString>("listening");
    QTest::addColumn<double>("lift"); // dB, by hand

    const QString near = readFixture("rew_nearfield.txt");
    // This used to fit as an environment of −0.40 dB at 71 Hz.
    QTest::newRow("the same file twice") << near << near << 0.0;
    QTest::newRow("6 dB quieter everywhere")
        << exportText(nearfieldLevel) << exportText([](double f) { return nearfieldLevel(f) - 6; })
        << 0.0;
    // A dip is no gain (this one departs 0.7 dB RMS from flat); a rise of 0.8 dB stays under
    // the 1 dB the cabin curve adds at b = 0.
    QTest::newRow("a 2 dB dip at 50 Hz") << exportText(nearfieldLevel) << exportText([](double f) {
        return nearfieldLevel(f) - 2.0 * std::exp(-std::pow(std::log2(f / 50.0) / 0.3, 2));
    }) << 0.0;
    QTest::newRow("a 0.8 dB rise below 20 Hz")
        << exportText(nearfieldLevel)
        << exportText([](double f) { return nearfieldLevel(f) + (f < 20 ? 0.8 : 0.0); }) << 0.8;
}

// A flat difference is its own conclusion: no environment (the failure values stay), no error,
// and the largest rise above the midband that led to it.
void TestCabinGainFit::noCabinGain()
{
    QFETCH(QString, nearfield);
    QFETCH(QString, listening);
    QFETCH(double, lift);
    const CabinFit fit = cabingain::fitFromSweepPair(nearfield, listening);
    QCOMPARE(fit.outcome, CabinOutcome::NoCabinGain);
    QVERIFY(!fit.ok);
    QVERIFY(fit.error.isEmpty());
    QCOMPARE(fit.f0, 30.0);
    QCOMPARE(fit.Q, 3.0);
    QCOMPARE(fit.gain, 6.0);
    QVERIFY2(std::abs(fit.lift - lift) < 0.05, qPrintable(describe(fit)));
    QVERIFY(fit.lift <= cabingain::kNoCabinGainLiftDb);
    QVERIFY(std::isfinite(fit.rms));
}

void TestCabinGainFit::refused_data()
{
    QTest::addColumn<QString>("nearfield");
    QTest::addColumn<QString>("listening");
    QTest::addColumn<QString>("message");
    QTest::addColumn<double>("minRms"); // dB: the misfit is at least this

    const QString near = readFixture("rew_nearfield.txt");
    const QString impedance = readFixture("rew_impedance_as_listening.txt");
    // |Z| in ohms where a level in dB belongs: this used to be "ok" at 9.2 dB RMS.
    QTest::newRow("impedance export as the listening sweep")
        << near << impedance
        << "misses the measured difference by %1 dB RMS over 10–80 Hz; a cabin fit may miss "
           "by at most 1 dB RMS."
        << 5.0;
    // The other way round the difference only falls: "no cabin gain" would hide its misfit.
    QTest::newRow("impedance export as the nearfield sweep")
        << impedance << near
        << "never rises above its 150–400 Hz level (largest rise %2 dB) but departs from it by "
           "%1 dB RMS over 10–80 Hz"
        << 5.0;
    // A second-order low-pass that keeps falling 12 dB/octave through the midband: each larger
    // gain follows it better, none is a cabin.
    const QString lowPass = exportText([](double f) {
        const double x = f / 40.0;
        return nearfieldLevel(f) + 8 -
               10 * std::log10((1 - x * x) * (1 - x * x) + (x / 1.5) * (x / 1.5));
    });
    QTest::newRow("a low-pass falling through the midband")
        << exportText(nearfieldLevel) << lowPass << "does not level off in the 150–400 Hz midband"
        << 0.0;
}

void TestCabinGainFit::refused()
{
    QFETCH(QString, nearfield);
    QFETCH(QString, listening);
    QFETCH(QString, message);
    QFETCH(double, minRms);
    const CabinFit fit = cabingain::fitFromSweepPair(nearfield, listening);
    QCOMPARE(fit.outcome, CabinOutcome::Refused);
    QVERIFY(!fit.ok);
    QVERIFY2(fit.rms >= minRms, qPrintable(describe(fit)));
    if (minRms > 0)
        QVERIFY(fit.rms > cabingain::kMaxFitRmsDb);
    QString expected = message;
    expected.replace(QLatin1String("%1"), QString::number(fit.rms, 'f', 2));
    expected.replace(QLatin1String("%2"), QString::number(fit.lift, 'f', 2));
    QVERIFY2(fit.error.contains(expected), qPrintable(fit.error));
}

void TestCabinGainFit::fitFromSweepPairFailures_data()
{
    QTest::addColumn<QString>("nearfield");
    QTest::addColumn<QString>("listening");
    const QString good = readFixture("rew_nearfield.txt");
    QTest::newRow("tab-separated nearfield") << readFixture("rew_tab_separated.txt") << good;
    QTest::newRow("decimal-comma listening") << good << readFixture("rew_decimal_comma.txt");
    QTest::newRow("one data line") << good << "* REW\n40 90\n";
    QTest::newRow("empty texts") << QString() << QString();
}

void TestCabinGainFit::fitFromSweepPairFailures()
{
    QFETCH(QString, nearfield);
    QFETCH(QString, listening);
    QVERIFY(isFailure(cabingain::fitFromSweepPair(nearfield, listening)));
}

// A measurement must span the 10–80 Hz fit band; what does not is refused with the reason,
// where the flat extension of its ends used to make up a cabin.
void TestCabinGainFit::fitRefusesDataThatMissesTheBand_data()
{
    QTest::addColumn<QString>("nearfield");
    QTest::addColumn<QString>("listening");
    QTest::addColumn<QString>("reason");
    const QString good = readFixture("rew_nearfield.txt");
    QString oneFrequency;
    for (int i = 0; i < 200; ++i)
        oneFrequency += QStringLiteral("50 %1\n").arg(90 + i % 3);
    QTest::newRow("nothing below 100 Hz") << "100 80\n200 80\n400 80\n"
                                          << "100 83\n200 80\n400 81\n"
                                          << "nearfield file covers";
    QTest::newRow("200 lines at one frequency")
        << good << oneFrequency << "listening-position file holds fewer than two";
    QTest::newRow("stops at 60 Hz") << good
                                    << "10 80\n15 81\n20 82\n25 83\n30 84\n35 85\n40 86\n"
                                       "45 87\n50 88\n55 89\n60 90\n"
                                    << "listening-position file covers 10–60 Hz";
    QTest::newRow("too few points in the band") << "15 80\n80 80\n400 80\n"
                                                << good << "with 2 points between 10 and 80 Hz";
}

void TestCabinGainFit::fitRefusesDataThatMissesTheBand()
{
    QFETCH(QString, nearfield);
    QFETCH(QString, listening);
    QFETCH(QString, reason);
    const CabinFit fit = cabingain::fitFromSweepPair(nearfield, listening);
    QVERIFY(!fit.ok);
    QVERIFY2(fit.error.contains(reason), qPrintable(fit.error));
}

// REW writes ascending frequencies; a file in any other order describes the same response and
// must give the same cabin (it used to give f0 70.7 Hz, Q 6.2 and −58.8 dB for a 30 Hz cabin).
void TestCabinGainFit::fitIgnoresLineOrder_data()
{
    QTest::addColumn<int>("order");
    QTest::newRow("descending") << 0;
    QTest::newRow("shuffled") << 1;
    QTest::newRow("every line twice") << 2;
}

void TestCabinGainFit::fitIgnoresLineOrder()
{
    QFETCH(int, order);
    const QString nearfield = readFixture("rew_nearfield.txt");
    const QString listening = readFixture("rew_listening.txt");
    QStringList lines = listening.split(QLatin1Char('\n'));
    if (order == 0) {
        std::reverse(lines.begin(), lines.end());
    } else if (order == 1) {
        // A fixed permutation: stride through the lines by a step coprime to their count.
        QStringList shuffled;
        const qsizetype n = lines.size();
        qsizetype step = 37;
        while (std::gcd(step, n) != 1)
            ++step;
        for (qsizetype i = 0; i < n; ++i)
            shuffled.append(lines[(i * step) % n]);
        lines = shuffled;
    } else {
        lines += lines;
    }
    const CabinFit ascending = cabingain::fitFromSweepPair(nearfield, listening);
    const CabinFit fit = cabingain::fitFromSweepPair(nearfield, lines.join(QLatin1Char('\n')));
    QVERIFY(ascending.ok && fit.ok);
    QCOMPARE(fit.f0, ascending.f0);
    QCOMPARE(fit.Q, ascending.Q);
    QCOMPARE(fit.gain, ascending.gain);
}

QTEST_GUILESS_MAIN(TestCabinGainFit)
#include "tst_cabingainfit.moc"
