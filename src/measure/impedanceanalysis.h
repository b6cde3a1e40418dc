#pragma once

#include "driver/impedancecurve.h"
#include "measure/stereorecording.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <complex>
#include <optional>
#include <span>

// The impedance of a driver from a two-channel recording of the measuring jig.
//
// Two-channel jig (the usual one):
//
//     amplifier or line output ──┬── R (reference resistor) ──┬── driver ──┐
//                                │                            │            │
//                          input A (+)                  input B (+)        │
//     amplifier ground ──────────┴── inputs' ground ──────────┴────────────┘
//
// A sees the output voltage, B the voltage across the driver; the current through the driver
// is (A − B)/R, so Z = R·B/(A − B). Both channels are sampled by the same converter clock, so
// the ratio B/A holds no latency and needs no knowledge of the stimulus.
//
// Loopback calibration: both inputs across the output (A and B clipped to the same point, no
// resistor or driver). B/A then is the inputs' own difference in gain and phase, which every
// measurement divides out.
//
// One-channel jig, for an interface with a single input (only B is wired):
//   1. Reference run: input B clipped across the output, where A would be (the far end of R
//      shorted to the output side, the driver out of circuit). B/stimulus is then the whole
//      chain of output converter, amplifier and input.
//   2. Measurement run: input B back across the driver, as in the two-channel jig. The output
//      voltage A is rebuilt as the stimulus through the chain of the reference run.
// The latency of each run is measured and removed, so the two runs need not share it; the
// amplifier's gain and level setting must stay as they were in the reference run.
namespace zmeasure {

struct Jig
{
    double refOhm = 10;      // the series reference resistor, Ω
    bool oneChannel = false; // only input B is wired (see above)
};

struct Options
{
    double fMin_Hz = 10;
    double fMax_Hz = 20000; // further limited to 0.45 × the sample rate
    int pointsPerOctave = 48;
    // Points whose coherence between the channels falls below this are dropped (noise, hum,
    // a distorting amplifier).
    double minCoherence = 0.95;
    // A sample whose magnitude reaches this (full-scale units) counts as clipped.
    double clipLevel = 0.999;
};

// A recording shorter than this cannot resolve the lowest octave, s.
inline constexpr double kMinRecordingSeconds = 1.0;
// Channel A's peak must reach this for a measurement, dBFS.
inline constexpr double kMinSignalDbfs = -60.0;

// The frequencies of the analysis grid: fMin·2^(k/pointsPerOctave) up to fMax (limited to
// 0.45 × the sample rate), and that top itself where it falls between two points, Hz.
QList<double> frequencyGrid(const Options &options, int sampleRate);

// The transfer function Y/X of two simultaneously sampled signals, estimated from the cross-
// spectrum over the auto-spectrum of the whole record, each averaged over the bins of the
// grid point's band (1/pointsPerOctave wide, at least three bins). Coherence
// |Gxy|² / (Gxx·Gyy) over the same bins is 1 for a noiseless linear relation and falls with
// noise or distortion; it is 0 where X carries nothing. Works with any broadband excitation
// that starts and ends within the record (a sweep with silence around it) or that is
// periodic over it.
struct Transfer
{
    QList<double> freq; // Hz
    QList<std::complex<double>> h;
    QList<double> coherence; // 0…1
};
Transfer transfer(std::span<const float> x, std::span<const float> y, int sampleRate,
                  const Options &options);

// The transfer from a stimulus to its recording with the latency (s) taken out first, so that
// a straight wire reads 0 dB and 0° at every frequency: the stimulus, delayed by the latency,
// is the X of the estimate above. A delay left in would turn the phase within each band and
// cancel the average.
Transfer transferAfterLatency(std::span<const float> stimulus, std::span<const float> recorded,
                              int sampleRate, const Options &options, double latency_s);

// The delay from stimulus to recording, s: the cross-correlation peak, refined below one
// sample by the phase slope of the cross-spectrum around it. 0 when either is silent.
double latency_s(std::span<const float> stimulus, std::span<const float> recorded, int sampleRate);

// Peak levels of both inputs (dBFS, -200 for silence) and whether either clips.
struct LevelCheck
{
    double peakA_dbfs = -200;
    double peakB_dbfs = -200;
    bool clipA = false;
    bool clipB = false;
};
LevelCheck levels(std::span<const float> a, std::span<const float> b, double clipLevel = 0.999);

// What a calibration run measured, on its frequency grid (interpolated onto another grid when
// used). Either part may be empty.
struct Calibration
{
    QList<double> freq; // Hz, rising
    // B/A with both inputs across the output: the channels' relative gain and phase.
    QList<std::complex<double>> bOverA;
    // One-channel jig: the output as input B sees it, B/stimulus, latency removed.
    QList<std::complex<double>> oneChannelRef;
    // The latency of the one-channel reference run, s. A later run is assumed to differ from it
    // by whole samples only (the same converters on the same clock), which keeps the filtering
    // of the driver from shifting the fractional part.
    double oneChannelLatency_s = 0;

    bool isEmpty() const { return freq.isEmpty(); }
    QJsonObject toJson() const;
    // Nullopt for anything that is not a calibration this program wrote (wrong kind, sizes that
    // disagree, frequencies not rising, values not finite or zero).
    static std::optional<Calibration> fromJson(const QJsonObject &json);
};

// The loopback calibration from a run with both inputs across the output. Refused (nullopt,
// *error set) for the same faults a measurement refuses, and where the channels disagree by
// more than 6 dB or their ratio varies by more than 2 dB across the band (an input not on the
// output).
std::optional<Calibration> loopbackCalibration(const StereoRecording &rec, const Options &options,
                                               QString *error);

// The one-channel reference from the reference run (input B across the output) and the
// stimulus that was played.
std::optional<Calibration> oneChannelReference(const StereoRecording &rec,
                                               std::span<const float> stimulus,
                                               const Options &options, QString *error);

struct Measurement
{
    bool ok = false;
    QString error;             // one line for the user when !ok
    ImpedanceCurve curve;      // |Z| Ω and phase in degrees on the grid, dropped points left out
    QList<double> droppedFreq; // Hz, points under the coherence threshold
    double latency_s = 0;      // stimulus to channel A (B for one channel); 0 without stimulus
    LevelCheck levels;
};

// Z = R·B/(A − B) of a recording of the jig, B/A corrected by cal's loopback part when given.
// One-channel: A is the stimulus (required) through cal's reference (required). Refused with
// one line: an input clips, no signal on A, the channels swapped (B louder than A), a recording
// shorter than kMinRecordingSeconds, a one-channel run without stimulus or reference, or too
// few points left after dropping.
Measurement analyse(const StereoRecording &rec, const Jig &jig, const Calibration *cal,
                    const Options &options, std::span<const float> stimulus = {});

// The check with a known resistor in place of the driver: the largest relative deviation of
// |Z| from expectedOhm over the curve and where it occurs.
struct ResistorCheck
{
    bool ok = false;         // every point within tolerance
    double maxDeviation = 0; // relative, |(|Z| − R)/R|
    double worstFreq_Hz = 0;
};
ResistorCheck resistorCheck(const ImpedanceCurve &curve, double expectedOhm,
                            double tolerance = 0.01);

} // namespace zmeasure
