#pragma once

#include <QByteArrayView>
#include <QString>

// A row of column titles above the data of an impedance export ("Freq(Hz) Z(ohm) Phase(deg)",
// "Frequency [kHz]<tab>|Z| [dBΩ]<tab>Phase [rad]", "Hz Ohm Deg"): which column holds what, and
// in which unit. A row counts as titles when its first column names the frequency and no
// column is a number.
namespace impedancecolumns {

struct Titles
{
    bool recognised = false;
    int magnitude = 1;            // column index of |Z|
    int phase = 2;                // column index of the phase; -1 when a title says there is none
    double freqScale = 1;         // 1000 for kHz
    bool magnitudeDb = false;     // |Z| in dB re 1 Ω
    bool magnitudeBareDb = false; // ... said only as "dB", without naming the ohm
    bool phaseRadians = false;
    // Non-empty when the titles name a quantity that is not an impedance (a sound-pressure or
    // voltage response, real and imaginary parts): the reason the file is refused.
    QString notImpedance;
};

// The titles of one line (its comment mark already removed).
Titles read(QByteArrayView line);

} // namespace impedancecolumns
