#pragma once

#include "engine/driverfinder.h"

#include <QList>
#include <QString>

// The boxes the finder tries for one driver and one enclosure type.
namespace finder {

// One way of sizing the box: the stored model with its enclosure fields set, how it was sized
// and what had to give (a clamped volume).
struct SizedBox
{
    BoxModel model;
    QString alignment;
    QString note;
};

// The options for `encType` on the driver's base model (driver values, count and wiring set,
// enclosure type not yet). Sealed: the Butterworth and Bessel closed boxes, clamped to the
// largest volume; vented: the fourth-order vented alignments that fit; bandpass: the flat
// 4th-order alignment when it fits. A fixed volume (and tuning) replaces the alignments of
// sealed and vented boxes. Empty with *why set when nothing suits the driver.
QList<SizedBox> sizingOptions(const BoxModel &base, int encType, const Constraints &c,
                              QString *why);

// Tuning (Hz) for a vented box of compliance ratio alpha = VasT/Vb when the user fixes only the
// volume: fb = fs * alpha^0.32, the trend of the flat fourth-order alignments (B4 has
// alpha = 1 and fb = fs; smaller boxes are tuned higher).
double tuningForVolume(double fs, double vasTL, double volumeL);

} // namespace finder
