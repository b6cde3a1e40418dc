// The box's own resonances marked along the top of the SPL plot: standing waves at c/2L of the
// inner sizes, the port's pipe resonance at c/(2·Leff), the switch and its setting.

#include "plots/responseplot.h"

#include "engine/boxmodel.h"
#include "engine/metrics.h"
#include "support/curvesamples.h"

#include <QAction>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include <cmath>
#include <numbers>

namespace {

// The 12-inch woofer in a sealed 30 L box 250 mm wide and 400 mm high inside, no braces and no
// displacement given: its depth inside is 30 L / (0.25 m × 0.40 m) = 300 mm. Its band ends at
// 600 Hz.
BoxModel sealedBox(double innerHeight_mm = 400)
{
    BoxModel m = curvesamples::driver(BoxModel::Sealed);
    m.volumeL = 30;
    m.design.outerDims = false;
    m.design.fit = BoxDesign::FreeDepth;
    m.design.width_mm = 250;
    m.design.height_mm = innerHeight_mm;
    m.design.bandTop_Hz = 600;
    storeResults(m, computeResults(m));
    return m;
}

// 60 L tuned to 30 Hz through one round port of 75 mm bore.
BoxModel ventedBox()
{
    BoxModel m = curvesamples::driver(BoxModel::Vented);
    m.portShape = BoxModel::Round;
    m.portWidth_mm = 75;
    m.numPorts = 1;
    m.design.bandTop_Hz = 600;
    storeResults(m, computeResults(m));
    return m;
}

std::optional<resonancemarks::Mark> markStarting(const ResponsePlot &plot, const QString &tag)
{
    for (const resonancemarks::Mark &m : plot.resonanceMarks()) {
        if (m.label.startsWith(tag + QLatin1Char(' ')))
            return m;
    }
    return std::nullopt;
}

void show(ResponsePlot &plot, const BoxModel &stored)
{
    plot.setResonanceModel(stored);
    plot.setModels({effectiveModel(stored)}, 0);
}

} // namespace

class TestResponsePlotResonances : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void marksAtTheBoxResonances_data();
    void marksAtTheBoxResonances();
    void followTheEditedModel();
    void switchedOffNoneAndRemembered();
};

void TestResponsePlotResonances::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestResponsePlotResonances::init()
{
    QSettings().remove(QStringLiteral("plots/spl/showResonances"));
}

void TestResponsePlotResonances::marksAtTheBoxResonances_data()
{
    const double c = pp::g_C;
    QTest::addColumn<bool>("vented");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<double>("freq");
    QTest::addColumn<bool>("inBand");
    // Rigid-walled room modes f = c/2 · sqrt((l/W)² + (m/H)² + (n/D)²) of 250 × 400 × 300 mm.
    QTest::newRow("width") << false << "W" << c / (2 * 0.25) << false;
    QTest::newRow("height") << false << "H" << c / (2 * 0.40) << true;
    QTest::newRow("depth") << false << "D" << c / (2 * 0.30) << true;
    QTest::newRow("first oblique")
        << false << "obl." << c / 2 * std::sqrt(1 / 0.0625 + 1 / 0.16 + 1 / 0.09) << false;
    // Helmholtz: Leff = Sv·c² / (4π²·fb²·Vb), the tube and both end corrections; an open-open
    // pipe of that length resonates at c / (2·Leff) = 2π²·fb²·Vb / (Sv·c).
    const double Sv = std::numbers::pi * 0.0375 * 0.0375;
    const double pi2 = std::numbers::pi * std::numbers::pi;
    QTest::newRow("port pipe") << true << "port" << 2 * pi2 * 30 * 30 * 0.060 / (Sv * c) << false;
}

void TestResponsePlotResonances::marksAtTheBoxResonances()
{
    QFETCH(bool, vented);
    QFETCH(QString, tag);
    QFETCH(double, freq);
    QFETCH(bool, inBand);
    ResponsePlot plot;
    plot.resize(1000, 500);
    show(plot, vented ? ventedBox() : sealedBox());
    const std::optional<resonancemarks::Mark> mark = markStarting(plot, tag);
    QVERIFY2(mark, qPrintable(tag));
    QVERIFY2(std::abs(mark->freq - freq) < 1e-6 * freq,
             qPrintable(QStringLiteral("%1 Hz, expected %2 Hz").arg(mark->freq).arg(freq)));
    QCOMPARE(mark->label, QStringLiteral("%1 %2").arg(tag).arg(std::lround(freq)));
    QCOMPARE(mark->inBand, inBand);
}

void TestResponsePlotResonances::followTheEditedModel()
{
    ResponsePlot plot;
    plot.resize(1000, 500);
    show(plot, sealedBox(400));
    show(plot, sealedBox(500));
    const std::optional<resonancemarks::Mark> h = markStarting(plot, QStringLiteral("H"));
    QVERIFY(h);
    QVERIFY(std::abs(h->freq - pp::g_C / 1.0) < 1e-6 * h->freq);
    plot.setResonanceModel(std::nullopt);
    QVERIFY(plot.resonanceMarks().isEmpty());
}

void TestResponsePlotResonances::switchedOffNoneAndRemembered()
{
    {
        ResponsePlot plot;
        plot.resize(1000, 500);
        show(plot, sealedBox());
        QCOMPARE(plot.resonanceMarks().size(), 4);
        QVERIFY(plot.displayActions().contains(plot.showResonancesAction()));
        plot.showResonancesAction()->trigger();
        QVERIFY(plot.resonanceMarks().isEmpty());
    }
    // A plot made later starts as the user left the switch.
    ResponsePlot again;
    show(again, sealedBox());
    QVERIFY(!again.showResonancesAction()->isChecked());
    QVERIFY(again.resonanceMarks().isEmpty());
    again.setResonancesShown(true);
    QCOMPARE(again.resonanceMarks().size(), 4);
}

QTEST_MAIN(TestResponsePlotResonances)
#include "tst_responseplot_resonances.moc"
