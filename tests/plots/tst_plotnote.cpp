// A plot that cannot draw a model because its driver lacks values names them, instead of leaving
// the curve out without a word.

#include "plots/excursionplot.h"
#include "plots/groupdelayplot.h"
#include "plots/maxsplplot.h"
#include "plots/portvelocityplot.h"
#include "plots/responseplot.h"
#include "plots/voltageplot.h"

#include "engine/boxmodel.h"
#include "engine/metrics.h"
#include "widgets/theme.h"

#include <QImage>
#include <QStandardPaths>
#include <QTest>

#include <memory>

namespace {

// A datasheet driver: fs 30 Hz, Qts 0.4, Qes 0.45, Vas 50 L, Re 6 ohm, Sd 220 cm^2, no mms or
// BL; `drop` clears the named values.
BoxModel datasheetModel(const QString &name, int encType, const QStringList &drop = {})
{
    BoxModel m;
    m.name = name;
    m.encType = encType;
    m.fs = 30;
    m.Qts = 0.4;
    m.Qes = 0.45;
    m.Vas_L = 50;
    m.Re = 6;
    m.Sd_cm2 = 220;
    if (drop.contains(QStringLiteral("Sd")))
        m.Sd_cm2 = 0;
    if (drop.contains(QStringLiteral("Re")))
        m.Re = 0;
    if (drop.contains(QStringLiteral("Qes")))
        m.Qes = 0;
    storeResults(m, computeResults(m));
    return effectiveModel(m);
}

std::unique_ptr<PlotBase> makePlot(const QString &kind)
{
    if (kind == QLatin1String("spl"))
        return std::make_unique<ResponsePlot>();
    if (kind == QLatin1String("maxspl"))
        return std::make_unique<MaxSplPlot>();
    if (kind == QLatin1String("volt"))
        return std::make_unique<VoltagePlot>();
    if (kind == QLatin1String("pv"))
        return std::make_unique<PortVelocityPlot>();
    if (kind == QLatin1String("gd"))
        return std::make_unique<GroupDelayPlot>();
    return std::make_unique<ExcursionPlot>();
}

// Pixels near the warning colour in the band along the plot's bottom edge.
int warnPixels(PlotBase &plot)
{
    QImage image(plot.size(), QImage::Format_ARGB32);
    plot.render(&image);
    const QColor warn = Theme::instance()->statusWarn();
    const QRectF r = plot.plotRect();
    int count = 0;
    for (int y = int(r.bottom()) - 16; y < int(r.bottom()); ++y) {
        for (int x = int(r.left()); x < int(r.left() + r.width() / 2); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - warn.red()) + std::abs(c.green() - warn.green()) +
                    std::abs(c.blue() - warn.blue()) <
                30)
                ++count;
        }
    }
    return count;
}

} // namespace

class TestPlotNote : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void noteNamesMissingValues_data();
    void noteNamesMissingValues();
};

void TestPlotNote::noteNamesMissingValues_data()
{
    QTest::addColumn<QString>("plot");
    QTest::addColumn<QList<BoxModel>>("models");
    QTest::addColumn<QString>("note");

    const int vented = BoxModel::Vented;
    const int sealed = BoxModel::Sealed;
    QTest::newRow("complete datasheet, vented excursion")
        << "exc" << QList<BoxModel>{datasheetModel("W8", vented)} << QString();
    QTest::newRow("no Sd, vented excursion")
        << "exc" << QList<BoxModel>{datasheetModel("W8", vented, {"Sd"})}
        << "No curve for W8: its driver lacks Sd.";
    // The response and its level need no cone area, nor a voice-coil resistance.
    QTest::newRow("no Sd, vented SPL")
        << "spl" << QList<BoxModel>{datasheetModel("W8", vented, {"Sd"})} << QString();
    QTest::newRow("no Sd, vented port velocity")
        << "pv" << QList<BoxModel>{datasheetModel("W8", vented, {"Sd"})} << QString();
    QTest::newRow("no Re, vented excursion")
        << "exc" << QList<BoxModel>{datasheetModel("W8", vented, {"Re"})} << QString();
    QTest::newRow("no Re, vented impedance")
        << "volt" << QList<BoxModel>{datasheetModel("W8", vented, {"Re"})}
        << "No curve for W8: its driver lacks Rₑ.";
    // fs, Qts and Vas alone: the response relative to its pass band and its group delay, nothing
    // that needs a level.
    QTest::newRow("fs, Qts and Vas alone, vented SPL")
        << "spl" << QList<BoxModel>{datasheetModel("W8", vented, {"Qes", "Re", "Sd"})} << QString();
    QTest::newRow("fs, Qts and Vas alone, vented group delay")
        << "gd" << QList<BoxModel>{datasheetModel("W8", vented, {"Qes", "Re", "Sd"})} << QString();
    QTest::newRow("fs, Qts and Vas alone, vented port velocity")
        << "pv" << QList<BoxModel>{datasheetModel("W8", vented, {"Qes", "Re", "Sd"})}
        << "No curve for W8: its driver lacks Qes.";
    QTest::newRow("fs, Qts and Vas alone, sealed impedance")
        << "volt" << QList<BoxModel>{datasheetModel("W8", sealed, {"Qes", "Re", "Sd"})}
        << "No curve for W8: its driver lacks Qes and Rₑ.";
    QTest::newRow("fs, Qts and Vas alone, sealed excursion")
        << "exc" << QList<BoxModel>{datasheetModel("W8", sealed, {"Qes", "Re", "Sd"})}
        << "No curve for W8: its driver lacks Sd and Qes.";
    // The closed box needs only fs, Vas and the Q factors for its response.
    QTest::newRow("no Sd, sealed SPL")
        << "spl" << QList<BoxModel>{datasheetModel("W8", sealed, {"Sd"})} << QString();
    QTest::newRow("no Sd, sealed maximum SPL")
        << "maxspl" << QList<BoxModel>{datasheetModel("W8", sealed, {"Sd"})}
        << "No curve for W8: its driver lacks Sd.";
    QTest::newRow("two incomplete beside a complete one")
        << "exc"
        << QList<BoxModel>{datasheetModel("A", vented, {"Sd"}), datasheetModel("B", vented),
                           datasheetModel("C", vented, {"Re", "Sd"})}
        << "No curves for A (driver lacks Sd), C (driver lacks Sd).";
}

void TestPlotNote::noteNamesMissingValues()
{
    QFETCH(QString, plot);
    QFETCH(QList<BoxModel>, models);
    QFETCH(QString, note);

    const std::unique_ptr<PlotBase> p = makePlot(plot);
    p->resize(800, 400);
    p->setModels(models, 0);
    QCOMPARE(p->driverNote(), note);
    // A plot with models it cannot draw never invites the user to add one: the note says why.
    if (p->isEmptyState() && !note.isEmpty())
        QVERIFY2(p->emptyStateMessage().isEmpty(), qPrintable(p->emptyStateMessage()));
    // Drawn along the bottom of the plot, on the page and in the report alike.
    if (note.isEmpty())
        QCOMPARE(warnPixels(*p), 0);
    else
        QVERIFY(warnPixels(*p) > 20);
}

QTEST_MAIN(TestPlotNote)
#include "tst_plotnote.moc"
