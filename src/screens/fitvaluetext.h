#pragma once

#include <QString>

// A fitted value with its uncertainty (one standard deviation) as the fit dialog shows it:
// "6.012 ± 0.004" at the value's decimals. An uncertainty below half the last digit shown
// reads "± <0.001", in the value's own notation, never as an exact 0 or in exponent form;
// without an uncertainty (NaN) the value stands alone.
QString fitValueText(double value, double sigma, int decimals);
