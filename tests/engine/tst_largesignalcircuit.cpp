#include "engine/bandpass.h"
#include "engine/boxmodel.h"
#include "engine/curves_complex.h"
#include "engine/curves_excursion.h"
#include "engine/curves_maxspl.h"
#include "engine/curves_portvelocity.h"
#include "engine/curves_spl.h"
#include "engine/largesignal.h"
#include "engine/metrics.h"
#include "engine/ported.h"
#include "engine/portsizing.h"
#include "support/handcircuits.h"
#include "support/nearness.h"
#include "support/woofers.h"

#include <QTest>

#include <cmath>

// The figures a builder decides by at the limit, against the lumped circuit worked by hand: the
// cone excursion and port velocity as the peaks of a sine of the applied RMS power, the ports
// behind a high-pass filter compressed at the drive that passes it, and every maximum-SPL level
// the response at its own power.

Q_DECLARE_METATYPE(BoxModel)

namespace {

using testnear::near;

using handcircuit::filteredVolts;

// The consistent 12-inch woofer of the lumped circuit (Xmax 9 mm) with a 300 W rating.
BoxModel woofer(int encType)
{
    BoxModel m = testdrivers::lumpedWoofer();
    m.name = QStringLiteral("W");
    m.pe_W = 300;
    m.encType = encType;
    m.volumeL = 60;
    m.fb = 30;
    m.volumeFront_L = 30;
    m.fbFront = 60;
    return m;
}

BoxModel withFilter(BoxModel m, int order, double fc)
{
    m.hpfOrder = order;
    m.hpfFreq = fc;
    return m;
}

// As the plots receive a model: results computed, then the effective model.
BoxModel ready(BoxModel m)
{
    storeResults(m, computeResults(m));
    return effectiveModel(m);
}

double grid(int k)
{
    return curves::gridFrequency(k, curves::kGridPoints);
}

QString pair(double got, double want)
{
    return QStringLiteral("%1 vs %2").arg(got, 0, 'g', 10).arg(want, 0, 'g', 10);
}

} // namespace

class TestLargeSignalCircuit : public QObject
{
    Q_OBJECT
private slots:
    void init() { pp::g_C = handcircuit::kC; }
    void closedBoxPeakExcursion_data();
    void closedBoxPeakExcursion();
    void ventedPeaks_data();
    void ventedPeaks();
    void splBehindFilterIsTheFilteredCircuit_data();
    void splBehindFilterIsTheFilteredCircuit();
    void filterIsTheFilteredPower_data();
    void filterIsTheFilteredPower();
    void ceilingIsTheResponseAtItsPower_data();
    void ceilingIsTheResponseAtItsPower();
    void sizedPortMeetsTheCircuit();
};

void TestLargeSignalCircuit::closedBoxPeakExcursion_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<double>("vbL");
    QTest::addColumn<double>("f");
    QTest::addColumn<double>("watts");
    BoxModel sealed20 = woofer(BoxModel::Sealed);
    sealed20.volumeL = 20;
    QTest::newRow("sealed 60 L, 10 Hz, 1 W") << woofer(BoxModel::Sealed) << 60.0 << 10.0 << 1.0;
    QTest::newRow("sealed 20 L, 10 Hz, 50 W") << sealed20 << 20.0 << 10.0 << 50.0;
    QTest::newRow("sealed 60 L at its resonance, 1 W")
        << woofer(BoxModel::Sealed) << 60.0 << 44.0 << 1.0;
    QTest::newRow("sealed 60 L behind 24 dB/oct at 25 Hz, 20 Hz, 100 W")
        << withFilter(woofer(BoxModel::Sealed), BoxModel::Hpf24dB, 25) << 60.0 << 20.0 << 100.0;
    QTest::newRow("infinite baffle, 10 Hz, 1 W")
        << woofer(BoxModel::InfiniteBaffle) << 0.0 << 10.0 << 1.0;
    QTest::newRow("infinite baffle at fs, 10 W")
        << woofer(BoxModel::InfiniteBaffle) << 0.0 << 28.0 << 10.0;
}

