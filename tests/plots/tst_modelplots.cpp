/*
 * Feeds box models to the six model plots and checks what they report: axis ranges and ticks,
 * legend and cursor rows, markers, limit lines and the painted image. The models come in two
 * kinds: model() runs the full computation of a real enclosure, while closedForm() sets so little
 * that the level and group delay follow from short formulas written out here. The expected numbers
 * come from those formulas, from values the test sets itself or from readouts checked against each
 * other. Each test makes its own plot, but the Theme is one shared instance, so tests that switch
 * it go back to dark at their end.
 */
#include "plots/excursionplot.h"
#include "plots/groupdelayplot.h"
#include "plots/maxsplplot.h"
#include "plots/portvelocityplot.h"
#include "plots/responseplot.h"
#include "plots/voltageplot.h"

#include "engine/boxmodel.h"
#include "engine/metrics.h"
#include "plots/plotframe.h"
#include "widgets/theme.h"

#include "support/plotfixtures.h"

#include <QImage>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

// A 12-inch woofer in the enclosure type asked for (60 L when sealed or on a baffle), results
// computed, as the plots receive it.
BoxModel model(int encType, const QString &name = QStringLiteral("M"))
{
    BoxModel m = curvesamples::driver(encType);
    m.name = name;
    // The volume has to be in place before the results are computed, or they would describe a
    // different box.
    if (encType == BoxModel::Sealed || encType == BoxModel::InfiniteBaffle)
        m.volumeL = 60;
    storeResults(m, computeResults(m));
    return effectiveModel(m);
}

// Only the closed-form shape of a sealed box: fc, qtc and the reference level.
BoxModel closedForm(double fc, double qtc, double splRef = 88)
{
    // The remaining fields keep their defaults, so such a model has no driver data. It serves only
    // the response and group delay tests.
    BoxModel m;
    m.name = QStringLiteral("C");
    m.fc = fc;
    m.qtc = qtc;
    m.splRef = splRef;
    return m;
}

std::unique_ptr<PlotBase> makePlot(const QString &kind)
{
    // The size matches the 1200 × 600 images that the tests render into.
    std::unique_ptr<PlotBase> p = plotfixtures::makePlot(kind, QSize(1200, 600));
    return p;
}

// A vented model with Xmax and a rating: something to draw on every plot.
BoxModel drawableEverywhere()
{
    // The limits are set after the results were computed, as plain inputs that the plots read.
    // Without Xmax the maximum SPL plot would stay in its empty state.
    BoxModel m = model(BoxModel::Vented, "V");
    m.xmax_mm = 8;
    m.xlim_mm = 14;
    m.pe_W = 300;
    return m;
}

QStringList texts(const QList<LegendEntry> &rows)
{
    QStringList out;
    for (const LegendEntry &r : rows)
        out << r.text;
    return out;
}

// Drops the labels, so that two ranges can be compared by the positions of their ticks.
QList<double> tickValues(const plotaxis::Range &r)
{
    QList<double> out;
    for (const plotaxis::Tick &t : r.ticks)
        out << t.value;
    return out;
}

// Level of the closed-form sealed response, dB.
double closedLevel(const BoxModel &m, double watts, double f)
{
    // This is a second-order high-pass in power terms, x⁴ / ((1 − x²)² + (x/Q)²). At f = fc it
    // comes down to Q², so Q = 0.707 puts the level 3 dB under splRef: 85 dB for 88 dB at 1 W.
    const double x = f / m.fc;
    const double h = x * x;
    const double d = (1 - h) * (1 - h) + (x / m.qtc) * (x / m.qtc);
    return m.splRef + 10 * std::log10(watts) + 10 * std::log10(h * h / d);
}

// Reads the number before the first space, so "87.9 dB" gives 87.9. The text is already rounded,
// and checks built on it must allow for that.
double parseLeading(const QString &text)
{
    return text.section(QLatin1Char(' '), 0, 0).toDouble();
}

// One key per plot, as makePlot takes them. Tests that run over all plots use this list, so a new
// kind added here is covered by them.
const QStringList kKinds = {"spl", "gd", "volt", "exc", "pv", "max"};

} // namespace

// The first group of tests runs over every kind of plot and checks what they share; the later
// groups each deal with one plot. Every test builds its own models.
class TestModelPlots : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void emptyStateWithoutDrawableModel_data();
    void emptyStateWithoutDrawableModel();
    void userRangeReplacesAutomaticRange_data();
    void userRangeReplacesAutomaticRange();
    void unusableUserRangeFallsBack_data();
    void unusableUserRangeFallsBack();
    void rendersInBothThemes();
    void themeSwitchRepaintsAPaintedPlot();

    void splAutomaticRangeOfSealedModel();
    void splLegendRows();
    void splCabinLegendRow();
    void splCursorRows();
    void splMarkersOnlyInsideAxis_data();
    void splMarkersOnlyInsideAxis();
    void splPerDriverModeShiftsLevels();

    void groupDelayOfClosedBox();
    void groupDelayIgnoresPower();

    void voltageLegendAndAxes();
    void voltageCursorDeliversChannelPower_data();
    void voltageCursorDeliversChannelPower();

    void excursionSmallAxis();
    void excursionLimitsLegendAndReadout();

    void portVelocityLimitLines();
    void portVelocityBandpassCurves();

    void maxSplThermalLegendAndReadout();
    void maxSplNeedsXmax();
};

