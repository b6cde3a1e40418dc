/*
 * Models an open baffle as a sum over small edge pieces and reads every figure from that sum. make
 * turns an outline and its driver positions into weighted pieces, each with a front and a rear
 * path in metres; response adds them up at one frequency, and the level, delay, first peak and f3
 * searches build on it. forModel first converts a model's millimetres and returns an empty Dipole
 * when fits refuses the model. An empty Dipole is the signal for "no result": response then gives
 * 1 and the figures stay 0.
 */
#include "engine/openbaffle.h"

#include "engine/boxgeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace openbaffle {

namespace {

using cd = std::complex<double>;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Edge pieces of 2 mm keep the phase step between neighbours under a radian to 20 kHz.
constexpr double kStep_m = 0.002;
// Unflanged open end's correction per radius of the mouth.
constexpr double kEndCorrection = 0.6;
// More drivers than any one baffle carries; a model with more has no dipole (each driver adds
// its own edge pieces to every frequency's sum).
constexpr int kMaxDrivers = 64;

// The comparisons are strict, so a point on the edge counts as outside. The outline must not be
// empty, because first() is read before anything else.
bool inside(const QList<diffraction::Point> &outline, diffraction::Point p)
{
    double x0 = outline.first().x, x1 = x0, y0 = outline.first().y, y1 = y0;
    for (const diffraction::Point &q : outline) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return p.x > x0 && p.x < x1 && p.y > y0 && p.y < y1;
}

// The rear cavity of a U-frame as a pipe closed by the baffle: its length with the mouth's end
// correction and the Q of the mouth's radiation loss at its quarter-wave resonance.
void setPipe(Dipole &d, const Frame &frame)
{
    // Written as !(x > 0) so that NaN is refused along with zero and negatives. pipe_m then stays
    // 0, which pipeFactor takes as no pipe.
    if (frame.kind != BoxDesign::UFrame || !(frame.wing_m > 0) || !(frame.mouth_m2 > 0))
        return;
    const double a = std::sqrt(frame.mouth_m2 / std::numbers::pi);
    d.pipe_m = frame.wing_m + kEndCorrection * a;
    // k₀ = π/2L times the mouth radius. A 0.3 m wing with a = 0.3 m gives L = 0.48 m, ka = 0.98
    // and Q = 3.26. As the wing shrinks, L nears 0.6a and ka 2.6, where Q would drop to about
    // 0.46, so the next line holds it at 1.
    const double ka = std::numbers::pi / (2.0 * d.pipe_m) * a;
    d.pipeQ = std::max(1.0, std::numbers::pi / (ka * ka));
}

// What the U-frame's pipe does to the rear wave: 1 / cos(kL(1 − j/2Q)).
cd pipeFactor(const Dipole &d, double k)
{
    if (!(d.pipe_m > 0))
        return 1.0;
    // The imaginary part keeps the cosine away from zero at the quarter-wave resonance. With Q =
    // 3.26 the factor peaks near 4.1 there instead of dividing by zero.
    const cd arg = k * d.pipe_m * cd(1.0, -0.5 / d.pipeQ);
    return 1.0 / std::cos(arg);
}

} // namespace

Dipole make(const QList<diffraction::Point> &outline, const QList<diffraction::Point> &sources,
            double distance_m, const Frame &frame)
{
    Dipole d;
    if (outline.size() < 3 || sources.isEmpty() || !(distance_m > 0))
        return d;
    const bool winged = frame.kind != BoxDesign::FlatBaffle && frame.wing_m > 0;
    const double extra = frame.kind == BoxDesign::HFrame ? 2.0 * frame.wing_m : frame.wing_m;
    const double board = std::max(0.0, frame.board_m);
    for (const diffraction::Point &s : sources) {
        // One source outside discards the whole dipole, including the pieces already gathered from
        // earlier sources.
        if (!inside(outline, s))
            return Dipole{};
        const diffraction::Edges e = diffraction::edges(outline, s, distance_m, kStep_m);
        for (const diffraction::Edges::Piece &p : e.pieces) {
            const bool wing = winged && frame.sides.contains(p.side);
            // The board's thickness counts at every edge, the wing's detour only at the sides that
            // carry one. With a delay of 0.15 m, an 18 mm board and 0.2 m H-frame wings, the rear
            // path is 0.15 + 0.018 + 0.4 = 0.568 m.
            const double rear = p.delay + board + (wing ? extra : 0.0);
            // Dividing by the number of sources makes the result their average, so adding drivers
            // does not raise the level by itself.
            d.pieces.append({p.weight / sources.size(), p.delay, rear});
        }
    }
    setPipe(d, frame);
    return d;
}

