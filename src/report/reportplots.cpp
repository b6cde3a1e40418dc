#include "report/reportplots.h"

#include "engine/modelstate.h"

#include "plots/excursionplot.h"
#include "plots/groupdelayplot.h"
#include "plots/portvelocityplot.h"
#include "plots/responseplot.h"
#include "plots/voltageplot.h"

#include "widgets/theme.h"

#include <QPainter>

#include <cmath>

namespace reportplots {

namespace {

// sRGB channel to linear light.
double linear(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

double contrastOnWhite(const QColor &c)
{
    const QColor rgb = c.toRgb();
    const double luminance =
        0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
    return 1.05 / (luminance + 0.05);
}

QColor printInk(const QColor &c)
{
    if (!c.isValid() || contrastOnWhite(c) >= kPrintContrast)
        return c;
    // Lightness falls in small steps, hue and saturation kept; black ends it at the latest.
    const QColor hsl = c.toHsl();
    for (int lightness = hsl.lightness(); lightness >= 0; --lightness) {
        const QColor darker =
            QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), lightness, hsl.alpha());
        if (contrastOnWhite(darker) >= kPrintContrast)
            return darker.toRgb();
    }
    return QColor(Qt::black);
}

QList<BoxModel> inPrintColours(const QList<BoxModel> &models)
{
    QList<BoxModel> out = models;
    for (BoxModel &m : out)
        m.color = printInk(m.color);
    return out;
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
