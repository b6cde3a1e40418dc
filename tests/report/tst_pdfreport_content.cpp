// What the report's pages hold: the six plots, the front port of a 6th-order bandpass box, the
// passband level at the drive the plots use, and tables that print whole.

#include "support/woofers.h"

#include "engine/curves.h"
#include "engine/curves_spl.h"
#include "engine/metrics.h"
#include "engine/modelstate.h"
#include "report/pdfreport.h"
#include "report/reporthtml.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

class TestPdfReportContent : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void bandpass6FrontPortRows_data();
    void bandpass6FrontPortRows();
    void lineRows_data();
    void lineRows();
    void boxVolumeOnlyWhereThereIsABox_data();
    void boxVolumeOnlyWhereThereIsABox();
    void levelsNameTheirSpace_data();
    void levelsNameTheirSpace();
    void hornWithoutSensitivityHasNoLevel_data();
    void hornWithoutSensitivityHasNoLevel();
    void passbandSplIsThePlottedLevel_data();
    void passbandSplIsThePlottedLevel();
    void printedReportHasSixPlotsAndTheFrontPort();
    void noPageHoldsALoneTableRow();
    void systemCutOffBesideTheBoxs();
};

namespace {

BoxModel woofer(const QString &name, int encType)
{
    BoxModel m = testdrivers::wooferQts035();
    m.name = name;
    m.encType = encType;
    m.color = QColor(QStringLiteral("#0369A1"));
    storeResults(m, computeResults(m));
    return m;
}

// The cell of a table row for model `column` (0-based), as the HTML holds it.
QString cellOf(const QString &html, const QString &label, int column)
{
    const qsizetype at = html.indexOf(QStringLiteral("<tr><td>%1</td>").arg(label));
    if (at < 0)
        return QString();
    const qsizetype end = html.indexOf(QStringLiteral("</tr>"), at);
    static const QRegularExpression cell(QStringLiteral("<td align='right'>([^<]*)</td>"));
    QRegularExpressionMatchIterator it = cell.globalMatch(html.mid(at, end - at));
    for (int i = 0; it.hasNext(); ++i) {
        const QRegularExpressionMatch m = it.next();
        if (i == column)
            return m.captured(1);
    }
    return QString();
}

// The pages of a PDF as text, in reading layout; empty when pdftotext cannot run.
QStringList pdfPages(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    while (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// A vented box, a 6th-order bandpass and a passive-radiator box with Xlim: before the tables
// were kept whole, their "Xlim (mm)" row stood alone on the report's last page.
QList<BoxModel> mixedModels()
{
    BoxModel vented = woofer(QStringLiteral("Vented"), BoxModel::Vented);
    BoxModel bp6 = woofer(QStringLiteral("Bandpass"), BoxModel::Bandpass6);
    bp6.volumeFront_L = 20;
    bp6.fbFront = 70;
    bp6.portFrontWidth_mm = 60;
    BoxModel pr = woofer(QStringLiteral("Radiator"), BoxModel::PassiveRadiator);
    pr.numRadiators = 2;
    pr.prSp_cm2 = 300;
    pr.prMmp_g = 100;
    pr.prCmp_mmPerN = 0.3;
    pr.prXmax_mm = 15;
    QList<BoxModel> models = {vented, bp6, pr};
    for (BoxModel &m : models) {
        m.Le_mH = 0.8;
        m.fLe = 1000;
        m.xmax_mm = 8;
        m.xlim_mm = 12;
        m.pe_W = 100;
    }
    return models;
}

} // namespace

void TestPdfReportContent::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    pp::g_C = 344.0;
}

void TestPdfReportContent::bandpass6FrontPortRows_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("cells"); // vented, round-front BP6, rectangular-front BP6
    const QString dash = QStringLiteral("&mdash;");
    QTest::newRow("shape") << "Front port shape" << QStringList{dash, "Round", "Rectangular"};
    QTest::newRow("size") << "Front port size (mm)" << QStringList{dash, "D 60.0", "80.0 x 40.0"};
    QTest::newRow("shared walls") << "Front shared walls" << QStringList{dash, dash, "1"};
    QTest::newRow("count") << "# front ports" << QStringList{dash, "2", "1"};
    // The rear port keeps the rows every ported box has.
    QTest::newRow("rear port") << "Port size (mm)" << QStringList{"D 75.0", "D 75.0", "D 75.0"};
}

