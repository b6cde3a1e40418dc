#pragma once

#include "engine/boxmodel.h"

#include <QList>
#include <QString>

#include <optional>

struct DriverRecord;

// Which driver of a collection suits the box a builder can make: every driver is sized for each
// allowed enclosure type (by the alignments that suit it, or at a volume and tuning the user
// fixes), within the largest volume, and judged on its cut-off, its output ceiling at one
// frequency and its passband ripple. The same engine as the enclosure page computes every
// figure, so a finder row and the page agree on the model it adds.
namespace finder {

// Enclosure types the finder sizes, as bits of Constraints::types.
enum TypeBit : unsigned { SealedBit = 1u << 0, VentedBit = 1u << 1, Bandpass4Bit = 1u << 2 };

enum class Goal {
    LowestF3,      // lowest -3 dB point
    MaxSpl,        // highest maximum SPL at splFreq
    Flattest,      // least deviation from a flat response from targetF3 up
    SmallestForF3, // smallest box whose -3 dB point reaches targetF3
    Weighted,      // the weighted sum of the four
};

// Weights of the mixed goal. Each criterion counts in its own natural step: an octave of f-3,
// 6 dB of output, 3 dB of ripple and a doubling of box volume are each worth one point.
struct Weights
{
    double f3 = 1;
    double spl = 1;
    double flat = 1;
    double size = 1;
};

struct Constraints
{
    unsigned types = SealedBit | VentedBit;
    double maxVolumeL = 50; // largest box, litres (both chambers of a bandpass)
    // A box volume (litres) and, for vented boxes, a tuning (Hz) the user fixes instead of the
    // alignments; bandpass boxes are always sized by their own alignment.
    std::optional<double> fixedVolumeL;
    std::optional<double> fixedTuningHz;
    int numDrivers = 1;  // identical drivers wired in parallel in one box
    double powerW = 100; // amplifier power, all drivers together
    Goal goal = Goal::LowestF3;
    double splFreq = 40;  // Hz, where the maximum SPL is judged
    double targetF3 = 35; // Hz, for SmallestForF3; the low end of the flat target for Flattest
    Weights weights;
    // The signal chain and amplifier every box is driven through (the subsonic high-pass, the
    // stages after it): f-3, ripple and flatness are those of the system, and the amplifier's
    // limits join the ceiling. None by default.
    int hpfOrder = BoxModel::HpfOff;
    double hpfFreq = 20;
    QList<SignalStage> chain;
    Amplifier amplifier;
};

// What stops the output rising at splFreq first.
enum class Limit { None, Amplifier, Xmax, Thermal, Port };

// One driver sized for one enclosure type.
struct Candidate
{
    qint64 driverId = -1;
    QString driverName; // make and model
    int encType = BoxModel::Sealed;
    QString alignment;  // how the box was sized ("Butterworth", "QB3", "fixed", ...)
    bool sized = false; // false: no box of this type (reason in warning)
    double volumeL = 0; // litres; rear chamber of a bandpass
    double fb = 0;      // Hz; vented tuning
    double volumeFront_L = 0;
    double fbFront = 0;      // Hz; bandpass front tuning
    double f3 = 0;           // Hz, 0 when not found
    double maxSplDb = 0;     // dB SPL at 1 m at splFreq; NaN when it cannot be judged
    double maxSplPowerW = 0; // the power that reaches it
    Limit limit = Limit::None;
    double rippleDb = 0; // passband ripple, dB; NaN when it cannot be judged
    // RMS deviation (dB) of the response from a flat line at its pass-band level, from
    // targetF3 up to where the voice coil rolls it off: a box that droops above targetF3
    // deviates as much as one that peaks. NaN when it cannot be judged.
    double flatnessDb = 0;
    QString warning; // incomplete or inconsistent data, clamped volumes; empty when none
    BoxModel model;  // the stored model the figures belong to (bound to the driver)

    double totalVolumeL() const
    {
        return volumeL + (encType == BoxModel::Bandpass4 ? volumeFront_L : 0.0);
    }
};

// Short English name of a limit ("amplifier", "Xmax", "thermal", "port"; empty for none).
QString limitName(Limit l);

// Short name of a finder enclosure type ("sealed", "vented", "bandpass 4").
QString typeName(int encType);

// The driver sized for every type in c.types, one candidate per type in the order sealed,
// vented, bandpass. Each is the best of that type's options under c.goal. Drivers whose data
// cannot be modelled give candidates that are not sized, with the reason.
QList<Candidate> evaluateDriver(const DriverRecord &r, const Constraints &c);

// The figures of one stored model at the engine's speed of sound: f-3, the output ceiling at
// c.splFreq with what limits it, and the passband ripple. Only the figure fields change.
void measure(Candidate &out, const BoxModel &stored, const Constraints &c);

} // namespace finder
