#pragma once

#include "engine/modelstate.h"

#include <QString>

class QColor;
struct BoxModel;

// How the page shows a model's results: the six value texts of the results grid and the
// one-line summary of the model list. Numbers come from the model's derived block; the words
// and colours are the page's.
namespace resulttexts {

struct Rows
{
    QString alpha;
    QString fc;
    QString qtc; // rich text: Qtc with its quality suffix, or the bandpass ripple
    QString f3;
    QString eta0;
    QString spl;
};

// "overdamped", "underdamped" or empty.
QString qualityWord(modelstate::QtcQuality quality);

// "  <span style='font-size:8pt;color:#rrggbb;'>overdamped</span>" in the muted colour, or
// empty when the Q is neither.
QString qualitySuffix(double qtc, const QColor &muted);

Rows rows(const BoxModel &m, const QColor &muted);

// The tooltip of the f₋₃ row: which level the corner is measured from.
QString f3Tip();

// The tooltips of the efficiency and sensitivity rows for a model of `encType`: a line's or
// horn's are its pass band's, every other box's the driver's.
QString efficiencyTip(int encType);
QString sensitivityTip(int encType);

// "[Fc=42.4, Qtc=0.566]", "[fb=35.0, F3=38.2]", "[BP4 40–120 Hz]" or, for a line or horn
// with a known level, "[f₁=37.9, F3=34.8, 99.2 dB]" (its pass band, 1 W / 1 m).
QString summary(const BoxModel &m);

} // namespace resulttexts
