// The colours of pictures for paper: every curve and text readable on white, models told apart
// by hue and by dash, whichever screen colours they came with.

#include "widgets/theme.h"
#include "widgets/themepaper.h"

#include <QStandardPaths>
#include <QTest>

#include <cmath>

class TestThemePaper : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void curveColoursHaveLineAndTextContrast();
    void paperTextColoursReadOnWhite_data();
    void paperTextColoursReadOnWhite();
    void curveColoursDifferInHue();
    void dashPatternsDiffer();
    void textInkReadsOnWhite_data();
    void textInkReadsOnWhite();
    void modelColoursAreDistinctAndPrintable_data();
    void modelColoursAreDistinctAndPrintable();
    void modelColoursKeepPaperColours();
    void printColoursSwitchToPaperAndBack();
};

namespace {

// Relative luminance and contrast (WCAG 2), written out here, not taken from the code under test.
double luminance(const QColor &c)
{
    const auto lin = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
}

double onWhite(const QColor &c)
{
    return 1.05 / (luminance(c) + 0.05);
}

int hueDistance(const QColor &a, const QColor &b)
{
    const int d = std::abs(a.hslHue() - b.hslHue());
    return std::min(d, 360 - d);
}

// Two models a reader cannot tell apart by colour alone: the same hue within 20 degrees, or two
// greys.
bool lookAlike(const QColor &a, const QColor &b)
{
    const bool greyA = a.hslHue() < 0 || a.hslSaturationF() < 0.2;
    const bool greyB = b.hslHue() < 0 || b.hslSaturationF() < 0.2;
    if (greyA || greyB)
        return greyA && greyB;
    return hueDistance(a, b) < 20;
}

QString names(const QList<QColor> &colours)
{
    QStringList out;
    for (const QColor &c : colours)
        out.append(c.name());
    return out.join(QLatin1Char(' '));
}

} // namespace

void TestThemePaper::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestThemePaper::curveColoursHaveLineAndTextContrast()
{
    const QList<QColor> colours = paper::curveColours();
    QCOMPARE(colours.size(), Theme::screenCurvePalette(Theme::Light).size());
    for (const QColor &c : colours) {
        // At least 3 : 1 as a line; these also carry their model's labels, so 4.5 : 1.
        QVERIFY2(onWhite(c) >= 4.5,
                 qPrintable(QStringLiteral("%1: %2").arg(c.name()).arg(onWhite(c))));
        QVERIFY(std::abs(paper::contrastOnWhite(c) - onWhite(c)) < 1e-9);
    }
}

void TestThemePaper::paperTextColoursReadOnWhite_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<double>("least");
    const Theme::PrintColours print;
    const Theme *t = Theme::instance();
    QTest::newRow("axis titles and legend") << t->plotAxis() << 4.5;
    QTest::newRow("tick labels") << t->plotTickLabel() << 4.5;
    QTest::newRow("dim lines and right-axis labels") << t->plotDimLine() << 4.5;
    QTest::newRow("port velocity limit") << t->statusError() << 4.5;
    QTest::newRow("plot notes") << t->statusWarn() << 4.5;
    // The grid is a faint guide, not a curve: visible, and well below the curves.
    QTest::newRow("grid (at least visible)") << t->gridLine() << 1.2;
}

void TestThemePaper::paperTextColoursReadOnWhite()
{
    QFETCH(QColor, colour);
    QFETCH(double, least);
    QVERIFY2(onWhite(colour) >= least,
             qPrintable(QStringLiteral("%1: %2").arg(colour.name()).arg(onWhite(colour))));
}

void TestThemePaper::curveColoursDifferInHue()
{
    const QList<QColor> colours = paper::curveColours();
    for (int i = 0; i < colours.size(); ++i)
        for (int j = i + 1; j < colours.size(); ++j)
            QVERIFY2(!lookAlike(colours[i], colours[j]),
                     qPrintable(colours[i].name() + QLatin1Char(' ') + colours[j].name()));
}

// Ten models (a full report) have ten different lines; none is the plain dash {4, 2} or dot
// {1, 2} of a cone, port or current curve; the first is solid.
void TestThemePaper::dashPatternsDiffer()
{
    QVERIFY(paper::dashPattern(0).isEmpty());
    QList<QList<qreal>> seen;
    for (int i = 0; i < 10; ++i) {
        const QList<qreal> p = paper::dashPattern(i);
        QVERIFY2(!seen.contains(p), qPrintable(QString::number(i)));
        QVERIFY(p.size() % 2 == 0);
        QVERIFY(p != QList<qreal>({4, 2}) && p != QList<qreal>({1, 2}));
        seen.append(p);
    }
    QCOMPARE(paper::dashPattern(10), paper::dashPattern(0));
}