// x = sqrt(2) * BL * (V/Re) / |k - w^2 M + j w (Rms + BL^2/Re)| with the box's air spring in k:
// the peak of the sine whose RMS voltage puts the power into Re (behind the filter), on the
// excursion plot and in the engine.
void TestLargeSignalCircuit::closedBoxPeakExcursion()
{
    QFETCH(BoxModel, model);
    QFETCH(double, vbL);
    QFETCH(double, f);
    QFETCH(double, watts);
    const BoxModel m = ready(model);
    const double want =
        handcircuit::closedBoxPeakExcursion_mm(model, vbL, f, filteredVolts(model, watts, f));
    const double plotted = curves::excursionMm(m, watts, f);
    QVERIFY2(near(plotted, want, 1e-9), qPrintable(pair(plotted, want)));
    if (model.hpfOrder < 2)
        QVERIFY(near(coneDisplacement_mm(m, f, watts), want, 1e-9));
}

void TestLargeSignalCircuit::ventedPeaks_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<int>("k"); // grid point
    QTest::addColumn<double>("watts");
    const BoxModel vented = woofer(BoxModel::Vented);
    QTest::newRow("1 W, 20 Hz") << vented << 75 << 1.0;
    QTest::newRow("100 W at the tuning") << vented << 119 << 100.0;
    QTest::newRow("100 W behind 24 dB/oct at 25 Hz, 21.9 Hz")
        << withFilter(vented, BoxModel::Hpf24dB, 25) << 85 << 100.0;
    QTest::newRow("100 W behind 12 dB/oct at 30 Hz, 40 Hz")
        << withFilter(vented, BoxModel::Hpf12dB, 30) << 150 << 100.0;
    BoxModel small = vented;
    small.numPorts = 2;
    small.portWidth_mm = 50;
    QTest::newRow("two 50 mm ports, 300 W, 28 Hz") << small << 112 << 300.0;
}

// A vented box: the excursion and port-velocity plots show the peaks of the sine, sqrt(2) V|U|
// over the cone's or the ports' area, at the port loss of the velocity the drive reaches.
void TestLargeSignalCircuit::ventedPeaks()
{
    QFETCH(BoxModel, model);
    QFETCH(int, k);
    QFETCH(double, watts);
    const BoxModel m = ready(model);
    const double f = grid(k);
    const handcircuit::Vented v = handcircuit::vented(model, f, filteredVolts(model, watts, f));

    const double x = curves::excursionModelCurve(m, watts).value(k);
    const double wantX = handcircuit::ventedPeakExcursion_mm(model, v, f);
    QVERIFY2(near(x, wantX, 1e-4), qPrintable(pair(x, wantX)));
    const QList<curves::PVCurve> pv = curves::portVelocityModelCurves(m, watts);
    QCOMPARE(pv.size(), 1);
    const double wantV = handcircuit::ventedPeakPortVelocity(v);
    QVERIFY2(near(pv[0].y.value(k), wantV, 1e-4), qPrintable(pair(pv[0].y.value(k), wantV)));
}

void TestLargeSignalCircuit::splBehindFilterIsTheFilteredCircuit_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<double>("watts");
    const BoxModel vented = woofer(BoxModel::Vented);
    QTest::newRow("24 dB/oct at 25 Hz, 100 W")
        << withFilter(vented, BoxModel::Hpf24dB, 25) << 100.0;
    QTest::newRow("24 dB/oct at 25 Hz, 1 W") << withFilter(vented, BoxModel::Hpf24dB, 25) << 1.0;
    BoxModel small = withFilter(vented, BoxModel::Hpf12dB, 30);
    small.portWidth_mm = 50;
    QTest::newRow("12 dB/oct at 30 Hz, 50 mm port, 300 W") << small << 300.0;
}

