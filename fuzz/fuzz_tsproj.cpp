// Project files (.tsproj): any bytes, as the enclosure page and the command line read them.
// Every model that loads goes through the results computation, and the whole project through
// the curves of all six plots, as the page draws them.

#include "engine/boxmodelio.h"
#include "engine/curves_excursion.h"
#include "engine/curves_gd.h"
#include "engine/curves_maxspl.h"
#include "engine/curves_portvelocity.h"
#include "engine/curves_spl.h"
#include "engine/curves_voltage.h"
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

    // The page refuses projects of more models than this; so does the target.
    constexpr qsizetype kMaxProjectModels = 500;
    if (r.models.size() > kMaxProjectModels)
        return 0;
    curves::PlotInput in;
    for (BoxModel m : r.models) {
        storeResults(m, computeResults(m));
        if (m.visible)
            in.models.append(effectiveModel(m));
    }
    in.currentIndex = in.models.isEmpty() ? -1 : 0;
    curves::splData(in, cabingain::CabinEnv{});
    curves::groupDelayData(in);
    curves::voltageData(in);
    curves::excursionData(in);
    curves::portVelocityData(in);
    curves::maxSplData(in);
    return 0;
}