void TestModelPlots::initTestCase()
{
    // Sends the writable standard locations to test folders, so nothing is read from or written to
    // the user's own.
    QStandardPaths::setTestModeEnabled(true);
}

void TestModelPlots::emptyStateWithoutDrawableModel_data()
{
    // Each plot names what it is waiting for: a model at all, driver data, a type of enclosure or
    // the Xmax.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("spl") << "spl"
                         << "Add a model to see its frequency response.";
    QTest::newRow("gd") << "gd"
                        << "Add a model to see group delay.";
    QTest::newRow("volt") << "volt"
                          << "Set Rₑ, BL, mms, and Qms to see voltage, current and impedance.";
    QTest::newRow("exc") << "exc"
                         << "Set Rₑ, BL, mms, Qms, and Fc to see cone excursion.";
    QTest::newRow("pv") << "pv"
                        << "Select a ported or bandpass enclosure to see port velocity, or a "
                           "line or horn to see the air velocity in its mouth.";
    QTest::newRow("max") << "max"
                         << "Set the driver's Xmax (large-signal data) to see the SPL ceiling.";
}

void TestModelPlots::emptyStateWithoutDrawableModel()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    // Walks one plot through four states: never given a model, given one that lacks its data,
    // given a drawable one, and cleared again.
    auto plot = makePlot(kind);
    QVERIFY(plot->isEmptyState());
    QCOMPARE(plot->emptyText(), text);

    // A model without its parameters draws nothing either.
    BoxModel bare;
    bare.name = QStringLiteral("bare");
    plot->setModels({bare}, 0);
    QVERIFY(plot->isEmptyState());
    QVERIFY(plot->legendEntries().isEmpty());

    // Shows that the empty state can be left; otherwise a plot that is always empty would pass.
    plot->setModels({drawableEverywhere()}, 0);
    QVERIFY(!plot->isEmptyState());
    plot->clear();
    QVERIFY(plot->isEmptyState());
}

void TestModelPlots::userRangeReplacesAutomaticRange_data()
{
    QTest::addColumn<QString>("kind");
    for (const QString &k : kKinds)
        QTest::newRow(qPrintable(k)) << k;
}

void TestModelPlots::userRangeReplacesAutomaticRange()
{
    QFETCH(QString, kind);
    auto plot = makePlot(kind);
    plot->setModels({drawableEverywhere()}, 0);
    // A copy, taken before the user range is set, so that the reset can be compared with it.
    const plotaxis::Range automatic = plot->yRange();
    QVERIFY(automatic.max > automatic.min);

    // Neither end is a multiple of 5 or 10, so a plot that rounds the user's range to neat ticks
    // would be caught.
    plot->setYRange(2, 47);
    QCOMPARE(plot->yRange().min, 2.0);
    QCOMPARE(plot->yRange().max, 47.0);
    QVERIFY(!plot->yRange().ticks.isEmpty());
    // The small slack lets a tick that falls on an end be off by rounding in its computation.
    for (const plotaxis::Tick &t : plot->yRange().ticks)
        QVERIFY(t.value >= 2 - 1e-9 && t.value <= 47 + 0.01);

    // The automatic range has to come back exactly, with no trace of the user range.
    plot->resetYRange();
    QCOMPARE(plot->yRange().max, automatic.max);
    QCOMPARE(plot->yRange().min, automatic.min);
}

void TestModelPlots::unusableUserRangeFallsBack_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    const double nan = std::nan("");
    for (const QString &k : kKinds) {
        // A range of zero height or with its ends reversed cannot map levels to pixels: equal ends
        // would divide by zero.
        QTest::addRow("%s, equal ends", qPrintable(k)) << k << 50.0 << 50.0;
        QTest::addRow("%s, reversed", qPrintable(k)) << k << 90.0 << 10.0;
        // Every comparison with NaN is false, so a check such as lo >= hi alone would let this
        // range through.
        QTest::addRow("%s, not a number", qPrintable(k)) << k << nan << 10.0;
    }
}

void TestModelPlots::unusableUserRangeFallsBack()
{
    QFETCH(QString, kind);
    QFETCH(double, lo);
    QFETCH(double, hi);
    auto plot = makePlot(kind);
    plot->setModels({drawableEverywhere()}, 0);
    const plotaxis::Range automatic = plot->yRange();
    plot->setYRange(lo, hi);
    QCOMPARE(plot->yRange().min, automatic.min);
    QCOMPARE(plot->yRange().max, automatic.max);
    // The ticks are compared too, because a range with the right ends could still carry the ticks
    // of the refused one.
    QCOMPARE(tickValues(plot->yRange()), tickValues(automatic));
    // Painting with such a range must still work (and the cursor dots land on the plot).
    QImage img(1200, 600, QImage::Format_ARGB32_Premultiplied);
    plot->render(&img);
    // A bad range would show here as an infinite or undefined dot position, even where painting
    // itself went through.
    for (const CursorEntry &e : plot->cursorEntries(60))
        QVERIFY(std::isfinite(e.y));
}

