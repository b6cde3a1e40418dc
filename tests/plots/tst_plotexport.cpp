/*
 * Exercises the export of plots: tables copied to the clipboard or saved as CSV, pictures saved,
 * copied or produced as SVG, and the context menu actions that offer these. Every test but the
 * last one's table-less plot starts from the same sealed and vented models, handed to a hidden
 * plot of one kind, and then checks what reaches the clipboard, a temporary folder or the returned
 * bytes. Expected values come from the curve functions and the paper palette, not from stored
 * files. The theme and the clipboard are shared by the whole process: the dark theme is set once
 * before the first test and must still be in force when the pictures are compared with the screen.
 */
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
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <memory>

namespace {

// The inputs are filled in before computeResults runs, so the stored results belong to the
// finished model; a field set after that step would leave them stale.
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

// Index 1 makes the vented model the current one. The plot is 640 by 320, so a picture at twice
// the size measures 1280 by 640.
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
    // A stack of the stroke in force at each nesting depth. The null entry at the bottom keeps
    // last() valid for the root element, which has no parent to inherit from.
    QStringList strokes{QString()};
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QString stroke = xml.attributes().value(QLatin1String("stroke")).toString();
            // Each start element pushes exactly one entry, its own stroke or its parent's, so that
            // the matching end element can pop one without looking.
            strokes.append(stroke.isEmpty() ? strokes.last() : stroke);
            if (xml.name() == QLatin1String("polyline") || xml.name() == QLatin1String("path")) {
                const QString pts = xml.attributes().value(QLatin1String("points")).toString();
                // Grid lines and legend samples have only a few points, so the threshold separates
                // them from curves that may share their colour.
                if (pts.split(QLatin1Char(' '), Qt::SkipEmptyParts).size() >= minPoints)
                    ++out[strokes.last()];
            }
        } else if (xml.isEndElement()) {
            strokes.removeLast();
        }
    }
    *wellFormed = !xml.hasError();
    // The reader also reports its end after a parse error, so the map may be partial; callers
    // check wellFormed before they trust the counts.
    return out;
}

} // namespace

// Qt Test runs initTestCase first, and calls a test once for each row that the slot of the same
// name ending in _data has added.
class TestPlotExport : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void copyDataPutsTheTableColumnsOnTheClipboard_data();
    void copyDataPutsTheTableColumnsOnTheClipboard();
    void csvFileHasTheSameTableWithCommas();
    void svgHasOnePathPerCurve();
    void imagesUsePrintColoursInTheDarkTheme();
    void failedSaveIsReported();
    void menuActionsAskAndReport();
};

void TestPlotExport::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    Theme::instance()->setMode(Theme::Dark);
}

// Only the vented model has a port, so the port velocity table has one curve column, and the
// sealed model adds none for cone or port. The maximum SPL table has 201 rows where the others
// have 501.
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
    // One line more than the rows, for the header. Empty parts were skipped above, so a final
    // newline doesn't count as a line.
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
    // The same 4 W goes into splModelCurves below, so the file matches only if the export follows
    // the plot's power.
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
    // First, middle and last of the 501 grid points; point k is on line k + 1, after the header.
    for (int k : {0, 250, 500}) {
        const QStringList cells = lines.at(k + 1).split(QLatin1Char(','));
        QCOMPARE(cells.at(0).toDouble(), curves::gridFrequency(k, curves::kGridPoints));
        // Cell 2 is Vented/main, after the frequency and the sealed level. Number rows hold no
        // quoted commas, so a plain split is enough. QCOMPARE allows doubles a relative difference
        // of about 1e-12, so the file has to keep nearly full precision.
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

// Saved and copied pictures are drawn on white paper in the light colours, at twice the widget's
// size, while the page stays dark.
void TestPlotExport::imagesUsePrintColoursInTheDarkTheme()
{
    auto plot = makePlot("gd");
    const QImage picture = plotexport::image(*plot);
    QCOMPARE(picture.size(), plot->size() * 2);
    // A point in the middle of the width and a third of the way down, (640, 213) here; the screen
    // grab below is probed at the same relative place, (320, 106).
    const QColor inside = picture.pixelColor(picture.width() / 2, picture.height() / 3);
    QVERIFY2(inside.lightness() > 200, qPrintable(inside.name()));
    // Drawing the picture must leave the application's theme as it was.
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
    // The path names an existing folder, which can't be opened as a file for writing.
    QVERIFY(!plotexport::saveImage(*plot, dir.path(), &error));
    QVERIFY(!error.isEmpty());
    // Cleared so that the message of the first failure can't satisfy the check on the second.
    error.clear();
    QVERIFY(!plotexport::saveData(*plot, dir.path(), &error));
    QVERIFY(!error.isEmpty());
    const QString png = dir.filePath(QStringLiteral("exc.png"));
    QVERIFY(plotexport::saveImage(*plot, png, &error));
    QCOMPARE(QImage(png).size(), plot->size() * 2);
}

// Matches the whole text exactly, including the ellipsis character, and gives null when no action
// has it.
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
    // Declared before the menu, so it is destroyed after it: the actions work on the plot through
    // the raw pointer passed to addActions.
    auto plot = makePlot("pv");
    QMenu menu;
    plotexport::addActions(menu, plot.get());
    for (const char *text :
         {"Copy data", "Save data as CSV…", "Save image…", "Copy image", "Show legend"})
        QVERIFY2(findAction(menu, QString::fromUtf8(text)), text);

    prompts::ScriptedPrompts scripted;
    // A name without a suffix is saved as PNG, while the .svg given next is kept.
    scripted.answerText(dir.filePath(QStringLiteral("velocity")));
    findAction(menu, QStringLiteral("Save image…"))->trigger();
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("velocity.png"))));
    scripted.answerText(dir.filePath(QStringLiteral("velocity.svg")));
    findAction(menu, QStringLiteral("Save image…"))->trigger();
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("velocity.svg"))));

    // The folder missing/folder doesn't exist, so the write fails and the last prompt shown must
    // be the critical message.
    scripted.answerText(dir.filePath(QStringLiteral("missing/folder/pv.csv")));
    findAction(menu, QStringLiteral("Save data as CSV…"))->trigger();
    QCOMPARE(scripted.asked().last().kind, prompts::Kind::Critical);

    // Overrides just enough to be instantiated and supplies no table, which is why its menu must
    // lack the data actions.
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
