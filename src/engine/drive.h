#pragma once

#include <numbers>

struct BoxModel;

// One drive convention for every power-driven figure: the amplifier delivers the stated power
// into the DC resistance of the wired drivers, at a voltage that is constant over frequency
// (as the 1 W / 1 m sensitivity and the reference efficiency define it). Near resonance the
// array then draws less than that power, exactly as it does on a real amplifier.
namespace pp {

// DC resistance the circuit sees, ohm: N*Re in series, Re/N in parallel. Separate channels
// carrying the same signal act as parallel wiring at the channel voltage.
double circuitRe(const BoxModel &m);

// Force factor of the wired drivers as one equivalent driver: N*BL in series, BL otherwise.
double circuitBL(const BoxModel &m);

// Peak over RMS value of a sine. The applied power is an RMS power: its drive voltage, and the
// cone excursion and port air velocity it drives, peak at sqrt(2) times their RMS values, and
// Xmax, Xlim and the port-velocity limits are peak figures.
inline constexpr double kSinePeakFactor = std::numbers::sqrt2;

// Voltage (V RMS) that puts `power` W into circuitRe; 0 without power or resistance.
double driveVoltage(const BoxModel &m, double power);

// Voltage across one driver at that drive, V RMS: each of N identical drivers takes P/N into
// its own Re, whatever the wiring.
double perDriverVoltage(const BoxModel &m, double power);

// 10*log10(rho0*c / (2*pi*p_ref^2)) with p_ref = 20 uPa: the level at 1 m in half space of a
// source radiating 1 W, dB SPL (112.155 dB at 1.2 kg/m^3 and 344 m/s). `c` in m/s.
double referenceLevelDb(double c);

// Half-space level at 1 m, dB SPL, of a volume velocity whose 2*pi*f*|U| per volt is
// `omegaU`, driven with `volts`: p = rho0 * omega*|U| * V / (2*pi*1 m). NaN when silent.
double halfSpaceSplDb(double omegaU, double volts);

// The pressure factor of the model's radiation space over half space, 2*pi/Omega (0.5, 1, 2, 4;
// radiation::spaceFactor), and the same in dB (-6.02, 0, +6.02, +12.04). An open baffle is heard
// as a dipole in free air whatever the space: 1 and 0 dB.
double spaceFactor(const BoxModel &m);
double spaceGainDb(const BoxModel &m);

// The same in the model's radiation space: halfSpaceSplDb plus spaceGainDb (exactly
// halfSpaceSplDb in half space).
double spaceSplDb(const BoxModel &m, double omegaU, double volts);

// The pass-band level a sealed or infinite-baffle curve is drawn from, dB: splRef, which
// carries the model's space, or for a relative level (no sensitivity data, splRef 0) the
// space's gain over the half-space pass band, as the circuit levels have it.
double closedReferenceDb(const BoxModel &m);

} // namespace pp
