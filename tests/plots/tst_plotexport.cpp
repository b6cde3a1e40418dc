#include "plots/plotexport.h"

#include "plots/excursionplot.h"
#include "plots/groupdelayplot.h"
#include "plots/maxsplplot.h"
#include "plots/portvelocityplot.h"
#include "plots/responseplot.h"
#include "plots/voltageplot.h"

#include "engine/curves_spl.h"
#include "engine/metrics.h"
#include "widgets/prompts.h"
#include "widgets/theme.h"
#include "widgets/themepaper.h"

#include "support/plotfixtures.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMap>
#include <QMenu>
#include <QPolygonF>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

BoxModel model(int encType, const QString &name, const QColor &color)
{
    BoxModel m = curvesamples::driver(encType);
    m.name = name;
    m.color = color;
    m.xmax_mm = 8;
    m.pe_W = 200;
    storeResults(m, computeResults(m));
    return effectiveModel(m);
}

// A sealed model (one curve on the SPL plot) and a vented one (total, cone and port).
QList<BoxModel> twoModels()
{
    return {model(BoxModel::Sealed, QStringLiteral("Closed, 60 L"), QColor(0x11, 0x22, 0x33)),
            model(BoxModel::Vented, QStringLiteral("Vented"), QColor(0x44, 0x55, 0x66))};
}

std::unique_ptr<PlotBase> makePlot(const QString &kind)
{
    std::unique_ptr<PlotBase> p = plotfixtures::makePlot(kind, QSize(640, 320));
    p->setModels(twoModels(), 1);
    return p;
}

// Polylines of at least `minPoints` points in the SVG, counted by their stroke colour.
QMap<QString, int> curvesByColour(const QByteArray &svg, int minPoints, bool *wellFormed)
{
    QMap<QString, int> out;
    QXmlStreamReader xml(svg);
    QStringList strokes{QString()};
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QString stroke = xml.attributes().value(QLatin1String("stroke")).toString();
            strokes.append(stroke.isEmpty() ? strokes.last() : stroke);
            if (xml.name() == QLatin1String("polyline") || xml.name() == QLatin1String("path")) {
                const QString pts = xml.attributes().value(QLatin1String("points")).toString();
                if (pts.split(QLatin1Char(' '), Qt::SkipEmptyParts).size() >= minPoints)
                    ++out[strokes.last()];
            }
        } else if (xml.isEndElement()) {
            strokes.removeLast();
        }
    }
    *wellFormed = !xml.hasError();
    return out;
}

// What an SVG draws: each line with its stroke as its groups give it, each text with its fill.
struct SvgLine
{
    QString stroke;
    double opacity = 1;
    double width = 1;
    QString dashes; // stroke-dasharray, empty for a solid line
    QPolygonF points;
};

struct SvgText
{
    QColor fill;
    double opacity = 1;
    QString text;
};

struct SvgPicture
{
    QList<SvgLine> lines;
    QList<SvgText> texts;
    bool wellFormed = false;
};

SvgPicture readSvg(const QByteArray &svg)
{
    SvgPicture out;
    QXmlStreamReader xml(svg);
    QList<QXmlStreamAttributes> stack;
    // The innermost element that names the attribute.
    const auto inherited = [&stack](const char *name, const QString &fallback) {
        for (auto it = stack.crbegin(); it != stack.crend(); ++it) {
            if (it->hasAttribute(QLatin1String(name)))
                return it->value(QLatin1String(name)).toString();
        }
        return fallback;
    };
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            stack.append(xml.attributes());
            if (xml.name() == QLatin1String("polyline")) {
                SvgLine line;
                line.stroke = inherited("stroke", QString());
                line.opacity = inherited("stroke-opacity", QStringLiteral("1")).toDouble();
                line.width = inherited("stroke-width", QStringLiteral("1")).toDouble();
                line.dashes = inherited("stroke-dasharray", QString());
                const QStringList pts =
                    inherited("points", QString()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
                for (const QString &pt : pts) {
                    const QStringList xy = pt.split(QLatin1Char(','));
                    if (xy.size() == 2)
                        line.points.append(QPointF(xy[0].toDouble(), xy[1].toDouble()));
                }
                out.lines.append(line);
            } else if (xml.name() == QLatin1String("text")) {
                SvgText t;
                t.fill = QColor(inherited("fill", QStringLiteral("#000000")));
                t.opacity = inherited("fill-opacity", QStringLiteral("1")).toDouble();
                t.text = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
                stack.removeLast();
                out.texts.append(t);
            }
        } else if (xml.isEndElement()) {
            stack.removeLast();
        }
    }
    out.wellFormed = !xml.hasError();
    return out;
}

