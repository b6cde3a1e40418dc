#include "plots/responseplot.h"

#include "engine/boxmodel.h"
#include "engine/metrics.h"
#include "support/curvesamples.h"

#include <QAction>
#include <QImage>
#include <QStandardPaths>
#include <QTest>

namespace {

// The 12-inch woofer in a sealed 60 L box behind a +12 dB peak at 20 Hz, as the page hands it
// to the plots: its chain's own curve peaks 12 dB over the reference level.
BoxModel boosted()
{
    BoxModel m = curvesamples::driver(BoxModel::Sealed);
    m.volumeL = 60;
    SignalStage peak;
    peak.kind = SignalStage::Peaking;
    peak.freq_Hz = 20;
    peak.gain_dB = 12;
    peak.q = 2;
    m.chain = {peak};
    storeResults(m, computeResults(m));
    return effectiveModel(m);
}

QImage rendered(ResponsePlot &plot)
{
    QImage img(plot.size(), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    plot.render(&img);
    return img;
}

} // namespace

class TestResponsePlotChain : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void chainCanBeHiddenAndTheChoiceIsRemembered();
};

// "Show signal chain" sits with "Show legend" among the display switches; off, the dash-dotted
// curve goes and the range falls back to the system's curves; the next plot (the next session)
// starts with the choice.
void TestResponsePlotChain::chainCanBeHiddenAndTheChoiceIsRemembered()
{
    ResponsePlot plot;
    plot.resize(900, 400);
    plot.setModels({boosted()}, 0);
    plot.show();
    QVERIFY(plot.chainShown());
    QAction *toggle = plot.showChainAction();
    QCOMPARE(toggle->text(), QStringLiteral("Show signal chain"));
    QVERIFY(plot.displayActions().contains(toggle));
    QVERIFY(plot.displayActions().contains(plot.showLegendAction()));
    QVERIFY(toggle->isCheckable() && toggle->isChecked());
    const double shownTop = plot.yRange().max;
    const QImage withChain = rendered(plot);

    toggle->trigger();
    QVERIFY(!plot.chainShown());
    QVERIFY(plot.yRange().max < shownTop);
    const QImage without = rendered(plot);
    QVERIFY(without != withChain);

    ResponsePlot next;
    next.resize(900, 400);
    next.setModels({boosted()}, 0);
    next.show();
    QVERIFY(!next.chainShown());
    QVERIFY(!next.showChainAction()->isChecked());
    QCOMPARE(next.yRange().max, plot.yRange().max);

    toggle->trigger();
    QVERIFY(plot.chainShown());
    QCOMPARE(plot.yRange().max, shownTop);
    QVERIFY(rendered(plot) == withChain);
}

QTEST_MAIN(TestResponsePlotChain)
#include "tst_responseplot_chain.moc"
