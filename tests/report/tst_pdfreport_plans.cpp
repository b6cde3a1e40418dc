// The box plans of the report: each model's sizes, volumes, resonances and cut list, and a page
// for each stock sheet with the sheet drawn to its stated scale.

#include "report/pdfreport.h"
#include "report/reportbuild.h"
#include "report/reportselectiondialog.h"
#include "report/sheetpage.h"
#include "widgets/prompts.h"

#include "engine/metrics.h"
#include "support/woofers.h"

#include <QCheckBox>
#include <QPainter>
#include <QPicture>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

// A vented 40 L box tuned to 35 Hz through one round port; its box needs one stock sheet.
BoxModel vented(const QString &name = QStringLiteral("Vented <40 L>"))
{
    BoxModel m = testdrivers::wooferQts040();
    m.name = name;
    m.encType = BoxModel::Vented;
    m.volumeL = 40;
    m.fb = 35;
    storeResults(m, computeResults(m));
    return m;
}

// The pages of a PDF as text; empty when pdftotext cannot run.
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

} // namespace

class TestPdfReportPlans : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void planSectionAndSheetPage_data();
    void planSectionAndSheetPage();
    void openBaffleHasItsBoardsPlan();
    void dialogLeavesThePlansOut();
    void sheetDrawnToScale();
    void largestScaleThatFits_data();
    void largestScaleThatFits();
};

void TestPdfReportPlans::planSectionAndSheetPage_data()
{
    QTest::addColumn<bool>("plans");
    QTest::addColumn<int>("pages");
    // Four pages of plots and tables, then the box plan and its one sheet.
    QTest::newRow("with the plan") << true << 6;
    QTest::newRow("without") << false << 4;
}

void TestPdfReportPlans::planSectionAndSheetPage()
{
    QFETCH(bool, plans);
    QFETCH(int, pages);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    PdfReportOptions options;
    options.boxPlans = plans;
    QString error;
    const BoxModel m = vented();
    QVERIFY2(PdfReport::writeFile(path, {m}, options, &error), qPrintable(error));
    const QStringList text = pdfPages(path);
    if (text.isEmpty())
        QSKIP("pdftotext (poppler-utils) is not available");
    QCOMPARE(text.size(), pages);
    if (!plans) {
        QVERIFY(!text.join(QLatin1Char('\n')).contains(QStringLiteral("Box Plans")));
        return;
    }
    const boxbuild::Build b = reportbuild::builds({m}, pp::g_C).first();
    const QString plan = text[4];
    // The name as typed, never as markup.
    for (const QString &expected :
         {QStringLiteral("Box Plans"), QStringLiteral("M1: Vented <40 L>"),
          QStringLiteral("Outside"), QStringLiteral("Inside"), QStringLiteral("Gross"),
          QStringLiteral("Net (the model's volume)"), QStringLiteral("Port's pipe resonance"),
          // (pdftotext joins "ffl" into one glyph: "Baffle" would not match)
          QStringLiteral("Cut list"), QStringLiteral("Left side"),
          QString::number(b.geometry.net_L, 'f', 2), QString::number(b.geometry.outerW_mm, 'f', 1)})
        QVERIFY2(plan.contains(expected), qPrintable(expected + QStringLiteral("\n") + plan));
    const QString sheet = text[5];
    for (const QString &expected :
         {QStringLiteral("M1 Vented <40 L>: sheet 1 of 1"), QStringLiteral("scale 1 : 15"),
          QStringLiteral("Left side"), QStringLiteral("500 mm")})
        QVERIFY2(sheet.contains(expected), qPrintable(expected + QStringLiteral("\n") + sheet));
}