// Contrast (WCAG 2) against white of a colour laid on white at this opacity, written out here.
double contrastOnWhite(const QColor &c, double opacity)
{
    const auto lin = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const auto over = [opacity](double v) { return opacity * v + (1 - opacity); };
    const double l = 0.2126 * lin(over(c.redF())) + 0.7152 * lin(over(c.greenF())) +
                     0.0722 * lin(over(c.blueF()));
    return 1.05 / (l + 0.05);
}

// Three models in the dark theme's pale colours, as a user of the dark theme has them: a sealed
// box (the current model, with its markers and level lines) and two vented ones.
QList<BoxModel> darkThemeModels()
{
    const QList<QColor> dark = Theme::screenCurvePalette(Theme::Dark);
    BoxModel small = curvesamples::driver(BoxModel::Vented);
    small.volumeL = 35;
    small.fb = 38;
    small.name = QStringLiteral("Small vented");
    small.color = dark[2];
    small.xmax_mm = 8;
    storeResults(small, computeResults(small));
    return {model(BoxModel::Sealed, QStringLiteral("Closed"), dark[0]),
            model(BoxModel::Vented, QStringLiteral("Vented"), dark[1]), effectiveModel(small)};
}

QList<QColor> screenColours(const QList<BoxModel> &models)
{
    QList<QColor> out;
    for (const BoxModel &m : models)
        out.append(m.color);
    return out;
}

} // namespace

class TestPlotExport : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void copyDataPutsTheTableColumnsOnTheClipboard_data();
    void copyDataPutsTheTableColumnsOnTheClipboard();
    void csvFileHasTheSameTableWithCommas();
    void svgHasOnePathPerCurve();
    void svgCurvesStayInsideThePlot_data();
    void svgCurvesStayInsideThePlot();
    void svgTextsReadOnWhite_data();
    void svgTextsReadOnWhite();
    void everyModelIsDrawnInFullWithItsOwnDash();
    void imagesUsePrintColoursInTheDarkTheme();
    void failedSaveIsReported();
    void menuActionsAskAndReport();
};

void TestPlotExport::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    Theme::instance()->setMode(Theme::Dark);
}

void TestPlotExport::copyDataPutsTheTableColumnsOnTheClipboard_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<int>("rows");
    const QString c = QStringLiteral("Closed, 60 L");
    QTest::newRow("spl") << "spl"
                         << QStringList{"f_Hz", c + "/main", "Vented/main", "Vented/cone",
                                        "Vented/port"}
                         << 501;
    QTest::newRow("gd") << "gd" << QStringList{"f_Hz", c + "/main", "Vented/main"} << 501;
    QTest::newRow("volt")
        << "volt"
        << QStringList{"f_Hz",           c + "/voltage",   c + "/current",    c + "/impedance",
                       "Vented/voltage", "Vented/current", "Vented/impedance"}
        << 501;
    QTest::newRow("exc") << "exc" << QStringList{"f_Hz", c + "/main", "Vented/main"} << 501;
    QTest::newRow("pv") << "pv" << QStringList{"f_Hz", "Vented/port"} << 501;
    QTest::newRow("maxspl") << "maxspl"
                            << QStringList{"f_Hz", c + "/ceiling", c + "/thermal", "Vented/ceiling",
                                           "Vented/thermal"}
                            << 201;
}

