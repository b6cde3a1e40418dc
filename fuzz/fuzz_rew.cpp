// REW text exports: any text, read as the cabin fit reads a measurement file. Putting what was read
// on the smoothing grid is the rewgrid target's: it costs a hundred times the reading.

#include "engine/cabingain.h"
#include "fuzzcheck.h"

#include <QList>
#include <QString>

#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QList<double> freqs, values;
    const bool ok = cabingain::parseRewExport(text, freqs, values);
    FUZZ_CHECK(freqs.size() == values.size());
    FUZZ_CHECK(ok == (freqs.size() >= 2));
    for (qsizetype i = 0; i < freqs.size(); ++i) {
        FUZZ_CHECK(std::isfinite(freqs[i]) && freqs[i] > 0);
        FUZZ_CHECK(std::isfinite(values[i]));
    }
    return 0;
}
