// The header lines of impedance exports, one line at a time: the T/S figures of a comment and a
// row of column titles, from any bytes.

#include "driver/impedancecolumns.h"
#include "driver/impedanceheadervalues.h"
#include "fuzzcheck.h"

#include <QByteArrayView>

#include <cmath>
#include <cstddef>
#include <cstdint>

// Splits arbitrary bytes at '\n', passes each line to a collector of header values and to a reader
// of column titles, and aborts when a result breaks one of the checked rules. The values gather in
// one list over the whole input, so the limit of 12 is a total, while titles are judged line by
// line.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView all(reinterpret_cast<const char *>(data), qsizetype(size));
    QList<HeaderValue> values;
    qsizetype lineNo = 0;
    qsizetype start = 0;
    // "a\n" gives "a" and then an empty line; empty input gives one empty line.
    while (start <= all.size()) {
        qsizetype end = all.indexOf('\n', start);
        if (end < 0)
            end = all.size();
        const QByteArrayView line = all.sliced(start, end - start);
        start = end + 1;
        ++lineNo;
        const qsizetype before = values.size();
        impedanceheadervalues::collect(line, lineNo, values);
        FUZZ_CHECK(values.size() >= before && values.size() <= 12);
        for (qsizetype i = before; i < values.size(); ++i) {
            FUZZ_CHECK(values[i].line == lineNo);
            FUZZ_CHECK(std::isfinite(values[i].value) && values[i].value > 0);
        }

        const impedancecolumns::Titles t = impedancecolumns::read(line);
        FUZZ_CHECK(!(t.recognised && !t.notImpedance.isEmpty()));
        if (!t.recognised)
            continue;
        FUZZ_CHECK(t.magnitude == 1 || t.magnitude == 2);
        // -1 means no phase column; with magnitude 1, phase may be 2 to 15.
        FUZZ_CHECK(t.phase == -1 || (t.phase >= 1 && t.phase < 16 && t.phase != t.magnitude));
        FUZZ_CHECK(t.freqScale == 1 || t.freqScale == 1000);
        FUZZ_CHECK(!t.magnitudeBareDb || t.magnitudeDb);
    }
    return 0;
}
