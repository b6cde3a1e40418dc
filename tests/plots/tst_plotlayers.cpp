#include "plots/excursionplot.h"
#include "plots/groupdelayplot.h"
#include "plots/maxsplplot.h"
#include "plots/portvelocityplot.h"
#include "plots/responseplot.h"
#include "plots/voltageplot.h"

#include "engine/boxmodel.h"
#include "engine/metrics.h"
#include "widgets/theme.h"

#include "support/plotfixtures.h"

#include <QImage>
#include <QStandardPaths>
#include <QTest>

#include <functional>
#include <memory>

// A plot keeps the picture of its frame and of the models other than the current one, and on an
// edit of the current model draws that model's curves over it. Whatever the edit, the picture
// must be exactly that of a plot drawn from scratch with the same inputs, and the kept picture
// must be drawn again whenever anything in it changed.

namespace {

// Four models that every plot draws, the boxes 10 L apart, results computed, as the enclosure page
// hands them over.
QList<BoxModel> fourModels()
{
    return plotfixtures::models(
        {BoxModel::Vented, BoxModel::Sealed, BoxModel::Bandpass6, BoxModel::Vented}, 10);
}

std::unique_ptr<PlotBase> makePlot(const QString &kind)
{
    std::unique_ptr<PlotBase> p = plotfixtures::makePlot(kind, QSize(800, 400));
    p->setPower(50);
    return p;
}

using plotfixtures::rendered;

void recompute(BoxModel &m)
{
    storeResults(m, computeResults(m));
}

// What an edit does to the shown models (model 1, index 0, is the current one). `kept`: the
// picture under the current model stays (1), must be drawn again (0), or either, as the
// automatic axis range decides (-1).
struct Edit
{
    const char *name;
    std::function<void(QList<BoxModel> &, int &current)> apply;
    int kept;
};

const QList<Edit> &edits()
{
    static const QList<Edit> list = {
        {"current model renamed",
         [](QList<BoxModel> &m, int &) { m[0].name = QStringLiteral("Renamed"); }, 1},
        // The axes stay: the other models' picture is kept (the everyday edit).
        {"current model's box volume edited",
         [](QList<BoxModel> &m, int &) {
             m[0].volumeL += 1;
             recompute(m[0]);
         },
         1},
        {"current model's box volume doubled",
         [](QList<BoxModel> &m, int &) {
             m[0].volumeL *= 2;
             recompute(m[0]);
         },
         -1},
        // The excursion plot draws the current model's Xmax line under every curve.
        {"current model's Xmax edited", [](QList<BoxModel> &m, int &) { m[0].xmax_mm = 5; }, -1},
        {"current model recoloured", [](QList<BoxModel> &m, int &) { m[0].color = Qt::red; }, -1},
        {"another model's box volume edited",
         [](QList<BoxModel> &m, int &) {
             m[2].volumeL += 1;
             recompute(m[2]);
         },
         0},
        {"another model recoloured", [](QList<BoxModel> &m, int &) { m[3].color = Qt::blue; }, 0},
        {"another model hidden", [](QList<BoxModel> &m, int &) { m.removeAt(3); }, 0},
        {"another model made current", [](QList<BoxModel> &, int &current) { current = 2; }, 0},
    };
    return list;
}

} // namespace

class TestPlotLayers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { pp::g_C = 344.0; }

    void editsDrawLikeAFreshPlot_data();
    void editsDrawLikeAFreshPlot();
    void themeChangeRedrawsTheFrame();
};

void TestPlotLayers::editsDrawLikeAFreshPlot_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("edit");
    for (const char *kind : {"spl", "gd", "volt", "exc", "pv", "max"}) {
        for (int e = 0; e < edits().size(); ++e)
            QTest::addRow("%s, %s", kind, edits()[e].name) << QString::fromLatin1(kind) << e;
    }
}

void TestPlotLayers::editsDrawLikeAFreshPlot()
{
    QFETCH(QString, kind);
    QFETCH(int, edit);
    const Edit &e = edits()[edit];

    std::unique_ptr<PlotBase> plot = makePlot(kind);
    QList<BoxModel> models = fourModels();
    plot->setModels(models, 0);
    rendered(*plot);
    const int drawsBefore = plot->baseLayerDraws();
    const plotaxis::Range rangeBefore = plot->yRange();

    int current = 0;
    e.apply(models, current);
    plot->setModels(models, current);
    const QImage edited = rendered(*plot);
    const bool kept = plot->baseLayerDraws() == drawsBefore;
    if (e.kept >= 0)
        QCOMPARE(kept, e.kept == 1);
    // A changed axis always means a new frame.
    if (plot->yRange().min != rangeBefore.min || plot->yRange().max != rangeBefore.max)
        QVERIFY(!kept);

    std::unique_ptr<PlotBase> fresh = makePlot(kind);
    fresh->setModels(models, current);
    QVERIFY(rendered(*fresh) == edited);
}

void TestPlotLayers::themeChangeRedrawsTheFrame()
{
    Theme *theme = Theme::instance();
    const Theme::Mode mode = theme->mode();
    ResponsePlot plot;
    plot.resize(800, 400);
    plot.setModels(fourModels(), 0);
    const QImage before = rendered(plot);
    theme->setMode(mode == Theme::Dark ? Theme::Light : Theme::Dark);
    const QImage switched = rendered(plot);
    QVERIFY(switched != before);

    ResponsePlot fresh;
    fresh.resize(800, 400);
    fresh.setModels(fourModels(), 0);
    QVERIFY(rendered(fresh) == switched);
    theme->setMode(mode);
}

QTEST_MAIN(TestPlotLayers)
#include "tst_plotlayers.moc"
