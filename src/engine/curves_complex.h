#pragma once

#include <complex>
#include <optional>

struct BoxModel;

// The model's responses as complex values, for output that needs the phase as well as the
// level. Both follow the e^(jwt) convention of the circuits: a high-pass leads by 180 degrees
// far below its corner and tends to 0 degrees far above it.
namespace curves {

// Pressure at 1 m in half space, Pa RMS, of the model driven at the constant voltage that puts
// `watts` into its DC resistance, behind its signal chain: p = j*w*rho0*U*V / (2*pi*1 m) for
// the radiated volume velocity U of a vented or bandpass circuit (its ports compressed at the
// power that passes the filter), the second-order high-pass s^2 / (s^2 + s/qtc + 1), s = jf/fc,
// at the reference level of a sealed box or infinite baffle, and the cone's and mouth's pressures
// summed in the model's radiation space for a line or horn. Its level is the SPL plot's main
// curve without a cabin. Empty where the model has no SPL curve.
std::optional<std::complex<double>> splPressure(const BoxModel &m, double watts, double f);

// Electrical input impedance in ohm seen by one amplifier output at f and drive power (W): the
// value whose magnitude systemImpedance gives. For a circuit solved per volt it is
// Re / (1 - BL*U_cone/Sd), the voice-coil equation with the cone's back EMF.
std::complex<double> inputImpedance(const BoxModel &m, double f, double power);

} // namespace curves
