// Driver CSV import: any text, as the driver list page reads it from a file.

#include "db/drivercsv.h"
#include "db/importtext.h"
#include "fuzzcheck.h"

#include <QByteArray>
#include <QString>

#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const drivercsv::ImportResult r = drivercsv::importCsv(text);
    FUZZ_CHECK(r.success == r.error.isEmpty());
    FUZZ_CHECK(r.success || (r.drivers.isEmpty() && r.issues.isEmpty()));
    for (const DriverRecord &d : r.drivers) {
        FUZZ_CHECK(d.id == -1);
        FUZZ_CHECK(!d.make.isEmpty() || !d.model.isEmpty());
        // A driver's date is the file's own or none: an import never invents one.
        FUZZ_CHECK(d.date_measured.isNull() || d.date_measured.isValid());
        // Every number that reaches the database and the engine is a finite value.
        for (double v :
             {d.Re,   d.fs,  d.Zmax, d.f1,   d.f2,   d.delta_m, d.fo, d.Dd,  d.Zmin,   d.f3,  d.Z12,
              d.R0,   d.Qms, d.Qes,  d.Qts,  d.mms,  d.Rms,     d.BL, d.Cms, d.Sd,     d.Vas, d.Le,
              d.Znom, d.fLe, d.KLe,  d.Xmax, d.Xlim, d.Pe,      d.Hg, d.Vd,  d.coil_n, d.L2,  d.R2})
            FUZZ_CHECK(std::isfinite(v));
        // Only coil models this build knows come out of a file.
        FUZZ_CHECK(d.coil_model >= 0 && d.coil_model <= 3);
    }
    for (const drivercsv::ParseIssue &i : r.issues)
        FUZZ_CHECK(i.row >= 1 && !i.column.isEmpty());

    // The file's bytes read a slice at a time give the drivers of the whole decoded text.
    const QByteArray raw =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    if (importtext::detect(raw) == importtext::Encoding::Utf8) {
        const drivercsv::ImportResult sliced = drivercsv::importCsvBytes(raw);
        FUZZ_CHECK(sliced.success == r.success);
        FUZZ_CHECK(sliced.drivers.size() == r.drivers.size());
        FUZZ_CHECK(sliced.issues.size() == r.issues.size());
    }

    // What was read exports again and reads back as the same number of drivers.
    if (r.success) {
        const drivercsv::ImportResult again = drivercsv::importCsv(drivercsv::exportCsv(r.drivers));
        FUZZ_CHECK(again.success);
        FUZZ_CHECK(again.drivers.size() == r.drivers.size());
    }
    return 0;
}