// A 6th-order bandpass box has two ports; the front one gets rows of its own, which other boxes
// leave out.
void TestPdfReportContent::bandpass6FrontPortRows()
{
    QFETCH(QString, label);
    QFETCH(QStringList, cells);
    BoxModel round = woofer(QStringLiteral("Round"), BoxModel::Bandpass6);
    round.portFrontWidth_mm = 60;
    round.numPortsFront = 2;
    BoxModel rect = woofer(QStringLiteral("Slot"), BoxModel::Bandpass6);
    rect.portFrontShape = BoxModel::Rectangular;
    rect.portFrontWidth_mm = 80;
    rect.portFrontHeight_mm = 40;
    rect.portFrontWalls = 1;
    const QString html = reporthtml::buildComparativeTables(
        {woofer(QStringLiteral("V"), BoxModel::Vented), round, rect}, 1.0);
    for (int i = 0; i < cells.size(); ++i)
        QCOMPARE(cellOf(html, label, i), cells[i]);

    const QString others =
        reporthtml::buildComparativeTables({woofer(QStringLiteral("V"), BoxModel::Vented),
                                            woofer(QStringLiteral("B"), BoxModel::Bandpass4)},
                                           1.0);
    QVERIFY(!others.contains(QStringLiteral("<td>Front port")));
}

void TestPdfReportContent::lineRows_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("cells"); // sealed box, quarter-wave pipe, tapped horn
    const QString dash = QStringLiteral("&mdash;");
    QTest::newRow("type") << "Type" << QStringList{"Sealed", "Transmission line", "Tapped horn"};
    // A line's air is its own: 600 cm² x 270 cm, a cone's L (A1 + sqrt(A1 A2) + A2) / 3.
    QTest::newRow("box volume") << "Volume (L)" << QStringList{"50.00", dash, dash};
    QTest::newRow("line volume") << "Line volume (L)" << QStringList{dash, "162.0", "63.3"};
    QTest::newRow("path length") << "Path length (cm)" << QStringList{dash, "270.0", "100.0"};
    QTest::newRow("mouth") << "Mouth area (cm2)" << QStringList{dash, "600", "900"};
    QTest::newRow("driver") << "Driver at (cm)" << QStringList{dash, "0.0", "10.0"};
    QTest::newRow("second tap") << "Second tap (cm)" << QStringList{dash, dash, "60.0"};
}

// A line or horn is laid out by its path length and volume; the report gives them beside the
// box's rows, and a report without a line leaves the rows out.
void TestPdfReportContent::lineRows()
{
    QFETCH(QString, label);
    QFETCH(QStringList, cells);
    BoxModel sealed = woofer(QStringLiteral("Sealed"), BoxModel::Sealed);
    sealed.volumeL = 50;
    BoxModel pipe = woofer(QStringLiteral("Pipe"), BoxModel::TransmissionLine);
    LineSegment s;
    s.area1_cm2 = s.area2_cm2 = 600;
    s.length_cm = 270;
    pipe.line.segments = {s};
    BoxModel horn = woofer(QStringLiteral("Horn"), BoxModel::TappedHorn);
    s.profile = LineSegment::Conical;
    s.area1_cm2 = 400;
    s.area2_cm2 = 900;
    s.length_cm = 100;
    horn.line.segments = {s};
    horn.line.driverTap_cm = 10;
    horn.line.driverTap2_cm = 60;
    const QString html = reporthtml::buildComparativeTables({sealed, pipe, horn}, 1.0);
    for (int i = 0; i < cells.size(); ++i)
        QCOMPARE(cellOf(html, label, i), cells[i]);

    const QString boxes = reporthtml::buildComparativeTables({sealed}, 1.0);
    QVERIFY(!boxes.contains(QStringLiteral("<td>Path length")));
}