// An open baffle has no box but a board and wings to cut: its plan gives the board, the frame,
// the dipole's figures and the cut list, and its sheet gets a page.
void TestPdfReportPlans::openBaffleHasItsBoardsPlan()
{
    BoxModel m = testdrivers::wooferQts040();
    m.name = QStringLiteral("Open <H>");
    m.encType = BoxModel::OpenBaffle;
    m.design.width_mm = 450;
    m.design.height_mm = 900;
    m.design.baffleFrame = BoxDesign::HFrame;
    m.design.wingDepth_mm = 150;
    storeResults(m, computeResults(m));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    QString error;
    QVERIFY2(PdfReport::writeFile(path, {m}, PdfReportOptions(), &error), qPrintable(error));
    const QStringList text = pdfPages(path);
    if (text.isEmpty())
        QSKIP("pdftotext (poppler-utils) is not available");
    const QString all = text.join(QLatin1Char('\n'));
    QVERIFY2(!all.contains(QStringLiteral("No box to build")), qPrintable(all));
    const boxbuild::Build b = reportbuild::builds({m}, pp::g_C).first();
    QVERIFY(b.dipole.valid);
    for (const QString &expected :
         {QStringLiteral("M1: Open <H>"), QStringLiteral("Board and frame"),
          QStringLiteral("H-frame"), QStringLiteral("450.0"), QStringLiteral("Cut list"),
          QStringLiteral("Left wing"), QStringLiteral("318.0"),
          QStringLiteral("%1 Hz").arg(b.dipole.equalisationHz, 0, 'f', 0)})
        QVERIFY2(all.contains(expected), qPrintable(expected + QStringLiteral("\n") + all));
    QVERIFY2(text.last().contains(QStringLiteral("M1 Open <H>: sheet 1 of 1")),
             qPrintable(text.last()));
}

// Unticking the dialog's box-plan choice writes the four pages of plots and tables alone.
void TestPdfReportPlans::dialogLeavesThePlansOut()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    bool offered = false;
    const PdfReport::DialogRunner previous =
        PdfReport::setDialogRunner([&offered](ReportSelectionDialog &d) {
            offered = d.boxPlans();
            d.boxPlansBox()->setChecked(false);
            return int(QDialog::Accepted);
        });
    {
        prompts::ScriptedPrompts p;
        p.answerText(path);
        p.answer(QMessageBox::Ok);
        QVERIFY(PdfReport::exportToFile(nullptr, {vented()}, {}, nullptr));
    }
    PdfReport::setDialogRunner(previous);
    QVERIFY(offered);
    const QStringList text = pdfPages(path);
    if (text.isEmpty())
        QSKIP("pdftotext (poppler-utils) is not available");
    QCOMPARE(text.size(), 4);
}

// At one device unit per millimetre the drawing covers the sheet's own size, its outline's
// half pen width around it.
void TestPdfReportPlans::sheetDrawnToScale()
{
    const boxbuild::Build b = reportbuild::builds({vented()}, pp::g_C).first();
    QVERIFY(b.geometry.ok());
    QPicture picture;
    {
        QPainter p(&picture);
        sheetpage::paintSheet(p, b, 0, QPointF(0, b.plan.sheetH_mm), 1.0);
    }
    const QRect drawn = picture.boundingRect();
    QVERIFY2(std::abs(drawn.width() - b.plan.sheetW_mm) <= 3.0 &&
                 std::abs(drawn.height() - b.plan.sheetH_mm) <= 3.0,
             qPrintable(QStringLiteral("%1 × %2").arg(drawn.width()).arg(drawn.height())));
}

void TestPdfReportPlans::largestScaleThatFits_data()
{
    QTest::addColumn<double>("sheetW");
    QTest::addColumn<double>("sheetH");
    QTest::addColumn<QSizeF>("room");
    QTest::addColumn<int>("scale");
    // An A4 page's 170 mm column: 2440 / 15 = 163 mm fits, 2440 / 10 does not.
    QTest::newRow("full sheet, portrait") << 2440.0 << 1220.0 << QSizeF(170, 225) << 15;
    QTest::newRow("full sheet, landscape") << 2440.0 << 1220.0 << QSizeF(257, 150) << 10;
    QTest::newRow("offcut") << 600.0 << 400.0 << QSizeF(170, 225) << 5;
    QTest::newRow("none fits") << 1e6 << 1e6 << QSizeF(170, 225) << 200;
}

void TestPdfReportPlans::largestScaleThatFits()
{
    QFETCH(double, sheetW);
    QFETCH(double, sheetH);
    QFETCH(QSizeF, room);
    QFETCH(int, scale);
    sheetlayout::Plan plan;
    plan.sheetW_mm = sheetW;
    plan.sheetH_mm = sheetH;
    QCOMPARE(sheetpage::scaleFor(plan, room), scale);
}

QTEST_MAIN(TestPdfReportPlans)
#include "tst_pdfreport_plans.moc"
