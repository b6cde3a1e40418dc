// Impedance exports: any bytes, read as a curve with the magnitude unit taken from the file and
// forced to dB re 1 Ω; a small curve is fitted as well.

#include "driver/impedancecurve.h"
#include "driver/impedancefit.h"
#include "fuzzcheck.h"

#include <QByteArray>
#include <QSet>

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

void checkFigures(const QList<HeaderValue> &values, qsizetype lines)
{
    static const QSet<QString> names = {"Re",  "fs",  "Qms", "Qes", "Qts", "Vas",
                                        "mms", "Cms", "Rms", "BL",  "Le",  "Sd"};
    QSet<QString> seen;
    for (const HeaderValue &v : values) {
        FUZZ_CHECK(names.contains(v.name));
        FUZZ_CHECK(!seen.contains(v.name)); // one per quantity
        seen.insert(v.name);
        FUZZ_CHECK(std::isfinite(v.value) && v.value > 0);
        FUZZ_CHECK(v.line >= 1 && v.line <= lines);
        FUZZ_CHECK(v.text.size() <= 40 && !v.text.isEmpty());
    }
}

void check(const QByteArray &text, const ImpedanceReadResult &r)
{
    const ImpedanceCurve &c = r.curve;
    FUZZ_CHECK(r.ok == r.error.isEmpty());
    if (!r.ok) {
        FUZZ_CHECK(c.size() == 0);
        return;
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
    // Every line ends in '\n' or '\r' (or the end of the file), so a line number is at most
    // their count plus one.
    checkFigures(c.headerValues, text.count('\n') + text.count('\r') + 1);
    const impedancecurve::Layout &l = r.layout;
    FUZZ_CHECK(l.separator == ' ' || l.separator == ';' || l.separator == ',');
    FUZZ_CHECK(l.frequencyScale == 1 || l.frequencyScale == 1000);
    FUZZ_CHECK(!l.phaseInRadians || c.hasPhase());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    const ImpedanceReadResult r = impedancecurve::parse(text);
    check(text, r);
    impedancecurve::ReadOptions inDb;
    inDb.magnitude = impedancecurve::MagnitudeUnit::DbOhm;
    const ImpedanceReadResult db = impedancecurve::parse(text, inDb);
    check(text, db);
    FUZZ_CHECK(!db.ok || db.layout.magnitude == impedancecurve::MagnitudeUnit::DbOhm);
    // The figures come from the comments alone: the magnitude's unit does not change them.
    FUZZ_CHECK(!r.ok || !db.ok || db.curve.headerValues.size() == r.curve.headerValues.size());
    if (!r.ok)
        return 0;
    // The fit takes whatever the reader accepts: it either fails with a reason or gives a
    // positive, finite driver.
    const ImpedanceCurve &c = r.curve;
    if (c.size() <= 40) {
        const impedancefit::Result fit = impedancefit::fit(c);
        FUZZ_CHECK(fit.ok == fit.error.isEmpty());
        if (fit.ok) {
            const impedancemodel::Params &p = fit.params;
            FUZZ_CHECK(p.Re > 0 && p.fs > 0 && p.Qms > 0 && p.Qes > 0);
            // Each on its own: a wild curve (a 10^152 Ω point) fits to values whose product
            // overflows while every one is finite.
            FUZZ_CHECK(std::isfinite(p.Re) && std::isfinite(p.fs) && std::isfinite(p.Qms) &&
                       std::isfinite(p.Qes));
            FUZZ_CHECK(std::isfinite(fit.rmsDb));
        }
    }
    return 0;
}
