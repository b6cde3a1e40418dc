#pragma once

#include "engine/bandpass.h"
#include "engine/boxmodel.h"
#include "engine/largesignal.h"
#include "engine/ported.h"

#include "coil_regression_models.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

// Every number the circuit solvers hand to the rest of the program, for a table of models that
// covers each enclosure type, wiring, isobaric pairs, added mass, high-pass filter and both
// forms of voice coil, on a grid from below the tuning to far above the driver's band and at
// small signal, program power and deep port compression. The kept values were recorded from the
// engine before its kernels were rewritten; every later engine must reproduce them to rounding.
// The large-signal figures alone were recorded again when excursion and port velocity became
// the peaks of the sine (sqrt(2) times the earlier RMS values), the maximum-SPL levels the
// response at their own power and the ports behind a filter compressed at the filtered drive.
// Those of the 8-inch driver, whose Vas and mms disagree, were recorded again when such a driver
// came to be modelled by its Vas/Qes set in every box.
namespace solveroutputs {

// One kept number. A complex value is kept as two, its real part marked `complexRe`, and is
// compared by the distance of the two points against their magnitude, since a part that passes
// through zero carries only the rounding of the whole. Derived figures that amplify rounding
// carry an absolute tolerance besides the relative 1e-13: a level in dB (1e-13 of the pressure is
// 4e-13 dB), and a group delay formed from a phase difference over a small frequency step.
struct Value
{
    QString label;
    double value = 0;
    bool complexRe = false;
    double absTol = 0;
};

inline BoxModel withCoil(BoxModel m, double leMH, double kle = 0, double fle = 0)
{
    m.Le_mH = leMH;
    m.KLe = kle;
    m.fLe = fle;
    return m;
}

inline QList<coilregression::Case> cases()
{
    using coilregression::woofer12;
    using coilregression::woofer8;
    QList<coilregression::Case> out = coilregression::cases();
    out.append({"vented 12in, Le", withCoil(woofer12(BoxModel::Vented), 1.2)});
    out.append(
        {"vented 8in, semi-inductance", withCoil(woofer8(BoxModel::Vented), 0.6, 0.02, 1000)});
    out.append({"bandpass4 12in, Le", withCoil(woofer12(BoxModel::Bandpass4), 1.2)});
    out.append({"bandpass6 12in, KLe only", withCoil(woofer12(BoxModel::Bandpass6), 0, 0.03)});
    out.append({"sealed 12in, Le", withCoil(woofer12(BoxModel::Sealed), 1.2)});
    out.append({"infinite baffle 8in, semi-inductance",
                withCoil(woofer8(BoxModel::InfiniteBaffle), 0.6, 0.02, 1000)});
    BoxModel m = woofer12(BoxModel::Vented);
    m.mounting = BoxModel::Isobaric;
    m.volumeL = 30;
    m.fb = 28;
    m.numPorts = 2;
    m.portWidth_mm = 50;
    m.portFlare = BoxModel::BothEndsFlared;
    out.append({"vented 12in isobaric, two small flared ports", m});
    m = woofer8(BoxModel::Bandpass4);
    m.numDrivers = 3;
    m.wiringMode = BoxModel::Series;
    m.volumeL = 20;
    m.volumeFront_L = 15;
    m.fbFront = 70;
    m.QLFront = 0.05; // below the 0.1 floor inside the circuit
    m.portWidth_mm = 40;
    out.append({"bandpass4 8in x3 series, lossy front", m});
    m = woofer8(BoxModel::Bandpass6);
    m.volumeFront_L = 18;
    m.fbFront = 80;
    m.portFrontShape = BoxModel::Rectangular;
    m.portFrontWidth_mm = 80;
    m.portFrontHeight_mm = 25;
    m.numPortsFront = 2;
    m.portFrontFlare = BoxModel::OneEndFlared;
    out.append({"bandpass6 8in, two slot front ports", m});
    // Values no loudspeaker has, far outside the range where the circuit's squared magnitudes
    // are safe in plain arithmetic.
    m = woofer12(BoxModel::Vented);
    m.volumeL = 1e-250;
    out.append({"vented, absurdly small box", m});
    // Given by its circuit alone: with Vas and Qes typed beside it the engine would model the
    // driver by those and never meet the absurd motor.
    m = woofer12(BoxModel::Bandpass6);
    m.BL = 1e160;
    m.Vas_L = m.Qes = m.Qts = 0;
    out.append({"bandpass6, absurd force factor", m});
    m = woofer12(BoxModel::Vented);
    m.Sd_cm2 = 1e-170;
    m.fb = 1e-160;
    out.append({"vented, absurdly small cone and tuning", m});
    return out;
}

class Collector
{
public:
    QList<Value> values;

