// REW text exports read and put on the cabin fit's smoothing grid: any text that reads as a
// measurement gives a full grid (the fit itself refuses a level that overflowed on the way).

#include "engine/cabingain.h"
#include "fuzzcheck.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QList<double> freqs, values;
    if (!cabingain::parseRewExport(text, freqs, values))
        return 0;

    QList<double> grid, smoothed;
    cabingain::logResample(freqs, values, grid, smoothed);
    FUZZ_CHECK(grid.size() == cabingain::kGridPoints && smoothed.size() == cabingain::kGridPoints);
    return 0;
}
