// Model files (.tsbox): any bytes, as the enclosure page and the command line read them. A
// model that loads also goes through the results computation and the data of every plot, as the
// page does at once.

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
    const boxmodelio::LoadResult r = boxmodelio::loadTsbox(bytes);
    FUZZ_CHECK(r.ok == r.error.isEmpty());
    if (!r.ok) {
        FUZZ_CHECK(r.models.isEmpty());
        return 0;
    }
    FUZZ_CHECK(r.models.size() == 1);
    const BoxModel &m = r.models.first();

    // Saving what was loaded and loading it again changes nothing.
    const QJsonObject saved = boxmodelio::modelToJson(m);
    const boxmodelio::LoadResult again = boxmodelio::loadTsbox(
        QJsonDocument(boxmodelio::tsboxDocument(m)).toJson(QJsonDocument::Indented));
    FUZZ_CHECK(again.ok && again.models.size() == 1);
    FUZZ_CHECK(boxmodelio::modelToJson(again.models.first()) == saved);

    BoxModel stored = m;
    storeResults(stored, computeResults(stored));
    curves::PlotInput in;
    in.models = {effectiveModel(stored)};
    in.currentIndex = 0;
    in.power = 100;
    curves::splData(in, cabingain::CabinEnv{});
    curves::groupDelayData(in);
    curves::voltageData(in);
    curves::excursionData(in);
    curves::portVelocityData(in);
    curves::maxSplData(in);
    return 0;
}