void TestThemePaper::textInkReadsOnWhite_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("kept");
    // The dark theme's pale curve colours, then the light theme's own ones, then extremes.
    QTest::newRow("amber 400") << QColor(0xF5, 0x9E, 0x0B) << false;
    QTest::newRow("teal 300") << QColor(0x5E, 0xEA, 0xD4) << false;
    QTest::newRow("lime 400") << QColor(0xA3, 0xE6, 0x35) << false;
    QTest::newRow("sky 300") << QColor(0x7D, 0xD3, 0xFC) << false;
    QTest::newRow("amber 700") << QColor(0xB4, 0x53, 0x09) << true;
    QTest::newRow("teal 700") << QColor(0x0F, 0x76, 0x6E) << true;
    QTest::newRow("white") << QColor(Qt::white) << false;
    QTest::newRow("black") << QColor(Qt::black) << true;
}

void TestThemePaper::textInkReadsOnWhite()
{
    QFETCH(QColor, colour);
    QFETCH(bool, kept);
    const QColor ink = paper::textInk(colour);
    QVERIFY2(onWhite(ink) >= 4.5,
             qPrintable(QStringLiteral("%1: %2").arg(ink.name()).arg(onWhite(ink))));
    if (kept) {
        QCOMPARE(ink, colour);
    } else {
        QVERIFY(ink != colour);
        // Darkened, not recoloured: the hue stays within a few degrees (grey has none).
        if (colour.hslHue() >= 0)
            QVERIFY2(hueDistance(ink, colour) <= 3,
                     qPrintable(QStringLiteral("%1 -> %2").arg(colour.name(), ink.name())));
    }
}

void TestThemePaper::modelColoursAreDistinctAndPrintable_data()
{
    QTest::addColumn<QList<QColor>>("screen");
    const QList<QColor> light = Theme::screenCurvePalette(Theme::Light);
    const QList<QColor> dark = Theme::screenCurvePalette(Theme::Dark);
    QTest::newRow("dark theme's first two") << QList<QColor>{dark[0], dark[1]};
    QTest::newRow("light and dark amber") << QList<QColor>{light[0], dark[0]};
    QTest::newRow("the same colour twice") << QList<QColor>{light[4], light[4]};
    QTest::newRow("pale custom colours")
        << QList<QColor>{QColor(0xFF, 0xE0, 0xE0), QColor(0xE0, 0xFF, 0xE0)};
    QTest::newRow("a custom colour near a palette one")
        << QList<QColor>{light[1], QColor(0x11, 0x80, 0x77)};
    QTest::newRow("no colour") << QList<QColor>{QColor(), QColor(), QColor()};
    QTest::newRow("all eight of both themes") << light + dark.mid(0, 2);
}

void TestThemePaper::modelColoursAreDistinctAndPrintable()
{
    QFETCH(QList<QColor>, screen);
    const QList<QColor> out = paper::modelColours(screen);
    QCOMPARE(out.size(), screen.size());
    for (int i = 0; i < out.size(); ++i) {
        QVERIFY2(onWhite(out[i]) >= 3.0, qPrintable(names(out)));
        // Distinct while the paper palette has a colour left; beyond it the dash differs.
        for (int j = 0; j < i && i < paper::curveColours().size(); ++j)
            QVERIFY2(!lookAlike(out[i], out[j]), qPrintable(names(screen) + " -> " + names(out)));
    }
}

// The report hands the plots colours already made for paper: they come back unchanged, so the
// legend's samples and the curves agree.
void TestThemePaper::modelColoursKeepPaperColours()
{
    const QList<QColor> dark = Theme::screenCurvePalette(Theme::Dark);
    const QList<QColor> screen = {dark[2], dark[2], QColor(0xFF, 0xE0, 0xE0), QColor(), dark[4]};
    const QList<QColor> once = paper::modelColours(screen);
    QCOMPARE(paper::modelColours(once), once);
    // A palette colour takes the paper colour of its place.
    QCOMPARE(once[0], paper::curveColours()[2]);
    QCOMPARE(once[4], paper::curveColours()[4]);
    // A custom colour keeps its hue.
    QVERIFY(hueDistance(once[2], QColor(0xFF, 0xE0, 0xE0)) <= 3);
}

void TestThemePaper::printColoursSwitchToPaperAndBack()
{
    Theme *t = Theme::instance();
    t->setMode(Theme::Dark);
    QVERIFY(!t->onPaper());
    {
        const Theme::PrintColours print;
        QVERIFY(t->onPaper());
        QCOMPARE(t->pageBg(), QColor(Qt::white));
        QCOMPARE(t->plotBg(), QColor(Qt::white));
        QCOMPARE(t->curvePalette(), paper::curveColours());
        QCOMPARE(t->mode(), Theme::Dark);
    }
    QVERIFY(!t->onPaper());
    QCOMPARE(t->curvePalette(), Theme::screenCurvePalette(Theme::Dark));
}

QTEST_MAIN(TestThemePaper)
#include "tst_themepaper.moc"