double cutout_mm(const BoxModel &m)
{
    if (m.driverCutout_mm > 0)
        return m.driverCutout_mm;
    // The factor 100 turns cm² into mm²: 530 cm² gives a diameter of about 260 mm. A negative area
    // is held to 0 to keep the root real.
    const double dd = 2.0 * std::sqrt(std::max(0.0, m.Sd_cm2) * 100.0 / std::numbers::pi);
    return boxgeometry::kCutoutPerDd * dd;
}

QList<diffraction::Point> driverPositions(const BoxModel &m)
{
    const double w = m.design.width_mm;
    const double h = m.design.height_mm;
    // The upper limit bounds the list for an absurd driver count. It is one above kMaxDrivers, but
    // fits tests the model's own count and refuses such a model anyway.
    const int n = std::clamp(m.numDrivers, 1, kMaxDrivers + 1);
    // Drivers without a known cone still stand a millimetre apart.
    const double pitch = std::max(1.0, 1.1 * cutout_mm(m));
    const double x = m.design.driverX_mm > 0 ? m.design.driverX_mm : w / 2.0;
    // By default the column is centred: three drivers with a 220 mm pitch on a 1000 mm board start
    // at 500 + 220 = 720 mm and continue at 500 and 280 mm.
    const double top =
        m.design.driverY_mm > 0 ? m.design.driverY_mm : h / 2.0 + (n - 1) * pitch / 2.0;
    QList<diffraction::Point> out;
    for (int i = 0; i < n; ++i)
        out.append({x / 1000.0, (top - i * pitch) / 1000.0});
    return out;
}

bool fits(const BoxModel &m)
{
    const BoxDesign &b = m.design;
    if (!(b.width_mm > 0) || !(b.height_mm > 0) || !(b.listenDistance_m > 0))
        return false;
    const QList<diffraction::Point> outline =
        diffraction::rectangle(b.width_mm / 1000.0, b.height_mm / 1000.0);
    // This looks at the raw count, since driverPositions clamps its list and would hide the
    // excess.
    if (m.numDrivers > kMaxDrivers)
        return false;
    const QList<diffraction::Point> drivers = driverPositions(m);
    return std::all_of(drivers.begin(), drivers.end(),
                       [&](diffraction::Point p) { return inside(outline, p); });
}

Dipole forModel(const BoxModel &m)
{
    const BoxDesign &b = m.design;
    if (!fits(m))
        return {};
    const double w = b.width_mm / 1000.0;
    const double h = b.height_mm / 1000.0;
    Frame frame;
    frame.kind = b.baffleFrame;
    frame.wing_m = b.wingDepth_mm / 1000.0;
    frame.sides = {1, 3}; // the right and left edges of diffraction::rectangle
    frame.mouth_m2 = w * h;
    // The layer count is clamped to 1 or 2 exactly as in openbafflecuts::compute, so the sound and
    // the cut list describe the same board. Two 18 mm layers give 0.036 m.
    frame.board_m = b.baffleThick_mm * std::clamp(b.baffleLayers, 1, 2) / 1000.0;
    return make(diffraction::rectangle(w, h), driverPositions(m), b.listenDistance_m, frame);
}

cd response(const Dipole &d, double f, double c)
{
    if (!d.valid())
        return 1.0;
    const double k = kTwoPi * f / c;
    const cd pipe = pipeFactor(d, k);
    // When the weights add up to nearly one half, the front and rear sums together cancel the
    // direct 1 as k approaches 0. That is the dipole's bass loss.
    cd sum(0.0, 0.0);
    for (const Piece &p : d.pieces)
        sum += p.weight * (std::polar(1.0, -k * p.front) + pipe * std::polar(1.0, -k * p.rear));
    return 1.0 - sum;
}

double levelDb(const Dipole &d, double f, double c)
{
    // The floor turns a complete null into −240 dB instead of minus infinity.
    return 20.0 * std::log10(std::max(1e-12, std::abs(response(d, f, c))));
}

