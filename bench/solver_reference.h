#pragma once

#include <cmath>
#include <complex>
#include <numbers>

// The lumped vented-box and 4th-order bandpass circuits written the straightforward way, as a
// textbook states them, with every per-model constant formed beforehand: the arithmetic
// baseline the engine's solvers are measured against in the same run. Complex quotients and
// magnitudes are plain arithmetic (a*conj(b)/|b|^2, sqrt(|z|^2)), as a hand-written kernel would
// have them; the port velocity is iterated like the engine does (half steps, 24 rounds at most).
namespace reference {

using cd = std::complex<double>;

inline cd div(cd a, cd b)
{
    const double n = b.real() * b.real() + b.imag() * b.imag();
    return {(a.real() * b.real() + a.imag() * b.imag()) / n,
            (a.imag() * b.real() - a.real() * b.imag()) / n};
}

inline double mag(cd z)
{
    return std::sqrt(z.real() * z.real() + z.imag() * z.imag());
}

struct Driver
{
    double sd, bl, re, mass, cm, rm; // SI, all drivers
};

struct Port
{
    double cab, map, rl, kOverA, area; // chamber compliance, port mass, losses, all ports' area
};

struct Flows
{
    cd cone;
    cd port;
    double zin = 0;
};

// Parallel compliance and port, and the port's share of the flow.
inline void chamber(const Port &c, double w, double v, cd &z, cd &zport)
{
    const cd zbox(0.0, -1.0 / (w * c.cab));
    zport = cd(c.rl + c.kOverA * std::abs(v), w * c.map);
    z = zbox * zport / (zbox + zport);
}

inline Flows evaluate(const Driver &d, double w, const cd &zab, const cd &zport,
                      const cd &zportLoad)
{
    const cd zm(d.rm, w * d.mass - 1.0 / (w * d.cm));
    const cd zmech = zm + d.sd * d.sd * zab;
    Flows r;
    r.cone = div(d.sd * d.bl, d.bl * d.bl + d.re * zmech);
    r.port = div(zportLoad * r.cone, zport);
    r.zin = mag(d.re + div(d.bl * d.bl, zmech));
    return r;
}

// Vented box at f (Hz) and drive voltage `volts`; the port velocity (m/s) is returned in `v`.
inline Flows vented(const Driver &d, const Port &p, double f, double volts, double &v)
{
    const double w = 2.0 * std::numbers::pi * f;
    cd zab;
    cd zport;
    v = 0;
    for (int i = 0; volts > 0 && i < 24; ++i) {
        chamber(p, w, v, zab, zport);
        const double next =
            v + 0.5 * (volts * mag(evaluate(d, w, zab, zport, zab).port) / p.area - v);
        const double change = std::abs(next - v);
        v = next;
        if (change <= (next < 1.0 ? 1e-4 : 1e-4 * next))
            break;
    }
    chamber(p, w, v, zab, zport);
    return evaluate(d, w, zab, zport, zab);
}

// 4th-order bandpass (sealed rear chamber of compliance `rearCab`, ported front chamber).
inline Flows bandpass4(const Driver &d, double rearCab, const Port &front, double f, double volts,
                       double &v)
{
    const double w = 2.0 * std::numbers::pi * f;
    const cd zr(0.0, -1.0 / (w * rearCab));
    cd zf;
    cd zport;
    v = 0;
    for (int i = 0; volts > 0 && i < 24; ++i) {
        chamber(front, w, v, zf, zport);
        const Flows r = evaluate(d, w, zr + zf, zport, zf);
        const double next = v + 0.5 * (volts * mag(r.port) / front.area - v);
        const double change = std::abs(next - v);
        v = next;
        if (change <= (next < 1.0 ? 1e-4 : 1e-4 * next))
            break;
    }
    chamber(front, w, v, zf, zport);
    return evaluate(d, w, zr + zf, zport, zf);
}

} // namespace reference
