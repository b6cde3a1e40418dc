#pragma once

#include "engine/boxmodel.h"
#include "engine/curves.h"
#include "engine/metrics.h"
#include "support/woofers.h"

#include <QList>
#include <QString>

#include <utility>

// A 12-inch woofer in each enclosure type, shared by the plot-data tests.
namespace curvesamples {

inline BoxModel driver(int encType)
{
    BoxModel m = testdrivers::driver12();
    m.name = QStringLiteral("M");
    m.encType = encType;
    switch (encType) {
    case BoxModel::Vented:
        m.volumeL = 60;
        m.fb = 30;
        break;
    case BoxModel::Bandpass4:
        m.volumeL = 30;
        m.volumeFront_L = 30;
        m.fbFront = 60;
        break;
    case BoxModel::Bandpass6:
        m.volumeL = 40;
        m.fb = 40;
        m.volumeFront_L = 30;
        m.fbFront = 70;
        break;
    default:
        break;
    }
    return m;
}

// The effective model with its results computed, as the plots receive it.
inline BoxModel model(int encType)
{
    BoxModel m = driver(encType);
    storeResults(m, computeResults(m));
    return effectiveModel(m);
}

inline curves::PlotInput input(QList<BoxModel> models, double power = 1, int current = 0)
{
    curves::PlotInput in;
    in.models = std::move(models);
    in.currentIndex = current;
    in.power = power;
    return in;
}

} // namespace curvesamples
