// Project files (.tsproj): any bytes, as the enclosure page and the command line read them.
// The first few models that load also go through the results computation.

#include "engine/boxmodelio.h"
#include "engine/metrics.h"
#include "fuzzcheck.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const boxmodelio::LoadResult r = boxmodelio::loadTsproj(bytes);
    FUZZ_CHECK(r.ok == r.error.isEmpty());
    if (!r.ok) {
        FUZZ_CHECK(r.models.isEmpty());
        return 0;
    }

    // Saving what was loaded and loading it again changes nothing.
    const QJsonObject saved = boxmodelio::tsprojDocument(r.models);
    const boxmodelio::LoadResult again =
        boxmodelio::loadTsproj(QJsonDocument(saved).toJson(QJsonDocument::Compact));
    FUZZ_CHECK(again.ok && again.models.size() == r.models.size());
    FUZZ_CHECK(boxmodelio::tsprojDocument(again.models) == saved);

    for (qsizetype i = 0; i < r.models.size() && i < 4; ++i)
        computeResults(r.models[i]);
    return 0;
}
