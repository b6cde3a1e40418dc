#pragma once

#include "engine/boxmodel.h"
#include "engine/metrics.h"

#include <QColor>
#include <QList>
#include <QString>

// The models the curve and plot benchmarks work on: a 12-inch woofer with large-signal limits.
namespace benchsamples {

inline BoxModel woofer(int encType)
{
    BoxModel m;
    m.name = QStringLiteral("bench");
    m.fs = 28;
    m.Vas_L = 90;
    m.Qts = 0.442;
    m.Qes = 0.49;
    m.Qms = 4.5;
    m.Re = 5.6;
    m.mms_g = 60;
    m.BL = 11;
    m.Sd_cm2 = 340;
    m.xmax_mm = 8;
    m.xlim_mm = 14;
    m.pe_W = 300;
    m.encType = encType;
    m.volumeL = 60;
    m.fb = 30;
    m.volumeFront_L = 30;
    m.fbFront = 60;
    if (encType == BoxModel::Bandpass4)
        m.volumeL = 40;
    if (encType == BoxModel::Bandpass6) {
        m.fb = 40;
        m.fbFront = 70;
    }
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
