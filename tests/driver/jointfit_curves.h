#pragma once

// The curves of the joint-fit tests: sweeps synthesised from the lumped circuit of known
// drivers (written again in impedance_samples.h, not taken from the fit), free and with masses
// or a box, with the noise and the ripple of a real measurement chain.

#include "impedance_samples.h"

#include "driver/impedancecurve.h"
#include "driver/jointfit.h"

#include <QStringList>

#include <cmath>

namespace jointcurves {

// The second curves a set may hold besides free air: 15 g and 30 g on the 22 g cone, a 10 L
// box on its 20 L Vas.
enum Extra { Mass15 = 1, Mass30 = 2, Box10 = 4 };

inline ImpedanceCurve curveOf(const QByteArray &text)
{
    const ImpedanceReadResult r = impedancecurve::parse(text);
    if (!r.ok)
        qWarning("%s", qPrintable(r.error));
    return r.curve;
}

// A stepped-sine measurement of 1/48 octave from 10 Hz to 20 kHz with 1 % noise (each curve
// its own) and the measurement chain's ripple.
inline samples::SweepOptions rough(unsigned seed, bool phase = true, double rippleDb = 0.5)
{
    samples::SweepOptions o;
    o.perOctave = 48;
    o.noise = 0.01;
    o.rippleDb = rippleDb;
    o.seed = seed;
    o.phase = phase;
    return o;
}

inline QList<jointfit::CurveInput> curvesOf(const samples::Driver &d, int extras, bool phase = true,
                                            double rippleDb = 0.5)
{
    auto o = [&](unsigned seed) { return rough(seed, phase, rippleDb); };
    QList<jointfit::CurveInput> c;
    c.append({curveOf(samples::sweep(d, o(21))), jointfit::Role::FreeAir, 0, 0, "free.txt"});
    if (extras & Mass15)
        c.append({curveOf(samples::sweep(d.withMass(0.015), o(7))), jointfit::Role::AddedMass, 15.0,
                  0, "m15.txt"});
    if (extras & Mass30)
        c.append({curveOf(samples::sweep(d.withMass(0.030), o(8))), jointfit::Role::AddedMass, 30.0,
                  0, "m30.txt"});
    if (extras & Box10)
        c.append({curveOf(samples::sweep(d.inBox(0.010), o(9))), jointfit::Role::TestBox, 0, 10.0,
                  "box.txt"});
    return c;
}

inline double relErr(double got, double want)
{
    return std::abs(got - want) / want;
}

inline QString setName(int extras)
{
    QStringList parts{QStringLiteral("free")};
    if (extras & Mass15)
        parts << QStringLiteral("15 g");
    if (extras & Mass30)
        parts << QStringLiteral("30 g");
    if (extras & Box10)
        parts << QStringLiteral("10 L box");
    return parts.join(QStringLiteral(" + "));
}

} // namespace jointcurves
