// Foreign driver spreadsheets: any text, through the path of the mapping dialog with the guessed
// mapping (separator and decimal commas detected, each column guessed from its header).

#include "db/sheetimport.h"
#include "db/sheetmapping.h"
#include "fuzzcheck.h"

#include <QString>

#include <algorithm>

#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    // The answer is not used: the call only has to survive any text.
    sheetimport::isNativeCsv(text);
    const sheetimport::SheetFormat format = sheetimport::detectFormat(text);
    FUZZ_CHECK(format.separator == QLatin1Char(',') || format.separator == QLatin1Char(';') ||
               format.separator == QLatin1Char('\t'));
    // A comma cannot serve both purposes: "1,5" would be cut into the cells "1" and "5".
    FUZZ_CHECK(!(format.decimalComma && format.separator == QLatin1Char(',')));
    const QList<QStringList> rows = drivercsv::parseCsv(text, format.separator);
    const sheetmapping::SheetMapping mapping = sheetimport::guessMapping(rows, format);
    // The mapping holds one column for each cell of the first row, so longer or shorter rows
    // further down do not change its size.
    FUZZ_CHECK(rows.isEmpty() || mapping.columns.size() == rows.first().size());
    // The unit is an index into the field's unit list. A field without units still allows index 0,
    // hence the max with 1; one with three units allows 0 to 2.
    for (const sheetmapping::ColumnMapping &c : mapping.columns)
        FUZZ_CHECK(c.unit >= 0 &&
                   size_t(c.unit) < std::max<size_t>(1, sheetmapping::info(c.field).units.size()));

    // The stored form of the mapping reads back to the same choices.
    sheetmapping::SheetMapping again;
    FUZZ_CHECK(
        sheetmapping::fromText(sheetmapping::toText(mapping), int(mapping.columns.size()), again));
    FUZZ_CHECK(again.columns.size() == mapping.columns.size());
    for (qsizetype i = 0; i < mapping.columns.size(); ++i) {
        FUZZ_CHECK(again.columns[i].field == mapping.columns[i].field);
        FUZZ_CHECK(again.columns[i].unit == mapping.columns[i].unit);
    }

    const drivercsv::ImportResult r = sheetimport::importSheet(rows, mapping);
    FUZZ_CHECK(r.success == r.error.isEmpty());
    FUZZ_CHECK(r.success || r.drivers.isEmpty());
    // The first row is the header and gives no driver, so five rows give at most four. With no
    // rows the bound becomes 1, which still demands an empty list.
    FUZZ_CHECK(r.drivers.size() < std::max<qsizetype>(1, rows.size()));
    for (const DriverRecord &d : r.drivers) {
        FUZZ_CHECK(d.id == -1);
        FUZZ_CHECK(!d.make.isEmpty() || !d.model.isEmpty());
        for (double v : {d.Re, d.fs, d.Qms, d.Qes, d.Qts, d.mms, d.Rms, d.BL, d.Cms, d.Sd, d.Vas,
                         d.Le, d.Znom, d.Xmax, d.Xlim, d.Pe, d.Dd, d.spl})
            FUZZ_CHECK(std::isfinite(v));
    }
    for (const drivercsv::ParseIssue &i : r.issues)
        FUZZ_CHECK(i.row >= 1 && i.row < rows.size());
    return 0;
}
