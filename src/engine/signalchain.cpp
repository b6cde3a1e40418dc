#include "engine/signalchain.h"

#include "engine/signalchainprototypes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace signalchain {

namespace {

using cd = std::complex<double>;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// (n0 + n1 s + n2 s^2) / (d0 + d1 s + d2 s^2) in the normalised variable s = j f / fr.
struct Section
{
    double n0 = 1, n1 = 0, n2 = 0;
    double d0 = 1, d1 = 0, d2 = 0;
};

// A stage as a product of sections around one reference frequency, a constant gain and a pure
// delay. A stage whose values make no filter (a corner at 0 Hz, a Q of 0) has no sections.
struct Sections
{
    std::array<Section, 8> s{};
    int count = 0;
    double fr = 1;      // Hz
    double gain = 1;    // linear
    double delay_s = 0; // s
};

void add(Sections &out, const Section &s)
{
    out.s[out.count++] = s;
}

prototype::LowPass lowPassPrototype(const SignalStage &st)
{
    switch (st.alignment) {
    case SignalStage::LinkwitzRiley:
        return prototype::linkwitzRiley(st.order);
    case SignalStage::Bessel:
        return prototype::bessel(st.order);
    case SignalStage::Chebyshev:
        return prototype::chebyshev(st.order, st.ripple_dB);
    default:
        return prototype::butterworth(st.order);
    }
}

// High-pass sections are the low-pass prototype at 1/s: the pair w0^2/(s^2 + s w0/Q + w0^2)
// becomes w0^2 s^2 / (w0^2 s^2 + s w0/Q + 1), the real pole w0/(s + w0) becomes
// w0 s / (w0 s + 1); the corner stays at s = j.
void passSections(const SignalStage &st, Sections &out)
{
    const bool high = st.kind == SignalStage::HighPass;
    prototype::LowPass lp;
    if (effectiveOrder(st) == 2 && st.passQ > 0) {
        lp.sections[0] = {1.0, st.passQ};
        lp.count = 1;
    } else {
        lp = lowPassPrototype(st);
    }
    out.gain = lp.gain;
    for (int i = 0; i < lp.count; ++i) {
        const double w0 = lp.sections[i].w0;
        const double q = lp.sections[i].q;
        const double w2 = w0 * w0;
        if (q > 0)
            add(out, high ? Section{0, 0, w2, 1, w0 / q, w2} : Section{w2, 0, 0, w2, w0 / q, 1});
        else
            add(out, high ? Section{0, w0, 0, 1, w0, 0} : Section{w0, 0, 0, w0, 1, 0});
    }
}

bool positive(double v)
{
    return v > 0 && std::isfinite(v);
}

Sections sectionsOf(const SignalStage &st)
{
    Sections out;
    if (!st.enabled)
        return out;
    const double a = std::pow(10.0, st.gain_dB / 40.0); // the square root of the linear gain
    const double ra = std::sqrt(a);
    switch (st.kind) {
    case SignalStage::HighPass:
    case SignalStage::LowPass:
        if (positive(st.freq_Hz)) {
            out.fr = st.freq_Hz;
            passSections(st, out);
        }
        break;
    case SignalStage::LinkwitzTransform:
        // (s^2 + s w0/Q0 + w0^2) / (s^2 + s wp/Qp + wp^2): the box's own poles cancelled and
        // the target's put in their place; 1 far above both.
        if (positive(st.f0_Hz) && positive(st.q0) && positive(st.fp_Hz) && positive(st.qp)) {
            const double r = st.f0_Hz / st.fp_Hz;
            out.fr = st.fp_Hz;
            add(out, {r * r, r / st.q0, 1, 1, 1.0 / st.qp, 1});
        }
        break;
    case SignalStage::Peaking:
        // (s^2 + s A/Q + 1) / (s^2 + s/(A Q) + 1): A^2 at the centre, 1 far from it.
        if (positive(st.freq_Hz) && positive(st.q)) {
            out.fr = st.freq_Hz;
            add(out, {1, a / st.q, 1, 1, 1.0 / (a * st.q), 1});
        }
        break;
    case SignalStage::LowShelf:
        // A (s^2 + s sqrt(A)/Q + A) / (A s^2 + s sqrt(A)/Q + 1): A^2 at DC, A at the mid-point.
        if (positive(st.freq_Hz) && positive(st.q)) {
            out.fr = st.freq_Hz;
            add(out, {a * a, a * ra / st.q, a, 1, ra / st.q, a});
        }
        break;
    case SignalStage::HighShelf:
        // A (A s^2 + s sqrt(A)/Q + 1) / (s^2 + s sqrt(A)/Q + A): A^2 far above the mid-point.
        if (positive(st.freq_Hz) && positive(st.q)) {
            out.fr = st.freq_Hz;
            add(out, {a, a * ra / st.q, a * a, a, ra / st.q, 1});
        }
        break;
    case SignalStage::Gain:
        out.gain = a * a;
        break;
    case SignalStage::Delay:
        out.delay_s = std::max(0.0, st.delay_ms) * 1e-3;
        break;
    default:
        break;
    }
    return out;
}

cd polynomialAt(double p0, double p1, double p2, double x)
{
    return {p0 - p2 * x * x, p1 * x};
}

// d(arg P(jx))/dx of p0 + p1 s + p2 s^2: p1 (p0 + p2 x^2) / |P(jx)|^2; 0 where P vanishes.
double phaseSlope(double p0, double p1, double p2, double x)
{
    const double re = p0 - p2 * x * x;
    const double im = p1 * x;
    const double mag2 = re * re + im * im;
    return mag2 > 0 ? p1 * (p0 + p2 * x * x) / mag2 : 0.0;
}

} // namespace

int effectiveOrder(const SignalStage &s)
{
    const int n = std::clamp(s.order, 1, prototype::kMaxOrder);
    return s.alignment == SignalStage::LinkwitzRiley ? std::clamp(n + n % 2, 2, 8) : n;
}

cd stageResponse(const SignalStage &st, double f)
{
    const Sections sec = sectionsOf(st);
    const double x = f / sec.fr;
    cd h = sec.gain;
    for (int i = 0; i < sec.count; ++i) {
        const Section &s = sec.s[i];
        h *= polynomialAt(s.n0, s.n1, s.n2, x) / polynomialAt(s.d0, s.d1, s.d2, x);
    }
    if (sec.delay_s > 0)
        h *= std::polar(1.0, -kTwoPi * f * sec.delay_s);
    return h;
}

double stageDelaySeconds(const SignalStage &st, double f)
{
    const Sections sec = sectionsOf(st);
    const double x = f / sec.fr;
    // tau = -d(arg H)/d(omega) = (slope of the denominator - slope of the numerator) / (2 pi fr)
    double slope = 0;
    for (int i = 0; i < sec.count; ++i) {
        const Section &s = sec.s[i];
        slope += phaseSlope(s.d0, s.d1, s.d2, x) - phaseSlope(s.n0, s.n1, s.n2, x);
    }
    return slope / (kTwoPi * sec.fr) + sec.delay_s;
}

} // namespace signalchain
