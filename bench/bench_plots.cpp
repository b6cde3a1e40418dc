/*
 * Times the plot widgets without showing a window, by rendering them into an image. One benchmark
 * sends mouse moves to a single plot whose models stay fixed, which isolates the cost of a cursor
 * update. The other hands the models to all the plots again on each pass, so curve calculation is
 * included. Both set the power before the models and reuse their widgets across passes.
 */
#include "bench_samples.h"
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

// Kinds 0 to 4 are matched explicitly and any other number gives the max SPL plot, so kind 5
// relies on the default branch.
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
    // Same size as the images the benchmarks render into, so the whole widget fits.
    p->resize(1200, 600);
    return p;
}

void moveCursor(PlotBase &plot, double x)
{
    // Halfway up the plot area, so that only x decides where the cursor falls.
    const QPointF pos(x, plot.plotRect().center().y());
    QMouseEvent ev(QEvent::MouseMove, pos, plot.mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
    // sendEvent delivers at once, without the event loop, so the plot has handled the move before
    // the caller renders it.
    QCoreApplication::sendEvent(&plot, &ev);
}

// A mouse move over a plot of ten models: the new cursor frequency and one repaint.
void BM_PlotCursorRepaint_10Models_Under8ms(benchmark::State &state)
{
    std::unique_ptr<PlotBase> plot = makePlot(int(state.range(0)));
    plot->setPower(100);
    plot->setModels(benchsamples::mixedModels(), 3);
    QImage img(1200, 600, QImage::Format_ARGB32_Premultiplied);
    // The first paint is done here so that it stays out of the timed loop.
    plot->render(&img);
    const QRectF r = plot->plotRect();
    double x = r.left() + 1;
    for (auto _ : state) {
        // Moves 7 pixels per pass, so each repaint has a new cursor position. It jumps back to the
        // left edge once x is within 10 pixels of the right one, which keeps x at least 3 pixels
        // inside.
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
    const QList<BoxModel> models = benchsamples::mixedModels();
    QImage img(1200, 600, QImage::Format_ARGB32_Premultiplied);
    int current = 0;
    for (auto _ : state) {
        // Selecting another model on each pass means setModels never gets the same arguments twice
        // in a row.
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
