#include "plots/excursionplot.h"
#include "plots/groupdelayplot.h"
#include "plots/maxsplplot.h"
#include "plots/portvelocityplot.h"
#include "plots/responseplot.h"
#include "plots/voltageplot.h"

#include "engine/boxmodel.h"
#include "engine/metrics.h"

#include "support/plotfixtures.h"

#include <QImage>
#include <QStandardPaths>
#include <QTest>

#include <functional>
#include <memory>

// Each plot keeps every model's curves and recomputes only those whose inputs changed; what it
// then draws must be exactly what a plot given the same inputs from scratch draws.

namespace {

// One model of each type that every plot draws, results computed, as the enclosure page hands
// them over.
QList<BoxModel> fourModels()
{
    return plotfixtures::models(
        {BoxModel::Vented, BoxModel::Sealed, BoxModel::Bandpass6, BoxModel::Bandpass4});
}

std::unique_ptr<PlotBase> makePlot(const QString &kind)
{
    std::unique_ptr<PlotBase> p = plotfixtures::makePlot(kind, QSize(800, 400));
    p->setPower(50);
    return p;
}

using plotfixtures::rendered;

// Whether the plot ignores the applied power (group delay and the SPL ceiling).
bool ignoresPower(const QString &kind)
{
    return kind == "gd" || kind == "max";
}

struct Change
{
    const char *name;
    // What the change does to the models and the plot; returns the models now shown.
    std::function<QList<BoxModel>(QList<BoxModel>, PlotBase &)> apply;
    // Models recomputed: -1 every model, -2 every model unless the plot ignores the power.
    int recomputed;
};

const QList<Change> &changes()
{
    static const QList<Change> list = {
        {"the same list again", [](QList<BoxModel> m, PlotBase &) { return m; }, 0},
        {"one box volume edited",
         [](QList<BoxModel> m, PlotBase &) {
             m[0].volumeL = 75;
             storeResults(m[0], computeResults(m[0]));
             return m;
         },
         1},
        {"one driver's Xmax edited",
         [](QList<BoxModel> m, PlotBase &) {
             m[2].xmax_mm = 4;
             return m;
         },
         1},
        {"renamed and recoloured",
         [](QList<BoxModel> m, PlotBase &) {
             m[1].name = QStringLiteral("Renamed");
             m[1].color = Qt::red;
             return m;
         },
         0},
        {"first model moved to the end",
         [](QList<BoxModel> m, PlotBase &) {
             m.move(0, m.size() - 1);
             return m;
         },
         0},
        {"one model duplicated",
         [](QList<BoxModel> m, PlotBase &) {
             m.append(m[2]);
             return m;
         },
         0},
        {"one model hidden",
         [](QList<BoxModel> m, PlotBase &) {
             m.removeAt(1);
             return m;
         },
         0},
        {"power changed",
         [](QList<BoxModel> m, PlotBase &plot) {
             plot.setPower(200);
             return m;
         },
         -2},
        // Only the power of the model with two drivers changes.
        {"second driver and per-driver mode",
         [](QList<BoxModel> m, PlotBase &plot) {
             m[3].numDrivers = 2;
             plot.setPerDriverMode(true);
             return m;
         },
         1},
        {"speed of sound changed",
         [](QList<BoxModel> m, PlotBase &) {
             pp::g_C = 330;
             return m;
         },
         -1},
    };
    return list;
}

} // namespace

class TestPlotCache : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { pp::g_C = 344.0; }
    void cleanup() { pp::g_C = 344.0; }

    void keptCurvesDrawLikeFreshOnes_data();
    void keptCurvesDrawLikeFreshOnes();
    void cabinChangeRecomputesEveryModel();
    void replaceModelRecomputesThatModel();
    void shownPlotComputesBeforeItPaints();
};

void TestPlotCache::keptCurvesDrawLikeFreshOnes_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("change");
    for (const char *kind : {"spl", "gd", "volt", "exc", "pv", "max"}) {
        for (int c = 0; c < changes().size(); ++c)
            QTest::addRow("%s, %s", kind, changes()[c].name) << QString::fromLatin1(kind) << c;
    }
}

void TestPlotCache::keptCurvesDrawLikeFreshOnes()
{
    QFETCH(QString, kind);
    QFETCH(int, change);
    const Change &c = changes()[change];

    std::unique_ptr<PlotBase> kept = makePlot(kind);
    kept->setModels(fourModels(), 0);
    rendered(*kept);
    const QList<BoxModel> now = c.apply(fourModels(), *kept);
    kept->setModels(now, 1);
    const QImage incremental = rendered(*kept);

    int expected = c.recomputed;
    if (expected == -1 || (expected == -2 && !ignoresPower(kind)))
        expected = int(now.size());
    else if (expected == -2)
        expected = 0;
    QCOMPARE(kept->modelsRecomputed(), expected);

    std::unique_ptr<PlotBase> fresh = makePlot(kind);
    if (c.recomputed == -2)
        fresh->setPower(200);
    if (QByteArray(c.name).startsWith("second driver"))
        fresh->setPerDriverMode(true);
    fresh->setModels(now, 1);
    QCOMPARE(fresh->modelsRecomputed(), 0); // hidden: not computed before it is drawn
    QVERIFY(rendered(*fresh) == incremental);
}

void TestPlotCache::cabinChangeRecomputesEveryModel()
{
    ResponsePlot plot;
    plot.resize(800, 400);
    plot.setModels(fourModels(), 0);
    rendered(plot);
    plot.setCabinEnv(cabingain::CabinEnv{30, 2, 8});
    const QImage withCabin = rendered(plot);
    QCOMPARE(plot.modelsRecomputed(), 4);

    ResponsePlot fresh;
    fresh.resize(800, 400);
    fresh.setCabinEnv(cabingain::CabinEnv{30, 2, 8});
    fresh.setModels(fourModels(), 0);
    QVERIFY(rendered(fresh) == withCabin);
}

void TestPlotCache::replaceModelRecomputesThatModel()
{
    VoltagePlot plot;
    plot.resize(800, 400);
    QList<BoxModel> models = fourModels();
    plot.setModels(models, 0);
    rendered(plot);
    models[3].Re = 4;
    plot.replaceModel(3, models[3]);
    plot.replaceModel(7, models[3]); // outside the list: ignored
    const QImage replaced = rendered(plot);
    QCOMPARE(plot.modelsRecomputed(), 1);

    VoltagePlot fresh;
    fresh.resize(800, 400);
    fresh.setModels(models, 0);
    QVERIFY(rendered(fresh) == replaced);
}

void TestPlotCache::shownPlotComputesBeforeItPaints()
{
    ExcursionPlot plot;
    plot.resize(800, 400);
    QList<BoxModel> models = fourModels();
    plot.setModels(models, 0);
    QCOMPARE(plot.modelsRecomputed(), 0); // hidden: nothing computed yet
    plot.show();
    QCOMPARE(plot.modelsRecomputed(), 4); // computed on show, before the first paint

    models[1].volumeL = 30;
    storeResults(models[1], computeResults(models[1]));
    plot.setModels(models, 0);
    QCOMPARE(plot.modelsRecomputed(), 1); // at once, not in the coming paint
}

QTEST_MAIN(TestPlotCache)
#include "tst_plotcache.moc"
