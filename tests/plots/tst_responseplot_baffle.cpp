#include "plots/responseplot.h"

#include "engine/boxmodel.h"
#include "engine/metrics.h"
#include "support/curvesamples.h"

#include <QStandardPaths>
#include <QTest>

#include <cmath>

namespace {

// The 12-inch woofer in a sealed 60 L box (a 1 : 1.26 : 1.59 box about 0.43 m wide), or on an
// infinite baffle, as the page hands it to the plots.
BoxModel model(int encType)
{
    BoxModel m = curvesamples::driver(encType);
    m.volumeL = 60;
    storeResults(m, computeResults(m));
    return effectiveModel(m);
}

// The level the cursor read-out shows for the (only) model at f.
double cursorLevel(const ResponsePlot &plot, double f)
{
    const QList<CursorEntry> rows = plot.cursorEntries(f);
    return rows.isEmpty() ? NAN : rows.first().text.section(QLatin1Char(' '), 0, 0).toDouble();
}

} // namespace

class TestResponsePlotBaffle : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void freeStandingBoxLosesSixDecibelsLow();
    void modelWithoutABoxStaysInHalfSpace();
};

// Far below the baffle step the free-standing box radiates into full space: 6 dB under the
// half-space level, less a little for edges 0.2 m from the driver heard at 2 m.
void TestResponsePlotBaffle::freeStandingBoxLosesSixDecibelsLow()
{
    ResponsePlot plot;
    plot.resize(1000, 500);
    plot.setModels({model(BoxModel::Sealed)}, 0);
    const double half = cursorLevel(plot, 20);
    QVERIFY(std::isfinite(half));
    plot.setOnBaffle(true);
    QVERIFY(plot.onBaffle());
    const double onBaffle = cursorLevel(plot, 20);
    QVERIFY2(half - onBaffle > 5.7 && half - onBaffle < 6.1,
             qPrintable(QStringLiteral("%1 -> %2").arg(half).arg(onBaffle)));
    // The curves move with the read-out: the automatic range comes down too.
    const double top = plot.yRange().max;
    plot.setOnBaffle(false);
    QCOMPARE(cursorLevel(plot, 20), half);
    QVERIFY(plot.yRange().max >= top);
}

void TestResponsePlotBaffle::modelWithoutABoxStaysInHalfSpace()
{
    ResponsePlot plot;
    plot.resize(1000, 500);
    plot.setModels({model(BoxModel::InfiniteBaffle)}, 0);
    const double half = cursorLevel(plot, 50);
    plot.setOnBaffle(true);
    QCOMPARE(cursorLevel(plot, 50), half);
}

QTEST_MAIN(TestResponsePlotBaffle)
#include "tst_responseplot_baffle.moc"
