#pragma once

#include "driver/integritycheck.h"

#include <QList>
#include <QString>

// The consistency findings of the datasheet form as the page shows them: names, units and
// decimals of each recomputed value, and the result table with its summary as rich text in the
// current theme's colours.
namespace integrityreport {

// "Vas  (from Cms+Sd)": the value and what it is recomputed from.
QString label(integritycheck::Parameter parameter);
// "L", "mm/N", …; empty for the ratios.
QString unit(integritycheck::Parameter parameter);
int decimals(integritycheck::Parameter parameter);

// The result table and the summary paragraph as HTML for a rich-text label. Every text in it
// is the program's own; the values are numbers.
QString html(const QList<integritycheck::Check> &checks);

} // namespace integrityreport