// What the enclosure page typically shows: four coloured models of different types, one with a
// subsonic filter, the vented one current with its pipe harmonic known.
QList<BoxModel> showcaseModels()
{
    // The palette belongs to the theme in force at this moment, so the mode must be set before
    // this function is called.
    const QList<QColor> palette = Theme::instance()->curvePalette();
    BoxModel sealed = model(BoxModel::Sealed, "Sealed 60 L");
    BoxModel vented = model(BoxModel::Vented, "Vented 60 L / 30 Hz");
    // The harmonic is set by hand here, after the results were computed, so its marker has a known
    // frequency.
    vented.f2H = 412;
    vented.portFlare = BoxModel::OneEndFlared;
    BoxModel bp6 = model(BoxModel::Bandpass6, "6th-order bandpass");
    BoxModel ib = model(BoxModel::InfiniteBaffle, "Infinite baffle, 24 dB HPF");
    ib.hpfOrder = BoxModel::Hpf24dB;
    ib.hpfFreq = 25;
    QList<BoxModel> models = {sealed, vented, bp6, ib};
    // The palette must hold at least as many colours as there are models. Xmax, Xlim and the
    // rating are the same for all four, so each plot that needs them has something to draw.
    for (int i = 0; i < models.size(); ++i) {
        models[i].color = palette[i];
        models[i].xmax_mm = 8;
        models[i].xlim_mm = 14;
        models[i].pe_W = 300;
    }
    return models;
}

void TestModelPlots::rendersInBothThemes()
{
    for (Theme::Mode mode : {Theme::Dark, Theme::Light}) {
        Theme::instance()->setMode(mode);
        const QColor pageBg = Theme::instance()->pageBg();
        for (const QString &kind : kKinds) {
            auto plot = makePlot(kind);
            plot->setPower(kind == "pv" ? 100 : 10);
            // Index 1 makes the vented model the current one.
            plot->setModels(showcaseModels(), 1);
            const QRectF r = plot->plotRect();
            // The pointer is placed at 45 Hz, half-way up the plot, by the same frequency mapping
            // that the plot frame offers.
            const QPointF at(plotframe::freqToX(r, 45), r.center().y());
            QMouseEvent move(QEvent::MouseMove, at, plot->mapToGlobal(at), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            // sendEvent delivers the move at once, so the cursor is already set when the plot is
            // rendered.
            QCoreApplication::sendEvent(plot.get(), &move);
            QImage img(1200, 600, QImage::Format_ARGB32_Premultiplied);
            // Starts from transparent pixels, so an area that the plot leaves unpainted cannot
            // pass for a background colour.
            img.fill(Qt::transparent);
            plot->render(&img);
            // The pixel at (2, 2) lies in the margin outside the axes and must show the page
            // colour. The next one lies three pixels inside the lower left corner of the plot
            // area, where its own background is expected.
            QCOMPARE(img.pixelColor(2, 2), pageBg);
            QCOMPARE(img.pixelColor(int(r.left()) + 3, int(r.bottom()) - 3),
                     Theme::instance()->plotBg());
            // Curves, grid and text leave more than a handful of colours in the plot.
            QSet<QRgb> colours;
            // Every third pixel in both directions is enough to count colours and keeps the loop
            // short.
            for (int y = int(r.top()); y < int(r.bottom()); y += 3)
                for (int x = int(r.left()); x < int(r.right()); x += 3)
                    colours.insert(img.pixel(x, y));
            QVERIFY2(colours.size() > 20, qPrintable(kind));
            // The images are written only when this variable names a folder. The folder must
            // exist, since QImage::save does not create it.
            const QString dir = qEnvironmentVariable("QARVEL_PLOT_SHOTS");
            if (!dir.isEmpty())
                img.save(QStringLiteral("%1/plot-%2-%3.png")
                             .arg(dir, kind, mode == Theme::Dark ? "dark" : "light"));
        }
    }
    // The theme is shared by all the tests, so the mode is put back for those that follow.
    Theme::instance()->setMode(Theme::Dark);
}

void TestModelPlots::themeSwitchRepaintsAPaintedPlot()
{
    Theme::instance()->setMode(Theme::Dark);
    GroupDelayPlot plot;
    plot.resize(800, 400);
    plot.setModels(showcaseModels(), 0);
    QImage img(800, 400, QImage::Format_ARGB32_Premultiplied);
    // The first rendering matters: it gives the plot the chance to keep a background painted in
    // the dark theme, which must not survive the switch.
    plot.render(&img);
    QCOMPARE(img.pixelColor(2, 2), Theme::instance()->pageBg());
    Theme::instance()->setMode(Theme::Light);
    plot.render(&img);
    QCOMPARE(img.pixelColor(2, 2), Theme::instance()->pageBg());
    Theme::instance()->setMode(Theme::Dark);
}

void TestModelPlots::splAutomaticRangeOfSealedModel()
{
    const BoxModel m = closedForm(40, 0.707, 88);
    ResponsePlot plot;
    plot.setModels({m}, 0);
    double lo = 1e9, hi = -1e9;
    // Samples the curve at 501 points spaced evenly on a logarithmic axis from 10 Hz (i = 0)
    // through 100 Hz (i = 250) to 1000 Hz (i = 500).
    for (int i = 0; i <= 500; ++i) {
        const double level = closedLevel(m, 1, std::pow(10.0, 1 + 2.0 * i / 500));
        lo = std::min(lo, level);
        hi = std::max(hi, level);
    }
    const plotaxis::Range r = plot.yRange();
    // The axis leaves 3 dB beyond the curve and then goes out to the next multiple of 5. Here the
    // curve runs from about 63.9 to 88.0 dB, so 91.0 becomes 95 and 60.9 becomes 60.
    QCOMPARE(r.max, std::ceil((hi + 3) / 5) * 5);
    QCOMPARE(r.min, std::floor((lo - 3) / 5) * 5);
    QCOMPARE(r.ticks.first().value, r.min);
    QCOMPARE(r.ticks[1].value - r.ticks[0].value, 5.0);
    QCOMPARE(plot.yTitle(), QStringLiteral("SPL  (dB, 1 W / 1 m)"));

    // Nothing drawable: 70 ... 100 dB and the empty state.
    ResponsePlot empty;
    QCOMPARE(empty.yRange().min, 70.0);
    QCOMPARE(empty.yRange().max, 100.0);
}

void TestModelPlots::splLegendRows()
{
    BoxModel v = model(BoxModel::Vented, "Vent");
    v.color = QColor("#112233");
    const BoxModel s = model(BoxModel::Sealed, "Closed");
    const BoxModel b6 = model(BoxModel::Bandpass6, "Six");
    BoxModel b4 = model(BoxModel::Bandpass4, "Four");
    b4.bpPeakSpl = 0; // drawn at 100 dB but without a legend row
    ResponsePlot plot;
    plot.setModels({v, s, b6, b4}, 0);
    const QList<LegendEntry> rows = plot.legendEntries();
    // A vented box has rows for its sum, cone and port, the 6th-order bandpass for its sum and two
    // ports, and the sealed box a single row.
    QCOMPARE(texts(rows),
             QStringList({"Vent", "Cone", "Port", "Closed", "Six", "Front port", "Rear port"}));
    const QList<int> styles = {1, 2, 3, 1, 1, 3, 2};
    const QList<bool> secondary = {false, true, true, false, false, true, true};
    // The first three rows belong to the current model, index 0, and the highlight covers its
    // partial curves as well as the sum.
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows[i].penStyle, styles[i]);
        QCOMPARE(rows[i].secondary, secondary[i]);
        QCOMPARE(rows[i].highlighted, i < 3);
    }
    // Partial curves take the colour of their model and are told apart by pen style.
    QCOMPARE(rows[0].color, QColor("#112233"));
    QCOMPARE(rows[1].color, QColor("#112233"));

    // The current index counts models and not rows: model 1 is the sealed box, whose row is number
    // 3.
    plot.setModels({v, s, b6, b4}, 1);
    QCOMPARE(plot.legendEntries()[3].highlighted, true);
    QCOMPARE(plot.legendEntries()[0].highlighted, false);
}

