#pragma once

#include "db/drivercsv.h"
#include "db/sheetmapping.h"

#include <QList>
#include <QString>
#include <QStringList>

// Drivers from a foreign spreadsheet saved as text: a manufacturer's table, a forum list. The
// first line names the columns; a SheetMapping says what each holds and in which unit.
namespace sheetimport {

struct SheetFormat
{
    QChar separator = QLatin1Char(',');
    bool decimalComma = false;
};

// The separator is the one of tab, semicolon and comma that the header line uses most (ties in
// that order). Decimal commas are assumed when the separator is not a comma and more data
// cells read like "12,5" than like "12.5".
SheetFormat detectFormat(const QString &text);

// True when the text is the program's own driver CSV (comma-separated, with the make, model,
// re, fs and qts columns, or with no column the program does not know), or has no header line
// at all: it is read by drivercsv::importCsv, which reports missing columns and empty files.
bool isNativeCsv(const QString &text);

// A mapping guessed from the header line for the detected format.
sheetmapping::SheetMapping guessMapping(const QList<QStringList> &rows, const SheetFormat &format);

// Records from the rows (row 0 is the header) through the mapping: each numeric cell is read
// with the mapping's decimal separator and converted to the record's unit. Rows with neither
// make nor model are skipped; unreadable cells become 0 and are listed as issues named by
// the header text of their column. A mapping with a problem gives success false and that
// problem as the error.
drivercsv::ImportResult importSheet(const QList<QStringList> &rows,
                                    const sheetmapping::SheetMapping &mapping);

} // namespace sheetimport
