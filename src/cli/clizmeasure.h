#pragma once

class QCommandLineParser;

// `zmeasure`: the impedance of a driver from a recording of the measuring jig, or measured live
// through the sound card.
namespace cli {

// The live path: --list-devices, or --device-in/--device-out with --ref-ohm, --level-dbfs,
// --calibration, --min-coherence and -o, as parsed by runZmeasure. Returns the exit status.
int runZmeasureLive(const QCommandLineParser &parser);

} // namespace cli
