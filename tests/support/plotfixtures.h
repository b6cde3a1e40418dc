#pragma once

#include "plots/excursionplot.h"
#include "plots/groupdelayplot.h"
#include "plots/maxsplplot.h"
#include "plots/portvelocityplot.h"
#include "plots/responseplot.h"
#include "plots/voltageplot.h"

#include "engine/boxmodel.h"
#include "engine/metrics.h"
#include "support/curvesamples.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <memory>

// The six plots by the short names the tests use, and the models and pictures they compare.
namespace plotfixtures {

// "spl", "gd", "volt", "exc", "pv" or anything else for the max-SPL plot, at `size`.
inline std::unique_ptr<PlotBase> makePlot(const QString &kind, QSize size)
{
    std::unique_ptr<PlotBase> p;
    if (kind == "spl")
        p = std::make_unique<ResponsePlot>();
    else if (kind == "gd")
        p = std::make_unique<GroupDelayPlot>();
    else if (kind == "volt")
        p = std::make_unique<VoltagePlot>();
    else if (kind == "exc")
        p = std::make_unique<ExcursionPlot>();
    else if (kind == "pv")
        p = std::make_unique<PortVelocityPlot>();
    else
        p = std::make_unique<MaxSplPlot>();
    p->resize(size);
    return p;
}

// What the plot paints, on black so that an unpainted pixel shows.
inline QImage rendered(PlotBase &plot)
{
    QImage img(plot.size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    plot.render(&img);
    return img;
}

// The 12-inch woofer in each of `types`, named "Model 1", "Model 2", …, with large-signal limits
// and a rating so that every plot draws it, each box `volumeStepL` larger than the one before,
// results computed, as the enclosure page hands them over.
inline QList<BoxModel> models(const QList<int> &types, double volumeStepL = 0)
{
    QList<BoxModel> out;
    for (int i = 0; i < types.size(); ++i) {
        BoxModel m = curvesamples::driver(types[i]);
        m.name = QStringLiteral("Model %1").arg(i + 1);
        m.xmax_mm = 8;
        m.xlim_mm = 14;
        m.pe_W = 300;
        m.volumeL += volumeStepL * i;
        m.color = QColor::fromHsv(i * 80, 200, 220);
        storeResults(m, computeResults(m));
        out.append(effectiveModel(m));
    }
    return out;
}

} // namespace plotfixtures
