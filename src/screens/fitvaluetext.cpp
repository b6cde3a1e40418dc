/*
 * Prints value and sigma with equal decimals; at 3 decimals a sigma of 0.0007 prints as 0.001, one
 * of 0.0004 as <0.001.
 */
#include "screens/fitvaluetext.h"

#include <cmath>

QString fitValueText(double value, double sigma, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    if (!std::isfinite(sigma))
        return text;
    const double lastDigit = std::pow(10.0, -decimals);
    return text + (sigma >= 0.5 * lastDigit
                       ? QStringLiteral(" ± %1").arg(sigma, 0, 'f', decimals)
                       : QStringLiteral(" ± <%1").arg(lastDigit, 0, 'f', decimals));
}