// Behind the filter the ports compress at the velocity the filtered drive gives them: the SPL
// plot's total, cone and port curves, its read-out and the exported response are the circuit
// driven with the filtered voltage.
void TestLargeSignalCircuit::splBehindFilterIsTheFilteredCircuit()
{
    QFETCH(BoxModel, model);
    QFETCH(double, watts);
    const BoxModel m = ready(model);
    const curves::SplModelCurves spl = curves::splModelCurves(m, watts, std::nullopt);
    curves::PlotInput in;
    in.models = {m};
    in.power = watts;
    for (int k : {40, 75, 85, 100, 119, 160}) {
        const double f = grid(k);
        const handcircuit::Vented v = handcircuit::vented(model, f, filteredVolts(model, watts, f));
        const double total = handcircuit::halfSpaceDb(v.cone - v.port, f);
        const QString at = QStringLiteral("%1 Hz: ").arg(f);
        // The engine stops iterating the port velocity at 1e-4 of its value.
        const double tol = 1e-3;
        QVERIFY2(std::abs(spl.main[k] - total) < tol, qPrintable(at + pair(spl.main[k], total)));
        QVERIFY(std::abs(spl.sub[0][k] - handcircuit::halfSpaceDb(v.cone, f)) < tol);
        QVERIFY(std::abs(spl.sub[1][k] - handcircuit::halfSpaceDb(v.port, f)) < tol);
        const QList<curves::CursorRow> rows = curves::splCursor(in, std::nullopt, f);
        QVERIFY(!rows.isEmpty());
        QVERIFY2(std::abs(rows[0].value - total) < tol,
                 qPrintable(at + pair(rows[0].value, total)));
        const auto p = curves::splPressure(m, watts, f);
        QVERIFY(p.has_value());
        QVERIFY(std::abs(20 * std::log10(std::abs(*p) / 20e-6) - total) < tol);
    }
}

void TestLargeSignalCircuit::filterIsTheFilteredPower_data()
{
    QTest::addColumn<BoxModel>("model");
    BoxModel vented = woofer(BoxModel::Vented);
    vented.portWidth_mm = 50;
    QTest::newRow("vented, 50 mm port") << vented;
    BoxModel four = woofer(BoxModel::Bandpass4);
    four.portWidth_mm = 40;
    QTest::newRow("bandpass 4, 40 mm port") << four;
    BoxModel six = woofer(BoxModel::Bandpass6);
    six.portWidth_mm = 40;
    six.portFrontWidth_mm = 40;
    QTest::newRow("bandpass 6, 40 mm ports") << six;
    QTest::newRow("sealed") << woofer(BoxModel::Sealed);
}

// A high-pass filter ahead of the amplifier drives the box at f exactly as the power
// P*|H(f)|^2 does without it: every SPL curve, its ports compressed by that drive.
void TestLargeSignalCircuit::filterIsTheFilteredPower()
{
    QFETCH(BoxModel, model);
    const double watts = 300;
    const BoxModel filtered = ready(withFilter(model, BoxModel::Hpf24dB, 30));
    const curves::SplModelCurves behind = curves::splModelCurves(filtered, watts, std::nullopt);
    const BoxModel open = ready(model);
    for (int k : {0, 30, 60, 90, 120, 150, 200}) {
        const double f = grid(k);
        const double passed = watts * hpfPowerScale(filtered, f);
        const curves::SplModelCurves same = curves::splModelCurves(open, passed, std::nullopt);
        const QString at = QStringLiteral("%1 Hz: ").arg(f);
        QVERIFY2(std::abs(behind.main[k] - same.main[k]) < 1e-9,
                 qPrintable(at + pair(behind.main[k], same.main[k])));
        for (int s = 0; s < 2; ++s) {
            QCOMPARE(behind.sub[s].size(), same.sub[s].size());
            if (!same.sub[s].isEmpty())
                QVERIFY2(std::abs(behind.sub[s][k] - same.sub[s][k]) < 1e-9, qPrintable(at));
        }
    }
}

void TestLargeSignalCircuit::ceilingIsTheResponseAtItsPower_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<bool>("compresses"); // the ports lose > 0.5 dB somewhere at the ceiling
    BoxModel vented = woofer(BoxModel::Vented);
    vented.portWidth_mm = 50;
    QTest::newRow("vented, 50 mm straight port") << vented << true;
    BoxModel flared = vented;
    flared.portFlare = BoxModel::BothEndsFlared;
    QTest::newRow("vented, 50 mm port flared at both ends") << flared << true;
    BoxModel six = woofer(BoxModel::Bandpass6);
    six.portWidth_mm = 50;
    six.portFrontWidth_mm = 50;
    QTest::newRow("bandpass 6, 50 mm ports") << six << true;
    QTest::newRow("sealed 60 L") << woofer(BoxModel::Sealed) << false;
}

