// REW text exports: any text, read and put on the smoothing grid as the cabin fit does.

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
    if (!ok)
        return 0;

    QList<double> grid, smoothed;
    cabingain::logResample(freqs, values, grid, smoothed);
    FUZZ_CHECK(grid.size() == cabingain::kGridPoints && smoothed.size() == cabingain::kGridPoints);
    return 0;
}
