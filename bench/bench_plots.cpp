#include "engine/boxmodel.h"
#include "engine/metrics.h"
#include "plots/excursionplot.h"
#include "plots/groupdelayplot.h"
#include "plots/maxsplplot.h"
#include "plots/portvelocityplot.h"
#include "plots/responseplot.h"
#include "plots/voltageplot.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

BoxModel plotDriver(int encType)
{
    BoxModel m;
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
// the enclosure page hands them to its plots: results computed, effective, coloured.
QList<BoxModel> plotModels()
{
    const int types[] = {BoxModel::Vented,    BoxModel::Sealed,         BoxModel::Bandpass4,
                         BoxModel::Bandpass6, BoxModel::InfiniteBaffle, BoxModel::Vented,
                         BoxModel::Sealed,    BoxModel::Bandpass4,      BoxModel::Bandpass6,
                         BoxModel::Vented};
    const char *colours[] = {"#F59E0B", "#5EEAD4", "#F472B6", "#A3E635", "#7DD3FC"};
    QList<BoxModel> models;
    for (int i = 0; i < 10; ++i) {
        BoxModel m = plotDriver(types[i]);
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

std::unique_ptr<PlotBase> makePlot(int kind)
{
    std::unique_ptr<PlotBase> p;
    switch (kind) {
    case 0:
        p = std::make_unique<ResponsePlot>();
        break;
    case 1:
        p = std::make_unique<GroupDelayPlot>();
        break;
    case 2:
        p = std::make_unique<VoltagePlot>();
        break;
    case 3:
        p = std::make_unique<ExcursionPlot>();
        break;
    case 4:
        p = std::make_unique<PortVelocityPlot>();
        break;
    default:
        p = std::make_unique<MaxSplPlot>();
        break;
    }
    p->resize(1200, 600);
    return p;
}

void moveCursor(PlotBase &plot, double x)
{
    const QPointF pos(x, plot.plotRect().center().y());
    QMouseEvent ev(QEvent::MouseMove, pos, plot.mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
    QCoreApplication::sendEvent(&plot, &ev);
}

// A mouse move over a plot of ten models: the new cursor frequency and one repaint.
void BM_PlotCursorRepaint_10Models_Under8ms(benchmark::State &state)
{
    std::unique_ptr<PlotBase> plot = makePlot(int(state.range(0)));
    plot->setPower(100);
    plot->setModels(plotModels(), 3);
    QImage img(1200, 600, QImage::Format_ARGB32_Premultiplied);
    plot->render(&img);
    const QRectF r = plot->plotRect();
    double x = r.left() + 1;
    for (auto _ : state) {
        x = x > r.right() - 10 ? r.left() + 1 : x + 7;
        moveCursor(*plot, x);
        plot->render(&img);
    }
}
BENCHMARK(BM_PlotCursorRepaint_10Models_Under8ms)
    ->DenseRange(0, 5)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// New models on all six plots: every curve recomputed and every plot repainted.
void BM_PlotFullRecomputeRepaint_AllSix_Under500ms(benchmark::State &state)
{
    std::vector<std::unique_ptr<PlotBase>> plots;
    for (int k = 0; k < 6; ++k) {
        plots.push_back(makePlot(k));
        plots.back()->setPower(100);
    }
    const QList<BoxModel> models = plotModels();
    QImage img(1200, 600, QImage::Format_ARGB32_Premultiplied);
    int current = 0;
    for (auto _ : state) {
        current = (current + 1) % models.size();
        for (auto &p : plots) {
            p->setModels(models, current);
            p->render(&img);
        }
    }
}
BENCHMARK(BM_PlotFullRecomputeRepaint_AllSix_Under500ms)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