void TestModelPlots::splCabinLegendRow()
{
    ResponsePlot plot;
    const BoxModel s = closedForm(40, 0.707);
    plot.setModels({s}, 0);
    const double before = parseLeading(plot.cursorEntries(12).first().text);
    // The three numbers are the resonance, the Q and the gain in dB, as the legend text below
    // spells them out.
    plot.setCabinEnv(cabingain::CabinEnv{20, 1.5, -4});
    QList<LegendEntry> rows = plot.legendEntries();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[1].text, QStringLiteral("in-cabin  f0=20 Hz  Q=1.5  -4 dB"));
    QVERIFY(rows[1].secondary && rows[1].highlighted);
    QCOMPARE(rows[1].penStyle, 3);
    QCOMPARE(rows[1].color, Theme::instance()->plotTickLabel());

    plot.setCabinEnv(cabingain::CabinEnv{60, 0.5, 10});
    QCOMPARE(plot.legendEntries()[1].text, QStringLiteral("in-cabin  f0=60 Hz  Q=0.5  +10 dB"));
    // Well below f0 the cabin adds about its gain: the smooth max(b, 0) of the low-pass shape.
    const double x = 12.0 / 60;
    const double b = 10 - 10 * std::log10((1 - x * x) * (1 - x * x) + (x / 0.5) * (x / 0.5));
    const double gain = (b + std::sqrt(b * b + 4)) / 2;
    const double after = parseLeading(plot.cursorEntries(12).first().text);
    // Both readouts are rounded to 0.1 dB, so each can be off by 0.05 and their difference by 0.1.
    QVERIFY2(std::abs(after - before - gain) < 0.11, qPrintable(QString::number(after - before)));

    plot.setCabinEnv(std::nullopt);
    QCOMPARE(plot.legendEntries().size(), 1);
    plot.clear();
    // The cabin curve is set with no model in the plot, and its row must not appear on its own.
    plot.setCabinEnv(cabingain::CabinEnv{60, 0.5, 10});
    QVERIFY(plot.legendEntries().isEmpty());
}

