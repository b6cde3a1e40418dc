#pragma once

#include "driver/impedancecurve.h"

#include <QByteArrayView>
#include <QList>

// The Thiele/Small figures that measuring programs write into the comments and header lines of
// their impedance exports: "* Re = 5.72", "% Fs: 41.2 Hz", "Qms=3.1", "Vas 21.5 l",
// "Bl 7.02 Tm", "Sd[cm2] 132", several to a line or one per line. A figure is a known name
// (Re, fs, Qms, Qes, Qts, Vas, Mms, Cms, Rms, Bl, Le, Sd; any case), an optional '=' or ':',
// a number (point or decimal comma) and an optional unit. It counts only at the start of the
// line, right after another figure or after a label ending in ':' ("Driver: Re 5.7"), so that
// prose ("Voltage RMS: 1 V") is not taken for one; a unit that does not fit the quantity, or
// a value no loudspeaker has, drops the figure.
namespace impedanceheadervalues {

// Adds the figures of one line (comment mark removed) to `values`; a quantity already present
// keeps its first value.
void collect(QByteArrayView line, qsizetype lineNo, QList<HeaderValue> &values);

} // namespace impedanceheadervalues