// The clipboard holds the command line's columns, tab-separated: a model name with a comma needs
// no quotes there.
void TestPlotExport::copyDataPutsTheTableColumnsOnTheClipboard()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, header);
    QFETCH(int, rows);
    auto plot = makePlot(kind);
    plotexport::copyData(*plot);
    const QStringList lines =
        QGuiApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), rows + 1);
    QCOMPARE(lines.first().split(QLatin1Char('\t')), header);
    QCOMPARE(lines.at(1).split(QLatin1Char('\t')).size(), header.size());
    QCOMPARE(lines.at(1).split(QLatin1Char('\t')).first().toDouble(), 10.0);
}

// The CSV file: commas, a quoted name that holds one, and the plot's own levels.
void TestPlotExport::csvFileHasTheSameTableWithCommas()
{
    QTemporaryDir dir;
    auto plot = makePlot("spl");
    plot->setPower(4);
    const QString path = dir.filePath(QStringLiteral("spl.csv"));
    QString error;
    QVERIFY2(plotexport::saveData(*plot, path, &error), qPrintable(error));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    QCOMPARE(lines.first(), QStringLiteral("f_Hz,\"Closed, 60 L/main\",Vented/main,Vented/cone,"
                                           "Vented/port"));
    const curves::SplModelCurves vented =
        curves::splModelCurves(twoModels().at(1), 4.0, std::nullopt);
    for (int k : {0, 250, 500}) {
        const QStringList cells = lines.at(k + 1).split(QLatin1Char(','));
        QCOMPARE(cells.at(0).toDouble(), curves::gridFrequency(k, curves::kGridPoints));
        QCOMPARE(cells.at(2).toDouble(), vented.main.at(k));
    }
}

// One vector line per curve: the sealed model's level, the vented model's total, cone and port.
void TestPlotExport::svgHasOnePathPerCurve()
{
    auto plot = makePlot("spl");
    bool wellFormed = false;
    const QMap<QString, int> curves = curvesByColour(plotexport::svg(*plot), 50, &wellFormed);
    QVERIFY(wellFormed);
    // In the models' paper colours: the two slate blues would look alike on paper.
    const QList<QColor> ink =
        paper::modelColours({QColor(0x11, 0x22, 0x33), QColor(0x44, 0x55, 0x66)});
    QVERIFY(ink[0] != ink[1]);
    QCOMPARE(curves.value(ink[0].name()), 1);
    QCOMPARE(curves.value(ink[1].name()), 3);
}

void TestPlotExport::svgCurvesStayInsideThePlot_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("yMin");
    QTest::addColumn<double>("yMax");
    // User ranges that cut the curves: they leave the plot above and below.
    QTest::newRow("spl, 85 to 100 dB") << "spl" << 85.0 << 100.0;
    QTest::newRow("group delay, 2 to 6 ms") << "gd" << 2.0 << 6.0;
    QTest::newRow("excursion, 0 to 1 mm") << "exc" << 0.0 << 1.0;
    QTest::newRow("max spl, 100 to 110 dB") << "maxspl" << 100.0 << 110.0;
}