double delayMs(const Dipole &d, double f, double c)
{
    if (!d.valid() || !(f > 0))
        return 0.0;
    // A step of 0.2 % of f, but at least 0.02 Hz, which takes over below 10 Hz.
    const double step = std::max(0.02, 0.002 * f);
    const cd up = response(d, f + step, c);
    const cd down = response(d, std::max(0.01, f - step), c);
    // The span repeats the clamp of the lower point, so the slope stays right when the two sides
    // are unequal. At f = 0.015 Hz the points are 0.035 and 0.01 Hz, 0.025 Hz apart.
    const double span = f + step - std::max(0.01, f - step);
    if (std::abs(up) < 1e-100 || std::abs(down) < 1e-100)
        return 0.0;
    // Multiplying by the conjugate gives the phase difference directly, with no unwrapping as long
    // as it stays within ±π over the span. A fall of 0.01 rad over 0.4 Hz is a delay of about 4
    // ms.
    return -std::arg(up * std::conj(down)) / (kTwoPi * span) * 1000.0;
}

double pathDifference_m(const Dipole &d)
{
    double w = 0.0, wd = 0.0;
    for (const Piece &p : d.pieces) {
        w += p.weight;
        wd += p.weight * p.rear;
    }
    return w > 0 ? wd / w : 0.0;
}

double equalisationHz(const Dipole &d, double c)
{
    const double path = pathDifference_m(d);
    return path > 0 ? c / (2.0 * path) : 0.0;
}

Peak firstPeak(const Dipole &d, double c)
{
    if (!d.valid())
        return {};
    // A 1/48-octave scan from 5 Hz finds the first rise that turns (the dipole's peaks are
    // octaves wide), then a golden-section search pins it.
    const auto mag = [&](double f) { return std::abs(response(d, f, c)); };
    const double ratio = std::pow(2.0, 1.0 / 48.0);
    double f0 = 5.0, f1 = f0 * ratio, f2 = f1 * ratio;
    double m1 = mag(f1), m2 = mag(f2);
    // Slides a window of three neighbouring frequencies upwards. Requiring m1 > 1 skips any turn
    // that still lies below the half-space level.
    while (f2 < 20000.0 && !(m2 < m1 && m1 > 1.0)) {
        f0 = f1;
        f1 = f2;
        m1 = m2;
        f2 *= ratio;
        m2 = mag(f2);
    }
    if (!(f2 < 20000.0))
        return {};
    double lo = f0, hi = f2;
    const double g = (std::sqrt(5.0) - 1.0) / 2.0;
    double a = hi - g * (hi - lo), b = lo + g * (hi - lo);
    double ma = mag(a), mb = mag(b);
    for (int i = 0; i < 50; ++i) {
        // Keeps the bracket's part around the higher point. The golden ratio lets the surviving
        // inner point serve again, so each pass needs one new response; 50 passes shrink the
        // bracket by a factor of about 3·10⁻¹¹.
        if (ma > mb) {
            hi = b;
            b = a;
            mb = ma;
            a = hi - g * (hi - lo);
            ma = mag(a);
        } else {
            lo = a;
            a = b;
            ma = mb;
            b = lo + g * (hi - lo);
            mb = mag(b);
        }
    }
    const double f = (lo + hi) / 2.0;
    return {f, 20.0 * std::log10(mag(f))};
}

Figures figures(const BoxModel &m, double c)
{
    Figures out;
    const Dipole d = forModel(m);
    if (!d.valid())
        return out;
    out.valid = true;
    out.path_m = pathDifference_m(d);
    out.equalisationHz = equalisationHz(d, c);
    out.peak = firstPeak(d, c);
    return out;
}

double f3(const Dipole &d, double c, const std::function<double(double)> &level, double pass)
{
    const Peak peak = firstPeak(d, c);
    const double threshold = pass * 0.7071067811865476;
    if (!(peak.f > 0) || !(pass > 0) || !(level(peak.f) >= threshold))
        return 0.0;
    const double ratio = std::pow(2.0, 1.0 / 48.0);
    double hi = peak.f;
    double lo = hi / ratio;
    // Walks down in 1/48-octave steps and stops at the first one under the threshold, so a
    // response that recovers further down is not considered.
    while (lo > 1.0 && level(lo) >= threshold) {
        hi = lo;
        lo /= ratio;
    }
    if (!(lo > 1.0))
        return 1.0;
    for (int i = 0; i < 50; ++i) {
        // Bisects on a logarithmic scale. lo always lies under the threshold and hi at or above
        // it, so the crossing stays between them.
        const double mid = std::sqrt(lo * hi);
        (level(mid) < threshold ? lo : hi) = mid;
    }
    return std::sqrt(lo * hi);
}

} // namespace openbaffle
