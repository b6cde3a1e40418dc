// Foreign driver spreadsheets: any bytes, through the path of the mapping dialog with the
// guessed mapping (encoding, separator and decimal commas detected, each column guessed from its
// header), then read row by row as the import does.

#include "db/sheetimport.h"
#include "db/sheetmapping.h"
#include "fuzzcheck.h"

#include <QByteArray>

#include <algorithm>

#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    sheetimport::isNativeCsv(bytes);
    const sheetimport::SheetFormat format = sheetimport::detectFormat(bytes);
    FUZZ_CHECK(format.separator == QLatin1Char(',') || format.separator == QLatin1Char(';') ||
               format.separator == QLatin1Char('\t'));
    FUZZ_CHECK(!(format.decimalComma && format.separator == QLatin1Char(',')));
    const QList<QStringList> rows = sheetimport::firstRows(bytes, format.separator, 5);
    FUZZ_CHECK(rows.size() <= 6);
    const sheetmapping::SheetMapping mapping = sheetimport::guessMapping(rows, format);
    FUZZ_CHECK(rows.isEmpty() || mapping.columns.size() == rows.first().size());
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

    qint64 last = 0;
    const drivercsv::ImportResult r =
        sheetimport::importSheet(bytes, mapping, [&last, size](qint64 done, qint64 total) {
            // Progress moves forward and stays within the file.
            FUZZ_CHECK(done >= last && done <= total && total == qint64(size));
            last = done;
            return true;
        });
    FUZZ_CHECK(r.success == r.error.isEmpty());
    FUZZ_CHECK(r.success || r.drivers.isEmpty());
    for (const DriverRecord &d : r.drivers) {
        FUZZ_CHECK(d.id == -1);
        FUZZ_CHECK(!d.make.isEmpty() || !d.model.isEmpty());
        FUZZ_CHECK(d.make.size() <= drivercsv::kMaxTextLength);
        FUZZ_CHECK(d.model.size() <= drivercsv::kMaxTextLength);
        for (double v : {d.Re, d.fs, d.Qms, d.Qes, d.Qts, d.mms, d.Rms, d.BL, d.Cms, d.Sd, d.Vas,
                         d.Le, d.Znom, d.Xmax, d.Xlim, d.Pe, d.Dd, d.spl})
            FUZZ_CHECK(std::isfinite(v));
    }
    for (const drivercsv::ParseIssue &i : r.issues)
        FUZZ_CHECK(i.row >= 1);
    return 0;
}
