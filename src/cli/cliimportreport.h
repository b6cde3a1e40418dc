#pragma once

#include "db/drivercsv.h"
#include "db/importcheck.h"

#include <QList>
#include <QString>

namespace cli {

// What `db import` prints when it has stored the drivers.
struct ImportReport
{
    QString mode; // "add" or "overwrite"
    int imported = 0;
    int failed = 0;
    int total = 0; // drivers in the database afterwards
    const QList<drivercsv::ParseIssue> &issues;
    qsizetype unlistedIssues; // unreadable cells beyond those listed, only counted
    const QList<importcheck::FlaggedDriver> &flagged;
    // Drivers the database already held: found, skipped and written over (--duplicates).
    int duplicates = 0;
    int skipped = 0;
    int replaced = 0;
};

// The report on stdout as the indented JSON object QJsonDocument would write (keys in
// alphabetical order), with the cells read as 0 under "issues" (and, when there were more than
// drivercsv::kMaxListedIssues, how many more under "unlisted_issues") and the drivers that look
// mistyped under "flagged". The lists are written one element at a time, so that a file of a
// million drivers, most of them flagged, is reported without holding a document of them all.
void printImportReport(const ImportReport &report);

} // namespace cli
