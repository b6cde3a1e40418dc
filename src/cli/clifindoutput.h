#pragma once

#include "engine/driverfinder.h"

#include <QByteArray>
#include <QJsonArray>
#include <QList>

// The ranked table of `find` as JSON or CSV.
namespace cli {

// One object per row, best first, with its 1-based rank; missing figures are null.
QJsonArray finderJson(const QList<finder::Candidate> &rows, const finder::Constraints &c);

// The same table as CSV with a header line; text fields are quoted where they need it and
// missing figures are empty.
QByteArray finderCsv(const QList<finder::Candidate> &rows, const finder::Constraints &c);

} // namespace cli
