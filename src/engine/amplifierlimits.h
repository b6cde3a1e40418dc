#pragma once

struct BoxModel;
struct ModelCircuits;

// What the model's amplifier lets reach its drivers at one frequency, as the total RMS power of
// a sine in the drive convention of pp::driveVoltage (the voltage that puts the power into the
// DC resistance of the wired drivers), so that it compares with the other limits of the
// maximum-SPL plot. With separate wiring every driver has a channel of the model's amplifier.
namespace amplifier {

// Power at the drivers at f when the amplifier's input is at full scale: the input that drives
// it to its voltage limit V through a flat chain. V^2 / Re of the circuit, times |H(f)|^2 where
// the chain cuts; where it boosts, the amplifier clips at V. 0 without a voltage limit.
double fullDrivePower(const BoxModel &m, double f);

// Whether at f the chain's cut, rather than the amplifier's voltage, sets fullDrivePower.
bool chainCutsFullDrive(const BoxModel &m, double f);

// Largest power at the drivers at f before the amplifier's output current (RMS, per channel)
// reaches its limit, the impedance solved at each trial power (port compression included);
// 0 without a current limit or without the impedance data.
double currentLimitedPower(const BoxModel &m, const ModelCircuits &c, double f);

} // namespace amplifier
