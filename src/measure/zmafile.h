#pragma once

#include "driver/impedancecurve.h"

#include <QString>
#include <QStringList>

// A measured impedance curve as the plain text that fitting and crossover tools read (and this
// program's impedance import reads back): '*' comment lines, then "frequency |Z| phase" per
// point, Hz, ohm and degrees, with 3, 4 and 3 decimals.
namespace zmafile {

// The text (LF line ends). Each comment becomes one '*' line; a line break inside a comment is
// turned into a space so that no comment can start a line that reads as data. A curve without
// phase gets phase 0.
QString text(const ImpedanceCurve &curve, const QStringList &comments);

// Writes the text atomically. False with *error (when given) set to a sentence for the user.
bool write(const QString &path, const ImpedanceCurve &curve, const QStringList &comments,
           QString *error);

} // namespace zmafile
