// Driver collections in XML: any bytes, as the driver list page and `qarvel-cli db import` read
// a file recognised as XML.

#include "db/collectionxml.h"
#include "fuzzcheck.h"

#include <QByteArray>

#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    collectionxml::looksLikeXml(bytes);
    const drivercsv::ImportResult r = collectionxml::readCollection(bytes);
    // A refused file is refused whole, with a reason; an accepted one has none.
    FUZZ_CHECK(r.success == r.error.isEmpty());
    FUZZ_CHECK(r.success || (r.drivers.isEmpty() && r.issues.isEmpty() && r.flagged.isEmpty()));
    FUZZ_CHECK(r.drivers.size() <= collectionxml::kMaxSpeakers);
    for (const DriverRecord &d : r.drivers) {
        FUZZ_CHECK(d.id == -1);
        FUZZ_CHECK(!d.make.isEmpty() || !d.model.isEmpty());
        // A driver's date is the file's own or none: an import never invents one.
        FUZZ_CHECK(d.date_measured.isNull() || d.date_measured.isValid());
        // Every number that reaches the database and the engine is a finite value.
        for (double v : {d.Re,  d.fs, d.Zmax, d.f1,  d.f2,  d.delta_m, d.fo,   d.Dd, d.Zmin, d.f3,
                         d.Z12, d.R0, d.Qms,  d.Qes, d.Qts, d.mms,     d.Rms,  d.BL, d.Cms,  d.Sd,
                         d.Vas, d.Le, d.Znom, d.fLe, d.KLe, d.Xmax,    d.Xlim, d.Pe, d.Hg,   d.Vd})
            FUZZ_CHECK(std::isfinite(v));
    }
    // Issues name the speaker (1-based position in the file) and the attribute.
    for (const drivercsv::ParseIssue &i : r.issues)
        FUZZ_CHECK(i.row >= 1 && !i.column.isEmpty());
    return 0;
}