void TestModelPlots::splCursorRows()
{
    BoxModel v = model(BoxModel::Vented, "Vent");
    const BoxModel s = closedForm(40, 0.707, 88);
    const BoxModel b4 = model(BoxModel::Bandpass4, "Four");
    ResponsePlot plot;
    plot.resize(1200, 600);
    plot.setModels({v, s, b4}, 0);
    const QList<CursorEntry> rows = plot.cursorEntries(100);
    // Three rows for the vented box and one each for the sealed and the 4th-order bandpass box.
    QCOMPARE(rows.size(), 5);
    QCOMPARE(rows[0].name, QStringLiteral("Vent (total)"));
    QCOMPARE(rows[1].name, QStringLiteral("  cone"));
    QCOMPARE(rows[2].name, QStringLiteral("  port"));
    QCOMPARE(rows[3].name, QStringLiteral("C"));
    QCOMPARE(rows[4].name, QStringLiteral("Four"));
    QVERIFY(rows[0].highlighted);
    QVERIFY(!rows[1].highlighted && !rows[2].highlighted && !rows[3].highlighted &&
            !rows[4].highlighted);
    // The partial rows are slightly see-through, while the sum keeps its full colour.
    QCOMPARE(rows[1].color.alpha(), 200);
    QCOMPARE(rows[0].color.alpha(), 255);
    const QRegularExpression db(QStringLiteral("^\\d+\\.\\d dB$"));
    for (const CursorEntry &e : rows)
        QVERIFY2(db.match(e.text).hasMatch(), qPrintable(e.text));
    // At 100 Hz x is 2.5, which puts the curve 0.11 dB under its 88 dB reference, so the text
    // reads "87.9 dB".
    QCOMPARE(rows[3].text, QStringLiteral("%1 dB").arg(closedLevel(s, 1, 100), 0, 'f', 1));
    // The dot sits on the curve: the level mapped through the plot's y axis.
    const plotaxis::Range y = plot.yRange();
    const QRectF r = plot.plotRect();
    const double level = closedLevel(s, 1, 100);
    // Pixels grow downwards, so the distance from the top is the share of the range that lies
    // above the level. The level is the unrounded one, which allows a tight tolerance.
    QVERIFY(std::abs(rows[3].y - (r.top() + (y.max - level) / (y.max - y.min) * r.height())) <
            1e-6);
}

void TestModelPlots::splMarkersOnlyInsideAxis_data()
{
    QTest::addColumn<double>("fb");
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("fb 35") << 35.0
                           << QStringList({"fb = 35.0 Hz", "f₋₃ = 31.0 Hz", "f₂H = 420.5 Hz"});
    // 10 and 1000 Hz are the ends of the frequency axis. A marker exactly on an end is left out,
    // so these two rows lose fb and keep the other markers.
    QTest::newRow("fb 10") << 10.0 << QStringList({"f₋₃ = 31.0 Hz", "f₂H = 420.5 Hz"});
    QTest::newRow("fb 1000") << 1000.0 << QStringList({"f₋₃ = 31.0 Hz", "f₂H = 420.5 Hz"});
}

void TestModelPlots::splMarkersOnlyInsideAxis()
{
    QFETCH(double, fb);
    QFETCH(QStringList, labels);
    BoxModel v = model(BoxModel::Vented, "Vent");
    // Marker positions come from the derived block as the results panel left it.
    v.fb = fb;
    v.f3 = 31;
    v.f2H = 420.5;
    ResponsePlot plot;
    plot.setModels({v}, 0);
    QStringList shown;
    // The order is compared as well: tuning first, then the −3 dB point, then the pipe harmonic.
    for (const curves::FreqMarker &m : plot.markers()) {
        QVERIFY(m.freq > 10 && m.freq < 1000);
        shown << m.label;
    }
    QCOMPARE(shown, labels);
    // With no current model there is nothing to mark, even though a model is still drawn.
    plot.setModels({v}, -1);
    QVERIFY(plot.markers().isEmpty());
}

void TestModelPlots::splPerDriverModeShiftsLevels()
{
    BoxModel s = closedForm(40, 0.707, 88);
    s.numDrivers = 4;
    ResponsePlot plot;
    plot.setModels({s}, 0);
    const double total = parseLeading(plot.cursorEntries(200).first().text);
    const double top = plot.yRange().max;
    plot.setPerDriverMode(true);
    const double perDriver = parseLeading(plot.cursorEntries(200).first().text);
    // Four drivers at 1 W each take 4 W, which is 6.02 dB more. The readouts move in steps of 0.1,
    // so a difference of 6.0 passes and 6.1 does not.
    QVERIFY(std::abs(perDriver - total - 10 * std::log10(4.0)) < 0.051);
    QCOMPARE(plot.yTitle(), QStringLiteral("SPL  (dB, 1 W/driver / 1 m)"));
    // The curve has moved up, so the top of the axis may rise or stay but not fall.
    QVERIFY(plot.yRange().max >= top);
    plot.setPower(2.5);
    QCOMPARE(plot.yTitle(), QStringLiteral("SPL  (dB, 2.5 W/driver / 1 m)"));
}

