#include "report/reportplots.h"

#include "engine/modelstate.h"

#include "plots/excursionplot.h"
#include "plots/groupdelayplot.h"
#include "plots/portvelocityplot.h"
#include "plots/responseplot.h"
#include "plots/voltageplot.h"

#include <QPainter>

namespace reportplots {

QPixmap renderPlot(PlotBase &plot, const QList<BoxModel> &shown, double power, bool perDriver,
                   bool powerDependent)
{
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
    plot.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}

QList<QPixmap> renderPlots(const QList<BoxModel> &models, double power, bool perDriver)
{
    // The report shows what the page's plots show: each model's derived state from the engine,
    // added mass and isobaric pairs folded in.
    QList<BoxModel> effective;
    effective.reserve(models.size());
    for (const BoxModel &m : models)
        effective.append(effectiveModel(modelstate::recomputed(m, pp::g_C)));

    ResponsePlot spl;
    GroupDelayPlot gd;
    VoltagePlot volt;
    ExcursionPlot exc;
    PortVelocityPlot pv;
    return {
        renderPlot(spl, effective, power, perDriver, true),
        renderPlot(gd, effective, power, perDriver, false),
        renderPlot(volt, effective, power, perDriver, true),
        renderPlot(exc, effective, power, perDriver, true),
        renderPlot(pv, effective, power, perDriver, true),
    };
}

} // namespace reportplots
