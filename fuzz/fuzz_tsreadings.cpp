// The readings file of `qarvel-cli ts`: any bytes, parsed, checked and calculated.

#include "cli/clirecord.h"
#include "driver/driverrecord.h"
#include "fuzzcheck.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    DriverRecord r;
    QString error;
    const bool ok = cli::measuredRecordFromJson(bytes, r, &error);
    FUZZ_CHECK(ok == error.isEmpty());
    if (ok)
        cli::numericFieldsJson(r);
    return 0;
}