void TestModelPlots::groupDelayOfClosedBox()
{
    GroupDelayPlot plot;
    plot.setModels({closedForm(50, 0.707)}, 0);
    // The group delay of the same second-order high-pass, in milliseconds: 1/(2π·fc·Q) · (v² + 1)
    // / ((1 − v²)² + (v/Q)²).
    const auto expected = [](double f) {
        const double v = f / 50;
        const double d = (1 - v * v) * (1 - v * v) + (v / 0.707) * (v / 0.707);
        return 1000 / (2 * std::numbers::pi * 50) / 0.707 * (v * v + 1) / d;
    };
    for (double f : {30.0, 50.0, 100.0}) {
        const QList<CursorEntry> rows = plot.cursorEntries(f);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].text, QStringLiteral("%1 ms").arg(expected(f), 0, 'f', 2));
    }
    // At fc the formula comes down to 2Q/(2π·fc) = 1.414/314.16 s, or 4.50 ms. The literal holds
    // even if the formula above and the plot shared a mistake.
    QCOMPARE(plot.cursorEntries(50)[0].text, QStringLiteral("4.50 ms"));
    // Below the 10 ms floor: 11.5 ms rounds to a 3 ms step and a 12 ms top.
    const plotaxis::Range r = plot.yRange();
    QCOMPARE(r.min, 0.0);
    QCOMPARE(r.max, 12.0);
    QCOMPARE(tickValues(r), QList<double>({0, 3, 6, 9, 12}));
    QCOMPARE(plot.legendEntries().size(), 1);
    QVERIFY(plot.legendEntries()[0].highlighted);
}

void TestModelPlots::groupDelayIgnoresPower()
{
    GroupDelayPlot plot;
    plot.setModels({model(BoxModel::Vented, "V")}, 0);
    // Delay depends on the shape of the response and not on its level, so the text must stay the
    // same to the last digit after both settings change.
    const QString at1W = plot.cursorEntries(40)[0].text;
    plot.setPower(400);
    plot.setPerDriverMode(true);
    QCOMPARE(plot.cursorEntries(40)[0].text, at1W);
}

void TestModelPlots::voltageLegendAndAxes()
{
    VoltagePlot plot;
    plot.resize(1200, 600);
    // The margins are 58 px at the left, 16 at the top, 42 at the bottom and 1200 − 58 − 1054 = 88
    // at the right, where the current and impedance axes stand side by side.
    QCOMPARE(plot.plotRect(), QRectF(58, 16, 1200 - 146, 600 - 58));
    BoxModel a = model(BoxModel::Sealed, "A");
    a.numDrivers = 2;
    a.wiringMode = BoxModel::Parallel;
    plot.setModels({a, model(BoxModel::Vented, "B")}, 0);
    const QList<LegendEntry> rows = plot.legendEntries();
    // Each model has one row whatever it draws. The three quantities follow once for all models,
    // in a neutral colour, and serve as the key to the pen styles.
    QCOMPARE(texts(rows), QStringList({"A", "B", "Voltage (left axis)", "Current (inner right)",
                                       "Impedance (outer right)"}));
    QVERIFY(rows[0].highlighted && !rows[1].highlighted);
    for (int i = 2; i < 5; ++i) {
        QVERIFY(rows[i].secondary && rows[i].highlighted);
        QCOMPARE(rows[i].penStyle, i - 1);
        QCOMPARE(rows[i].color, Theme::instance()->plotTickLabel());
    }
    // Lower bounds for the tops of the two right-hand axes, so that small values do not blow up to
    // fill the plot.
    QVERIFY(plot.currentRange().max >= 0.5);
    QVERIFY(plot.impedanceRange().max >= 10);
    QCOMPARE(plot.rightTitle(), QStringLiteral("Current  (A RMS)   ·   Impedance  (Ω)"));
    // Two 5.6 ohm coils in parallel: the Re line at 2.8 ohm.
    QCOMPARE(plot.levelLines().size(), 1);
    QCOMPARE(plot.levelLines()[0].value, 2.8);
    QCOMPARE(plot.levelLines()[0].label, QStringLiteral("Rₑ"));
}

void TestModelPlots::voltageCursorDeliversChannelPower_data()
{
    QTest::addColumn<int>("wiring");
    QTest::addColumn<double>("channelWatts");
    // The power setting is the total. In series both drivers hang on one channel, which gets all
    // 100 W; with separate wiring two channels share it, 50 W each.
    QTest::newRow("series, 100 W") << int(BoxModel::Series) << 100.0;
    QTest::newRow("separate, 2 drivers, 50 W each") << int(BoxModel::Separate) << 50.0;
}

