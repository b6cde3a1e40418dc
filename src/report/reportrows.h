#pragma once

#include "engine/boxmodel.h"
#include "report/reporthtml.h"

#include <QList>
#include <QString>

// The rows of the report's three comparison tables: label and cell text of each model.
namespace reportrows {

// The cell of a model that lacks the row's feature ("&mdash;").
QString dashCell();

// "Driver T/S": small-signal parameters, coil and driver count.
QList<CmpRow> driverRows();

// "Enclosure & Port": type, chambers, tunings, ports (the front port of a 6th-order bandpass
// too) and passive radiators.
QList<CmpRow> enclosureRows();

// The open baffle's rows, added to "Enclosure & Port" when a model is one: the board, its frame,
// and what the dipole does heard on axis at the listening distance.
QList<CmpRow> openBaffleRows();

// "Results & Output" for the applied power in W: per driver when perDriver is set, else the
// total of each model.
QList<CmpRow> resultRows(double appliedPower, bool perDriver);

// The passband level in dB SPL at 1 m in half space of a model for this total electrical power
// in W, as its SPL plot draws it.
double passbandSplDb(const BoxModel &m, double totalW);

} // namespace reportrows