// An SVG file keeps no clip region: every curve must end at the plot's edges by itself.
void TestPlotExport::svgCurvesStayInsideThePlot()
{
    QFETCH(QString, kind);
    QFETCH(double, yMin);
    QFETCH(double, yMax);
    const QList<BoxModel> models = darkThemeModels();
    auto plot = plotfixtures::makePlot(kind, QSize(640, 320));
    plot->setModels(models, 0);
    plot->setYRange(yMin, yMax);
    const SvgPicture svg = readSvg(plotexport::svg(*plot));
    QVERIFY(svg.wellFormed);
    QStringList inks;
    for (const QColor &c : paper::modelColours(screenColours(models)))
        inks.append(c.name());
    const QRectF inside = plot->plotRect().adjusted(-0.01, -0.01, 0.01, 0.01);
    int curvePoints = 0;
    for (const SvgLine &line : svg.lines) {
        if (!inks.contains(line.stroke))
            continue;
        for (const QPointF &pt : line.points) {
            QVERIFY2(
                inside.contains(pt),
                qPrintable(
                    QStringLiteral("%1 at (%2, %3)").arg(line.stroke).arg(pt.x()).arg(pt.y())));
            ++curvePoints;
        }
    }
    QVERIFY2(curvePoints > 100, "the curves are drawn, inside the plot");
}

void TestPlotExport::svgTextsReadOnWhite_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"spl", "gd", "volt", "exc", "pv", "maxspl"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

// Every text of a saved picture, the markers' and level lines' labels ("+3 dB") among them,
// reads on white at 4.5 : 1 as it is drawn (its opacity over the paper), in either theme's
// model colours.
void TestPlotExport::svgTextsReadOnWhite()
{
    QFETCH(QString, kind);
    auto plot = plotfixtures::makePlot(kind, QSize(640, 320));
    plot->setModels(darkThemeModels(), 0);
    const SvgPicture svg = readSvg(plotexport::svg(*plot));
    QVERIFY(svg.wellFormed);
    QVERIFY(!svg.texts.isEmpty());
    for (const SvgText &t : svg.texts) {
        const double c = contrastOnWhite(t.fill, t.opacity);
        QVERIFY2(c >= 4.5, qPrintable(QStringLiteral("\"%1\" in %2 at opacity %3: %4")
                                          .arg(t.text, t.fill.name())
                                          .arg(t.opacity)
                                          .arg(c, 0, 'f', 2)));
    }
    if (kind == QLatin1String("spl")) {
        const bool levelLabel = std::any_of(svg.texts.cbegin(), svg.texts.cend(),
                                            [](const SvgText &t) { return t.text == "+3 dB"; });
        QVERIFY(levelLabel);
    }
}

// On paper every model is the current one: each main curve opaque, of one width, at least 3 : 1
// on white, with a dash of its own, and its legend sample drawn with the very same pen.
void TestPlotExport::everyModelIsDrawnInFullWithItsOwnDash()
{
    const QList<BoxModel> models = darkThemeModels();
    auto plot = plotfixtures::makePlot("gd", QSize(640, 320));
    plot->setModels(models, 0);
    const SvgPicture svg = readSvg(plotexport::svg(*plot));
    QVERIFY(svg.wellFormed);
    const QList<QColor> inks = paper::modelColours(screenColours(models));
    QStringList dashes;
    QList<double> widths;
    for (const QColor &ink : inks) {
        QList<SvgLine> curves, samples;
        for (const SvgLine &line : svg.lines) {
            if (line.stroke != ink.name())
                continue;
            (line.points.size() > 100 ? curves : samples).append(line);
        }
        QCOMPARE(curves.size(), 1);
        const SvgLine &curve = curves.first();
        QCOMPARE(curve.opacity, 1.0);
        widths.append(curve.width);
        QVERIFY(contrastOnWhite(ink, curve.opacity) >= 3.0);
        const bool samePen = std::any_of(samples.cbegin(), samples.cend(), [&](const SvgLine &s) {
            return s.points.size() == 2 && s.width == curve.width && s.dashes == curve.dashes &&
                   s.opacity == curve.opacity;
        });
        QVERIFY2(samePen, qPrintable(ink.name()));
        dashes.append(curve.dashes);
    }
    QVERIFY(dashes[0].isEmpty());
    QCOMPARE(QSet<QString>(dashes.cbegin(), dashes.cend()).size(), dashes.size());
    // No model is drawn thinner as "not current".
    QCOMPARE(widths.count(widths.first()), widths.size());
}

