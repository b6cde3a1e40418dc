#pragma once

#include "db/drivercsv.h"
#include "db/sheetmapping.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Drivers from a foreign spreadsheet saved as text: a manufacturer's table, a forum list. The
// first line names the columns; a SheetMapping says what each holds and in which unit. Every
// function takes the file's bytes in any encoding importtext tells and reads only as far as it
// needs: the format and the mapping dialog look at the first rows, the import reads each row
// once, so the work follows the size of the file and no table of every cell is ever built.
namespace sheetimport {

struct SheetFormat
{
    QChar separator = QLatin1Char(',');
    bool decimalComma = false;
};

// The separator is the one of tab, semicolon and comma that the header line uses most (ties in
// that order). Decimal commas are assumed when the separator is not a comma and more cells of
// the first data rows read like "12,5" than like "12.5".
SheetFormat detectFormat(const QByteArray &bytes);

// True when the text is the program's own driver CSV (comma-separated, with the make, model,
// re, fs and qts columns, or with no column the program does not know), or has no header line
// at all: it is read by drivercsv::importCsvBytes, which reports missing columns and empty files.
bool isNativeCsv(const QByteArray &bytes);

// The header line and at most `dataRows` rows after it, split at the separator.
QList<QStringList> firstRows(const QByteArray &bytes, QChar separator, int dataRows);

// A mapping guessed from the header line (row 0 of rows) for the detected format.
sheetmapping::SheetMapping guessMapping(const QList<QStringList> &rows, const SheetFormat &format);

// Records from every row after the header through the mapping, split at the mapping's
// separator: each numeric cell is read with the mapping's decimal separator and converted to the
// record's unit. Rows with neither make nor model are skipped; unreadable cells become 0 and are
// listed as issues named by the header text of their column. A mapping with a problem gives
// success false and that problem as the error; so does a name or note longer than
// drivercsv::kMaxTextLength, naming its row. The progress callback hears every few hundred rows
// (bytes read, of all) and may cancel.
drivercsv::ImportResult importSheet(const QByteArray &bytes,
                                    const sheetmapping::SheetMapping &mapping,
                                    const drivercsv::Progress &progress = {});

} // namespace sheetimport