    void add(const QString &label, double v, double absTol = 0)
    {
        values.append({label, v, false, absTol});
    }
    void add(const QString &label, std::complex<double> v)
    {
        values.append({label + QStringLiteral(".re"), v.real(), true, 0});
        add(label + QStringLiteral(".im"), v.imag());
    }
    // Every 25th point of a plotted curve (both ends included for the 501- and 201-point grids),
    // each with the absolute tolerance `absTol(i)`.
    template <typename AbsTol>
    void addCurve(const QString &label, const QList<double> &y, AbsTol absTol)
    {
        add(label + QStringLiteral(".size"), double(y.size()));
        for (int i = 0; i < y.size(); i += 25)
            add(label + QStringLiteral("[%1]").arg(i), y[i], absTol(i));
    }
    void addCurve(const QString &label, const QList<double> &y)
    {
        addCurve(label, y, [](int) { return 0.0; });
    }
    void addLevels(const QString &label, const QList<double> &y)
    {
        addCurve(label, y, [](int) { return kDbTolerance; });
    }

    static constexpr double kDbTolerance = 1e-12;
};

// A phase difference of two outputs each within 1e-13 is within 2e-13 rad; over the step
// d = max(0.02, 0.002*f) Hz of the delay's central difference that is 2e-13/(4*pi*d) s.
inline double groupDelayTolerance(int i)
{
    const double f = curves::gridFrequency(i, curves::kGridPoints);
    return 2e-13 / (4.0 * std::numbers::pi * std::max(0.02, 0.002 * f)) * 1000.0;
}

// 3.16 Hz to 20 kHz in 16 log steps.
inline double gridFrequency(int i)
{
    return std::pow(10.0, 0.5 + i * (4.3 - 0.5) / 15.0);
}

inline void addSolverValues(Collector &c, const BoxModel &m)
{
    const bool vented = m.encType == BoxModel::Vented;
    const bool bandpass = m.encType == BoxModel::Bandpass4 || m.encType == BoxModel::Bandpass6;
    for (int i = 0; i < 16; ++i) {
        const double f = gridFrequency(i);
        const QString at = QStringLiteral("f%1").arg(i);
        for (double p : {0.0, 100.0, 2000.0}) {
            const QString atp = at + QStringLiteral(" P%1 ").arg(p);
            if (vented) {
                const PortedResult r = pp::portedSolve(m, f, p);
                c.add(atp + QStringLiteral("coneU"), r.coneU);
                c.add(atp + QStringLiteral("portU"), r.portU);
                c.add(atp + QStringLiteral("zin"), r.zin);
                c.add(atp + QStringLiteral("portVelocity"), r.portVelocity);
            }
            if (bandpass) {
                const BandpassResult r = pp::bandpassSolve(m, f, p);
                c.add(atp + QStringLiteral("coneU"), r.coneU);
                c.add(atp + QStringLiteral("rearPortU"), r.rearPortU);
                c.add(atp + QStringLiteral("frontPortU"), r.frontPortU);
                c.add(atp + QStringLiteral("zin"), r.zin);
                c.add(atp + QStringLiteral("rearPortVelocity"), r.rearPortVelocity);
                c.add(atp + QStringLiteral("frontPortVelocity"), r.frontPortVelocity);
            }
            c.add(atp + QStringLiteral("systemImpedance"), systemImpedance(m, f, p));
            c.add(atp + QStringLiteral("excursion"), coneDisplacement_mm(m, f, p));
        }
        if (bandpass) {
            const BandpassCoreResult r = pp::bandpassCore(m, f, true, 3.0, 7.0);
            c.add(at + QStringLiteral(" core coneU"), r.coneU);
            c.add(at + QStringLiteral(" core rearPortU"), r.rearPortU);
            c.add(at + QStringLiteral(" core frontPortU"), r.frontPortU);
            c.add(at + QStringLiteral(" core zin"), r.zin);
        }
        const MaxPower mp = maxPowerAt(m, f);
        c.add(at + QStringLiteral(" maxPower"), mp.watts);
        c.add(at + QStringLiteral(" limiter"), double(mp.limiter));
    }
    if (bandpass) {
        const BandpassMetrics bm = bandpassMetrics(m);
        c.add(QStringLiteral("metrics fLow"), bm.fLow);
        c.add(QStringLiteral("metrics fHigh"), bm.fHigh);
        c.add(QStringLiteral("metrics peakSpl"), bm.peakSpl);
        c.add(QStringLiteral("metrics rippleDb"), bm.rippleDb);
        const BandpassResponse br = pp::bandpassResponse(m, pp::kRippleTrim);
        c.add(QStringLiteral("response fLow"), br.fLow);
        c.add(QStringLiteral("response fHigh"), br.fHigh);
        c.add(QStringLiteral("response peakDb"), br.peakDb);
        c.add(QStringLiteral("response rippleDb"), br.rippleDb);
        c.add(QStringLiteral("response valid"), br.valid ? 1.0 : 0.0);
    }
}

inline void addResults(Collector &c, const BoxModel &m)
{
    c.add(QStringLiteral("alpha"), m.alpha);
    c.add(QStringLiteral("fc"), m.fc);
    c.add(QStringLiteral("qtc"), m.qtc);
    c.add(QStringLiteral("f3"), m.f3);
    c.add(QStringLiteral("eta0"), m.eta0);
    c.add(QStringLiteral("splRef"), m.splRef);
    c.add(QStringLiteral("bpFLow"), m.bpFLow);
    c.add(QStringLiteral("bpFHigh"), m.bpFHigh);
    c.add(QStringLiteral("bpRippleDb"), m.bpRippleDb);
    c.add(QStringLiteral("bpPeakSpl"), m.bpPeakSpl);
}

inline void addCurves(Collector &c, const BoxModel &m)
{
    for (double watts : {1.0, 100.0}) {
        const QString w = QStringLiteral("spl %1W ").arg(watts);
        const curves::SplModelCurves spl = curves::splModelCurves(m, watts, std::nullopt);
        c.addLevels(w + QStringLiteral("main"), spl.main);
        c.addLevels(w + QStringLiteral("sub0"), spl.sub[0]);
        c.addLevels(w + QStringLiteral("sub1"), spl.sub[1]);
    }
    c.addCurve(QStringLiteral("group delay"), curves::groupDelayModelCurve(m), groupDelayTolerance);
    c.addCurve(QStringLiteral("excursion"), curves::excursionModelCurve(m, 100.0));
    const curves::VoltageModelCurves v = curves::voltageModelCurves(m, 100.0);
    c.addCurve(QStringLiteral("volts"), v.volts);
    c.addCurve(QStringLiteral("amps"), v.amps);
    c.addCurve(QStringLiteral("ohms"), v.ohms);
    int k = 0;
    for (const curves::PVCurve &pv : curves::portVelocityModelCurves(m, 100.0))
        c.addCurve(QStringLiteral("port velocity %1").arg(k++), pv.y);
    const curves::MaxSplModelCurves mx = curves::maxSplModelCurves(m);
    c.addLevels(QStringLiteral("max spl"), mx.ceiling);
    c.addLevels(QStringLiteral("thermal"), mx.thermal);
}

// The outputs of one model as the plots receive it (effective, with its results).
inline QList<Value> outputs(const BoxModel &model)
{
    const BoxModel m = coilregression::plotted(model);
    Collector c;
    addResults(c, m);
    addSolverValues(c, m);
    addCurves(c, m);
    return c.values;
}

} // namespace solveroutputs
