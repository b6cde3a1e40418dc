#pragma once

#include "driver/driverrecord.h"

#include <QList>
#include <QString>

// The parameters shown side by side in the compare dialog, how each is displayed and which
// direction counts as better.
namespace comparerows {

struct Row
{
    QString label;
    QString unit; // empty for dimensionless values
    int decimals = 0;
    int better = 0; // -1 lower is better, 0 no direction, +1 higher is better
    double (*value)(const DriverRecord &) = nullptr; // in the displayed unit
};

// The 17 rows, top to bottom.
const QList<Row> &rows();

// "label (unit)", or the label alone when the row has no unit.
QString headerText(const Row &row);

// The value in the row's decimals, or "–" when it is missing (<= 0).
QString cellText(const Row &row, double value);

// Columns of the best value: every column whose value, as the row shows it (at its
// decimals), equals the best one. Only values > 0 take part; rows without a direction have no
// best (empty).
QList<int> bestColumns(const Row &row, const QList<double> &values);

// The whole comparison as CSV text: a "Parameter" header line naming each driver, then one line
// per row with empty cells for missing values. Every line ends with "\n".
QString csvText(const QList<DriverRecord> &drivers);

} // namespace comparerows