void TestPdfReportContent::boxVolumeOnlyWhereThereIsABox_data()
{
    QTest::addColumn<int>("encType");
    QTest::addColumn<QString>("cell");
    QTest::newRow("sealed") << int(BoxModel::Sealed) << QStringLiteral("50.00");
    QTest::newRow("infinite baffle") << int(BoxModel::InfiniteBaffle) << QStringLiteral("&mdash;");
    QTest::newRow("open baffle") << int(BoxModel::OpenBaffle) << QStringLiteral("&mdash;");
}

// A driver on a baffle has no box: its model's volume field (kept from a box it was switched
// from) is no figure of it.
void TestPdfReportContent::boxVolumeOnlyWhereThereIsABox()
{
    QFETCH(int, encType);
    QFETCH(QString, cell);
    BoxModel box = woofer(QStringLiteral("Box"), BoxModel::Sealed);
    box.volumeL = 40;
    BoxModel m = woofer(QStringLiteral("M"), encType);
    m.volumeL = 50;
    // Beside a box, so that the row is there even when the model's cell is a dash.
    const QString html = reporthtml::buildComparativeTables({box, m}, 1.0);
    QCOMPARE(cellOf(html, QStringLiteral("Volume (L)"), 0), QStringLiteral("40.00"));
    QCOMPARE(cellOf(html, QStringLiteral("Volume (L)"), 1), cell);
}

// The notes under the level plots and the results table say where the levels are heard: the
// space every model radiates into, each model's own when they differ, the baffle when the SPL
// plot stands the boxes free; and that a horn's reference level is its own pass band.
void TestPdfReportContent::levelsNameTheirSpace_data()
{
    QTest::addColumn<QList<int>>("spaces");
    QTest::addColumn<bool>("onBaffle");
    QTest::addColumn<bool>("horn");
    QTest::addColumn<QStringList>("notes");
    const QString spl = QStringLiteral("Sound pressure level at 1 m %1, at the applied power");
    const QString max = QStringLiteral("The highest level at 1 m %1 before a cone");
    const QString table = QStringLiteral("Levels at 1 m %1. Ref SPL");
    const auto all = [&](const QString &where) {
        return QStringList{spl.arg(where), max.arg(where), table.arg(where)};
    };
    const int half = BoxModel::HalfSpace;
    const int corner = BoxModel::EighthSpace;
    QTest::newRow("all in a wall")
        << QList<int>{half, half} << false << false << all(QStringLiteral("in half space"));
    QTest::newRow("all in a corner") << QList<int>{corner, corner} << false << false
                                     << all(QStringLiteral("in eighth space (\u03c0/2, a corner)"));
    QTest::newRow("wall and corner")
        << QList<int>{half, corner} << false << false
        << all(QStringLiteral("in each model's own radiation space (its CHAMBERS tab)"));
    QTest::newRow("on the baffle")
        << QList<int>{half, half} << true << false
        << QStringList{spl.arg(QStringLiteral("with each box standing free on its baffle")),
                       max.arg(QStringLiteral("in half space"))};
    QTest::newRow("with a horn") << QList<int>{half, half} << false << true
                                 << QStringList{
                                        QStringLiteral("a line's or horn's is its own pass band")};
}

void TestPdfReportContent::levelsNameTheirSpace()
{
    QFETCH(QList<int>, spaces);
    QFETCH(bool, onBaffle);
    QFETCH(bool, horn);
    QFETCH(QStringList, notes);
    QList<BoxModel> models;
    for (int space : spaces) {
        BoxModel m = woofer(QStringLiteral("S"), BoxModel::Sealed);
        m.volumeL = 50;
        m.radiationSpace = space;
        models.append(m);
    }
    if (horn)
        models.last().encType = BoxModel::TappedHorn;
    PdfReportOptions options;
    options.onBaffle = onBaffle;
    const QString html = reporthtml::buildHtml(options, models);
    for (const QString &note : notes)
        QVERIFY2(html.contains(note), qPrintable(note));
    QCOMPARE(html.contains(QStringLiteral("line's or horn's")), horn);
}

