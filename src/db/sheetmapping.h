#pragma once

#include "driver/driverrecord.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

#include <span>

// What each column of a foreign driver spreadsheet holds, and in which unit. The mapping
// dialog edits one SheetMapping; guessMapping proposes one from the header line.
namespace sheetmapping {

enum class Field {
    Ignore,
    Make,
    Model,
    MeasuredBy,
    Notes,
    Fs,
    Re,
    Qts,
    Qes,
    Qms,
    Vas,
    Sd,
    Dd,
    Xmax,
    Xlim,
    Le,
    BL,
    Mms,
    Cms,
    Rms,
    Spl,
    Pe,
    Znom,
};

// A unit a column may be written in: the record value is cell * multiplier / divisor. Decimal
// steps divide, so that 28.3 L becomes exactly 0.0283 m^3.
struct Unit
{
    const char *label; // as shown, UTF-8
    double multiplier;
    double divisor;
    const char *aliases; // '|'-separated normalised spellings recognised in headers

    double toRecord(double cell) const { return cell * multiplier / divisor; }
};

struct FieldInfo
{
    Field field;
    const char *label;            // as shown, UTF-8
    const char *key;              // stable name in stored mappings
    double DriverRecord::*member; // null for the text fields and Ignore
    std::span<const Unit> units;  // the first is the one assumed when a header names none
};

// Every field in the order the dialog offers them, Ignore first.
std::span<const FieldInfo> fields();
const FieldInfo &info(Field field);

struct ColumnMapping
{
    Field field = Field::Ignore;
    int unit = 0; // index into info(field).units
};

struct SheetMapping
{
    QChar separator = QLatin1Char(',');
    bool decimalComma = false;
    QList<ColumnMapping> columns; // one per column of the header line
};

// A column guessed from its header text, e.g. "Fs (Hz)", "Vas (cu ft)", "Sd [cm²]",
// "Cms_mm/N", "Le mH". A header without a unit gets the field's usual one. Unknown headers,
// and known names with a unit not offered (gallons), are ignored rather than misread.
ColumnMapping guessColumn(const QString &header);
// One guess per header cell.
QList<ColumnMapping> guessColumns(const QStringList &header);

// Why the mapping cannot import, or an empty string when it can: it needs the make or the
// model, at least one parameter, and no field chosen for two columns.
QString mappingProblem(const SheetMapping &mapping);

// The mapping as one line of text for the settings store, and back. fromText fails (false,
// mapping untouched) on anything it does not recognise or when the column count differs.
QString toText(const SheetMapping &mapping);
bool fromText(const QString &text, int columnCount, SheetMapping &mapping);

} // namespace sheetmapping
