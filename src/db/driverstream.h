#pragma once

#include "driver/driverrecord.h"

#include <QString>

#include <functional>
#include <optional>

// The drivers of a store file read one row at a time, for output that must not hold the whole
// store in memory (memory stays flat in the number of drivers).
namespace driverstream {

using Visitor = std::function<bool(const DriverRecord &)>;

// Hands visit the rows of the store file at `path` (opened, and so brought up to date, by a
// DriverDatabase first) as they are read, until visit returns false: every row in the order of
// DriverDatabase::allDrivers without a search text, otherwise the rows of
// DriverDatabase::searchDrivers(*search) in its order. Reads through a read-only connection of
// its own. False when the file cannot be read (*why says why); the rows before a failure have
// then been visited.
bool forEachDriver(const QString &path, const std::optional<QString> &search,
                   const Visitor &visit, QString *why = nullptr);

} // namespace driverstream