void TestModelPlots::voltageCursorDeliversChannelPower()
{
    QFETCH(int, wiring);
    QFETCH(double, channelWatts);
    BoxModel m = model(BoxModel::Sealed, "S");
    m.numDrivers = 2;
    m.wiringMode = wiring;
    VoltagePlot plot;
    plot.resize(1200, 600);
    plot.setPower(100);
    plot.setModels({m}, 0);
    const QList<CursorEntry> rows = plot.cursorEntries(300);
    QCOMPARE(rows.size(), 1);
    // The text holds voltage, current and impedance in that order. The impedance may come without
    // a decimal, which the last group allows.
    const QRegularExpression re(QStringLiteral("^(\\d+\\.\\d\\d) V  \\|  (\\d+\\.\\d\\d) A  \\|  "
                                               "(\\d+(?:\\.\\d)?) Ω$"));
    const QRegularExpressionMatch match = re.match(rows[0].text);
    QVERIFY2(match.hasMatch(), qPrintable(rows[0].text));
    const double v = match.captured(1).toDouble();
    const double i = match.captured(2).toDouble();
    const double z = match.captured(3).toDouble();
    // The stated power goes into the channel's DC resistance (two in series on one channel,
    // one driver per channel when separate), at a voltage constant over frequency.
    const double channelRe = wiring == BoxModel::Series ? 2 * m.Re : m.Re;
    // With 5.6 Ω coils the series channel has 11.2 Ω and needs √(100 · 11.2) = 33.47 V; a separate
    // channel needs √(50 · 5.6) = 16.73 V.
    QVERIFY(std::abs(v * v / channelRe - channelWatts) < 0.01 * channelWatts);
    // The half ohm covers an impedance printed as a whole number, and the 2 % covers the rounding
    // of voltage and current.
    QVERIFY(std::abs(v / i - z) < 0.02 * z + 0.5);
    // The dot sits on the voltage curve.
    const plotaxis::Range y = plot.yRange();
    const QRectF r = plot.plotRect();
    // The voltage was read back from text with two decimals, so half a pixel is allowed.
    QVERIFY(std::abs(rows[0].y - (r.top() + (y.max - v) / (y.max - y.min) * r.height())) < 0.5);
}

void TestModelPlots::excursionSmallAxis()
{
    BoxModel m = model(BoxModel::Sealed, "S");
    ExcursionPlot plot;
    // At a milliwatt the cone hardly moves, so the floor of the axis decides the range and not the
    // curve.
    plot.setPower(0.001);
    plot.setModels({m}, 0);
    // The 1 mm floor gives P = ceil(1.15) = 2: a 0 ... 2 mm axis in 0.4 mm steps.
    const plotaxis::Range r = plot.yRange();
    QCOMPARE(r.max, 2.0);
    // The step of 0.4 has no exact binary form, so it is compared with a small tolerance.
    QVERIFY(std::abs(r.step - 0.4) < 1e-12);
    QStringList labels;
    for (const plotaxis::Tick &t : r.ticks)
        labels << t.label;
    QCOMPARE(labels, QStringList({"0.0", "0.4", "0.8", "1.2", "1.6", "2.0"}));
    QCOMPARE(plot.yTitle(), QStringLiteral("Cone Displacement  (mm peak)"));
}

void TestModelPlots::excursionLimitsLegendAndReadout()
{
    BoxModel a = model(BoxModel::Sealed, "A");
    a.xmax_mm = 12.5;
    a.xlim_mm = 20;
    BoxModel b = model(BoxModel::Vented, "B");
    // This model has an Xmax but no Xlim, so its legend, limit lines and readout must leave the
    // second limit out.
    b.xmax_mm = 6;
    ExcursionPlot plot;
    plot.resize(1200, 600);
    plot.setPower(50);
    plot.setModels({a, b}, 1);
    const QList<LegendEntry> rows = plot.legendEntries();
    QCOMPARE(texts(rows), QStringList({"A", "Xmax 12.5 mm", "Xlim 20.0 mm", "B", "Xmax 6.0 mm"}));
    const QList<int> styles = {1, 2, 3, 1, 2};
    // The second model is the current one and its rows start at index 3. Limit rows are secondary
    // in both models.
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows[i].penStyle, styles[i]);
        QCOMPARE(rows[i].highlighted, i >= 3);
        QCOMPARE(rows[i].secondary, i == 1 || i == 2 || i == 4);
    }
    // Limit lines of every model, as long as they fit under the axis top (20 mm raises it).
    QCOMPARE(plot.limitLines().size(), 3);
    QVERIFY(plot.yRange().max >= 20);

    const QList<CursorEntry> cursor = plot.cursorEntries(30);
    QCOMPARE(cursor.size(), 2);
    // The displacement is followed by its share of each limit: 5.00 mm would read 40 % of an Xmax
    // of 12.5 mm and 25 % of an Xlim of 20 mm.
    const QRegularExpression withBoth(
        QStringLiteral("^(\\d+\\.\\d\\d) mm  \\((\\d+)% Xmax\\)  \\((\\d+)% Xlim\\)$"));
    const QRegularExpressionMatch ma = withBoth.match(cursor[0].text);
    QVERIFY2(ma.hasMatch(), qPrintable(cursor[0].text));
    const double x = ma.captured(1).toDouble();
    // One percentage point covers the rounding of the printed displacement and of the percentage
    // itself.
    QVERIFY(std::abs(ma.captured(2).toDouble() - x / 12.5 * 100) <= 1);
    QVERIFY(std::abs(ma.captured(3).toDouble() - x / 20 * 100) <= 1);
    // The pattern is closed right after Xmax, so an extra Xlim part would make it fail.
    QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.\\d\\d mm  \\(\\d+% Xmax\\)$"))
                .match(cursor[1].text)
                .hasMatch());
}

