#pragma once

#include "measure/impedanceanalysis.h"

#include <QByteArray>
#include <QString>

#include <optional>

// What the measurement dialog remembers between sessions, in the user's settings: the devices,
// rate, channel mapping, jig and level, and a calibration for each pair of input and output
// devices (a calibration belongs to the converters it was made with).
namespace jigsettings {

struct Setup
{
    QByteArray inputId, outputId;
    int sampleRate = 48000; // Hz
    int channelA = 0;       // input channel across the amplifier output, 0-based
    int channelB = 1;       // input channel across the driver
    bool oneChannel = false;
    bool powerAmplifier = false; // R defaults to 1 Ω behind a power amplifier, 10 Ω on a line out
    double refOhm = 10;
    double levelDbfs = -12;
    double fullScaleVolts = 0; // output's peak voltage at 0 dBFS; 0 when not known
    double checkOhm = 10;      // the known resistor of the check
};

Setup load();
void save(const Setup &setup);

// The calibration stored for the setup's pair of devices at its rate and for its jig (the
// loopback of two inputs, the reference run of one), if any that this program can read.
std::optional<zmeasure::Calibration> calibration(const Setup &setup);
void storeCalibration(const Setup &setup, const zmeasure::Calibration &calibration);

// The settings key of that calibration: device ids hold characters a key must not.
QString calibrationKey(const Setup &setup);

} // namespace jigsettings