// Where a limit binds, the maximum-SPL curve is the SPL plot at the limiting power (without a
// filter: the ceiling is physical), the thermal line the SPL plot at Pe, and the limit is met at
// its peak: the hand circuit's peak excursion is Xmax, or its peak port velocity the port's limit.
void TestLargeSignalCircuit::ceilingIsTheResponseAtItsPower()
{
    QFETCH(BoxModel, model);
    QFETCH(bool, compresses);
    const BoxModel m = ready(model);
    const curves::MaxSplModelCurves mx = curves::maxSplModelCurves(m);
    QCOMPARE(mx.ceiling.size(), curves::kMaxSplPoints);
    const curves::SplModelCurves atPe = curves::splModelCurves(m, 300, std::nullopt);
    const SplContext ctx = makeSplContext(m);
    double deepestLoss = 0;
    int excursionLimited = 0;
    int portLimited = 0;
    // Every second point of the 201-point grid is every fifth of the SPL plot's.
    for (int k = 0; k < curves::kMaxSplPoints; k += 2) {
        const int j = k * 5 / 2;
        const double f = grid(j);
        const QString at = QStringLiteral("%1 Hz: ").arg(f);
        const MaxPower mp = maxPowerAt(m, f);
        QVERIFY(mp.watts > 0);
        const double plotted = curves::splModelCurves(m, mp.watts, std::nullopt).main[j];
        QVERIFY2(std::abs(mx.ceiling[k] - plotted) < 1e-9,
                 qPrintable(at + pair(mx.ceiling[k], plotted)));
        QVERIFY2(std::abs(mx.thermal[k] - atPe.main[j]) < 1e-9, qPrintable(at));
        deepestLoss = std::max(deepestLoss, splSmallSignalDb(m, ctx, f) +
                                                10 * std::log10(mp.watts) - mx.ceiling[k]);
        if (mp.watts >= 20000)
            continue;
        const double volts = filteredVolts(model, mp.watts, f);
        if (mp.limiter == MaxPower::Excursion) {
            ++excursionLimited;
            double x = 0;
            if (model.encType == BoxModel::Sealed)
                x = handcircuit::closedBoxPeakExcursion_mm(model, model.volumeL, f, volts);
            else if (model.encType == BoxModel::Vented)
                x = handcircuit::ventedPeakExcursion_mm(model, handcircuit::vented(model, f, volts),
                                                        f);
            if (x > 0)
                QVERIFY2(near(x, model.xmax_mm, 1e-4), qPrintable(at + pair(x, model.xmax_mm)));
        } else if (mp.limiter == MaxPower::PortVelocity) {
            ++portLimited;
            if (model.encType == BoxModel::Vented) {
                const double v =
                    handcircuit::ventedPeakPortVelocity(handcircuit::vented(model, f, volts));
                const double limit = portVelocityLimit(model.portFlare);
                QVERIFY2(near(v, limit, 1e-4), qPrintable(at + pair(v, limit)));
            }
        }
    }
    QVERIFY(excursionLimited > 0);
    QCOMPARE(portLimited > 0, model.encType != BoxModel::Sealed);
    QVERIFY2((deepestLoss > 0.5) == compresses, qPrintable(QString::number(deepestLoss)));
}

// "Size port for Xmax": at the power it names the hand circuit's cone reaches Xmax at its peak
// and the sized port's peak air velocity is its flare's limit.
void TestLargeSignalCircuit::sizedPortMeetsTheCircuit()
{
    BoxModel model = woofer(BoxModel::Vented);
    const BoxModel eff = ready(model);
    const portsizing::Result r = portsizing::sizeForExcursion(eff, {BoxModel::Round, 0, false});
    QVERIFY2(r.ok, qPrintable(r.error));
    model.portWidth_mm = r.size_mm;
    const auto at = [&](double f) {
        return handcircuit::vented(model, f, filteredVolts(model, r.power_W, f));
    };
    const double x =
        handcircuit::ventedPeakExcursion_mm(model, at(r.excursionFreq), r.excursionFreq);
    QVERIFY2(near(x, model.xmax_mm, 1e-3), qPrintable(pair(x, model.xmax_mm)));
    const double v = handcircuit::ventedPeakPortVelocity(at(r.peakFreq));
    QVERIFY2(near(v, r.peakVelocity, 1e-4), qPrintable(pair(v, r.peakVelocity)));
    QVERIFY2(near(v, 17, 0.02), qPrintable(QString::number(v)));
}

QTEST_GUILESS_MAIN(TestLargeSignalCircuit)
#include "tst_largesignalcircuit.moc"
