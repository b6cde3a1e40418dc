#pragma once

#include "measure/impedanceanalysis.h"

#include <optional>

class QCommandLineParser;

// `zmeasure`: the impedance of a driver from a recording of the measuring jig, or measured live
// through the sound card.
namespace cli {

// The live path: --list-devices, or --device-in/--device-out with --ref-ohm, --level-dbfs,
// --calibration, --min-coherence and -o, as parsed by runZmeasure. Returns the exit status.
int runZmeasureLive(const QCommandLineParser &parser);

// The analysis options of --min-coherence; nullopt after printing what is wrong.
std::optional<zmeasure::Options> analysisOptions(const QCommandLineParser &parser);
// The calibration of --calibration, none without it; false after printing why it cannot be
// used.
bool loadCalibration(const QCommandLineParser &parser, std::optional<zmeasure::Calibration> &cal);

} // namespace cli
