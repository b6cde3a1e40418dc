#include "report/reportplots.h"

#include "engine/modelstate.h"

#include "plots/excursionplot.h"
#include "plots/groupdelayplot.h"
#include "plots/maxsplplot.h"
#include "plots/plotdrawing.h"
#include "plots/portvelocityplot.h"
#include "plots/responseplot.h"
#include "plots/voltageplot.h"

#include "widgets/theme.h"
#include "widgets/themepaper.h"

#include <QPainter>

namespace reportplots {

QList<BoxModel> inPrintColours(const QList<BoxModel> &models)
{
    QList<QColor> screen;
    screen.reserve(models.size());
    for (const BoxModel &m : models)
        screen.append(m.color);
    const QList<QColor> paperColours = paper::modelColours(screen);
    QList<BoxModel> out = models;
    for (qsizetype i = 0; i < out.size(); ++i)
        out[i].color = paperColours[i];
    return out;
}

QPen legendPen(const QColor &color, int modelIndex)
{
    return paperCurvePen(color, modelIndex);
}

QPixmap renderPlot(PlotBase &plot, const QList<BoxModel> &shown, double power, bool perDriver,
                   bool powerDependent)
{
    const Theme::PrintColours print;
    plot.setAttribute(Qt::WA_DontShowOnScreen);
    plot.resize(kImageSize / kPixelRatio);
    plot.setModels(shown, -1);
    if (powerDependent) {
        plot.setPower(power);
        plot.setPerDriverMode(perDriver);
    }
    plot.ensurePolished();
    QPixmap image(kImageSize);
    image.setDevicePixelRatio(kPixelRatio);
    image.fill(Qt::white);
    // No window background: around the plot area the paper stays white in either theme.
    plot.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

QList<QPixmap> renderPlots(const QList<BoxModel> &models, double power, bool perDriver,
                           bool onBaffle)
{
    // The report shows what the page's plots show: each model's derived state from the engine,
    // added mass and isobaric pairs folded in.
    QList<BoxModel> effective;
    effective.reserve(models.size());
    for (const BoxModel &m : models)
        effective.append(effectiveModel(modelstate::recomputed(m, pp::g_C)));

    ResponsePlot spl;
    spl.setOnBaffle(onBaffle);
    GroupDelayPlot gd;
    VoltagePlot volt;
    ExcursionPlot exc;
    PortVelocityPlot pv;
    // The ceiling is physical: the applied power does not enter it.
    MaxSplPlot maxSpl;
    return {
        renderPlot(spl, effective, power, perDriver, true),
        renderPlot(gd, effective, power, perDriver, false),
        renderPlot(volt, effective, power, perDriver, true),
        renderPlot(exc, effective, power, perDriver, true),
        renderPlot(pv, effective, power, perDriver, true),
        renderPlot(maxSpl, effective, power, perDriver, false),
    };
}

} // namespace reportplots
