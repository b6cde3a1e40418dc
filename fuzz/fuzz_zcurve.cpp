// Impedance exports: any bytes, read as a curve; a small curve is fitted as well.

#include "driver/impedancecurve.h"
#include "driver/impedancefit.h"
#include "fuzzcheck.h"

#include <QByteArray>

#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    const ImpedanceReadResult r = impedancecurve::parse(text);
    const ImpedanceCurve &c = r.curve;
    FUZZ_CHECK(r.ok == r.error.isEmpty());
    if (!r.ok) {
        FUZZ_CHECK(c.size() == 0);
        return 0;
    }
    FUZZ_CHECK(c.size() >= impedancecurve::kMinPoints && c.size() <= impedancecurve::kMaxPoints);
    FUZZ_CHECK(c.mag.size() == c.size());
    FUZZ_CHECK(c.phaseDeg.isEmpty() || c.phaseDeg.size() == c.size());
    for (qsizetype i = 0; i < c.size(); ++i) {
        FUZZ_CHECK(std::isfinite(c.freq[i]) && c.freq[i] > 0);
        FUZZ_CHECK(std::isfinite(c.mag[i]) && c.mag[i] > 0);
        FUZZ_CHECK(i == 0 || c.freq[i] > c.freq[i - 1]);
        FUZZ_CHECK(c.phaseDeg.isEmpty() || std::isfinite(c.phaseDeg[i]));
    }
    // The fit takes whatever the reader accepts: it either fails with a reason or gives a
    // positive, finite driver.
    if (c.size() <= 40) {
        const impedancefit::Result fit = impedancefit::fit(c);
        FUZZ_CHECK(fit.ok == fit.error.isEmpty());
        if (fit.ok) {
            const impedancemodel::Params &p = fit.params;
            FUZZ_CHECK(p.Re > 0 && p.fs > 0 && p.Qms > 0 && p.Qes > 0);
            FUZZ_CHECK(std::isfinite(p.Re * p.fs * p.Qms * p.Qes));
            FUZZ_CHECK(std::isfinite(fit.rmsDb));
        }
    }
    return 0;
}