// A horn's driver without sensitivity data gives its curves a shape only: the report's level
// rows show a dash for it, never its stand-in motor's level, beside a horn that has one.
void TestPdfReportContent::hornWithoutSensitivityHasNoLevel_data()
{
    QTest::addColumn<QString>("label");
    QTest::newRow("eta0") << "eta0 (%)";
    QTest::newRow("reference") << "Ref SPL 1W/1m (dB)";
    QTest::newRow("pass band") << "Passband SPL (dB)";
}

void TestPdfReportContent::hornWithoutSensitivityHasNoLevel()
{
    QFETCH(QString, label);
    BoxModel known = woofer(QStringLiteral("Known"), BoxModel::TappedHorn);
    LineSegment s;
    s.profile = LineSegment::Conical;
    s.area1_cm2 = 400;
    s.area2_cm2 = 900;
    s.length_cm = 100;
    known.line.segments = {s};
    known.line.driverTap_cm = 10;
    known.line.driverTap2_cm = 60;
    BoxModel bare = known;
    bare.name = QStringLiteral("Bare");
    bare.Qes = 0;
    bare.Qms = 0;
    bare.BL = 0;
    const QString html = reporthtml::buildHtml({}, {known, bare});
    bool ok = false;
    const double level = cellOf(html, label, 0).toDouble(&ok);
    QVERIFY2(ok && level > 0, qPrintable(cellOf(html, label, 0)));
    QCOMPARE(cellOf(html, label, 1), QStringLiteral("&mdash;"));
}

void TestPdfReportContent::passbandSplIsThePlottedLevel_data()
{
    QTest::addColumn<int>("encType");
    QTest::addColumn<int>("drivers");
    QTest::addColumn<bool>("perDriver");
    // Known answer: N drivers at the same voltage each move N times the air of one (+20 log N
    // dB); sharing one total power they get 1/N of it each, sqrt(N) times the air (+10 log N).
    QTest::newRow("sealed, one driver") << int(BoxModel::Sealed) << 1 << true;
    QTest::newRow("sealed, two drivers, power per driver") << int(BoxModel::Sealed) << 2 << true;
    QTest::newRow("sealed, two drivers, total power") << int(BoxModel::Sealed) << 2 << false;
    QTest::newRow("vented, two drivers, power per driver") << int(BoxModel::Vented) << 2 << true;
    QTest::newRow("vented, four drivers, total power") << int(BoxModel::Vented) << 4 << false;
}

// The table's "Passband SPL" is the level the SPL plot draws above the box's resonance at the
// same drive: 10 W per driver (or in total) into N drivers.
void TestPdfReportContent::passbandSplIsThePlottedLevel()
{
    QFETCH(int, encType);
    QFETCH(int, drivers);
    QFETCH(bool, perDriver);
    const double watts = 10;
    BoxModel one = testdrivers::lumpedWoofer(); // its T/S values and its circuit agree
    one.encType = encType;
    one.volumeL = 60;
    one.fb = 30;
    one = modelstate::recomputed(one, pp::g_C);
    BoxModel many = one;
    many.numDrivers = drivers;
    many.volumeL = one.volumeL * drivers; // the same alignment for each driver
    many = modelstate::recomputed(many, pp::g_C);

    const double n = drivers;
    const double expected =
        one.splRef + 10 * std::log10(watts) + (perDriver ? 20 * std::log10(n) : 10 * std::log10(n));
    const QString html = reporthtml::buildComparativeTables({many}, watts, perDriver);
    const double shown = cellOf(html, QStringLiteral("Passband SPL (dB)"), 0).toDouble();
    QVERIFY2(std::abs(shown - expected) <= 0.051,
             qPrintable(QStringLiteral("%1 against %2").arg(shown).arg(expected)));
    QCOMPARE(cellOf(html, QStringLiteral("Applied power, total (W)"), 0),
             QString::number(perDriver ? watts * n : watts, 'f', 2));

    // The plot at 1 kHz, far above the resonance, where the level is flat.
    const QList<double> plotted =
        curves::splModelCurves(effectiveModel(many), curves::modelPower(many, watts, perDriver),
                               std::nullopt)
            .main;
    QVERIFY(!plotted.isEmpty());
    QVERIFY2(std::abs(plotted.last() - shown) <= 0.15,
             qPrintable(QStringLiteral("plot %1, table %2").arg(plotted.last()).arg(shown)));
}

