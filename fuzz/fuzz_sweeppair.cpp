// The cabin fit from two REW text exports. The input is split at its first NUL byte into the
// nearfield text and the listening-position text (no NUL: at the middle).

#include "engine/cabingain.h"
#include "fuzzcheck.h"

#include <QString>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const char *bytes = reinterpret_cast<const char *>(data);
    const void *nul = std::memchr(bytes, 0, size);
    const size_t split = nul ? size_t(static_cast<const char *>(nul) - bytes) : size / 2;
    const size_t second = nul ? split + 1 : split;
    const QString nearfield = QString::fromUtf8(bytes, qsizetype(split));
    const QString listening = QString::fromUtf8(bytes + second, qsizetype(size - second));

    const cabingain::CabinFit fit = cabingain::fitFromSweepPair(nearfield, listening);
    if (fit.ok) {
        // A fit the user may store: every figure is a number inside the searched ranges.
        FUZZ_CHECK(std::isfinite(fit.f0) && fit.f0 >= 10.0 && fit.f0 <= 71.0 + 1e-9);
        FUZZ_CHECK(std::isfinite(fit.Q) && fit.Q >= 0.2 && fit.Q <= 6.2 + 1e-9);
        FUZZ_CHECK(std::isfinite(fit.gain) && std::isfinite(fit.rms) && std::isfinite(fit.level));
    }
    return 0;
}
