#pragma once

#include "engine/boxmodel.h"
#include "engine/metrics.h"
#include "support/curvesamples.h"

#include <QColor>
#include <QList>
#include <QString>

// The models the curve and plot benchmarks work on: the tests' 12-inch woofer with large-signal
// limits.
namespace benchsamples {

inline BoxModel woofer(int encType)
{
    BoxModel m = curvesamples::driver(encType);
    m.name = QStringLiteral("bench");
    m.xmax_mm = 8;
    m.xlim_mm = 14;
    m.pe_W = 300;
    if (encType == BoxModel::Sealed || encType == BoxModel::InfiniteBaffle)
        m.volumeL = 60;
    return m;
}

// Ten models of every type, some with a subsonic filter, several drivers or a flared port, as
// the enclosure page hands them to its plots: named, coloured, results computed, effective.
inline QList<BoxModel> mixedModels()
{
    const int types[] = {BoxModel::Vented,    BoxModel::Sealed,         BoxModel::Bandpass4,
                         BoxModel::Bandpass6, BoxModel::InfiniteBaffle, BoxModel::Vented,
                         BoxModel::Sealed,    BoxModel::Bandpass4,      BoxModel::Bandpass6,
                         BoxModel::Vented};
    const char *colours[] = {"#F59E0B", "#5EEAD4", "#F472B6", "#A3E635", "#7DD3FC"};
    QList<BoxModel> models;
    for (int i = 0; i < 10; ++i) {
        BoxModel m = woofer(types[i]);
        m.name = QStringLiteral("Model %1").arg(i + 1);
        m.color = QColor(QLatin1String(colours[i % 5]));
        if (i % 3 == 1) {
            m.hpfOrder = i % 2 ? BoxModel::Hpf24dB : BoxModel::Hpf12dB;
            m.hpfFreq = 22;
        }
        if (i >= 5) {
            m.numDrivers = 2;
            m.wiringMode = BoxModel::Parallel;
            m.portFlare = BoxModel::OneEndFlared;
        }
        storeResults(m, computeResults(m));
        models.append(effectiveModel(m));
    }
    return models;
}

} // namespace benchsamples
