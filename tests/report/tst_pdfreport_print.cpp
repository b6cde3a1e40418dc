// The PDF report as it prints: colours that read on white paper in either theme, and content
// from the first page on, checked on the pages as a PDF renderer draws them.

#include "engine/metrics.h"
#include "report/pdfreport.h"
#include "widgets/theme.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

class TestPdfReportPrint : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void pagesAreLightWithContentFromPageOne_data();
    void pagesAreLightWithContentFromPageOne();

private:
    Theme::Mode startMode = Theme::Dark;
};

namespace {

// Relative luminance (WCAG 2) written out here, not taken from the code under test.
double luminance(const QColor &c)
{
    const auto lin = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
}

BoxModel woofer(int i, const QColor &color)
{
    BoxModel m;
    m.name = QStringLiteral("Woofer %1").arg(i);
    m.fs = 28 + 4 * i;
    m.Qms = 2.8;
    m.Qes = 0.4;
    m.Qts = 0.35;
    m.Vas_L = 50;
    m.Re = 6;
    m.mms_g = 40;
    m.BL = 9;
    m.Sd_cm2 = 220;
    m.encType = i % 2 ? BoxModel::Vented : BoxModel::Sealed;
    m.volumeL = 40;
    m.fb = 32;
    m.color = color;
    storeResults(m, computeResults(m));
    return m;
}

// Share of the page's pixels darker than the given luminance.
double shareDarkerThan(const QImage &page, double limit)
{
    qint64 dark = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            dark += luminance(page.pixelColor(x, y)) < limit;
    return double(dark) / (qint64(page.width()) * page.height());
}

} // namespace

void TestPdfReportPrint::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    startMode = Theme::instance()->mode();
}

void TestPdfReportPrint::cleanupTestCase()
{
    Theme::instance()->setMode(startMode);
}

void TestPdfReportPrint::pagesAreLightWithContentFromPageOne_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("dark theme") << int(Theme::Dark);
    QTest::newRow("light theme") << int(Theme::Light);
}

void TestPdfReportPrint::pagesAreLightWithContentFromPageOne()
{
    QFETCH(int, mode);
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    QVERIFY2(!pdftoppm.isEmpty(), "pdftoppm (poppler-utils) is needed to draw the pages");

    Theme::instance()->setMode(Theme::Mode(mode));
    const QList<QColor> palette = Theme::instance()->curvePalette();
    QList<BoxModel> models;
    for (int i = 0; i < 3; ++i)
        models.append(woofer(i, palette[i]));

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    PdfReportOptions options;
    options.baseName = QStringLiteral("Print check");
    QString error;
    QVERIFY2(PdfReport::writeFile(pdf, models, options, &error), qPrintable(error));

    QProcess render;
    render.start(pdftoppm, {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("30"), pdf,
                            dir.filePath(QStringLiteral("page"))});
    QVERIFY(render.waitForFinished(60000));
    QCOMPARE(render.exitCode(), 0);
    const QStringList pages =
        QDir(dir.path()).entryList({QStringLiteral("page-*.png")}, QDir::Files, QDir::Name);
    // The four pages of plots and tables, each model's box plan and its one stock sheet.
    QCOMPARE(pages.size(), 4 + 3 * 2);

    for (int i = 0; i < pages.size(); ++i) {
        const QImage page(dir.filePath(pages[i]));
        QVERIFY(!page.isNull());
        // Paper, not a dark panel: hardly any pixel is near black (text and curve strokes are
        // thin), where a dark plot panel fills a third of a page.
        const double dark = shareDarkerThan(page, 0.2);
        QVERIFY2(dark < 0.05,
                 qPrintable(QStringLiteral("%1: %2 of the page is dark").arg(pages[i]).arg(dark)));
    }
    // The first page holds more than a title: its plots' grid, curves and labels mark a good
    // part of the white paper (a title and legend alone mark well under 1 %).
    const double marked = shareDarkerThan(QImage(dir.filePath(pages.first())), 0.9);
    QVERIFY2(marked > 0.02, qPrintable(QStringLiteral("page 1 is %1 marked").arg(marked)));
}

QTEST_MAIN(TestPdfReportPrint)
#include "tst_pdfreport_print.moc"