// Saved and copied pictures are drawn on white paper in the light colours, at twice the widget's
// size, while the page stays dark.
void TestPlotExport::imagesUsePrintColoursInTheDarkTheme()
{
    auto plot = makePlot("gd");
    const QImage picture = plotexport::image(*plot);
    QCOMPARE(picture.size(), plot->size() * 2);
    const QColor inside = picture.pixelColor(picture.width() / 2, picture.height() / 3);
    QVERIFY2(inside.lightness() > 200, qPrintable(inside.name()));
    QCOMPARE(Theme::instance()->mode(), Theme::Dark);
    QVERIFY(Theme::instance()->plotBg().lightness() < 100);
    const QColor screen = plot->grab().toImage().pixelColor(plot->width() / 2, plot->height() / 3);
    QVERIFY2(screen.lightness() < 100, qPrintable(screen.name()));

    plotexport::copyImage(*plot);
    QCOMPARE(QGuiApplication::clipboard()->image().size(), plot->size() * 2);
}

void TestPlotExport::failedSaveIsReported()
{
    QTemporaryDir dir;
    auto plot = makePlot("exc");
    QString error;
    QVERIFY(!plotexport::saveImage(*plot, dir.path(), &error));
    QVERIFY(!error.isEmpty());
    error.clear();
    QVERIFY(!plotexport::saveData(*plot, dir.path(), &error));
    QVERIFY(!error.isEmpty());
    const QString png = dir.filePath(QStringLiteral("exc.png"));
    QVERIFY(plotexport::saveImage(*plot, png, &error));
    QCOMPARE(QImage(png).size(), plot->size() * 2);
}

QAction *findAction(const QMenu &menu, const QString &text)
{
    for (QAction *a : menu.actions()) {
        if (a->text() == text)
            return a;
    }
    return nullptr;
}

// The menu's save actions ask for a file through the prompts and say when the write failed; a
// plot without a table offers only the pictures.
void TestPlotExport::menuActionsAskAndReport()
{
    QTemporaryDir dir;
    auto plot = makePlot("pv");
    QMenu menu;
    plotexport::addActions(menu, plot.get());
    for (const char *text :
         {"Copy data", "Save data as CSV…", "Save image…", "Copy image", "Show legend"})
        QVERIFY2(findAction(menu, QString::fromUtf8(text)), text);

    prompts::ScriptedPrompts scripted;
    scripted.answerText(dir.filePath(QStringLiteral("velocity")));
    findAction(menu, QStringLiteral("Save image…"))->trigger();
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("velocity.png"))));
    scripted.answerText(dir.filePath(QStringLiteral("velocity.svg")));
    findAction(menu, QStringLiteral("Save image…"))->trigger();
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("velocity.svg"))));

    scripted.answerText(dir.filePath(QStringLiteral("missing/folder/pv.csv")));
    findAction(menu, QStringLiteral("Save data as CSV…"))->trigger();
    QCOMPARE(scripted.asked().last().kind, prompts::Kind::Critical);

    class Other : public PlotBase
    {
    public:
        Other()
            : PlotBase(100, 1)
        {}
        plotaxis::Range yRange() const override { return {}; }
        QString yTitle() const override { return {}; }
        bool isEmptyState() const override { return true; }
        QString emptyText() const override { return {}; }

    protected:
        void refreshData() const override {}
        QList<curves::LegendRow> legendRows() const override { return {}; }
        QList<curves::CursorRow> computeCursorRows(double) const override { return {}; }
        void drawCurves(QPainter &, const QRectF &) override {}
    } other;
    QMenu pictures;
    plotexport::addActions(pictures, &other);
    QVERIFY(!findAction(pictures, QStringLiteral("Copy data")));
    QVERIFY(findAction(pictures, QStringLiteral("Copy image")));
}

QTEST_MAIN(TestPlotExport)
#include "tst_plotexport.moc"
