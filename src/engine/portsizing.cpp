#include "engine/portsizing.h"

#include "engine/boxmodel.h"
#include "engine/curves.h"
#include "engine/drive.h"
#include "engine/driverset.h"
#include "engine/largesignal.h"
#include "engine/modelcircuits.h"
#include "engine/ported.h"
#include "engine/signalchainmodel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace portsizing {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kMinSize_mm = 1.0;
constexpr double kMaxSize_mm = 2000.0;
// Relative precision of the power and size searches.
constexpr double kRelTolerance = 1e-4;

BoxModel withPortSize(BoxModel m, const Request &req, double size_mm)
{
    m.portShape = req.shape;
    if (req.shape == BoxModel::Rectangular) {
        m.portWidth_mm = req.width_mm;
        m.portHeight_mm = size_mm;
    } else {
        m.portWidth_mm = size_mm;
    }
    return m;
}

Result failure(const QString &why)
{
    Result r;
    r.error = why;
    return r;
}

} // namespace

double largestExcursion(const BoxModel &eff, double power, double *at)
{
    const ModelCircuits circuits(eff);
    double most = 0;
    for (int k = 0; k < curves::kGridPoints; ++k) {
        const double f = curves::gridFrequency(k, curves::kGridPoints);
        const double x = coneDisplacement_mm(eff, circuits, f, power * hpfPowerScale(eff, f));
        if (x > most) {
            most = x;
            if (at)
                *at = f;
        }
    }
    return most;
}

double excursionLimitedPower(const BoxModel &eff, double limit_mm, double *at)
{
    const double sd = eff.Sd_cm2 * 1e-4;
    const double volts1W = pp::driveVoltage(eff, 1.0);
    if (!pp::hasPortedData(eff) || !(limit_mm > 0) || !(sd > 0) || !(volts1W > 0))
        return 0.0;
    // First estimate from the small-signal excursion, which grows with the voltage, i.e. with
    // the square root of the power: each cone moves |U|/(N*Sd*w) per volt, to a peak sqrt(2)
    // times that of the RMS drive.
    const int n = std::max(1, eff.numDrivers);
    const pp::PortedCircuit circuit(eff);
    double estimate = 0;
    for (int k = 0; k < curves::kGridPoints; ++k) {
        const double f = curves::gridFrequency(k, curves::kGridPoints);
        const double perVolt_mm =
            std::abs(circuit.solve(f, 0.0).coneU) / (n * sd * kTwoPi * f) * 1000.0;
        const double x1W =
            perVolt_mm * pp::kSinePeakFactor * volts1W * std::sqrt(hpfPowerScale(eff, f));
        if (x1W > 0 && std::isfinite(x1W)) {
            const double p = (limit_mm / x1W) * (limit_mm / x1W);
            if (estimate == 0 || p < estimate)
                estimate = p;
        }
    }
    if (!(estimate > 0))
        return 0.0;
    // Port compression changes the excursion at high power (a port choked by its losses loads
    // the cone like a sealed box): bisect the power on the large-signal excursion, around the
    // estimate.
    double lo = estimate / 64.0;
    double hi = estimate * 4096.0;
    if (largestExcursion(eff, lo, nullptr) > limit_mm)
        return 0.0;
    if (largestExcursion(eff, hi, nullptr) <= limit_mm)
        lo = hi;
    while (hi / lo > 1.0 + kRelTolerance) {
        const double mid = std::sqrt(lo * hi);
        (largestExcursion(eff, mid, nullptr) <= limit_mm ? lo : hi) = mid;
    }
    if (at)
        largestExcursion(eff, lo, at);
    return lo;
}

double peakPortVelocity(const BoxModel &eff, double power, double *at)
{
    const pp::PortedCircuit circuit(eff);
    double peak = 0;
    for (int k = 0; k < curves::kGridPoints; ++k) {
        const double f = curves::gridFrequency(k, curves::kGridPoints);
        const double v = circuit.solve(f, power * hpfPowerScale(eff, f)).portVelocity;
        if (v > peak) {
            peak = v;
            if (at)
                *at = f;
        }
    }
    return peak;
}

// Where a subsonic filter goes in front of a vented box: far enough under fb to leave the
// pass band alone, high enough to stop the cone unloading under the tuning.
constexpr double kSubsonicShareOfFb = 0.7;

Result sizeForExcursion(const BoxModel &eff, const Request &req)
{
    if (eff.encType != BoxModel::Vented)
        return failure(QStringLiteral("Port sizing for excursion needs a vented box."));
    if (const unsigned lack = driverset::lacking(eff, driverset::Figure::Excursion))
        return failure(QStringLiteral("The cone excursion needs the driver's %1.")
                           .arg(smallsignal::paramList(lack)));
    if (!pp::hasPortedData(eff) || !(eff.Re > 0))
        return failure(QStringLiteral("The driver and box need fs, Qms, Re, mms, BL, Sd, the "
                                      "volume and the tuning."));
    const double limit = req.useXlim ? eff.xlim_mm : eff.xmax_mm;
    if (!(limit > 0))
        return failure(req.useXlim ? QStringLiteral("The driver has no Xlim.")
                                   : QStringLiteral("The driver has no Xmax."));
    if (req.shape == BoxModel::Rectangular && !(req.width_mm > 0))
        return failure(QStringLiteral("A slot port needs its width."));

    Result r;
    r.limit_mm = limit;
    r.velocityLimit = portVelocityLimit(eff.portFlare);
    // The power at which the cone reaches its limit depends on the port (its compression), so
    // each trial size is judged at its own excursion-limited power. The peak velocity falls as
    // the port grows: bisect the size on a logarithmic scale for the smallest that keeps under
    // the limit.
    const auto fits = [&](double size) {
        const BoxModel trial = withPortSize(eff, req, size);
        const double p = excursionLimitedPower(trial, limit);
        return p > 0 && peakPortVelocity(trial, p) <= r.velocityLimit;
    };
    if (!(excursionLimitedPower(withPortSize(eff, req, kMaxSize_mm), limit) > 0))
        return failure(QStringLiteral("The cone excursion cannot be computed for this model."));
    if (!fits(kMaxSize_mm))
        return failure(QStringLiteral("No port up to %1 mm keeps under %2 m/s.")
                           .arg(kMaxSize_mm)
                           .arg(r.velocityLimit));
    double lo = kMinSize_mm;
    double hi = kMaxSize_mm;
    if (fits(lo))
        hi = lo;
    while (hi / lo > 1.0 + kRelTolerance) {
        const double mid = std::sqrt(lo * hi);
        (fits(mid) ? hi : lo) = mid;
    }
    r.size_mm = hi;
    const BoxModel port = withPortSize(eff, req, hi);
    r.power_W = excursionLimitedPower(port, limit, &r.excursionFreq);
    r.peakVelocity = peakPortVelocity(port, r.power_W, &r.peakFreq);
    r.unloadsBelowTuning = !signalchain::hasHighPass(eff) && eff.fb > 0 && r.excursionFreq < eff.fb;
    r.suggestedFilterHz = r.unloadsBelowTuning ? kSubsonicShareOfFb * eff.fb : 0.0;
    r.ok = true;
    return r;
}

} // namespace portsizing