void TestModelPlots::portVelocityLimitLines()
{
    BoxModel flared = model(BoxModel::Vented, "Flared");
    flared.portFlare = BoxModel::BothEndsFlared;
    BoxModel straight = model(BoxModel::Vented, "Straight");
    PortVelocityPlot plot;
    // Enough power to carry the axis past 28 m/s, which the check below confirms; the higher of
    // the two limits then has room on it.
    plot.setPower(2000);
    plot.setModels({flared, straight}, 0);
    QVERIFY(plot.yRange().max >= 28);
    QList<curves::LevelLine> lines = plot.limitLines();
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines[0].value, 28.0);
    QCOMPARE(lines[0].label, QStringLiteral("28 m/s limit"));

    // The models stay the same and only the current one changes. The plot draws the limit of that
    // model alone, 28 m/s with both port ends flared and 17 m/s for the straight port.
    plot.setModels({flared, straight}, 1);
    lines = plot.limitLines();
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines[0].label, QStringLiteral("17 m/s limit"));
    QCOMPARE(plot.yTitle(), QStringLiteral("Port Air Velocity  (m/s peak)"));
}

void TestModelPlots::portVelocityBandpassCurves()
{
    PortVelocityPlot plot;
    plot.resize(1200, 600);
    plot.setModels({model(BoxModel::Bandpass6, "Six"), model(BoxModel::Bandpass4, "Four"),
                    model(BoxModel::Sealed, "Closed")},
                   0);
    const QList<LegendEntry> rows = plot.legendEntries();
    // The 6th-order box has a port on both sides, the 4th-order one only at the front, and the
    // sealed box adds no row at all.
    QCOMPARE(texts(rows), QStringList({"Six (front)", "Six (rear)", "Four (front)"}));
    QCOMPARE(rows[0].penStyle, 1);
    QCOMPARE(rows[1].penStyle, 2);
    QCOMPARE(rows[2].penStyle, 1);
    // Both ports of the current model are highlighted, and the front one ranks as a main curve and
    // not as a partial one.
    QVERIFY(rows[0].highlighted && rows[1].highlighted && !rows[2].highlighted);
    QVERIFY(!rows[0].secondary);
    const QList<CursorEntry> cursor = plot.cursorEntries(60);
    QCOMPARE(cursor.size(), 3);
    QCOMPARE(cursor[1].name, QStringLiteral("Six (rear)"));
    for (const CursorEntry &e : cursor)
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d+\\.\\d\\d m/s$")).match(e.text).hasMatch(),
                 qPrintable(e.text));
}

void TestModelPlots::maxSplThermalLegendAndReadout()
{
    BoxModel pair = model(BoxModel::Sealed, "Pair");
    // The rating is per driver, so the pair can take 2 × 100 = 200 W, and the legend shows both
    // factors.
    pair.xmax_mm = 5;
    pair.pe_W = 100;
    pair.numDrivers = 2;
    BoxModel single = model(BoxModel::Vented, "Single");
    single.xmax_mm = 8;
    single.pe_W = 250;
    MaxSplPlot plot;
    plot.resize(1200, 600);
    plot.setModels({pair, single}, 0);
    const QList<LegendEntry> rows = plot.legendEntries();
    QCOMPARE(texts(rows),
             QStringList({"Pair", "Pe 2×100 W (thermal)", "Single", "Pe 250 W (thermal)"}));
    QVERIFY(rows[0].highlighted);
    QVERIFY(!rows[1].highlighted && rows[1].secondary);
    QCOMPARE(rows[1].penStyle, 2);
    QCOMPARE(plot.yTitle(), QStringLiteral("Max SPL  (dB / 1 m)"));
    // A readout gives the level, the power that reaches it and what stops it there: the excursion,
    // the port or the thermal rating.
    const QRegularExpression re(
        QStringLiteral("^\\d+\\.\\d dB @ \\d+(\\.\\d)? W \\((Xmax|port|Pe)\\)$"));
    // These frequencies span the low end and the range above it. Only the form of the text is
    // checked, since the limiting factor can differ from one to the next.
    for (double f : {15.0, 30.0, 200.0}) {
        for (const CursorEntry &e : plot.cursorEntries(f))
            QVERIFY2(re.match(e.text).hasMatch(), qPrintable(e.text));
    }
    // Well above resonance the cone hardly moves: the thermal rating limits.
    QVERIFY(plot.cursorEntries(500)[0].text.endsWith(QStringLiteral("@ 200 W (Pe)")));
}

void TestModelPlots::maxSplNeedsXmax()
{
    BoxModel m = model(BoxModel::Sealed, "S");
    // The thermal rating alone is not enough. Without Xmax the plot stays empty and falls back to
    // an axis from 80 to 120 dB.
    m.pe_W = 100;
    MaxSplPlot plot;
    plot.setModels({m}, 0);
    QVERIFY(plot.isEmptyState());
    QCOMPARE(plot.yRange().min, 80.0);
    QCOMPARE(plot.yRange().max, 120.0);
    QVERIFY(plot.cursorEntries(50).isEmpty());
}

// The plots are widgets, so this test needs the full application object, unlike a test that runs
// on a core application.
QTEST_MAIN(TestModelPlots)
#include "tst_modelplots.moc"
