#include "plots/legendplacement.h"
#include "plots/plotdrawing.h"
#include "plots/responseplot.h"

#include "engine/boxmodel.h"
#include "engine/metrics.h"
#include "support/woofers.h"

#include <QAction>
#include <QImage>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

// The legend sits where it hides the least of the plot, and the user can switch it off.

namespace {

// A legend 200 x 100 px in each corner of a 1000 x 500 plot.
QRectF cornerRect(Qt::Corner corner)
{
    const bool right = corner == Qt::TopRightCorner || corner == Qt::BottomRightCorner;
    const bool top = corner == Qt::TopLeftCorner || corner == Qt::TopRightCorner;
    return QRectF(right ? 790 : 10, top ? 10 : 390, 200, 100);
}

// n points on a horizontal line from x0 to x1 at y.
QPolygonF line(double x0, double x1, double y, int n)
{
    QPolygonF poly;
    for (int i = 0; i < n; ++i)
        poly.append(QPointF(x0 + (x1 - x0) * i / (n - 1), y));
    return poly;
}

BoxModel sealedModel(const QString &name, double volume)
{
    BoxModel m = testdrivers::driver12();
    m.name = name;
    m.encType = BoxModel::Sealed;
    m.volumeL = volume;
    storeResults(m, computeResults(m));
    return effectiveModel(m);
}

QImage rendered(QWidget &w)
{
    QImage img(w.size(), QImage::Format_ARGB32_Premultiplied);
    w.render(&img);
    return img;
}

} // namespace

class TestPlotLegend : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { QSettings().clear(); }

    void cornerCoveringLeastIsChosen_data();
    void cornerCoveringLeastIsChosen();
    void splLegendLeavesTheCurvesAtTheTopRight();
    void legendCanBeHiddenAndTheChoiceIsRemembered();
};

void TestPlotLegend::cornerCoveringLeastIsChosen_data()
{
    QTest::addColumn<QList<QPolygonF>>("curves");
    QTest::addColumn<QList<QRectF>>("labels");
    QTest::addColumn<int>("corner");
    QTest::newRow("every corner free: top right")
        << QList<QPolygonF>{line(300, 700, 250, 50)} << QList<QRectF>{} << int(Qt::TopRightCorner);
    QTest::newRow("curve through the top right")
        << QList<QPolygonF>{line(500, 1000, 60, 100)} << QList<QRectF>{} << int(Qt::TopLeftCorner);
    QTest::newRow("curves along the top") << QList<QPolygonF>{line(0, 1000, 60, 200)}
                                          << QList<QRectF>{} << int(Qt::BottomRightCorner);
    QTest::newRow("curves along the top, a label at the bottom right")
        << QList<QPolygonF>{line(0, 1000, 60, 200)} << QList<QRectF>{{950, 440, 40, 12}}
        << int(Qt::BottomLeftCorner);
    // A covered label counts more than any number of covered points.
    QTest::newRow("labels outrank curve points")
        << QList<QPolygonF>{line(800, 1000, 60, 30), line(0, 200, 440, 80)}
        << QList<QRectF>{{20, 20, 40, 12}, {950, 440, 40, 12}} << int(Qt::TopRightCorner);
    // Points just outside the legend still touch its text.
    QTest::newRow("curve skirting the top-right legend")
        << QList<QPolygonF>{line(790, 990, 111, 20)} << QList<QRectF>{} << int(Qt::TopLeftCorner);
}

void TestPlotLegend::cornerCoveringLeastIsChosen()
{
    QFETCH(QList<QPolygonF>, curves);
    QFETCH(QList<QRectF>, labels);
    QFETCH(int, corner);
    QCOMPARE(int(legendplacement::leastCoveredCorner(cornerRect, curves, labels)), corner);
}

// Sealed boxes rise to a plateau at the top of the automatic range: the top right is full of
// curves and holds the reference-level labels, so the legend goes elsewhere.
void TestPlotLegend::splLegendLeavesTheCurvesAtTheTopRight()
{
    ResponsePlot plot;
    plot.resize(900, 400);
    plot.setModels({sealedModel("A", 40), sealedModel("B", 60), sealedModel("C", 90)}, 1);
    plot.show();
    QVERIFY(!plot.levelLines().isEmpty());
    QCOMPARE_NE(int(plot.legendCorner()), int(Qt::TopRightCorner));
}

void TestPlotLegend::legendCanBeHiddenAndTheChoiceIsRemembered()
{
    ResponsePlot plot;
    plot.resize(900, 400);
    plot.setModels({sealedModel("A", 40), sealedModel("B", 60)}, 0);
    plot.show();
    QVERIFY(plot.legendShown());
    const QImage withLegend = rendered(plot);

    QAction *toggle = plot.showLegendAction();
    QCOMPARE(toggle->text(), QStringLiteral("Show legend"));
    QVERIFY(toggle->isCheckable() && toggle->isChecked());
    toggle->trigger();
    QVERIFY(!plot.legendShown());
    const QImage without = rendered(plot);
    QVERIFY(without != withLegend);

    // Another SPL plot, as in the next session, starts without its legend.
    ResponsePlot next;
    next.resize(900, 400);
    next.setModels({sealedModel("A", 40), sealedModel("B", 60)}, 0);
    next.show();
    QVERIFY(!next.legendShown());
    QVERIFY(!next.showLegendAction()->isChecked());
    QVERIFY(rendered(next) == without);

    toggle->trigger();
    QVERIFY(plot.legendShown());
    QVERIFY(rendered(plot) == withLegend);
}

QTEST_MAIN(TestPlotLegend)
#include "tst_plotlegend.moc"