// What the printed pages show: six plot headings and the front port of the bandpass box.
void TestPdfReportContent::printedReportHasSixPlotsAndTheFrontPort()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    QString error;
    QVERIFY2(PdfReport::writeFile(path, mixedModels(), {}, &error), qPrintable(error));
    const QStringList pages = pdfPages(path);
    if (pages.isEmpty())
        QSKIP("pdftotext (poppler-utils) is not available");
    const QString text = pages.join(QLatin1Char('\n'));
    for (const char *title : reporthtml::titles)
        QVERIFY2(text.contains(QLatin1String(title)), title);
    static const QRegularExpression frontPort(
        QStringLiteral("Front port size \\(mm\\)\\s+—\\s+D 60\\.0\\s+—"));
    QVERIFY2(frontPort.match(text).hasMatch(), qPrintable(text));
}

// Every comparison table prints whole on one page with its heading: no page of the report holds
// one table row on its own.
void TestPdfReportContent::noPageHoldsALoneTableRow()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    QString error;
    QVERIFY2(PdfReport::writeFile(path, mixedModels(), {}, &error), qPrintable(error));
    const QStringList pages = pdfPages(path);
    if (pages.isEmpty())
        QSKIP("pdftotext (poppler-utils) is not available");
    const struct
    {
        const char *heading;
        const char *first;
        const char *last;
    } tables[] = {{"Driver T/S", "fs (Hz)", "# drivers"},
                  {"Enclosure & Port", "Type", "Added mass / radiator"},
                  {"Results & Output", "f3 (Hz)", "Xlim (mm)"}};
    const auto pageOf = [&pages](const QString &line) {
        for (int i = 0; i < pages.size(); ++i) {
            for (const QString &l : pages[i].split(QLatin1Char('\n'))) {
                if (l.trimmed().startsWith(line))
                    return i;
            }
        }
        return -1;
    };
    for (const auto &t : tables) {
        const int heading = pageOf(QString::fromUtf8(t.heading));
        QVERIFY2(heading >= 0, t.heading);
        QCOMPARE(pageOf(QString::fromUtf8(t.first)), heading);
        QCOMPARE(pageOf(QString::fromUtf8(t.last)), heading);
    }
}

// Behind a signal chain that moves it, the report gives the whole system's f-3 beside the
// box's; a report without such a model has no such row.
void TestPdfReportContent::systemCutOffBesideTheBoxs()
{
    BoxModel filtered = testdrivers::wooferQts035();
    filtered.name = QStringLiteral("Filtered");
    filtered.encType = BoxModel::Sealed;
    SignalStage highPass;
    highPass.kind = SignalStage::HighPass;
    highPass.order = 4;
    highPass.freq_Hz = 60;
    filtered.chain = {highPass};
    storeResults(filtered, computeResults(filtered));
    QVERIFY(filtered.f3System > filtered.f3);
    const QString html = reporthtml::buildComparativeTables(
        {woofer(QStringLiteral("Plain"), BoxModel::Sealed), filtered}, 1.0);
    QCOMPARE(cellOf(html, QStringLiteral("f3 of the system (Hz)"), 0), QStringLiteral("&mdash;"));
    QCOMPARE(cellOf(html, QStringLiteral("f3 of the system (Hz)"), 1),
             QString::number(filtered.f3System, 'f', 1));
    QCOMPARE(cellOf(html, QStringLiteral("f3 (Hz)"), 1), QString::number(filtered.f3, 'f', 1));

    const QString plain = reporthtml::buildComparativeTables(
        {woofer(QStringLiteral("Plain"), BoxModel::Sealed)}, 1.0);
    QVERIFY(!plain.contains(QStringLiteral("f3 of the system")));
}

QTEST_MAIN(TestPdfReportContent)
#include "tst_pdfreport_content.moc"
