// Saved plot pictures as paper sees them: curves ending at the plot's edges, every text readable
// on white, every model drawn in full with a dash of its own and a legend sample in its pen.

#include "plots/plotexport.h"

#include "engine/metrics.h"
#include "widgets/theme.h"
#include "widgets/themepaper.h"

#include "support/plotfixtures.h"

#include <QPolygonF>
#include <QSet>
#include <QStandardPaths>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <memory>

class TestPlotExportPaper : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void svgCurvesStayInsideThePlot_data();
    void svgCurvesStayInsideThePlot();
    void svgTextsReadOnWhite_data();
    void svgTextsReadOnWhite();
    void everyModelIsDrawnInFullWithItsOwnDash();
};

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

void TestPlotExportPaper::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    Theme::instance()->setMode(Theme::Dark);
}

void TestPlotExportPaper::svgCurvesStayInsideThePlot_data()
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
void TestPlotExportPaper::svgCurvesStayInsideThePlot()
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

void TestPlotExportPaper::svgTextsReadOnWhite_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"spl", "gd", "volt", "exc", "pv", "maxspl"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

// Every text of a saved picture, the markers' and level lines' labels ("+3 dB") among them,
// reads on white at 4.5 : 1 as it is drawn (its opacity over the paper), in either theme's
// model colours.
void TestPlotExportPaper::svgTextsReadOnWhite()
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
void TestPlotExportPaper::everyModelIsDrawnInFullWithItsOwnDash()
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

QTEST_MAIN(TestPlotExportPaper)
#include "tst_plotexport_paper.moc"
